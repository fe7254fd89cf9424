/*
 * Keeps one selected date, lays its month out as a grid, paints it and turns clicks into date
 * changes. After construction each change of date ends in SetCalendarDate, which resets the day
 * looks when the month or year differs, emits the signals, and has UpdateCalendar recompute the
 * grid. FMonthOffset is the link between cells and days: texts, clicks and painting all derive a
 * cell's day number from it. Users of the widget colour days through Days(), best from
 * MonthChange, since a new month starts with blank looks.
 */
#include "territory/widgets/calendar/InfoCalendar.h"

#include "platform/exceptions/Exceptions.h"

#include <QMouseEvent>
#include <QPainter>

// The calendar's font is copied at this moment, so a later font change reaches the day at the next
// Clear. Data is dropped without being deleted: the day does not own it. Without an owner the two
// Parent flags keep their values.
void TDay::Clear(const TInfoCalendar *aOwner)
{
    if (aOwner) {
        ParentFont = true;
        Font = aOwner->font();
        ParentColor = true;
        Color = QColor();
    } else {
        Font = QFont();
        Color = QColor();
    }
    FontColor = QColor();
    Data = nullptr;
}

// Copies the look and the bare Data pointer, so both days then refer to the same object.
// ParentFont and ParentColor are not taken over.
void TDay::Assign(const TDay &aSource)
{
    Data = aSource.Data;
    Color = aSource.Color;
    Font = aSource.Font;
    FontColor = aSource.FontColor;
}

TDay &TDays::Item(int aIndex)
{
    // The upper limit is the length of the current month, not the array's 31, so Item(31) raises
    // in April.
    if (aIndex < 1 || aIndex > FDays)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return FList[static_cast<size_t>(aIndex - 1)];
}

const TDay &TDays::Item(int aIndex) const
{
    return const_cast<TDays *>(this)->Item(aIndex);
}

void TDays::Clear(const QDate &aDate, const TInfoCalendar *aOwner)
{
    FMonth = aDate.month();
    FDays = aDate.daysInMonth();
    // All 31 entries are reset, not just the first FDays, so that a longer month shown later finds
    // no old colours at its end.
    for (TDay &day : FList)
        day.Clear(aOwner);
}

TInfoCalendar::TInfoCalendar(QWidget *aParent) : QWidget(aParent), FDate(QDate::currentDate())
{
    setObjectName(QStringLiteral("InfoCalendar"));
    setFocusPolicy(Qt::StrongFocus);
    // Needed here because SetCalendarDate resets the days only on a change of month; without it
    // Count would stay 0 until then.
    FDays.Clear(FDate, this);
    UpdateCalendar();
}

TInfoCalendar::~TInfoCalendar() = default;

bool TInfoCalendar::IsLeapYearOf(int aYear)
{
    // Century years need division by 400: 2000 is a leap year, 1900 is not.
    return aYear % 4 == 0 && (aYear % 100 != 0 || aYear % 400 == 0);
}

int TInfoCalendar::MonthLength(int aYear, int aMonth)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (aMonth < 1 || aMonth > 12)
        return 0;
    return aMonth == 2 && IsLeapYearOf(aYear) ? 29 : lengths[aMonth - 1];
}

int TInfoCalendar::PreviousMonthLength() const
{
    const QDate previous = QDate(FDate.year(), FDate.month(), 1).addDays(-1);
    return MonthLength(previous.year(), previous.month());
}

void TInfoCalendar::SetCalendarDate(const QDate &aDate)
{
    if (!aDate.isValid())
        return;
    // Emitted while FDate still holds the old date, so a handler can compare the two.
    emit BeforeChange(aDate);
    const QDate old = FDate;
    FDate = aDate;
    if (old.month() != aDate.month() || old.year() != aDate.year()) {
        // Must come before the signals, or it would wipe the colours a MonthChange handler has
        // just set. FMonthOffset is still the old month's during YearChange and MonthChange, so
        // their handlers should go by day number and not by cell.
        FDays.Clear(aDate, this);
        if (old.year() != aDate.year())
            emit YearChange();
        emit MonthChange();
    }
    UpdateCalendar();
    emit Change();
}

