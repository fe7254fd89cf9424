/*
 * Builds and drives the editor for one ride designation: its symbol, names and company, and its
 * dated versions with a three-way state per kind of day. DoPrepareInterface clones the undeleted
 * codes into FCodeCopies, newest first, and row i of cbValidFrom stands for FCodeCopies[i].
 * LoadCode shows a copy, StoreShown writes the controls back, and fLastCodeIndex records whose
 * states are on screen. Adding and deleting change both the designation's list and the copies,
 * while edits of states and dates reach only the copies here. Code that changes the combo sets
 * FLoading first, which mutes the handlers.
 */
#include "territory/widgets/calendar/RideDesignationEditorFrame.h"

#include "core/objects/CompanyBase.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "core/users/OwnerCompanyUnit.h"
#include "core/util/UserMessages.h"
#include "territory/model/CalendarAndSymbol.h"
#include "territory/model/TerritoryLog.h"
#include "territory/widgets/calendar/CalendarFrame.h"
#include "territory/widgets/calendar/RideDesignationPeriodCalendarEditor.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <exception>

namespace {

using TCode = TRideDesignationCode;

// Open ends for version dates: the newest version has no later neighbour to limit it and may start
// as late as 31.12.3000, the oldest as early as 01.01.1900.
const QDate DesignationLastDay(3000, 12, 31);
const QDate DesignationFirstDay(1900, 1, 1);
constexpr int DesignationTagLength = 3;
constexpr int DesignationNameLength = 240;
constexpr int DesignationShortNameLength = 30;
// The day-state rows: the caption, then three equal cells under the headers.
constexpr int StateCaptionWidth = 155;
// The header cells use the same widths as the state rows, so the buttons line up under their
// captions; a row needs 155 + 3 * 58 = 329 pixels.
constexpr int StateButtonWidth = 58;

// An invalid date gives an empty string, which is what btnAddClick puts in its prompt when there
// is no version yet.
QString ShortDate(const QDate &aDate)
{
    return aDate.toString(QStringLiteral("dd.MM.yyyy"));
}

// Versions are compared by day: the time part of ValidFrom is dropped, so two codes starting on
// the same day count as equal in the sort.
QDate CodeDate(const TCode &aCode)
{
    return aCode.ValidFrom().ToQDate();
}

// A date chosen in a small dialog between aMin and aMax; false when cancelled.
bool AskDesignationDate(QWidget *aParent, const QString &aCaption, const QString &aLabel, const QString &aOk,
                        const QDate &aMin, const QDate &aMax, QDate &aDate)
{
    QDialog dialog(aParent);
    dialog.setObjectName(QStringLiteral("frmDesignationDate"));
    dialog.setWindowTitle(aCaption);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(aLabel, &dialog));
    auto *picker = new QDateEdit(&dialog);
    picker->setObjectName(QStringLiteral("dtpDate"));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The range is set before the date, because the edit holds its date to the range it has at
    // that moment; a suggestion outside the limits moves to the nearer one.
    picker->setDateRange(aMin, aMax);
    picker->setDate(aDate);
    layout->addWidget(picker);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(aOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // aDate goes in as the suggested date and comes out as the chosen one; after a cancel it still
    // has the caller's value.
    aDate = picker->date();
    return true;
}

// Each row joins a tag, a caption, a code state and a flag that puts it on the holidays tab. The
// list order is the order on screen within a column. Tags must stay at least 4 apart, because the
// three buttons of a row are named after tag + 1 to tag + 3.
std::vector<TframeRideDesignation::TStatePanel> MakeStatePanels()
{
    std::vector<TframeRideDesignation::TStatePanel> panels = {
        {10, "Poniedziałek", TCode::varMonday, false},
        {20, "Wtorek", TCode::varTuesday, false},
        {30, "Środa", TCode::varWednesday, false},
        {40, "Czwartek", TCode::varThursday, false},
        {50, "Piątek", TCode::varFriday, false},
        {60, "Sobota", TCode::varSaturday, false},
        {70, "Niedziela", TCode::varSunday, false},
        {110, "Letnie ferie szkolne", TCode::varSummerSchoolHoliday, false},
        {120, "Zimowe ferie szkolne", TCode::varWinterSchoolHoliday, false},
        {7000, "Szkolne przerwy świąteczne", TCode::varHolidaySchoolHoliday, false},
        {8000, "Dni nauki szkolnej", TCode::varSchoolDay, false},
        {690, "Nieparzyste dni miesiąca", TCode::varOddDayOfMonth, false},
        {680, "Parzyste dni miesiąca", TCode::varEvenDayOfMonth, false},
        {130, "Święta", TCode::varHoliday, true},
        {140, "Święta lokalne", TCode::varLocalHoliday, true},
        {210, "Poniedziałek", TCode::varEasterMonday, true},
        {220, "Wtorek", TCode::varEasterTuesday, true},
        {250, "Piątek", TCode::varEasterFriday, true},
        {260, "Sobota", TCode::varEasterSaturday, true},
        {270, "Niedziela", TCode::varEasterSunday, true},
    };
    static const char *const christmas[] = {"23 grudnia", "24 grudnia", "25 grudnia", "26 grudnia",
                                            "27 grudnia", "28 grudnia", "29 grudnia", "30 grudnia",
                                            "31 grudnia", "1 stycznia", "2 stycznia"};
    // The tag is built from the day number but the state from the running index: 23 December gets
    // tag 5000 + 10 * 23 = 5230, while 1 January gets 5000 + 10 * 1 = 5010 with state
    // varChristmas23 + 9. The Christmas states must therefore have consecutive values in calendar
    // order.
    const int days[] = {23, 24, 25, 26, 27, 28, 29, 30, 31, 1, 2};
    for (int i = 0; i < 11; ++i)
        panels.push_back({5000 + 10 * days[i], christmas[i], TCode::varChristmas23 + i, true});
    panels.push_back({6000, "Boże Ciało", TCode::varThursdayCorpusChristi, true});
    panels.push_back({6010, "Piątek po Bożym Ciele", TCode::varFridayCorpusChristi, true});
    return panels;
}

// The school states whose "runs" lets the include-school choice matter.
bool IsSchoolPanel(int aTag)
{
    return aTag == 110 || aTag == 120 || aTag == 7000 || aTag == 8000;
}

QLabel *SectionLabel(const QString &aText, QWidget *aParent)
{
    auto *label = new QLabel(aText, aParent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

const QString TframeRideDesignation::ReadOnlyMessage = QStringLiteral("Oznaczenie tylko do odczytu!");
const QString TframeRideDesignation::GeneralTagWarning =
    QStringLiteral("Istnieje oznaczenie ogólne o takim samym symbolu!\r\nOznaczenia nie będzie można przypisać do "
                   "kursów.");

// The list is built on the first call and then shared. BuildLayout, LoadCode and StoreShown all
// walk it, so a row added to it is shown, loaded and stored together, and its tag decides the
// column it lands in.
const std::vector<TframeRideDesignation::TStatePanel> &TframeRideDesignation::StatePanels()
{
    static const std::vector<TStatePanel> panels = MakeStatePanels();
    return panels;
}

TframeRideDesignation::TframeRideDesignation(QWidget *aParent) : TframeBaseEditor(aParent)
{
    setObjectName(QStringLiteral("frameRideDesignation"));
    // The controls must exist before they are registered with fErrors below, which is given
    // pointers to them.
    BuildLayout();
    fErrors.Add(edTag, QStringLiteral("Symbol|Pole musi byc unikatowe oraz nie może być puste.|0"));
    fErrors.Add(edShortName, QStringLiteral("Skrót nazwy|Pole nie może być puste.|0"));
    fErrors.Add(edLongName, QStringLiteral("Nazwa|Pole nie może być puste.|0"));
    fErrors.Add(cbValidFrom, QStringLiteral("Ważne od|Data nie może być mniejsza niż %s.|0"));
    fErrors.Add(edCompany, QStringLiteral("Firma|Pole nie może być puste.|0"));
    FTempDesignation = Create<TRideDesignation>();
    resize(750, 520);
}

TframeRideDesignation::~TframeRideDesignation()
{
    DeletePreview();
}

void TframeRideDesignation::BuildLayout()
{
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    lbTag = new QLabel(QStringLiteral("Symbol"), this);
    edTag = new QLineEdit(this);
    edTag->setObjectName(QStringLiteral("edTag"));
    edTag->setMaxLength(DesignationTagLength);
    edTag->setMaximumWidth(60);
    lbShortName = new QLabel(QStringLiteral("Nazwa krótka"), this);
    edShortName = new QLineEdit(this);
    edShortName->setObjectName(QStringLiteral("edShortName"));
    edShortName->setMaxLength(DesignationShortNameLength);
    auto *lbName = new QLabel(QStringLiteral("Nazwa pełna"), this);
    edLongName = new QPlainTextEdit(this);
    edLongName->setObjectName(QStringLiteral("edLongName"));
    edLongName->setFixedHeight(44);
    // A memo of at most 240 characters: longer text is cut where it was typed.
    connect(edLongName, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = edLongName->toPlainText();
        if (text.size() > DesignationNameLength)
            edLongName->setPlainText(text.left(DesignationNameLength));
    });
    lbCompany = new QLabel(QStringLiteral("Firma"), this);
    edCompany = new QLineEdit(this);
    edCompany->setObjectName(QStringLiteral("edCompany"));
    edCompany->setReadOnly(true);
    btnChoiceCompany = new QToolButton(this);
    btnChoiceCompany->setObjectName(QStringLiteral("btnChoiceCompany"));
    btnChoiceCompany->setText(QStringLiteral("..."));
    btnClearCompany = new QToolButton(this);
    btnClearCompany->setObjectName(QStringLiteral("btnClearCompany"));
    btnClearCompany->setText(QStringLiteral("X"));
    btnClearCompany->setToolTip(QStringLiteral("Wyczyść wyboru firmy"));
    connect(btnChoiceCompany, &QToolButton::clicked, this, &TframeRideDesignation::ChooseCompany);
    connect(btnClearCompany, &QToolButton::clicked, this, &TframeRideDesignation::ClearCompany);
    head->addWidget(lbTag, 0, 0);
    head->addWidget(edTag, 0, 1);
    head->addWidget(lbShortName, 0, 2);
    head->addWidget(edShortName, 0, 3, 1, 3);
    head->addWidget(lbName, 1, 0);
    head->addWidget(edLongName, 1, 1, 1, 5);
    head->addWidget(lbCompany, 2, 0);
    head->addWidget(edCompany, 2, 1, 1, 3);
    head->addWidget(btnChoiceCompany, 2, 4);
    head->addWidget(btnClearCompany, 2, 5);
    head->setColumnStretch(3, 1);
    layout->addLayout(head);

    pctrlCode = new QTabWidget(this);
    pctrlCode->setObjectName(QStringLiteral("pctrlCode"));
    tsCode = new QWidget(pctrlCode);
    tsCode->setObjectName(QStringLiteral("tsCode"));
    auto *codeLayout = new QVBoxLayout(tsCode);
    auto *versions = new QHBoxLayout;
    versions->addWidget(new QLabel(QStringLiteral("Ważne od"), tsCode));
    cbValidFrom = new QComboBox(tsCode);
    cbValidFrom->setObjectName(QStringLiteral("cbValidFrom"));
    cbValidFrom->setMinimumWidth(110);
    versions->addWidget(cbValidFrom);
    btnEdit = new QToolButton(tsCode);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnEdit->setText(QStringLiteral("..."));
    btnEdit->setToolTip(QStringLiteral("Zmień datę \"Ważne od\""));
    btnAdd = new QToolButton(tsCode);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setText(QStringLiteral("+"));
    btnAdd->setToolTip(QStringLiteral("Dodaj nowy okres ważności"));
    btnDel = new QToolButton(tsCode);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    btnDel->setText(QStringLiteral("-"));
    btnDel->setToolTip(QStringLiteral("Usuń wybrany okres ważności"));
    // This picker stays hidden and outside the layout. It holds the start date of the version on
    // screen and, as its range, the days that version may be moved to; btnEditClick,
    // ChangeVersionDate and StoreShown read them from here.
    dtpValidFrom = new TDateTimePicker(tsCode);
    dtpValidFrom->setObjectName(QStringLiteral("dtpValidFrom"));
    dtpValidFrom->hide();
    versions->addWidget(btnEdit);
    versions->addWidget(btnAdd);
    versions->addWidget(btnDel);
    versions->addSpacing(20);
    versions->addWidget(new QLabel(QStringLiteral("Ważne do"), tsCode));
    lbValidTo = new QLabel(tsCode);
    lbValidTo->setObjectName(QStringLiteral("lbValidTo"));
    versions->addWidget(lbValidTo);
    versions->addStretch(1);
    codeLayout->addLayout(versions);
    // FLoading tells a choice by the user from a change made by code. Without the check, filling
    // the combo or inserting a row would make cbValidFromChange store the controls into the wrong
    // copy.
    connect(cbValidFrom, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            cbValidFromChange();
    });
    connect(btnAdd, &QToolButton::clicked, this, &TframeRideDesignation::btnAddClick);
    connect(btnEdit, &QToolButton::clicked, this, &TframeRideDesignation::btnEditClick);
    connect(btnDel, &QToolButton::clicked, this, &TframeRideDesignation::DeleteVersion);

    pcCode = new QTabWidget(tsCode);
    pcCode->setObjectName(QStringLiteral("pcCode"));
    QWidget *tabs[2];
    QGridLayout *grids[2];
    const char *tabNames[2] = {"tsheetGeneral", "tsheetHolydays"};
    const char *tabCaptions[2] = {"Ogólne", "Święta"};
    for (int t = 0; t < 2; ++t) {
        tabs[t] = new QWidget(pcCode);
        tabs[t]->setObjectName(QLatin1String(tabNames[t]));
        grids[t] = new QGridLayout(tabs[t]);
        grids[t]->setVerticalSpacing(0);
        // Two columns of panels, each under the three headers, the headers laid out like a panel.
        for (int column = 0; column < 2; ++column) {
            auto *header = new QWidget(tabs[t]);
            auto *headerLayout = new QHBoxLayout(header);
            headerLayout->setContentsMargins(0, 0, 0, 0);
            headerLayout->setSpacing(0);
            headerLayout->addSpacing(StateCaptionWidth);
            auto *runs = new QLabel(QStringLiteral("kursuje"), header);
            auto *none = new QLabel(QStringLiteral("nie określa"), header);
            auto *notRuns = new QLabel(QStringLiteral("nie kursuje"), header);
            for (QLabel *label : {runs, none, notRuns}) {
                label->setFixedWidth(StateButtonWidth);
                label->setAlignment(Qt::AlignCenter);
                label->setWordWrap(true);
                headerLayout->addWidget(label);
            }
            headerLayout->addStretch(1);
            // A column of panels spans four grid columns, so the second one starts at grid column
            // 4. Row 0 is kept for the headers.
            grids[t]->addWidget(header, 0, column * 4, 1, 4);
            // The header labels are remembered so that SetColumnCaptions can reword them for each
            // item.
            FRunsHeaders.push_back(runs);
            FNotRunsHeaders.push_back(notRuns);
        }
        pcCode->addTab(tabs[t], QString::fromUtf8(tabCaptions[t]));
    }
    // Next free row for each tab and column, starting at 1 below the headers. place() advances it
    // with every widget, so the order of the calls is the order on screen.
    int rows[2][2] = {{1, 1}, {1, 1}};
    auto place = [&](int aTab, int aColumn, QWidget *aWidget) {
        grids[aTab]->addWidget(aWidget, rows[aTab][aColumn]++, aColumn * 4, 1, 4);
    };
    for (const TStatePanel &panel : StatePanels()) {
        // General: weekdays left, the school and day-of-month states right; holidays: the feasts
        // and Easter left, Christmas right.
        int column = 0;
        // Weekdays have tags 10 to 70 and go left; the other general rows begin at 110 and go
        // right. On the holidays tab the Christmas tags 5010 to 5310 go right, while 6000 and 6010
        // fall outside that range and end up on the left, below the Easter rows.
        if (!panel.Holidays)
            column = panel.Tag >= 100 ? 1 : 0;
        else
            column = panel.Tag >= 5000 && panel.Tag < 6000 ? 1 : 0;
        // A section heading has to be placed just before the first row of its section. Easter
        // opens with 210, and Christmas with 5230, which comes first in the list although 5010 is
        // the smaller number.
        if (panel.Tag == 210)
            place(1, 0, SectionLabel(QStringLiteral("Okres Wielkiej Nocy"), tabs[1]));
        if (panel.Tag == 5230)
            place(1, 1, SectionLabel(QStringLiteral("Okres Bożego Narodzenia"), tabs[1]));
        place(panel.Holidays ? 1 : 0, column, BuildStatePanel(panel, tabs[panel.Holidays ? 1 : 0]));
    }
    // The two buttons share a parent of their own, which makes them exclude each other without a
    // button group. Placed after the loop, they close the right column of the general tab.
    auto *include = new QWidget(tabs[0]);
    auto *includeLayout = new QHBoxLayout(include);
    includeLayout->setContentsMargins(0, 0, 0, 0);
    rbIncludeSchoolTrue = new QRadioButton(QStringLiteral("rozszerzaj zakres"), include);
    rbIncludeSchoolTrue->setObjectName(QStringLiteral("rbIncludeSchoolTrue"));
    rbIncludeSchoolFalse = new QRadioButton(QStringLiteral("zawężaj zakres"), include);
    rbIncludeSchoolFalse->setObjectName(QStringLiteral("rbIncludeSchoolFalse"));
    includeLayout->addWidget(rbIncludeSchoolTrue);
    includeLayout->addWidget(rbIncludeSchoolFalse);
    place(0, 1, include);
    // The first row free in both columns takes the spare height, which keeps the panels together
    // at the top. On the holidays tab the left column stops at 11 and the right one at 13, so row
    // 13 stretches.
    for (int t = 0; t < 2; ++t)
        grids[t]->setRowStretch(std::max(rows[t][0], rows[t][1]), 1);
    codeLayout->addWidget(pcCode, 1);
    pctrlCode->addTab(tsCode, QStringLiteral("Kod"));

    tsPeriodsCalendar = new QWidget(pctrlCode);
    tsPeriodsCalendar->setObjectName(QStringLiteral("tsPeriodsCalendar"));
    auto *periodsLayout = new QVBoxLayout(tsPeriodsCalendar);
    framePeriods = new TframeRideDesignationPeriodCalendarEditor(tsPeriodsCalendar);
    periodsLayout->addWidget(framePeriods);
    pctrlCode->addTab(tsPeriodsCalendar, QStringLiteral("Okresy"));

    tsheetPreview = new QWidget(pctrlCode);
    tsheetPreview->setObjectName(QStringLiteral("tsheetPreview"));
    auto *previewLayout = new QVBoxLayout(tsheetPreview);
    previewLayout->setContentsMargins(8, 8, 8, 8);
    frameCalendar = new TframeCalendar(tsheetPreview);
    frameCalendar->setObjectName(QStringLiteral("frameCalendar"));
    previewLayout->addWidget(frameCalendar);
    pctrlCode->addTab(tsheetPreview, QStringLiteral("Podgląd"));
    // Connected only after the tabs were added, because adding the first tab already raises
    // currentChanged. LeavePreview also runs on a switch between two tabs that are not the
    // preview, so it has to cope with no preview being shown.
    connect(pctrlCode, &QTabWidget::currentChanged, this, [this](int aIndex) {
        if (FLoading)
            return;
        if (pctrlCode->widget(aIndex) == tsheetPreview)
            ShowPreview();
        else
            LeavePreview();
    });
    layout->addWidget(pctrlCode, 1);

    auto *bottom = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Kursy"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    btnClearAllPeriods = new QPushButton(QStringLiteral("Wyczyść wszystkie okresy"), this);
    btnClearAllPeriods->setObjectName(QStringLiteral("btnClearAllPeriods"));
    connect(btnClearAllPeriods, &QPushButton::clicked, this, &TframeRideDesignation::ClearAllPeriods);
    bottom->addWidget(Button1);
    bottom->addStretch(1);
    bottom->addWidget(btnClearAllPeriods);
    layout->addLayout(bottom);
}

// Builds one row and registers its button group in FGroups under the row's tag, which is how
// PanelButton and PanelState find it. The ids are 1 for "kursuje", 2 for "nie określa" and 3 for
// "nie kursuje"; with tag 10 the buttons are rb11, rb12 and rb13. The group is a child of the
// panel, so the pointer in FGroups lives only as long as the panel.
QWidget *TframeRideDesignation::BuildStatePanel(const TStatePanel &aPanel, QWidget *aParent)
{
    auto *panel = new QWidget(aParent);
    panel->setObjectName(QStringLiteral("p%1").arg(aPanel.Tag));
    panel->setProperty("Tag", aPanel.Tag);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *caption = new QLabel(QString::fromUtf8(aPanel.Caption), panel);
    caption->setFixedWidth(StateCaptionWidth);
    layout->addWidget(caption);
    // Every button sits in its own cell, and Qt's automatic exclusion works only between siblings,
    // so it is this group that allows just one choice per row.
    auto *group = new QButtonGroup(panel);
    for (int offset = 1; offset <= 3; ++offset) {
        auto *cell = new QWidget(panel);
        cell->setFixedWidth(StateButtonWidth);
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        auto *button = new QRadioButton(cell);
        button->setObjectName(QStringLiteral("rb%1").arg(aPanel.Tag + offset));
        button->setProperty("Tag", aPanel.Tag + offset);
        group->addButton(button, offset);
        cellLayout->addWidget(button, 0, Qt::AlignCenter);
        layout->addWidget(cell);
    }
    layout->addStretch(1);
    group->button(2)->setChecked(true);
    // idClicked is raised by clicks and not by setChecked, so LoadCode has to call
    // UpdateIncludeSchool itself after setting the states.
    if (IsSchoolPanel(aPanel.Tag))
        connect(group, &QButtonGroup::idClicked, this, [this] {
            if (!FLoading)
                UpdateIncludeSchool();
        });
    FGroups.emplace_back(aPanel.Tag, group);
    return panel;
}

// Returns null for a tag that has no panel, and SetPanelState then does nothing.
QRadioButton *TframeRideDesignation::PanelButton(int aTag, int aOffset) const
{
    for (const auto &[tag, group] : FGroups)
        if (tag == aTag)
            return qobject_cast<QRadioButton *>(group->button(aOffset));
    return nullptr;
}

// Button 1 gives true and button 3 gives false; button 2, a group with nothing checked and an
// unknown tag give null. SetPanelState is the reverse mapping, so "not specified" stays distinct
// from "does not run" when a version is loaded and stored again.
Variant TframeRideDesignation::PanelState(int aTag) const
{
    for (const auto &[tag, group] : FGroups)
        if (tag == aTag) {
            switch (group->checkedId()) {
            case 1:
                return Variant(true);
            case 3:
                return Variant(false);
            default:
                return Variant::Null();
            }
        }
    return Variant::Null();
}

void TframeRideDesignation::SetPanelState(int aTag, const Variant &aValue)
{
    // Null is tested first, so that an unspecified state selects the middle button instead of
    // being read as a boolean.
    const int offset = aValue.IsEmptyOrNull() ? 2 : (aValue.AsBoolean() ? 1 : 3);
    if (QRadioButton *button = PanelButton(aTag, offset))
        button->setChecked(true);
}

// Null when the frame has no item or the item is of another type, so callers test the result
// before using it.
TRideDesignation *TframeRideDesignation::Designation() const
{
    return dynamic_cast<TRideDesignation *>(DatabaseItem());
}

// Designation types 2 and 3 speak of validity instead of running. Only the captions differ; the
// buttons and the stored values behind them stay the same.
void TframeRideDesignation::SetColumnCaptions(bool aValidity)
{
    for (QLabel *label : FRunsHeaders)
        label->setText(aValidity ? QStringLiteral("ważne") : QStringLiteral("kursuje"));
    for (QLabel *label : FNotRunsHeaders)
        label->setText(aValidity ? QStringLiteral("nieważne") : QStringLiteral("nie kursuje"));
}

void TframeRideDesignation::Clear()
{
    // The earlier value is put back at the end instead of false, so a caller that is loading
    // already stays muted after Clear.
    const bool loading = FLoading;
    FLoading = true;
    FItemId = 0;
    // No version is on screen from here on. A leftover index would let the next cbValidFromChange
    // store the emptied controls into a copy.
    fLastCodeIndex = -1;
    for (QLineEdit *edit : {edTag, edShortName, edCompany}) {
        edit->clear();
        SetControlColours(edit, EditorColourScheme().Pair(false));
    }
    edLongName->clear();
    SetControlColours(edLongName, EditorColourScheme().Pair(false));
    for (QWidget *control : {static_cast<QWidget *>(edCompany), static_cast<QWidget *>(btnChoiceCompany),
                             static_cast<QWidget *>(btnClearCompany), static_cast<QWidget *>(lbCompany)}) {
        control->setVisible(true);
        control->setEnabled(true);
    }
    fCompanyId = 0;
    for (const auto &[tag, group] : FGroups) {
        // A previous read-only item may have left these buttons disabled, and nothing else enables
        // them again.
        for (QAbstractButton *button : group->buttons())
            button->setEnabled(true);
        group->button(2)->setChecked(true);
    }
    rbIncludeSchoolFalse->setChecked(true);
    cbValidFrom->clear();
    FCodeCopies.clear();
    FDesignationType = 1;
    FLoading = loading;
}

void TframeRideDesignation::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    const TFillingControls filling(*this);
    auto *designation = dynamic_cast<TRideDesignation *>(ADatabaseItem);
    SetDatabaseItem(ADatabaseItem);
    // The read-only flag has to be set before LoadCode and UpdateVersionControls run, because they
    // ask NotReadOnly to decide what to enable and show.
    SetReadOnly(AReadOnly);
    FWasChanged = false;
    Clear();
    // Set after Clear, which restores the value it found. Both ways out of this method reset it to
    // false; otherwise the combo and tab handlers would stay mute.
    FLoading = true;
    if (designation && designation->dmMain())
        SetdmMain(designation->dmMain());
    frameCalendar->SetDmMain(dmMain());
    framePeriods->SetdmMain(dmMain());
    if (!designation) {
        FLoading = false;
        return;
    }
    FDesignationType = designation->DesignationType();
    FItemId = designation->Id();
    edTag->setText(designation->DesignationTag());
    edShortName->setText(designation->ShortName());
    edLongName->setPlainText(designation->Name());
    if (FItemId == 0) {
        // A new designation belongs to the office's own company.
        designation->SetCompany_ID(GetOwnerCompanyID());
        if (TCompanyBase *company = designation->Company(); company && GetOwnerCompany()) {
            company->SetId(GetOwnerCompanyID());
            company->SetName(GetOwnerCompany()->Name());
            company->SetShortName(GetOwnerCompany()->ShortName());
        }
    }
    Button1->setVisible(FDesignationType != 2 && FDesignationType != 3);
    const bool validity = FDesignationType == 2 || FDesignationType == 3;
    SetColumnCaptions(validity);
    for (QWidget *control : std::initializer_list<QWidget *>{lbTag, edTag, lbShortName, edShortName, lbCompany,
                                                             edCompany, btnChoiceCompany, btnClearCompany})
        control->setVisible(!validity);
    // isVisibleTo tells whether the field would appear once the frame is shown, so it also works
    // while the frame itself is hidden. For types 2 and 3 the field was hidden just above, and
    // fCompanyId keeps the 0 from Clear.
    if (edCompany->isVisibleTo(this)) {
        fCompanyId = designation->Company_ID() > 0 ? designation->Company_ID() : 0;
        if (fCompanyId > 0 && designation->Company())
            edCompany->setText(designation->Company()->Name());
    }

