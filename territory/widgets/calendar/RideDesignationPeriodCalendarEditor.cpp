/*
 * Lets the user paint a ride designation's periods day by day and turns the painted days back into
 * links to stored date ranges. The links become month rows in cdsMain, one state per day; the list
 * shows the rows and the calendar shows the current one, and mouse clicks write to both. Validate
 * rebuilds the links from the rows, asking the server for period ids, and keeps the result for
 * GetValuesFromInterface, which puts it into the designation. FHandlersAttached mutes the scroll
 * and month handlers while code moves the rows or the calendar. Any repaint of a day voids the
 * kept links.
 */
#include "territory/widgets/calendar/RideDesignationPeriodCalendarEditor.h"

#include "core/objects/DatabaseItemList.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataStore.h"
#include "platform/dataset/Field.h"
#include "territory/model/CalendarAndSymbol.h"
#include "territory/model/TerritoryLog.h"
#include "territory/widgets/calendar/InfoCalendar.h"
#include "ui/lists/DBGridEx.h"
#include "ui/models/DataSetModel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// The store columns of a month row: id, year, month, then day1..day31.
constexpr int PeriodRowDayColumn = 3;
// Months shown before the current one when the designation has no periods, and also the number of
// months ExtendRange adds in either direction.
constexpr int PeriodRangeBack = 6;
// Together with the six months back and the current month this opens 19 rows: in June 2024 they
// run from December 2023 to June 2025.
constexpr int PeriodRangeAhead = 12;

// How one state looks in the radio buttons, the list columns and the calendar days.
struct TPeriodStateLook
{
    // Heading of the state's column in the list; it is read as Latin-1, so it has to stay plain
    // ASCII.
    const char *Code;
    // Text of the radio button, read as UTF-8.
    const char *Caption;
    // Ending of the object names: "Ride" gives the panel pRide and the button rbRide.
    const char *Name;
    QColor Color;
    QColor FontColor;
};

// The entry of a state sits at state - 1, so the order here must follow the state values;
// reordering would swap both colours and captions.
const TPeriodStateLook PeriodStateLooks[] = {
    {"ZK", "zawsze kursuje", "RideAlways", QColor(0, 255, 0), Qt::black},
    {"K", "kursuje", "Ride", QColor(255, 255, 0), Qt::black},
    {"NK", "nie kursuje", "NotRide", QColor(128, 0, 128), Qt::white},
    {"NNK", "nigdy nie kursuje", "NeverRide", QColor(128, 128, 128), Qt::white},
};

// Packs a month into one number that sorts by date: March 2024 gives 202403. Readers split it
// again with / 100 and % 100.
int PeriodMonthId(int aYear, int aMonth)
{
    return aYear * 100 + aMonth;
}

TDateTime PeriodDay(const QDate &aDate)
{
    return TDateTime::FromQDate(aDate);
}

QDate LinkFrom(const TRideDesignationPeriodInDesignation &aLink)
{
    return aLink.ValidFrom().ToQDate();
}

QDate LinkTo(const TRideDesignationPeriodInDesignation &aLink)
{
    return aLink.ValidTo().ToQDate();
}

// Two flags carry four states: Run tells whether the rides run, AlwaysRun whether the rule is the
// strong one. "Never" is thus Run false with AlwaysRun true. LinkState is the inverse, and the two
// must be changed together.
void SetLinkState(TRideDesignationPeriodInDesignation &aLink, int aState)
{
    aLink.SetRun(aState == rdsRideAlways || aState == rdsRide);
    aLink.SetAlwaysRun(aState == rdsRideAlways || aState == rdsNeverRide);
}

// A link with neither flag set reads as "does not run", not as rdsNone: a link always stands for
// some state.
int LinkState(const TRideDesignationPeriodInDesignation &aLink)
{
    if (aLink.Run())
        return aLink.AlwaysRun() ? rdsRideAlways : rdsRide;
    return aLink.AlwaysRun() ? rdsNeverRide : rdsNotRide;
}

