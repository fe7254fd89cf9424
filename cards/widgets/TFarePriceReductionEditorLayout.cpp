// The reduction editor's controls as its form lays them out: the upper panel with group, number,
// name, texts and company; the tabs "Właściwości" (versions), "Kalendarz", "Zastosowanie" and
// "Ograniczenia".
#include "cards/widgets/TFarePriceReductionEditorFrame.h"

#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/Named.h"
#include "territory/widgets/calendar/CalendarFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

// All rows share this pixel grid. A default label starts at 8 and is 118 wide, so it ends at 126,
// 4 pixels before the fields at 130. A full-width field ends at 130 + 490 = 620, which leaves a 20
// pixel margin in the 640 wide frame.
constexpr int LabelLeft = 8;
constexpr int FieldLeft = 130;
constexpr int FieldWidth = 490;
constexpr int RowHeight = 22;

// aTop is the top of the field's row, not of the label. The label sits 2 lower and is 2 shorter,
// so both end on the same line: for row 8 the field covers 8 to 30 and the label 10 to 30.
QLabel *FormLabel(QWidget *aParent, const char *aName, const QString &aText, int aLeft, int aTop, int aWidth = 118)
{
    auto *label = Named(new QLabel(aText, aParent), aName);
    label->setGeometry(aLeft, aTop + 2, aWidth, RowHeight - 2);
    return label;
}

QComboBox *DropDownList(QWidget *aParent, const char *aName, int aLeft, int aTop, int aWidth)
{
    auto *box = Named(new QComboBox(aParent), aName);
    box->setEditable(false);
    box->setGeometry(aLeft, aTop, aWidth, RowHeight);
    return box;
}

QCheckBox *Switch(QWidget *aParent, const char *aName, const QString &aText, int aTop)
{
    auto *box = Named(new QCheckBox(aText, aParent), aName);
    box->setGeometry(LabelLeft, aTop, 580, RowHeight);
    return box;
}

} // namespace

// Creates the controls behind the class's pointers, which have no initial values, so nothing may
// touch a control before this has run. Positions are absolute and no Qt layout is used: resizing
// the frame moves nothing, and a taller row means shifting the rows below it by hand.
void TframeFarePriceReduction::BuildLayout()
{
    setObjectName(QStringLiteral("frameFarePriceReduction"));
    resize(DesignWidth, DesignHeight);
    pTop = Named(new QWidget(this), "pTop");
    pTop->setGeometry(0, 0, DesignWidth, 250);
    FormLabel(pTop, "lblGroup", QStringLiteral("Grupa"), LabelLeft, 8);
    cboxGroup = DropDownList(pTop, "cboxGroup", FieldLeft, 8, 300);
    FormLabel(pTop, "lblNumber", QStringLiteral("Numer"), 440, 8, 50);
    cboxNumber = DropDownList(pTop, "cboxNumber", 490, 8, 130);
    FormLabel(pTop, "lblName", QStringLiteral("Nazwa"), LabelLeft, 38);
    edName = Named(new QLineEdit(pTop), "edName");
    // QLineEdit applies this limit to text set from code too, so a longer name put here by the
    // program is cut to 16 characters.
    edName->setMaxLength(16);
    edName->setGeometry(FieldLeft, 38, 300, RowHeight);
    FormLabel(pTop, "lblDesc", QStringLiteral("Opis"), LabelLeft, 68);
    memDesc = Named(new QPlainTextEdit(pTop), "memDesc");
    memDesc->setGeometry(FieldLeft, 68, FieldWidth, 50);
    FormLabel(pTop, "lblLegalBasis", QStringLiteral("Podstawa prawna"), LabelLeft, 126);
    memLegalBasis = Named(new QPlainTextEdit(pTop), "memLegalBasis");
    memLegalBasis->setGeometry(FieldLeft, 126, FieldWidth, 50);
    lblDoc = FormLabel(pTop, "lblDoc", QStringLiteral("Opis dokumentu"), LabelLeft, 184);
    edDoc = Named(new QLineEdit(pTop), "edDoc");
    edDoc->setMaxLength(100);
    edDoc->setGeometry(FieldLeft, 184, FieldWidth, RowHeight);
    lblCompany = FormLabel(pTop, "lblCompany", QStringLiteral("Firma"), LabelLeft, 214);
    edCompany = Named(new QLineEdit(pTop), "edCompany");
    // Read-only rather than disabled, so the text can still be selected and copied.
    edCompany->setReadOnly(true);
    // Thirty pixels narrower than the other fields: it ends at 590, the button takes 594 to 620,
    // and the right edge stays in line.
    edCompany->setGeometry(FieldLeft, 214, FieldWidth - 30, RowHeight);
    btnChoiceCompany = Named(new QToolButton(pTop), "btnChoiceCompany");
    btnChoiceCompany->setText(QStringLiteral("..."));
    btnChoiceCompany->setGeometry(FieldLeft + FieldWidth - 26, 214, 26, RowHeight);

    pcReduction = Named(new QTabWidget(this), "pcReduction");
    pcReduction->setGeometry(4, 252, DesignWidth - 8, DesignHeight - 256);
    // The pages are created without a parent; addTab below hands them to the tab widget, which
    // then owns and deletes them.
    tsProperties = Named(new QWidget, "tsProperties");
    tsCalendar = Named(new QWidget, "tsCalendar");
    tsUsage = Named(new QWidget, "tsUsage");
    tsLimits = Named(new QWidget, "tsLimits");
    pcReduction->addTab(tsProperties, QStringLiteral("Właściwości"));
    pcReduction->addTab(tsCalendar, QStringLiteral("Kalendarz"));
    pcReduction->addTab(tsUsage, QStringLiteral("Zastosowanie"));
    pcReduction->addTab(tsLimits, QStringLiteral("Ograniczenia"));
    // The two builders use the pages as parents for their controls, so they can only run once the
    // pages exist.
    BuildPropertiesTab();
    BuildOtherTabs();
}