    // The versions, newest first.
    TDatabaseItemList &codes = *designation->Codes();
    // Deleted codes are skipped and the order changes, so an index into FCodeCopies is not an
    // index into Codes(); DeleteVersion matches the two by id for that reason.
    for (int i = codes.Count() - 1; i >= 0; --i) {
        auto *code = static_cast<TCode *>(codes.Items(i));
        if (code->Deleted())
            continue;
        std::unique_ptr<TDatabaseItem> copy = code->Clone();
        // release() hands the clone over from the base-class pointer to the entry in FCodeCopies,
        // which owns it from then on.
        FCodeCopies.emplace_back(static_cast<TCode *>(copy.release()));
    }
    // The rest of the frame counts on this order: index - 1 is the next newer version and index +
    // 1 the next older. The list was read backwards and the sort is stable, so of two codes with
    // the same date the later one in Codes() comes first.
    std::stable_sort(FCodeCopies.begin(), FCodeCopies.end(),
                     [](const auto &a, const auto &b) { return CodeDate(*a) > CodeDate(*b); });
    for (const auto &copy : FCodeCopies)
        cbValidFrom->addItem(ShortDate(CodeDate(*copy)));
    if (!FCodeCopies.empty()) {
        cbValidFrom->setCurrentIndex(0);
        fLastCodeIndex = 0;
        dtpValidFrom->SetDateTime(FCodeCopies[0]->ValidFrom());
        LoadCode(*FCodeCopies[0]);
    }
    btnEdit->setVisible(!AReadOnly && !FCodeCopies.empty());
    framePeriods->PrepareInterface(designation, AReadOnly, {});
    pctrlCode->setTabEnabled(pctrlCode->indexOf(tsheetPreview), true);

