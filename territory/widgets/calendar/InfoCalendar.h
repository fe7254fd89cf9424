#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QWidget>

#include <array>

class TInfoCalendar;

// The look of one day of the month shown: its font and background (an invalid colour: the
// calendar's own), and a pointer the user of the calendar may keep with it.
class TDay
{
public:
    QFont Font;
    QColor FontColor; // the font's colour; invalid: the calendar's text colour
    bool ParentFont = true;
    bool ParentColor = true;
    QColor Color; // invalid: the calendar's colour
    void *Data = nullptr;

    // Back to the calendar's font and colour, no data.
    void Clear(const TInfoCalendar *aOwner);
    void Assign(const TDay &aSource);
};

// The 31 day looks of the month shown; Item(1)..Item(Count).
class TDays
{
public:
    int Count() const { return FDays; }
    int Month() const { return FMonth; }
    // Raises "List index out of bounds (%d)" outside 1..Count.
    TDay &Item(int aIndex);
    const TDay &Item(int aIndex) const;
    void Clear(const QDate &aDate, const TInfoCalendar *aOwner);

    TDay *begin() { return FList.data(); }
    TDay *end() { return FList.data() + FDays; }

private:
    std::array<TDay, 31> FList;
    int FMonth = 0;
    int FDays = 0;
};

// A month as a 7 x 7 grid painted by itself: the weekdays' short names on top, six weeks below,
// each day in the font and on the colour of its TDay. A click selects a day (of the next or the
// previous month too, which then becomes the month shown).
class TInfoCalendar : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TInfoCalendar)

public:
    explicit TInfoCalendar(QWidget *aParent = nullptr);
    ~TInfoCalendar() override;

    QDate CalendarDate() const { return FDate; }
    void SetCalendarDate(const QDate &aDate);
    int Day() const { return FDate.day(); }
    int Month() const { return FDate.month(); }
    int Year() const { return FDate.year(); }
    // A value below 1, a month above 12 or a day beyond the month is ignored.
    void SetDay(int aValue) { ChangeDatePart(3, aValue); }
    void SetMonth(int aValue) { ChangeDatePart(2, aValue); }
    void SetYear(int aValue) { ChangeDatePart(1, aValue); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool aValue) { FReadOnly = aValue; }
    // 0: Sunday first, 1: Monday first.
    int StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(int aValue);
    bool UseCurrentDate() const { return FUseCurrentDate; }
    void SetUseCurrentDate(bool aValue);
    bool ShowOtherMonths() const { return FShowOtherMonths; }
    void SetShowOtherMonths(bool aValue);
    TDays &Days() { return FDays; }
    const TDays &Days() const { return FDays; }
    QColor Color() const { return FColor; }
    void SetColor(const QColor &aColor);

    QString CellText(int aCol, int aRow) const;
    int CurrentCol() const { return FCol; }
    int CurrentRow() const { return FRow; }
    // The day number under the point, 0 over an empty cell or the header.
    int MouseToDay(const QPoint &aPoint) const;
    QRect CellRect(int aCol, int aRow) const;

    static bool IsLeapYearOf(int aYear);
    static int MonthLength(int aYear, int aMonth);
    int CurrentMonthLength() const { return MonthLength(FDate.year(), FDate.month()); }
    int PreviousMonthLength() const;

    void NextMonth();
    void PrevMonth();
    void NextYear();
    void PrevYear();
    void UpdateCalendar();

signals:
    void BeforeChange(const QDate &aNewDate);
    void Change();
    void MonthChange();
    void YearChange();
    void Click();

protected:
    void paintEvent(QPaintEvent *aEvent) override;
    void mousePressEvent(QMouseEvent *aEvent) override;
    QSize sizeHint() const override { return {7 * 32, 7 * 22}; }

private:
    void ChangeDatePart(int aPart, int aValue);
    void ChangeMonth(int aDelta);
    // The day number of a cell of rows 1-6, counted from the shown month's 1st (may lie outside).
    int CellDay(int aCol, int aRow) const { return FMonthOffset + aCol + (aRow - 1) * 7; }
    bool SelectCell(int aCol, int aRow) const;

    QDate FDate;
    int FMonthOffset = 0;
    bool FReadOnly = false;
    bool FUpdating = false;
    bool FUseCurrentDate = true;
    bool FShowOtherMonths = true;
    int FStartOfWeek = 1;
    int FCol = 0;
    int FRow = 1;
    QColor FColor = Qt::white;
    TDays FDays;
};