// Changes the year (1), month (2) or day (3) and keeps the rest. An unchanged value returns early
// and emits nothing.
void TInfoCalendar::ChangeDatePart(int aPart, int aValue)
{
    if (aValue < 1 || (aPart == 2 && aValue > 12) || (aPart == 3 && aValue > CurrentMonthLength()))
        return;
    int year = FDate.year(), month = FDate.month(), day = FDate.day();
    int &part = aPart == 1 ? year : aPart == 2 ? month : day;
    if (part == aValue)
        return;
    part = aValue;
    // Keeps the date valid when the new month is shorter: 31 March with month 2 becomes 28
    // February, or the 29th in a leap year.
    day = std::min(day, MonthLength(year, month));
    FUseCurrentDate = false;
    SetCalendarDate(QDate(year, month, day));
}

void TInfoCalendar::ChangeMonth(int aDelta)
{
    // Only the sign of aDelta counts. The anchor is the day after the month's end or before its
    // start, so the year rolls over by itself; the day is then cut to the new month, 31 January
    // giving 28 February 2023.
    const QDate anchor = aDelta > 0 ? QDate(FDate.year(), FDate.month(), CurrentMonthLength()).addDays(1)
                                    : QDate(FDate.year(), FDate.month(), 1).addDays(-1);
    SetCalendarDate(
        QDate(anchor.year(), anchor.month(), std::min(FDate.day(), MonthLength(anchor.year(), anchor.month()))));
}

void TInfoCalendar::NextMonth()
{
    ChangeMonth(1);
}

void TInfoCalendar::PrevMonth()
{
    ChangeMonth(-1);
}

void TInfoCalendar::NextYear()
{
    // 29 February steps to the 28th first, so 29.02.2024 becomes 28.02.2025; that step emits a
    // Change of its own.
    if (FDate.month() == 2 && FDate.day() == 29)
        SetDay(28);
    SetYear(Year() + 1);
}

void TInfoCalendar::PrevYear()
{
    if (FDate.month() == 2 && FDate.day() == 29)
        SetDay(28);
    SetYear(Year() - 1);
}

void TInfoCalendar::SetStartOfWeek(int aValue)
{
    if (aValue == FStartOfWeek || aValue < 0 || aValue > 6)
        return;
    FStartOfWeek = aValue;
    UpdateCalendar();
}

void TInfoCalendar::SetUseCurrentDate(bool aValue)
{
    if (aValue == FUseCurrentDate)
        return;
    FUseCurrentDate = aValue;
    // Turning the flag on jumps to today; turning it off leaves the date as it is.
    if (aValue && FDate != QDate::currentDate())
        SetCalendarDate(QDate::currentDate());
}

void TInfoCalendar::SetShowOtherMonths(bool aValue)
{
    if (aValue == FShowOtherMonths)
        return;
    FShowOtherMonths = aValue;
    update();
}

void TInfoCalendar::SetColor(const QColor &aColor)
{
    FColor = aColor;
    update();
}

void TInfoCalendar::UpdateCalendar()
{
    FUpdating = true;
    // Weekday of the 1st, Sunday = 1 .. Saturday = 7.
    const int d1 = QDate(FDate.year(), FDate.month(), 1).dayOfWeek() % 7 + 1;
    // Column of the 1st plus one, with 0 standing for the last column. Monday first and the 1st on
    // a Wednesday: d1 = 4, a = 3, offset -1, so column 2 of row 1 is -1 + 2 = 1. With the 1st on a
    // Sunday a = 0, and offset -5 puts it in column 6.
    const int a = (d1 - FStartOfWeek + 7) % 7;
    FMonthOffset = a == 0 ? -5 : 2 - a;
    // The inverse of CellDay: with offset -1, day 15 gives 16 % 7 = column 2 and 16 / 7 + 1 = row
    // 3.
    FCol = (FDate.day() - FMonthOffset) % 7;
    FRow = (FDate.day() - FMonthOffset) / 7 + 1;
    FUpdating = false;
    update();
}