    const TEditorColourScheme &scheme = EditorColourScheme();
    for (QWidget *control :
         {static_cast<QWidget *>(edTag), static_cast<QWidget *>(edShortName), static_cast<QWidget *>(edLongName)})
        SetControlColours(control, AReadOnly ? scheme.Pair(true) : scheme.Required);
    edTag->setReadOnly(AReadOnly);
    edShortName->setReadOnly(AReadOnly);
    edLongName->setReadOnly(AReadOnly);
    SetControlColours(edCompany, scheme.Pair(true));
    btnChoiceCompany->setEnabled(!AReadOnly);
    btnClearCompany->setEnabled(!AReadOnly);
    btnClearAllPeriods->setEnabled(!AReadOnly);
    UpdateVersionControls();
    if (AReadOnly) {
        for (const auto &[tag, group] : FGroups)
            for (QAbstractButton *button : group->buttons())
                button->setEnabled(false);
        rbIncludeSchoolTrue->setEnabled(false);
        rbIncludeSchoolFalse->setEnabled(false);
    }
    // FLoading is still set, so going back to the first tab calls neither ShowPreview nor
    // LeavePreview.
    pctrlCode->setCurrentWidget(tsCode);
    pcCode->setCurrentIndex(0);
    FLoading = false;
}

// Shows one version in the controls. The neighbours are found through the current row of the combo
// and not through aCode, so the combo must already stand on the row of the copy passed in.
void TframeRideDesignation::LoadCode(const TRideDesignationCode &aCode)
{
    const bool loading = FLoading;
    FLoading = true;
    const int index = cbValidFrom->currentIndex();
    QDate from = DesignationFirstDay;
    QDate to = DesignationLastDay;
    // A start date may move between its neighbours but not onto them. With versions from
    // 01.01.2025, 01.06.2024 and 01.01.2024, the middle one at index 1 may start from 02.01.2024
    // to 31.12.2024.
    if (index >= 0 && index + 1 < static_cast<int>(FCodeCopies.size()))
        from = CodeDate(*FCodeCopies[static_cast<std::size_t>(index + 1)]).addDays(1);
    if (index > 0)
        to = CodeDate(*FCodeCopies[static_cast<std::size_t>(index - 1)]).addDays(-1);
    // The range comes first: under the limits left by the previous version, the new date could be
    // pulled to one of them.
    dtpValidFrom->Edit()->setDateRange(from, to);
    dtpValidFrom->SetDateTime(aCode.ValidFrom());
    for (const TStatePanel &panel : StatePanels())
        SetPanelState(panel.Tag, aCode.State(panel.State));
    (aCode.IncludeSchool() ? rbIncludeSchoolTrue : rbIncludeSchoolFalse)->setChecked(true);
    UpdateIncludeSchool();
    FLoading = loading;
}