// The period of these dates: the stored one (looked up by its dates and read whole), or a new one
// without an id that is stored with the designation's save, in its one transaction, so that
// nothing is written before the save is known to succeed. Raises when the server cannot be asked.
std::unique_ptr<TRideDesignationPeriod> PeriodOfDates(const QDate &aFrom, const QDate &aTo, TdmMain *aModule)
{
    // An id of 0 or less from the lookup means that no stored period has these exact dates. A
    // stored period that cannot be read raises instead of passing for a new one, which would
    // duplicate its dates.
    std::unique_ptr<TRideDesignationPeriod> period = Create<TRideDesignationPeriod>();
    period->SetdmMain(aModule);
    const int id = TRideDesignationPeriod::IdFromPeriod(PeriodDay(aFrom), PeriodDay(aTo), aModule);
    if (id > 0 && !period->ReadFromDatabase(id))
        throw std::runtime_error("the period was not read");
    if (id <= 0) {
        period->SetValidFrom(PeriodDay(aFrom));
        period->SetValidTo(PeriodDay(aTo));
    }
    // Setting the dates is not to count as an edit, so the changed mark is taken off for new and
    // read periods alike.
    period->SetChanged(false);
    return period;
}

// Which state a day shows when links overlap on it, as the server decides the run days: a
// "never" period before an "always" one, those before plain ones, and "does not run" before
// "runs".
int StateRank(int aState)
{
    switch (aState) {
    case rdsNeverRide:
        return 4;
    case rdsRideAlways:
        return 3;
    case rdsNotRide:
        return 2;
    case rdsRide:
        return 1;
    default:
        return 0;
    }
}

// Builds a link with its own copy of the period's dates. The parent id is the period's id, so it
// is positive only for a stored period; the caller owns the result and sets its owner later.
std::unique_ptr<TRideDesignationPeriodInDesignation> NewLink(const TRideDesignation &aDesignation,
                                                             const TRideDesignationPeriod &aPeriod,
                                                             const QString &aDescription, int aState)
{
    std::unique_ptr<TRideDesignationPeriodInDesignation> link = Create<TRideDesignationPeriodInDesignation>();
    TRideDesignationPeriod *period = link->RideDesignationPeriod();
    period->SetValidFrom(aPeriod.ValidFrom());
    period->SetValidTo(aPeriod.ValidTo());
    period->SetDescription(aDescription);
    link->SetParentId(aPeriod.Id());
    link->SetIntegerProperty(TRideDesignationPeriodInDesignation::intRideDesignation_ID, aDesignation.Id());
    SetLinkState(*link, aState);
    link->SetChanged(true);
    return link;
}

// A stretch of consecutive days in one state; both end days belong to it.
struct TPaintedRun
{
    QDate From;
    QDate To;
    int State = rdsNone;
};

} // namespace

const QString TframeRideDesignationPeriodCalendarEditor::SaveFailedMessage =
    QStringLiteral("Nie udało się zapisać okresów oznaczenia.");