// The cbGov pair and the cboxValid pair occupy the same row and overlap, so only one of them can
// be usefully visible at a time. The cbGov pair starts hidden.
void TframeFarePriceReduction::BuildPropertiesTab()
{
    QWidget *tab = tsProperties;
    lblGov = FormLabel(tab, "lblGov", QStringLiteral("Urząd realizujący"), LabelLeft, 8);
    cbGov = DropDownList(tab, "cbGov", FieldLeft, 8, 300);
    lblValid = FormLabel(tab, "lblValid", QStringLiteral("Okres"), LabelLeft, 8);
    cboxValid = DropDownList(tab, "cboxValid", FieldLeft, 8, 300);
    bitbtnAdd = Named(new QPushButton(QStringLiteral("+"), tab), "bitbtnAdd");
    bitbtnAdd->setToolTip(QStringLiteral("Dodaj okres..."));
    bitbtnAdd->setGeometry(436, 7, 28, RowHeight + 2);
    bitbtnDel = Named(new QPushButton(QStringLiteral("−"), tab), "bitbtnDel");
    bitbtnDel->setToolTip(QStringLiteral("Usuń okres..."));
    bitbtnDel->setGeometry(468, 7, 28, RowHeight + 2);
    lblValidFrom = FormLabel(tab, "lblValidFrom", QStringLiteral("Ważna od"), LabelLeft, 40);
    dtpValidFrom = Named(new TDateTimePicker(tab), "dtpValidFrom");
    dtpValidFrom->setGeometry(FieldLeft, 40, 130, RowHeight);
    lblValidTo = FormLabel(tab, "lblValidTo", QStringLiteral("do"), 270, 40, 24);
    dtpValidTo = Named(new TDateTimePicker(tab), "dtpValidTo");
    // Only the end date gets a check box. Ticking it is reported by its own signal, which is why
    // ConnectHandlers connects this picker twice.
    dtpValidTo->SetShowCheckbox(true);
    dtpValidTo->setGeometry(296, 40, 150, RowHeight);
    label8 = FormLabel(tab, "label8", QStringLiteral("Do zapłaty %"), LabelLeft, 72);
    sedReduction = Named(new QSpinBox(tab), "sedReduction");
    sedReduction->setToolTip(QStringLiteral("Wpisz wielkość ulgi"));
    // A QSpinBox stops at 99 by default, so the range is needed to reach 100. Values set from code
    // are clamped to it as well: 120 becomes 100.
    sedReduction->setRange(0, 100);
    sedReduction->setGeometry(FieldLeft, 72, 70, RowHeight);
    cboxNoProcentReduction = Named(new QCheckBox(QStringLiteral("ulga nieprocentowa"), tab), "cboxNoProcentReduction");
    cboxNoProcentReduction->setGeometry(212, 72, 200, RowHeight);
    lblRoundMethod = FormLabel(tab, "lblRoundMethod", QStringLiteral("Metoda zaokrąglenia"), LabelLeft, 104);
    cboxRoundMethod = DropDownList(tab, "cboxRoundMethod", FieldLeft, 104, 300);

    pRound = Named(new QFrame(tab), "pRound");
    pRound->setFrameShape(QFrame::StyledPanel);
    pRound->setGeometry(FieldLeft, 134, 480, 76);
    FormLabel(pRound, "lblRound5gr", QStringLiteral("do 5 gr"), 8, 4, 70);
    lRound5gr = FormLabel(pRound, "lRound5gr", QString(), 80, 4, 90);
    FormLabel(pRound, "lblRound10gr", QStringLiteral("do 10 gr"), 8, 26, 70);
    lRound10gr = FormLabel(pRound, "lRound10gr", QString(), 80, 26, 90);
    FormLabel(pRound, "lblRound1zl", QStringLiteral("do 1 zł"), 8, 48, 70);
    bitbtnEdit = Named(new QPushButton(QStringLiteral("Edytuj"), pRound), "bitbtnEdit");
    bitbtnEdit->setToolTip(QStringLiteral("Edytuj"));
    bitbtnEdit->setGeometry(180, 4, 70, RowHeight + 2);
    auto *note = FormLabel(pRound, "lblRoundNote", QStringLiteral("Dotyczy wszystkich ulg z tą metodą zaokrąglenia"),
                           180, 40, 290);
    note->setWordWrap(true);
    // An explicitly hidden widget stays hidden when its tab is shown, so the panel and everything
    // in it appear only after a call that shows it again.
    pRound->hide();
    lblGov->hide();
    cbGov->hide();
    // Hidden and disabled are separate states: showing the list does not make it usable until it
    // is enabled too.
    cbGov->setEnabled(false);
}