// The choice is open only while at least one school row says "kursuje" and the frame is editable.
// Disabling leaves the checked button as it was, but StoreShown then writes false.
void TframeRideDesignation::UpdateIncludeSchool()
{
    bool school = false;
    for (const TStatePanel &panel : StatePanels())
        if (IsSchoolPanel(panel.Tag) && PanelState(panel.Tag) == Variant(true))
            school = true;
    rbIncludeSchoolTrue->setEnabled(school && NotReadOnly());
    rbIncludeSchoolFalse->setEnabled(school && NotReadOnly());
}

// The reverse of LoadCode. The start date is taken from the hidden picker and not from the combo
// text, so the picker must hold the date of the version being stored.
void TframeRideDesignation::StoreShown(TRideDesignationCode &aCode) const
{
    aCode.SetValidFrom(TDateTime::FromQDate(dtpValidFrom->DateTime().ToQDate()));
    // All states are reset first, so a state that has no panel ends as null instead of keeping an
    // earlier value.
    for (int state = 0; state < TCode::varCount; ++state)
        aCode.SetState(state, Variant::Null());
    for (const TStatePanel &panel : StatePanels())
        aCode.SetState(panel.State, PanelState(panel.Tag));
    aCode.SetIncludeSchool(rbIncludeSchoolTrue->isEnabled() && rbIncludeSchoolTrue->isChecked());
    aCode.SetChanged(true);
}