TframeRideDesignationPeriodCalendarEditor::TframeRideDesignationPeriodCalendarEditor(QWidget *aParent)
    : TframeBaseEditor(aParent)
{
    setObjectName(QStringLiteral("framePeriods"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    dbgrdMain = new TDBGridEx(this);
    dbgrdMain->setObjectName(QStringLiteral("dbgrdMain"));
    dbgrdMain->SetRowSelect(true);
    dbgrdMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdMain->verticalHeader()->hide();
    dbgrdMain->setMinimumWidth(268);
    dbgrdMain->setMaximumWidth(268);
    layout->addWidget(dbgrdMain);

    infclMain = new TInfoCalendar(this);
    infclMain->setObjectName(QStringLiteral("infclMain"));
    infclMain->SetStartOfWeek(1);
    infclMain->SetShowOtherMonths(false);
    // The frame sees the calendar's mouse presses first, through eventFilter, and paints the days
    // from there.
    infclMain->installEventFilter(this);
    layout->addWidget(infclMain, 1);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    for (const char *hint : {"Zaznaczenie pojedynczego dnia - lewy klawisz myszy + CTRL",
                             "Zaznaczenie grupy dnia - lewy klawisz myszy + SHIFT"}) {
        auto *label = new QLabel(QString::fromUtf8(hint), right);
        label->setWordWrap(true);
        rightLayout->addWidget(label);
    }
    // Unmarked days take the calendar's own colours, so clearing a day makes it look untouched.
    arrColor[rdsNone] = infclMain->Color();
    arrFontColor[rdsNone] = infclMain->palette().color(QPalette::Text);
    for (int state = rdsRideAlways; state < StateCount; ++state) {
        const TPeriodStateLook &look = PeriodStateLooks[state - 1];
        auto *row = new QHBoxLayout;
        auto *panel = new QFrame(right);
        panel->setObjectName(QStringLiteral("p%1").arg(QLatin1String(look.Name)));
        panel->setFixedSize(24, 16);
        panel->setFrameShape(QFrame::Box);
        panel->setAutoFillBackground(true);
        QPalette colours = panel->palette();
        colours.setColor(QPalette::Window, look.Color);
        colours.setColor(QPalette::WindowText, look.FontColor);
        panel->setPalette(colours);
        panel->setProperty("Tag", state);
        // The buttons share one parent, which makes Qt keep them mutually exclusive without a
        // button group.
        auto *radio = new QRadioButton(QString::fromUtf8(look.Caption), right);
        radio->setObjectName(QStringLiteral("rb%1").arg(QLatin1String(look.Name)));
        radio->setProperty("Tag", state);
        row->addWidget(panel);
        row->addWidget(radio, 1);
        rightLayout->addLayout(row);
        FPanels[static_cast<std::size_t>(state)] = panel;
        FRadios[static_cast<std::size_t>(state)] = radio;
        // The colours the days are painted in come from the panels.
        arrColor[static_cast<std::size_t>(state)] = panel->palette().color(QPalette::Window);
        arrFontColor[static_cast<std::size_t>(state)] = panel->palette().color(QPalette::WindowText);
    }
    // One state is chosen from the start, so the first click already has something to paint.
    FRadios[rdsRide]->setChecked(true);
    rightLayout->addStretch(1);
    layout->addWidget(right);

    cdsMain.SetName(QStringLiteral("cdsMain"));
    cdsMain.FieldDefs().Add(QStringLiteral("id"), TFieldType::ftInteger);
    cdsMain.FieldDefs().Add(QStringLiteral("year"), TFieldType::ftInteger);
    cdsMain.FieldDefs().Add(QStringLiteral("month"), TFieldType::ftString, 2);
    for (int day = 1; day <= 31; ++day)
        cdsMain.FieldDefs().Add(QStringLiteral("day%1").arg(day), TFieldType::ftInteger);
    // The index keeps the rows in month order however they are appended. ExtendRange relies on it
    // to put earlier months on top, and BuildLinks to read the days in sequence.
    cdsMain.SetIndexFieldNames(QStringLiteral("id"));
    cdsMain.CreateDataSet();
    dbgrdMain->SetDataSet(&cdsMain);
    QList<TDataSetModelColumn> columns{{QStringLiteral("year"), QStringLiteral("ROK")},
                                       {QStringLiteral("month"), QStringLiteral("MIESIĄC")}};
    // The state columns have no field: their cells are only coloured.
    for (const TPeriodStateLook &look : PeriodStateLooks)
        columns.append({QString(), QLatin1String(look.Code)});
    dbgrdMain->DataModel().SetColumns(columns);
    // One width for each column set above: year, month and the four states. A further state needs
    // an entry here and a higher loop bound.
    const int widths[] = {44, 62, 30, 30, 30, 34};
    for (int column = 0; column < 6; ++column)
        dbgrdMain->setColumnWidth(column, widths[column]);
    // The state columns have no text: a cell is filled with its state's colour when a day of the
    // row has that state, on the current row too.
    dbgrdMain->OnDrawColumnCell = [this](QPainter *aPainter, const QStyleOptionViewItem &aOption,
                                         const QModelIndex &aIndex) {
        // Columns 0 and 1 are year and month, so the first state column, 2, gives state 1; the
        // smaller results are left to the normal drawing.
        const int state = aIndex.column() - 1;
        if (state < rdsRideAlways || !cdsMain.Active() || cdsMain.ControlsDisabled() || !dbgrdMain->isEnabled())
            return;
        // The cell is tied to its record in the store, so drawing a row never has to move the
        // current one.
        const QVariant record = aIndex.data(TDataSetModel::RecordRole);
        if (record.isValid() && RowHasState(record.toUInt(), state))
            aPainter->fillRect(aOption.rect.adjusted(0, 0, -1, -1), arrColor[static_cast<std::size_t>(state)]);
    };
    // Pressing Down on the last row or Up on the first lengthens the list instead of stopping
    // there; other keys are left alone by returning false.
    dbgrdMain->OnKeyDown = [this](QKeyEvent *aEvent) {
        if (!cdsMain.Active() || cdsMain.IsEmpty())
            return false;
        if (aEvent->key() == Qt::Key_Down && cdsMain.RecNo() == cdsMain.RecordCount()) {
            ExtendRange(true);
            return true;
        }
        if (aEvent->key() == Qt::Key_Up && cdsMain.RecNo() == 1) {
            ExtendRange(false);
            return true;
        }
        return false;
    };
    // This covers a month change made in the calendar itself; when AfterScroll sets the date the
    // flag is off and it does the colouring on its own.
    connect(infclMain, &TInfoCalendar::MonthChange, this, [this] {
        if (FHandlersAttached)
            ColourCalendar();
    });
    FHandlersAttached = true;
    cdsMain.SetAfterScroll([this](TClientDataSet &) {
        if (FHandlersAttached)
            AfterScroll();
    });
}

TframeRideDesignationPeriodCalendarEditor::~TframeRideDesignationPeriodCalendarEditor()
{
    // The grid is a child widget, deleted by the base destructor only after this class's members
    // are gone. Both ties to cdsMain are cut here so that neither the handler nor the grid reaches
    // a destroyed object.
    cdsMain.SetAfterScroll({});
    dbgrdMain->SetDataSet(nullptr);
}

void TframeRideDesignationPeriodCalendarEditor::Clear()
{
    // The earlier value is put back at the end, not simply true, so a caller that has already
    // muted the handlers keeps them muted.
    const bool attached = FHandlersAttached;
    FHandlersAttached = false;
    if (cdsMain.Active()) {
        cdsMain.DisableControls();
        while (!cdsMain.IsEmpty()) {
            cdsMain.First();
            cdsMain.Delete();
        }
        cdsMain.EnableControls();
    } else {
        cdsMain.CreateDataSet();
    }
    FHandlersAttached = attached;
    // Links kept by Validate belong to the rows just removed and must not reach the next
    // designation.
    FPendingFor = nullptr;
    FPendingLinks.clear();
    startday = 0;
}

void TframeRideDesignationPeriodCalendarEditor::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    // An item of another type gives null: the rows are then built unmarked and Validate has
    // nothing to check.
    fDatabaseItem = dynamic_cast<TRideDesignation *>(ADatabaseItem);
    Clear();
    for (std::size_t state = rdsRideAlways; state < StateCount; ++state)
        FRadios[state]->setEnabled(!AReadOnly);
    SetReadOnly(AReadOnly);

    // Without this every appended row could move and recolour the calendar; one AfterScroll at the
    // end does it once.
    FHandlersAttached = false;
    const QDate today = Today();
    QDate from = today.addMonths(-PeriodRangeBack);
    QDate to = today.addMonths(PeriodRangeAhead);
    // The rows start at the month of the first link in the list. If it begins on 10 March 2022 and
    // today is in June 2024, they run from March 2022 to June 2025.
    if (fDatabaseItem && fDatabaseItem->CalendarPeriods()->Count() > 0) {
        const auto *first =
            static_cast<const TRideDesignationPeriodInDesignation *>(fDatabaseItem->CalendarPeriods()->Items(0));
        from = LinkFrom(*first);
        // A first link further ahead than the range would leave it empty: the range reaches it.
        if (QDate(from.year(), from.month(), 1) > QDate(to.year(), to.month(), 1))
            to = from;
    }
    BuildRows(from.year(), from.month(), to.year(), to.month());
    // The current month has no row when the first link starts in a later month; the first row is
    // taken then.
    if (!cdsMain.Locate(QStringLiteral("id"), Variant(PeriodMonthId(today.year(), today.month()))))
        cdsMain.First();
    FHandlersAttached = true;
    AfterScroll();
}

// Appends one row for each month from first to last, both included, and fills it from the
// designation's links. It does not look for existing rows, so callers must pass only months that
// are not there yet. A range that ends before it starts adds nothing.
void TframeRideDesignationPeriodCalendarEditor::BuildRows(int aFromYear, int aFromMonth, int aToYear, int aToMonth)
{
    cdsMain.DisableControls();
    QDate month(aFromYear, aFromMonth, 1);
    const QDate last(aToYear, aToMonth, 1);
    const TDatabaseItemList *links = fDatabaseItem ? fDatabaseItem->CalendarPeriods() : nullptr;
    for (; month <= last; month = month.addMonths(1)) {
        cdsMain.Append();
        cdsMain.FieldByName(QStringLiteral("id")).SetAsInteger(PeriodMonthId(month.year(), month.month()));
        cdsMain.FieldByName(QStringLiteral("year")).SetAsInteger(month.year());
        cdsMain.FieldByName(QStringLiteral("month"))
            .SetAsString(QStringLiteral("%1").arg(month.month(), 2, 10, QLatin1Char('0')));
        const QDate monthEnd = month.addMonths(1).addDays(-1);
        // All 31 fields are filled, also in shorter months, so the surplus ones hold rdsNone and
        // not null.
        for (int day = 1; day <= 31; ++day)
            cdsMain.Fields(PeriodRowDayColumn + day - 1).SetAsInteger(rdsNone);
        if (links)
            for (const TDatabaseItem *item : *links) {
                const auto *link = static_cast<const TRideDesignationPeriodInDesignation *>(item);
                const QDate from = LinkFrom(*link);
                const QDate to = LinkTo(*link);
                if (from > monthEnd || to < month)
                    continue;
                // Where links overlap, the day shows what the server makes of it.
                const int state = LinkState(*link);
                // The link is cut to the month: one from 28 March to 5 April marks days 28 to 31
                // in the March row and 1 to 5 in the April row.
                for (QDate day = std::max(from, month); day <= std::min(to, monthEnd); day = day.addDays(1)) {
                    TField &field = cdsMain.Fields(PeriodRowDayColumn + day.day() - 1);
                    // Only a higher rank replaces the state, so the result does not depend on the
                    // order of the links.
                    if (StateRank(state) > StateRank(field.AsInteger()))
                        field.SetAsInteger(state);
                }
            }
        cdsMain.Post();
    }
    cdsMain.EnableControls();
}

// Adds six months after or before the current row, which the caller has made sure is the last or
// the first. From June 2025 forward it adds July to December 2025; from December 2023 back it adds
// June to November 2023.
void TframeRideDesignationPeriodCalendarEditor::ExtendRange(bool aForward)
{
    const int year = cdsMain.FieldByName(QStringLiteral("year")).AsInteger();
    const int month = cdsMain.FieldByName(QStringLiteral("month")).AsInteger();
    const QDate current(year, month, 1);
    FHandlersAttached = false;
    if (aForward) {
        const QDate from = current.addMonths(1);
        const QDate to = current.addMonths(PeriodRangeBack);
        BuildRows(from.year(), from.month(), to.year(), to.month());
    } else {
        const QDate from = current.addMonths(-PeriodRangeBack);
        const QDate to = current.addMonths(-1);
        BuildRows(from.year(), from.month(), to.year(), to.month());
    }
    (void)cdsMain.Locate(QStringLiteral("id"), Variant(PeriodMonthId(year, month)));
    FHandlersAttached = true;
    AfterScroll();
    dbgrdMain->setFocus();
}

// Returns false and shows nothing new when the month has no row; it does not extend the list.
bool TframeRideDesignationPeriodCalendarEditor::GoToMonth(int aYear, int aMonth)
{
    if (!cdsMain.Locate(QStringLiteral("id"), Variant(PeriodMonthId(aYear, aMonth))))
        return false;
    AfterScroll();
    return true;
}

// Brings the calendar to the month of the current row and colours it. The month handler is muted
// meanwhile, so the colouring is done once, and also when the calendar already stood on that
// month.
void TframeRideDesignationPeriodCalendarEditor::AfterScroll()
{
    if (!cdsMain.Active() || cdsMain.IsEmpty())
        return;
    const int year = cdsMain.FieldByName(QStringLiteral("year")).AsInteger();
    const int month = cdsMain.FieldByName(QStringLiteral("month")).AsInteger();
    const bool attached = FHandlersAttached;
    FHandlersAttached = false;
    infclMain->SetCalendarDate(QDate(year, month, 1));
    FHandlersAttached = attached;
    ColourCalendar();
}

// The calendar can be turned to another month than the current row. Painting then would write days
// into the wrong month, so MarkDay and ColourCalendar ask here first.
bool TframeRideDesignationPeriodCalendarEditor::RowIsCalendarMonth() const
{
    if (!cdsMain.Active() || cdsMain.IsEmpty())
        return false;
    return cdsMain.FieldByName(QStringLiteral("id")).AsInteger() ==
           PeriodMonthId(infclMain->Year(), infclMain->Month());
}

int TframeRideDesignationPeriodCalendarEditor::CurrentDayState(int aDay) const
{
    return cdsMain.Fields(PeriodRowDayColumn + aDay - 1).AsInteger();
}

void TframeRideDesignationPeriodCalendarEditor::ColourCalendar()
{
    // A range begun with SHIFT is dropped on a month change, since its start day would otherwise
    // be taken as a day of the new month.
    startday = 0;
    if (!RowIsCalendarMonth())
        return;
    TDays &days = infclMain->Days();
    for (int day = 1; day <= days.Count(); ++day) {
        // The state indexes the colour arrays, so a value outside them is forced to the nearest
        // valid one.
        const int state = std::clamp(CurrentDayState(day), 0, StateCount - 1);
        TDay &look = days.Item(day);
        look.Color = arrColor[static_cast<std::size_t>(state)];
        look.ParentColor = false;
        look.FontColor = arrFontColor[static_cast<std::size_t>(state)];
    }
    infclMain->update();
}

// Writes the state to the current row and to the calendar day. The caller must have checked that
// both show the same month and that the day exists, and does the repainting itself, once for a
// whole range.
void TframeRideDesignationPeriodCalendarEditor::SetDay(int aDay, int aState)
{
    cdsMain.Edit();
    cdsMain.Fields(PeriodRowDayColumn + aDay - 1).SetAsInteger(aState);
    cdsMain.Post();
    TDay &look = infclMain->Days().Item(aDay);
    look.Color = arrColor[static_cast<std::size_t>(aState)];
    look.ParentColor = false;
    look.FontColor = arrFontColor[static_cast<std::size_t>(aState)];
    // Links built before this change no longer match the rows, so they have to be built again.
    FPendingFor = nullptr;
}

int TframeRideDesignationPeriodCalendarEditor::ChosenState() const
{
    for (int state = rdsRideAlways; state < StateCount; ++state)
        if (FRadios[static_cast<std::size_t>(state)]->isChecked())
            return state;
    return rdsNone;
}

void TframeRideDesignationPeriodCalendarEditor::SetChosenState(int aState)
{
    if (aState >= rdsRideAlways && aState < StateCount)
        FRadios[static_cast<std::size_t>(aState)]->setChecked(true);
}

// CTRL toggles one day between the chosen state and none. SHIFT takes two clicks: the first only
// remembers the day, the second fills everything between, in either direction.
void TframeRideDesignationPeriodCalendarEditor::MarkDay(int aDay, Qt::KeyboardModifiers aModifiers)
{
    // A click that hits no day of the month ends here as well, before any field is addressed with
    // it.
    if (ReadOnly() || aDay < 1 || aDay > infclMain->CurrentMonthLength() || !RowIsCalendarMonth())
        return;
    const int chosen = ChosenState();
    // CTRL is tested first, so with both keys held a single day is toggled and a begun range is
    // dropped.
    if (aModifiers & Qt::ControlModifier) {
        SetDay(aDay, CurrentDayState(aDay) == chosen ? rdsNone : chosen);
        startday = 0;
    } else if (aModifiers & Qt::ShiftModifier) {
        if (startday == 0) {
            startday = aDay;
            return;
        }
        // The second day decides for the whole range. After clicks on 5 and 12, days 5 to 12 are
        // all cleared if 12 already had the chosen state, and otherwise all get it.
        const int state = CurrentDayState(aDay) == chosen ? rdsNone : chosen;
        for (int day = std::min(startday, aDay); day <= std::max(startday, aDay); ++day)
            SetDay(day, state);
        startday = 0;
    } else {
        // A plain click changes no day, so it must not report a change either.
        return;
    }
    infclMain->update();
    dbgrdMain->viewport()->update();
    ControlChanged(infclMain);
}

bool TframeRideDesignationPeriodCalendarEditor::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == infclMain && aEvent->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(aEvent);
        if (press->button() == Qt::LeftButton)
            MarkDay(infclMain->MouseToDay(press->position().toPoint()), press->modifiers());
    }
    // The press is not swallowed here; the base class decides whether the calendar gets it too.
    return TframeBaseEditor::eventFilter(aWatched, aEvent);
}

