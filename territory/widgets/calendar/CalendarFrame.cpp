/*
 * Shows one month with its days coloured by whether the designations run on them. Prepare,
 * PrepareFromList and Clear set the filter fields, and the buttons move the date; both ways end in
 * infoCalendarMonthChange, which reads the month's days into FDaysList, fills the marks in FDays
 * and passes each known day to Colour. The buttons get there through the calendar's signals, so
 * Prepare, PrepareFromList and Clear detach those while they set the fields and call it once
 * themselves.
 */
#include "territory/widgets/calendar/CalendarFrame.h"

#include "core/objects/DatabaseItemList.h"
#include "core/widgets/InterfaceFont.h"
#include "territory/model/CalendarAndSymbol.h"
#include "territory/widgets/calendar/InfoCalendar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

// Yellow is a working day, cyan a free one; the paler shade (128) is a day outside school
// holidays, the full shade one within them.
const QColor TframeCalendar::WorkingDayColor = QColor(255, 255, 128);
const QColor TframeCalendar::WorkingSchoolHolidayColor = QColor(255, 255, 0);
const QColor TframeCalendar::FreeDayColor = QColor(128, 255, 255);
const QColor TframeCalendar::FreeSchoolHolidayColor = QColor(0, 255, 255);
const QColor TframeCalendar::HolidayFontColor = QColor(255, 0, 0);

namespace {

QPushButton *CalendarFrameButton(QWidget *aParent, const char *aName, const QString &aCaption, const QString &aHint)
{
    auto *button = new QPushButton(aCaption, aParent);
    button->setObjectName(QLatin1String(aName));
    button->setToolTip(aHint);
    button->setFixedWidth(36);
    return button;
}

} // namespace