// Saves the version being left before the chosen one is shown. The combo has already moved when
// this runs, so only fLastCodeIndex still tells which copy the controls belong to.
void TframeRideDesignation::cbValidFromChange()
{
    if (fLastCodeIndex >= 0 && fLastCodeIndex < static_cast<int>(FCodeCopies.size()))
        StoreShown(*FCodeCopies[static_cast<std::size_t>(fLastCodeIndex)]);
    const int index = cbValidFrom->currentIndex();
    fLastCodeIndex = index;
    if (index >= 0 && index < static_cast<int>(FCodeCopies.size()))
        LoadCode(*FCodeCopies[static_cast<std::size_t>(index)]);
    UpdateVersionControls();
}

// The end date is derived from the next newer version: if that one starts on 01.01.2025, the label
// reads 31.12.2024. Index 0 is the newest and has no end.
void TframeRideDesignation::UpdateVersionControls()
{
    const int index = cbValidFrom->currentIndex();
    if (index < 0)
        lbValidTo->clear();
    else if (index == 0)
        lbValidTo->setText(QStringLiteral("bezterminowo"));
    else
        lbValidTo->setText(ShortDate(CodeDate(*FCodeCopies[static_cast<std::size_t>(index - 1)]).addDays(-1)));
    btnAdd->setVisible(NotReadOnly());
    // Deletion is offered only while the designation has at least two undeleted codes.
    // DeleteVersion relies on this button's visibility, so the rule holds there as well.
    int codes = 0;
    if (const TRideDesignation *designation = Designation())
        for (const TDatabaseItem *code : *designation->Codes())
            codes += code->Deleted() ? 0 : 1;
    btnDel->setVisible(NotReadOnly() && codes > 1);
}