// Reads the store directly, so the current row stays where it is. A month without a row gives
// rdsNone, the same as an unmarked day.
int TframeRideDesignationPeriodCalendarEditor::DayState(int aYear, int aMonth, int aDay) const
{
    if (!cdsMain.Active() || aDay < 1 || aDay > 31)
        return rdsNone;
    const TDataStore *store = cdsMain.Store();
    for (std::size_t i = 0; i < cdsMain.ViewCount(); ++i) {
        const quint32 record = cdsMain.ViewRecord(i);
        if (store->Value(0, record).AsInteger() == PeriodMonthId(aYear, aMonth))
            return store->Value(PeriodRowDayColumn + aDay - 1, record).AsInteger();
    }
    return rdsNone;
}

bool TframeRideDesignationPeriodCalendarEditor::RowHasState(quint32 aRecord, int aState) const
{
    const TDataStore *store = cdsMain.Store();
    if (!store || aRecord >= store->RecordCount())
        return false;
    const int id = store->Value(0, aRecord).AsInteger();
    // Only days the month really has are looked at: id 202402 gives year 2024, month 2 and 29
    // days.
    const int days = TInfoCalendar::MonthLength(id / 100, id % 100);
    for (int day = 1; day <= days; ++day)
        if (store->Value(PeriodRowDayColumn + day - 1, aRecord).AsInteger() == aState)
            return true;
    return false;
}