TframeCalendar::TframeCalendar(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("frameCalendar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pTop = new QWidget(this);
    pTop->setObjectName(QStringLiteral("pTop"));
    pTop->setFixedHeight(45);
    auto *top = new QHBoxLayout(pTop);
    bitbtnPrevYear = CalendarFrameButton(pTop, "bitbtnPrevYear", QStringLiteral("<<"), QStringLiteral("Poprzedni rok"));
    bitbtnPrevMonth =
        CalendarFrameButton(pTop, "bitbtnPrevMonth", QStringLiteral("<"), QStringLiteral("Poprzedni miesiąc"));
    pInfo = new QLabel(pTop);
    pInfo->setObjectName(QStringLiteral("pInfo"));
    pInfo->setAlignment(Qt::AlignCenter);
    QFont bold = InterfaceFont();
    bold.setPixelSize(13);
    bold.setBold(true);
    pInfo->setFont(bold);
    bitbtnNextMonth =
        CalendarFrameButton(pTop, "bitbtnNextMonth", QStringLiteral(">"), QStringLiteral("Następny miesiąc"));
    bitbtnNextYear = CalendarFrameButton(pTop, "bitbtnNextYear", QStringLiteral(">>"), QStringLiteral("Następny rok"));
    top->addWidget(bitbtnPrevYear);
    top->addWidget(bitbtnPrevMonth);
    top->addWidget(pInfo, 1);
    top->addWidget(bitbtnNextMonth);
    top->addWidget(bitbtnNextYear);
    layout->addWidget(pTop);
    infoCalendar = new TInfoCalendar(this);
    infoCalendar->setObjectName(QStringLiteral("infoCalendar"));
    infoCalendar->SetReadOnly(true);
    infoCalendar->SetStartOfWeek(1);
    infoCalendar->SetShowOtherMonths(true);
    layout->addWidget(infoCalendar, 1);

    connect(bitbtnPrevYear, &QPushButton::clicked, this, [this] { Move(-12); });
    connect(bitbtnPrevMonth, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(bitbtnNextMonth, &QPushButton::clicked, this, [this] { Move(1); });
    connect(bitbtnNextYear, &QPushButton::clicked, this, [this] { Move(12); });
    // Connected last, so that setting up the calendar above starts no refresh.
    Attach();
}

TframeCalendar::~TframeCalendar() = default;

// The flag makes a second call harmless, and in Attach it keeps the signals from being connected
// twice, which would run the refresh twice.
void TframeCalendar::Detach()
{
    if (!FAttached)
        return;
    disconnect(infoCalendar, &TInfoCalendar::MonthChange, this, nullptr);
    disconnect(infoCalendar, &TInfoCalendar::YearChange, this, nullptr);
    FAttached = false;
}

void TframeCalendar::Attach()
{
    if (FAttached)
        return;
    connect(infoCalendar, &TInfoCalendar::MonthChange, this, &TframeCalendar::infoCalendarMonthChange);
    connect(infoCalendar, &TInfoCalendar::YearChange, this, &TframeCalendar::infoCalendarMonthChange);
    FAttached = true;
}

// Refreshing is left to the calendar's signals. addMonths keeps the day where it can: one month on
// from 31 January is the last day of February.
void TframeCalendar::Move(int aMonths)
{
    infoCalendar->SetCalendarDate(infoCalendar->CalendarDate().addMonths(aMonths));
}

// An invalid aDate means today. Without aDateFrom there is no lower limit, and without aDateTo the
// limit is 1 January 3000, which stands for no end.
void TframeCalendar::Prepare(const QString &aDesignations, int aProvince, std::optional<QDate> aDateFrom,
                             std::optional<QDate> aDateTo, int aTabNumber, const QDate &aDate,
                             const QString &aJsonParams)
{
    Detach();
    // Reconnects the signals however the function is left, also by an exception. On the normal
    // path that is after the one refresh at the end.
    struct TReattach
    {
        TframeCalendar *frame;
        ~TReattach() { frame->Attach(); }
    } reattach{this};
    FPrepareFromTaskDesignationList = false;
    infoCalendar->SetCalendarDate(aDate.isValid() ? aDate : QDate::currentDate());
    FDateFrom = aDateFrom.value_or(QDate());
    FDateTo = aDateTo.value_or(QDate(3000, 1, 1));
    FDesignations = aDesignations;
    FTabnumber = aTabNumber;
    FProvince = aProvince;
    fJsonParams = aJsonParams;
    infoCalendarMonthChange();
}

void TframeCalendar::PrepareFromList(const QStringList &aTaskDesignationList, int aProvince,
                                     std::optional<QDate> aDateFrom, std::optional<QDate> aDateTo, int aTabNumber,
                                     const QDate &aDate, const QString &aJsonParams)
{
    Detach();
    struct TReattach
    {
        TframeCalendar *frame;
        ~TReattach() { frame->Attach(); }
    } reattach{this};
    FPrepareFromTaskDesignationList = true;
    infoCalendar->SetCalendarDate(aDate.isValid() ? aDate : QDate::currentDate());
    FDateFrom = aDateFrom.value_or(QDate());
    FDateTo = aDateTo.value_or(QDate(3000, 1, 1));
    // infoCalendarMonthChange puts each line of the list here in turn.
    FDesignations.clear();
    FTaskDesignationList = aTaskDesignationList;
    FTabnumber = aTabNumber;
    FProvince = aProvince;
    fJsonParams = aJsonParams;
    infoCalendarMonthChange();
}

void TframeCalendar::Clear()
{
    Detach();
    struct TReattach
    {
        TframeCalendar *frame;
        ~TReattach() { frame->Attach(); }
    } reattach{this};
    fJsonParams.clear();
    infoCalendar->SetCalendarDate(QDate::currentDate());
    FDateFrom = QDate();
    FDateTo = QDate(3000, 1, 1);
    FDesignations.clear();
    FTabnumber = 0;
    FProvince = 0;
    infoCalendarMonthChange();
}

void TframeCalendar::infoCalendarMonthChange()
{
    const int year = infoCalendar->Year();
    const int month = infoCalendar->Month();
    // 1. the month's days, read once per month shown
    if (FDaysList.empty() || FDaysList.front()->Year() != year || FDaysList.front()->Month() != month) {
        // The first record tells which month the list holds. An empty list, as after a failed
        // read, is read again at the next refresh.
        FDaysList.clear();
        if (FdmMain && !TCalendar::ReadMonthFromDatabase(year, month, FDaysList, FdmMain))
            FDaysList.clear();
    }
    // 2. and 3. the marks
    FDays.SetMonth(month);
    FDays.SetYear(year);
    // With a list, a day stays marked only if each line marks it. If the first line marks the 5th
    // and 6th and the second just the 6th, the 5th turns false and the 6th stays true.
    if (FPrepareFromTaskDesignationList) {
        FDaysTemp.SetMonth(month);
        FDaysTemp.SetYear(year);
        for (int i = 0; i < FTaskDesignationList.size(); ++i) {
            FDesignations = FTaskDesignationList.at(i);
            if (i == 0) {
                FDays.ReadDesignations(year, month, FDesignations, FProvince, fJsonParams, FdmMain);
                continue;
            }
            // Wipes the previous line's marks, so that they cannot pass for this line's.
            FDaysTemp.ReChekedAll(Variant::Null());
            // A line the server did not answer says nothing of the days: the month stays
            // unmarked rather than showing every day as not running.
            if (!FDaysTemp.ReadDesignations(year, month, FDesignations, FProvince, fJsonParams, FdmMain)) {
                FDays.ReChekedAll(Variant::Null());
                break;
            }
            for (int d = 0; d < FDays.Count(); ++d) {
                const TDateTime date = FDays.Item(d).Date();
                // Only true marks are lowered; a day without a mark keeps none and gets Colour's
                // button colours.
                if (FDays.Checked(date) == Variant(true) && !(FDaysTemp.Checked(date) == Variant(true)))
                    FDays.SetChecked(date, false);
            }
        }
    } else if (FdmMain) {
        FDays.ReadDesignations(year, month, FDesignations, FProvince, fJsonParams, FdmMain);
    } else {
        // Without a data module the date range alone gives the marks, both ends included.
        for (int d = 0; d < FDays.Count(); ++d) {
            const TDateTime date = FDays.Item(d).Date();
            const QDate day = date.ToQDate();
            FDays.SetChecked(date, (!FDateFrom.isValid() || day >= FDateFrom) && day <= FDateTo);
        }
    }
    // 4. the colours of the days the calendar knows
    const int length = TInfoCalendar::MonthLength(year, month);
    // The first record found for a day is the one used.
    for (int n = 1; n <= length; ++n)
        for (const std::unique_ptr<TCalendar> &day : FDaysList)
            if (day->Month() == month && day->Day() == n) {
                Colour(n, *day);
                break;
            }
    // 5. the caption
    pInfo->setText(QLocale(QLocale::Polish, QLocale::Poland).standaloneMonthName(month, QLocale::LongFormat) +
                   QLatin1Char(' ') + QString::number(year));
    infoCalendar->update();
}

// Three cases, in this order: a day outside the range or unmarked gets the button colours, a mark
// other than true gives the plain base colours, and a true mark gives the yellow or cyan of the
// day.
void TframeCalendar::Colour(int aDay, const TCalendar &aCalendarDay)
{
    TDay &cell = infoCalendar->Days().Item(aDay);
    const QDate date = aCalendarDay.Date().ToQDate();
    const Variant mark = FDays.Checked(aCalendarDay.Date());
    // Starts from the plain font, as the cell may still be bold from the month shown before.
    cell.Font = infoCalendar->font();
    if ((FDateFrom.isValid() && date < FDateFrom) || date > FDateTo || mark.IsEmptyOrNull()) {
        cell.Color = palette().color(QPalette::Button);
        cell.FontColor = palette().color(QPalette::ButtonText);
        return;
    }
    if (!(mark == Variant(true))) {
        cell.Color = palette().color(QPalette::Base);
        cell.FontColor = palette().color(QPalette::Text);
        return;
    }
    const bool schoolHoliday = aCalendarDay.SummerHoliday() || aCalendarDay.SchoolBreaks()->Count() > 0;
    // A working day within a school break gets the full yellow, a free day outside one the pale
    // cyan.
    if (aCalendarDay.WorkingDay())
        cell.Color = schoolHoliday ? WorkingSchoolHolidayColor : WorkingDayColor;
    else
        cell.Color = schoolHoliday ? FreeSchoolHolidayColor : FreeDayColor;
    cell.FontColor = Qt::black;
    // Bold but black, unless the next test also makes it red.
    if (aCalendarDay.Christmas(date.day()) || aCalendarDay.Easter(aCalendarDay.DayOfWeek()))
        cell.Font.setBold(true);
    if (aCalendarDay.DayOfWeek() == 7 || aCalendarDay.Holyday() || aCalendarDay.LocalHolyday()) {
        cell.Font.setBold(true);
        cell.FontColor = HolidayFontColor;
    }
}