// A new version must start after the selected one and before the next newer one. With versions
// from 01.01.2025 and 01.01.2024, selecting the older allows 02.01.2024 to 31.12.2024, and
// selecting the newer allows 02.01.2025 to 31.12.3000. With no version the whole span from 1900 is
// open.
std::pair<QDate, QDate> TframeRideDesignation::AddVersionRange() const
{
    const int index = cbValidFrom->currentIndex();
    const QDate source = index >= 0 ? CodeDate(*FCodeCopies[static_cast<std::size_t>(index)]) : QDate();
    const QDate first = source.isValid() ? source.addDays(1) : DesignationFirstDay;
    const QDate last =
        index > 0 ? CodeDate(*FCodeCopies[static_cast<std::size_t>(index - 1)]).addDays(-1) : DesignationLastDay;
    return {first, last};
}

void TframeRideDesignation::btnAddClick()
{
    const auto [first, last] = AddVersionRange();
    const int index = cbValidFrom->currentIndex();
    const QString source =
        index >= 0 ? ShortDate(CodeDate(*FCodeCopies[static_cast<std::size_t>(index)])) : ShortDate(QDate());
    // Suggests today when it lies before the last allowed day, otherwise the first allowed day;
    // the clamp then raises a today that is too early. std::max keeps the upper bound from falling
    // below the lower, which std::clamp requires.
    QDate date = QDate::currentDate() < last ? QDate::currentDate() : first;
    date = std::clamp(date, first, std::max(first, last));
    if (AskDesignationDate(this, QStringLiteral("Dodaj nowy okres ważności"),
                           QStringLiteral("Ważne od (data późniejsza niż %1)").arg(source), QStringLiteral("Dodaj"),
                           first, last, date))
        AddVersion(date);
}