// Unmarks the days of all rows and returns to the row that was current. Periods outside the rows
// are not touched, and BuildLinks keeps them.
void TframeRideDesignationPeriodCalendarEditor::ClearAllCalendar()
{
    const bool attached = FHandlersAttached;
    FHandlersAttached = false;
    const TBookmark place = cdsMain.GetBookmark();
    cdsMain.DisableControls();
    for (cdsMain.First(); !cdsMain.Eof(); cdsMain.Next()) {
        cdsMain.Edit();
        for (int day = 1; day <= 31; ++day)
            cdsMain.Fields(PeriodRowDayColumn + day - 1).SetAsInteger(rdsNone);
        cdsMain.Post();
    }
    if (cdsMain.BookmarkValid(place))
        cdsMain.GotoBookmark(place);
    cdsMain.EnableControls();
    FHandlersAttached = attached;
    FPendingFor = nullptr;
    ControlChanged(infclMain);
}

// Works out the links the designation should have, without changing the designation: it edits
// clones, and links to be removed stay in the result marked as deleted. On failure it returns
// false with an empty list.
bool TframeRideDesignationPeriodCalendarEditor::BuildLinks(const TRideDesignation &aDesignation,
                                                           std::vector<std::unique_ptr<TDatabaseItem>> &aLinks) const
{
    aLinks.clear();
    const TDataStore *store = cdsMain.Store();
    // Without rows nothing can have been painted, so the links are passed on as they are instead
    // of being taken for cleared.
    if (!store || cdsMain.ViewCount() == 0) {
        for (const TDatabaseItem *link : *aDesignation.CalendarPeriods())
            aLinks.push_back(link->Clone());
        return true;
    }
    // 1. The runs of equal states, across month ends.
    std::vector<TPaintedRun> runs;
    // First and last day covered by the rows. The painted days decide only inside this window.
    QDate windowFrom;
    QDate windowTo;
    for (std::size_t i = 0; i < cdsMain.ViewCount(); ++i) {
        const quint32 record = cdsMain.ViewRecord(i);
        const int id = store->Value(0, record).AsInteger();
        const QDate month(id / 100, id % 100, 1);
        if (i == 0)
            windowFrom = month;
        windowTo = month.addMonths(1).addDays(-1);
        for (int day = 1; day <= month.daysInMonth(); ++day) {
            const int state = store->Value(PeriodRowDayColumn + day - 1, record).AsInteger();
            const QDate date(month.year(), month.month(), day);
            // A day joins the last run only if it has the same state and follows it directly.
            // Overlaps come out flattened: "runs" for 1 to 31 March with "never" on 10 to 12 gives
            // the runs 1 to 9, 10 to 12 and 13 to 31. Touching links of one state merge into one
            // run.
            if (state > rdsNone && !runs.empty() && runs.back().State == state && runs.back().To.addDays(1) == date)
                runs.back().To = date;
            else if (state > rdsNone)
                runs.push_back({date, date, state});
        }
    }
    try {
        TdmMain *module = aDesignation.dmMain() ? aDesignation.dmMain() : dmMain();
        std::vector<std::unique_ptr<TRideDesignationPeriod>> periods;
        // The periods are fetched in the order of the runs, so step 3 can pair the two lists by
        // index.
        for (const TPaintedRun &run : runs)
            periods.push_back(PeriodOfDates(run.From, run.To, module));

        for (const TDatabaseItem *link : *aDesignation.CalendarPeriods())
            aLinks.push_back(link->Clone());
        // 2. Links reaching beyond the rows keep their parts outside them.
        const std::size_t oldCount = aLinks.size();
        // The bound is the count before the loop, so the parts appended below are not examined
        // themselves.
        for (std::size_t i = 0; i < oldCount; ++i) {
            // The reference is to the link object, not to the vector's element, so it stays valid
            // when the push_back calls below move the pointers.
            auto &link = static_cast<TRideDesignationPeriodInDesignation &>(*aLinks[i]);
            const QDate from = LinkFrom(link);
            const QDate to = LinkTo(link);
            if (link.Deleted() || from > windowTo || to < windowFrom || (from >= windowFrom && to <= windowTo))
                continue;
            bool split = false;
            // With rows from January to December 2024, a link from 15 November 2023 to 10 February
            // 2024 leaves a part up to 31 December 2023; its days in 2024 come from the runs.
            if (from < windowFrom) {
                const std::unique_ptr<TRideDesignationPeriod> part =
                    PeriodOfDates(from, windowFrom.addDays(-1), module);
                aLinks.push_back(NewLink(aDesignation, *part, link.Description(), LinkState(link)));
                split = true;
            }
            // Not an alternative to the case above: a link that covers the whole window leaves a
            // part on each side.
            if (to > windowTo) {
                const std::unique_ptr<TRideDesignationPeriod> part = PeriodOfDates(windowTo.addDays(1), to, module);
                aLinks.push_back(NewLink(aDesignation, *part, link.Description(), LinkState(link)));
                split = true;
            }
            // The old link is replaced by its parts and the runs. The mark also keeps step 3 from
            // picking it up again.
            if (split)
                link.SetDeleted(true);
        }
        // 3. Every run's link: the one of its stored period, else a new one (a new period comes
        // with its new link).
        std::vector<const TDatabaseItem *> runLinks;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const TRideDesignationPeriod &period = *periods[r];
            TRideDesignationPeriodInDesignation *found = nullptr;
            for (const auto &item : aLinks) {
                auto *link = static_cast<TRideDesignationPeriodInDesignation *>(item.get());
                // The id test matters for new periods: they have no id yet, and comparing their
                // equal empty ids would give several runs one link.
                if (period.Id() > 0 && !link->Deleted() && link->ParentId() == period.Id()) {
                    found = link;
                    break;
                }
            }
            if (found) {
                // Reusing the link keeps its stored identity, so only its state changes.
                SetLinkState(*found, runs[r].State);
                found->SetChanged(true);
            } else {
                aLinks.push_back(NewLink(aDesignation, period, period.Description(), runs[r].State));
                found = static_cast<TRideDesignationPeriodInDesignation *>(aLinks.back().get());
            }
            // These pointers lead to the link objects themselves and survive the growth of aLinks;
            // step 4 compares them to see what is still wanted.
            runLinks.push_back(found);
        }
        // 4. Links inside the rows that no run keeps go.
        for (auto it = aLinks.begin(); it != aLinks.end();) {
            auto *link = static_cast<TRideDesignationPeriodInDesignation *>(it->get());
            // The parts made in step 2 lie wholly outside the window, so this test spares them.
            const bool inside = LinkFrom(*link) >= windowFrom && LinkTo(*link) <= windowTo;
            const bool kept = std::find(runLinks.begin(), runLinks.end(), link) != runLinks.end();
            if (!link->Deleted() && inside && !kept) {
                // A link never stored just goes; a stored one is deleted with the designation's save.
                if (link->Id() <= 0) {
                    it = aLinks.erase(it);
                    continue;
                }
                link->SetDeleted(true);
            }
            ++it;
        }
    } catch (const std::exception &e) {
        qCWarning(lcTerritory).noquote() << "Okresy oznaczenia:" << e.what();
        // A half-built list must not be taken for a result.
        aLinks.clear();
        return false;
    }
    return true;
}