void TframeFarePriceReduction::BuildOtherTabs()
{
    FormLabel(tsCalendar, "lblDesignation", QStringLiteral("Oznaczenie"), LabelLeft, 8);
    cboxDesignation = DropDownList(tsCalendar, "cboxDesignation", FieldLeft, 8, 300);
    frameCalendar = new TframeCalendar(tsCalendar);
    frameCalendar->setObjectName(QStringLiteral("frameCalendar"));
    frameCalendar->setGeometry(FieldLeft + 310, 0, 360, 300);

    // Rows are 22 apart within a group and 28 between groups, which sets the groups apart without
    // extra captions: 8, 30, 52, then 80 to 146, then 174 and 196.
    cbActiveBusSale = Switch(tsUsage, "cbActiveBusSale", QStringLiteral("sprzedaż w bileterkach autobusowych"), 8);
    cbActiveStatSale = Switch(tsUsage, "cbActiveStatSale", QStringLiteral("sprzedaż w kasach biletowych"), 30);
    cbActiveKestranoSale = Switch(tsUsage, "cbActiveKestranoSale", QStringLiteral("sprzedaż internetowa"), 52);
    cbUseInOrdynaryComm = Switch(tsUsage, "cbUseInOrdynaryComm", QStringLiteral("komunikacja zwykła"), 80);
    cbUseInAcceleratedComm =
        Switch(tsUsage, "cbUseInAcceleratedComm", QStringLiteral("komunikacja przyspieszona"), 102);
    cbUseInHastyComm = Switch(tsUsage, "cbUseInHastyComm", QStringLiteral("komunikacja pospieszna"), 124);
    cbUseInExpressComm = Switch(tsUsage, "cbUseInExpressComm", QStringLiteral("komunikacja ekspresowa"), 146);
    cbSkipReduction = Switch(tsUsage, "cbSkipReduction", QStringLiteral("pomiń w zestawieniu dopłat"), 174);
    cbNoPlace = Switch(tsUsage, "cbNoPlace", QStringLiteral("bez prawa do miejsca"), 196);
    lblGoveOffice = FormLabel(tsUsage, "lblGoveOffice",
                              QStringLiteral("Jednostka odpowiedzialna za realizację dopłaty"), LabelLeft, 224, 300);
    edGoveOffice = Named(new QLineEdit(tsUsage), "edGoveOffice");
    edGoveOffice->setMaxLength(15);
    edGoveOffice->setGeometry(312, 224, 200, RowHeight);

    FormLabel(tsLimits, "lblLimits", QStringLiteral("Dopuszczalna liczba użyć:"), LabelLeft, 8, 300);
    // The three arrays run in parallel and follow the order of cbLimit and sedLimit: day, week,
    // month, quarter, year. Reordering one alone would put a caption or name on another period's
    // limit.
    const char *boxNames[] = {"cbLimitDay", "cbLimitWeek", "cbLimitMonth", "cbLimitQuarter", "cbLimitYear"};
    const char *spinNames[] = {"sedLimitDay", "sedLimitWeek", "sedLimitMonth", "sedLimitQuarter", "sedLimitYear"};
    const QString captions[] = {QStringLiteral("dzienna"), QStringLiteral("tygodniowa"), QStringLiteral("miesięczna"),
                                QStringLiteral("kwartalna"), QStringLiteral("roczna")};
    for (int i = 0; i < 5; ++i) {
        cbLimit[i] = Named(new QCheckBox(captions[i], tsLimits), boxNames[i]);
        cbLimit[i]->setGeometry(LabelLeft, 36 + i * 30, 120, RowHeight);
        sedLimit[i] = Named(new QSpinBox(tsLimits), spinNames[i]);
        // Zero cannot be entered as a limit; the check box beside the number says whether the
        // limit applies.
        sedLimit[i]->setRange(1, 1000000);
        sedLimit[i]->setValue(1);
        sedLimit[i]->setGeometry(FieldLeft, 36 + i * 30, 100, RowHeight);
    }
}

