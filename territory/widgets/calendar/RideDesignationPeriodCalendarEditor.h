#pragma once

#include "platform/dataset/DataSet.h"
#include "ui/editors/BaseEditorFrame.h"

#include <QColor>
#include <QDate>

#include <array>
#include <memory>
#include <vector>

class QFrame;
class QRadioButton;
class TDBGridEx;
class TInfoCalendar;
class TRideDesignation;

// What a designation does on a day painted on the period calendar; each value is the Tag of its
// radio button and colour panel.
enum TRideDesignationDayState
{
    rdsNone,
    rdsRideAlways, // "zawsze kursuje"
    rdsRide,       // "kursuje"
    rdsNotRide,    // "nie kursuje"
    rdsNeverRide,  // "nigdy nie kursuje"
};

// The calendar periods of a ride designation painted day by day: one row per month (its days'
// states) in a grid beside a month calendar; Ctrl with the left button paints one day, Shift a
// range between two clicks. Saving turns the painting back into periods and the designation's
// links to them: the stored periods are looked up on the server by their dates, a new one travels
// with its link and is stored by the designation's save (nothing is written before it), and the
// new links replace the old ones only when every lookup succeeded. Where links overlap, a day
// shows the state the server's run rule gives it.
class TframeRideDesignationPeriodCalendarEditor : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeRideDesignationPeriodCalendarEditor)

public:
    static constexpr int StateCount = 5;
    static const QString SaveFailedMessage;

    explicit TframeRideDesignationPeriodCalendarEditor(QWidget *aParent = nullptr);
    ~TframeRideDesignationPeriodCalendarEditor() override;

    void Clear() override;
    // The links built by Validate (or built now) replace the designation's; nothing changes when
    // they cannot be built.
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    // Builds the new links; on a failed lookup says so and keeps the window.
    bool Validate() override;
    // Every day of every month back to no state.
    void ClearAllCalendar();

    // The designation's new links from the painting, its old ones copied and changed: true when
    // every period lookup succeeded (aLinks then holds the whole new list). Writes nothing.
    bool BuildLinks(const TRideDesignation &aDesignation, std::vector<std::unique_ptr<TDatabaseItem>> &aLinks) const;

    // A click on day aDay of the calendar's month with these keys (other keys: nothing).
    void MarkDay(int aDay, Qt::KeyboardModifiers aModifiers);
    // The painted state; rdsNone for a month without a row.
    int DayState(int aYear, int aMonth, int aDay) const;
    // Moves the grid (and the calendar) to the month's row; false without one.
    bool GoToMonth(int aYear, int aMonth);
    // The state the clicks paint (the checked radio button).
    int ChosenState() const;
    void SetChosenState(int aState);
    // The day the range of months is counted from; today unless set.
    QDate Today() const { return FToday.isValid() ? FToday : QDate::currentDate(); }
    void SetToday(const QDate &aDate) { FToday = aDate; }

    TClientDataSet &Months() { return cdsMain; }
    TInfoCalendar *Calendar() const { return infclMain; }
    TDBGridEx *Grid() const { return dbgrdMain; }
    QColor StateColor(int aState) const { return arrColor[static_cast<std::size_t>(aState)]; }
    QColor StateFontColor(int aState) const { return arrFontColor[static_cast<std::size_t>(aState)]; }
    // Whether a row has a day of that state (the grid's coloured cells).
    bool RowHasState(quint32 aRecord, int aState) const;

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void BuildRows(int aFromYear, int aFromMonth, int aToYear, int aToMonth);
    void ColourCalendar();
    void AfterScroll();
    void ExtendRange(bool aForward);
    bool RowIsCalendarMonth() const;
    void SetDay(int aDay, int aState);
    int CurrentDayState(int aDay) const;

    TDBGridEx *dbgrdMain = nullptr;
    TInfoCalendar *infclMain = nullptr;
    std::array<QFrame *, StateCount> FPanels{};
    std::array<QRadioButton *, StateCount> FRadios{};
    std::array<QColor, StateCount> arrColor;
    std::array<QColor, StateCount> arrFontColor;
    TClientDataSet cdsMain;
    TRideDesignation *fDatabaseItem = nullptr;
    int startday = 0;
    bool FHandlersAttached = false;
    QDate FToday;
    // Built by Validate for this designation, taken by GetValuesFromInterface.
    const TRideDesignation *FPendingFor = nullptr;
    std::vector<std::unique_ptr<TDatabaseItem>> FPendingLinks;
};