// Does the work that needs the server before the save goes on, so that a failure stops it with a
// message. The links are only kept here; the designation is still unchanged afterwards.
bool TframeRideDesignationPeriodCalendarEditor::Validate()
{
    if (ReadOnly() || !fDatabaseItem)
        return true;
    std::vector<std::unique_ptr<TDatabaseItem>> links;
    if (!BuildLinks(*fDatabaseItem, links)) {
        // Links from an earlier successful check must not be used after this failure.
        FPendingFor = nullptr;
        UserMessages().ShowError(SaveFailedMessage);
        return false;
    }
    FPendingLinks = std::move(links);
    FPendingFor = fDatabaseItem;
    return true;
}

// Replaces the designation's links with those from Validate, or builds them now when it is given
// another object than the one validated, or when days were repainted since.
void TframeRideDesignationPeriodCalendarEditor::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *designation = dynamic_cast<TRideDesignation *>(ADatabaseItem);
    if (!designation || ReadOnly())
        return;
    std::vector<std::unique_ptr<TDatabaseItem>> links;
    // Compared by address: the kept links were made for that one object and carry its id.
    if (FPendingFor == designation) {
        links = std::move(FPendingLinks);
    } else if (!BuildLinks(*designation, links)) {
        // The links stay as they were rather than half rebuilt.
        return;
    }
    // The kept links can be used once; a further call builds them anew, also when this one was for
    // another designation.
    FPendingFor = nullptr;
    FPendingLinks.clear();
    TDatabaseItemList &list = *designation->CalendarPeriods();
    // The old links can go now, because the new list holds clones and new objects, none of them
    // owned by this list.
    list.Clear();
    for (std::unique_ptr<TDatabaseItem> &link : links) {
        // The links were built without knowing their final holder, so the owner is set before the
        // list takes them over.
        link->SetOwner(designation);
        list.Add(std::move(link));
    }
}