QString TInfoCalendar::CellText(int aCol, int aRow) const
{
    if (aCol < 0 || aCol > 6 || aRow < 0 || aRow > 6)
        return QString();
    if (aRow == 0) {
        // The program's short Polish weekday names, Sunday first.
        static const char *const names[] = {"N", "Pn", "Wt", "Śr", "Cz", "Pt", "So"};
        return QString::fromUtf8(names[(aCol + FStartOfWeek) % 7]);
    }
    const int n = CellDay(aCol, aRow);
    const int length = CurrentMonthLength();
    if (n >= 1 && n <= length)
        return QString::number(n);
    if (!FShowOtherMonths)
        return QString();
    // Day 0 is the previous month's last day, so 0 becomes 30 after a 30-day month; in a 31-day
    // month 32 becomes 1.
    return QString::number(n < 1 ? n + PreviousMonthLength() : n - length);
}

QRect TInfoCalendar::CellRect(int aCol, int aRow) const
{
    const int w = width() / 7;
    const int h = height() / 7;
    return QRect(aCol * w, aRow * h, w, h);
}

int TInfoCalendar::MouseToDay(const QPoint &aPoint) const
{
    // At least 1, so a widget narrower than 7 pixels does not divide by zero.
    const int w = std::max(1, width() / 7);
    const int h = std::max(1, height() / 7);
    const int col = aPoint.x() / w;
    const int row = aPoint.y() / h;
    if (row < 1)
        return 0;
    // An empty text converts to 0. Cells of neighbouring months give that month's own day number,
    // so the result alone does not tell which month was hit.
    return CellText(col, row).toInt();
}

bool TInfoCalendar::SelectCell(int aCol, int aRow) const
{
    if (FReadOnly && !FUpdating)
        return false;
    return aRow >= 1 && !CellText(aCol, aRow).isEmpty();
}

void TInfoCalendar::mousePressEvent(QMouseEvent *aEvent)
{
    const int w = std::max(1, width() / 7);
    const int h = std::max(1, height() / 7);
    const int col = static_cast<int>(aEvent->position().x()) / w;
    const int row = static_cast<int>(aEvent->position().y()) / h;
    // Click is emitted even where nothing can be selected, such as on the header or when
    // read-only.
    if (col < 0 || col > 6 || row > 6 || !SelectCell(col, row)) {
        emit Click();
        return;
    }
    // Both values are read before the month changes, as that moves FMonthOffset and the same cell
    // would then mean another day. With offset -1 after a 30-day month, the first cell has n = -1
    // and text 29: PrevMonth runs, then SetDay(29).
    const int n = CellDay(col, row);
    const int clicked = CellText(col, row).toInt();
    if (n < 1)
        PrevMonth();
    else if (n > CurrentMonthLength())
        NextMonth();
    SetDay(clicked);
    emit Click();
}

void TInfoCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor gridColor = palette().color(QPalette::Mid);
    const QColor other = FColor.darker(150);
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
            const QRect cell = CellRect(col, row);
            QColor background = FColor;
            QFont font = this->font();
            QColor text = palette().color(QPalette::WindowText);
            if (row == 0) {
                background = palette().color(QPalette::Button);
            } else {
                const int n = CellDay(col, row);
                // Keeps Item within its bounds; cells outside the month have no TDay and get the
                // darker text colour.
                if (n >= 1 && n <= FDays.Count()) {
                    const TDay &day = FDays.Item(n);
                    if (day.Color.isValid())
                        background = day.Color;
                    font = day.Font;
                    if (day.FontColor.isValid())
                        text = day.FontColor;
                } else {
                    text = other;
                }
            }
            painter.fillRect(cell, background);
            if (row >= 1 && col == FCol && row == FRow && hasFocus()) {
                painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
                painter.drawRect(cell.adjusted(1, 1, -2, -2));
            }
            painter.setPen(gridColor);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setFont(font);
            painter.setPen(text);
            painter.drawText(cell, Qt::AlignCenter, CellText(col, row));
        }
    }
}