// Creates the version as a copy of the selected one, or of an empty code when there is none. One
// object joins the designation's list and its clone joins FCodeCopies. aDate is taken as given, so
// the caller must pass a day within AddVersionRange to keep the order newest first.
void TframeRideDesignation::AddVersion(const QDate &aDate)
{
    TRideDesignation *designation = Designation();
    if (!designation || ReadOnly())
        return;
    const int index = cbValidFrom->currentIndex();
    std::unique_ptr<TCode> empty;
    TCode *source = nullptr;
    if (index >= 0) {
        source = FCodeCopies[static_cast<std::size_t>(index)].get();
        // Unsaved edits on screen are stored first, so the new version inherits them and the
        // source keeps them once it is no longer shown.
        StoreShown(*source);
    } else {
        empty = Create<TCode>();
        source = empty.get();
    }
    std::unique_ptr<TDatabaseItem> made = source->Clone();
    auto *code = static_cast<TCode *>(made.get());
    // Counting down gives every added version an id of its own. It is set before the clone below
    // is taken, since DeleteVersion pairs the copy with the list item by this id.
    code->SetId(--fLastId);
    code->SetValidFrom(TDateTime::FromQDate(aDate));
    code->SetOwner(designation);
    code->SetDeleted(false);
    code->SetChanged(true);
    std::unique_ptr<TDatabaseItem> copy = code->Clone();
    designation->Codes()->Add(std::move(made));
    // The new version is newer than the selected one, so it takes that index and pushes the
    // selected one to index + 1. Adding 01.06.2024 while 01.01.2024 is at index 1 puts the new one
    // at 1 and the old one at 2.
    const int at = std::max(index, 0);
    FCodeCopies.emplace(FCodeCopies.begin() + at, static_cast<TCode *>(copy.release()));
    // Inserting a row and selecting it can raise currentIndexChanged, and cbValidFromChange would
    // then store the controls by an index that no longer fits. It is muted here, and
    // fLastCodeIndex and LoadCode are handled by hand below.
    FLoading = true;
    cbValidFrom->insertItem(at, ShortDate(aDate));
    cbValidFrom->setCurrentIndex(at);
    FLoading = false;
    fLastCodeIndex = at;
    LoadCode(*FCodeCopies[static_cast<std::size_t>(at)]);
    UpdateVersionControls();
    ControlChanged(cbValidFrom);
}