// Needs the controls, so it runs after BuildLayout, and only once, since a second run would call
// each handler twice per signal. The choice of signal matters: activated and clicked report only
// the user's actions, while currentIndexChanged, valueChanged and toggled also fire when code
// changes the control.
void TframeFarePriceReduction::ConnectHandlers()
{
    connect(cboxValid, &QComboBox::activated, this, [this]() { cboxValidChange(); });
    connect(cboxNumber, &QComboBox::activated, this, [this]() { cboxNumberChange(); });
    // The pickers' own changes only: the editor fills them without this handler.
    connect(dtpValidFrom->Edit(), &QDateTimeEdit::dateTimeChanged, this, [this]() {
        // dateTimeChanged fires for dates set by code too. The flag is read at the moment of the
        // signal, so it has to be set before the first date is filled in and cleared only after
        // the last.
        if (!fShowingVersion)
            dtpValidFromChange();
    });
    connect(dtpValidTo->Edit(), &QDateTimeEdit::dateTimeChanged, this, [this]() {
        if (!fShowingVersion)
            dtpValidFromChange();
    });
    // This path does not look at fShowingVersion, unlike the two date connections above.
    connect(dtpValidTo, &TDateTimePicker::CheckClicked, this, [this]() { dtpValidFromChange(); });
    connect(bitbtnAdd, &QPushButton::clicked, this, [this]() { bitbtnAddClick(); });
    connect(bitbtnDel, &QPushButton::clicked, this, [this]() { bitbtnDelClick(); });
    // The flag is set before the call, so cboxGroupChange can tell a choice made in the list from
    // a direct call, which leaves the flag alone. The method is virtual, so a derived editor's
    // version runs here.
    connect(cboxGroup, &QComboBox::activated, this, [this]() {
        FGroupChange = true;
        cboxGroupChange();
    });
    connect(cboxRoundMethod, &QComboBox::activated, this, [this]() { cboxRoundMethodChange(); });
    // Also runs while the list is being filled: adding the first entry to an empty list moves the
    // index from -1 to 0, and clearing it moves back to -1, so the handler can be called with
    // nothing chosen.
    connect(cboxDesignation, &QComboBox::currentIndexChanged, this, [this]() { cboxDesignationChange(); });
    connect(pcReduction, &QTabWidget::currentChanged, this, [this]() { pcReductionChange(); });
    connect(bitbtnEdit, &QPushButton::clicked, this, [this]() { bitbtnEditClick(); });
    // By default the signal comes with each keystroke, so typing 50 over a 0 reports 5 and then
    // 50. The handler sees values the user has not finished typing.
    connect(sedReduction, &QSpinBox::valueChanged, this, [this]() { sedReductionChange(); });
    connect(cboxNoProcentReduction, &QCheckBox::clicked, this, [this]() { cboxNoProcentReductionClick(); });
    // The index is captured by value, so each box keeps its own number field. ReadOnly is asked at
    // the time of the toggle, so ticking a box while loading a read-only reduction leaves its
    // number disabled. A box whose state does not change sends no signal and leaves its number
    // field as it was.
    for (int i = 0; i < 5; ++i)
        connect(cbLimit[i], &QCheckBox::toggled, this,
                [this, i](bool aChecked) { sedLimit[i]->setEnabled(aChecked && !ReadOnly()); });
}