void TframeRideDesignation::btnEditClick()
{
    const int index = cbValidFrom->currentIndex();
    if (index < 0)
        return;
    // The dialog starts at the date on screen and gets the limits that LoadCode gave the picker.
    QDate date = dtpValidFrom->DateTime().ToQDate();
    if (AskDesignationDate(this, btnEdit->toolTip(), QStringLiteral("Ważne od"), QStringLiteral("OK"),
                           dtpValidFrom->Edit()->minimumDate(), dtpValidFrom->Edit()->maximumDate(), date))
        ChangeVersionDate(date);
}

void TframeRideDesignation::ChangeVersionDate(const QDate &aDate)
{
    const int index = cbValidFrom->currentIndex();
    if (index < 0 || ReadOnly())
        return;
    // The picker's range ends a day short of each neighbour, so the order stays valid and nothing
    // needs sorting again. The picker is updated along with the copy, because StoreShown would
    // otherwise write the old date back.
    const QDate date = std::clamp(aDate, dtpValidFrom->Edit()->minimumDate(), dtpValidFrom->Edit()->maximumDate());
    dtpValidFrom->SetDateTime(TDateTime::FromQDate(date));
    FCodeCopies[static_cast<std::size_t>(index)]->SetValidFrom(TDateTime::FromQDate(date));
    cbValidFrom->setItemText(index, ShortDate(date));
    UpdateVersionControls();
    ControlChanged(cbValidFrom);
}

void TframeRideDesignation::DeleteVersion()
{
    TRideDesignation *designation = Designation();
    const int index = cbValidFrom->currentIndex();
    // btnDel is hidden in a read-only frame and when only one version is left, so this test
    // enforces both rules for any caller.
    if (!designation || index < 0 || !btnDel->isVisibleTo(this))
        return;
    if (!UserMessages().ShowQuestion(QStringLiteral("Potwierdź usunięcie wybranego okresu!")))
        return;
    const int id = FCodeCopies[static_cast<std::size_t>(index)]->Id();
    TDatabaseItemList &codes = *designation->Codes();
    for (int i = 0; i < codes.Count(); ++i)
        if (codes.Items(i)->Id() == id && !codes.Items(i)->Deleted()) {
            // A version the server never had just goes.
            if (id <= 0)
                codes.Delete(i);
            else
                codes.Items(i)->SetDeleted(true);
            // Leaving at once matters after Delete, which changes the count and the positions the
            // loop runs over.
            break;
        }
    FCodeCopies.erase(FCodeCopies.begin() + index);
    FLoading = true;
    cbValidFrom->removeItem(index);
    // The next older version moves into the freed row; if the oldest was removed, the one before
    // it is chosen. Of three rows, deleting index 2 gives min(2, 1) = 1 and deleting index 0 gives
    // 0. An emptied combo gives -1.
    const int next = std::min(index, cbValidFrom->count() - 1);
    cbValidFrom->setCurrentIndex(next);
    FLoading = false;
    // Set by hand because cbValidFromChange was muted; it would have stored the deleted version's
    // states into a neighbour. LoadCode then works out the date limits again, now without the
    // removed version.
    fLastCodeIndex = next;
    if (next >= 0)
        LoadCode(*FCodeCopies[static_cast<std::size_t>(next)]);
    UpdateVersionControls();
    ControlChanged(cbValidFrom);
}
