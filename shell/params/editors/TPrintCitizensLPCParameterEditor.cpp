/*
 * Builds and runs the editor of a resident's printout from a TPrintCitizensEditorKind record,
 * which supplies captions, object names and the accessors of one parameter set. The constructor
 * makes the pages, PrepareGUI() copies the set into the controls, and GetValuesFromInterface()
 * copies them back. The resident is not held in a control: its id lives in the set and edtPerson
 * only shows the name. GenerateOrPreview() joins the parts: it checks the resident, stores or
 * reads the settings, takes the designer's layout if it fits, then previews, prints or stores the
 * report. PrepareGUI() must run before the designer exists, and it runs again after each save.
 */
#include "shell/params/editors/TPrintCitizensLPCParameterEditor.h"

#include "core/app/Globals.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/MetaClass.h"
#include "core/print/BasePrintManager.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "platform/datetime/DateTime.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxXml.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportPrintHelper.h"
#include "reports/widgets/designer/PrintEditorFrame.h"
#include "residents/model/Person.h"
#include "residents/model/PersonObjectFromJSON.h"
#include "residents/widgets/PersonChoice.h"
#include "shell/params/editors/ParameterEditorControls.h"
#include "ui/widgets/BusyCursor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The stored text as a memo shows it: the mark turned back into line breaks.
QString CitizensMemoText(const QString &AStored)
{
    // The copy is needed because replace() changes the string it is called on. Every occurrence of
    // the mark becomes a break, so the mark cannot itself be part of a text.
    return QString(AStored).replace(QLatin1String(TframePrintCitizensLPCParameterEditor::PseudoNextLine),
                                    QStringLiteral("\n"));
}

// The memo's text as the set keeps it: one line, every line break typed written as the mark.
QString CitizensStoredText(const QPlainTextEdit *AMemo)
{
    QString text = AMemo->toPlainText();
    // Pairs are reduced first so that one break gives one mark: "a\r\nb" becomes "a\nb" and then
    // a, mark, b. Without this step the "\r" would stay in the stored text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(u'\n', QLatin1String(TframePrintCitizensLPCParameterEditor::PseudoNextLine));
}

int CitizensUserCompany()
{
    // The cast gives null both when nobody is signed in and when the user is of another class; the
    // company is then 0.
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    return user ? user->CompanyId() : 0;
}

// "Parametry": the server stores parameter sets and print-out types for its holders only.
constexpr int CitizensParametersTag = 1002;

// With no user the answer is no, so the buttons that store settings stay disabled.
bool CitizensUserMayStoreSettings()
{
    const TUser *user = CurrentTUser();
    return user && user->ActionEnabled(CitizensParametersTag);
}

} // namespace

// The kind is moved into FKind before the body runs, so everything below must read FKind and not
// AKind. The switches are created first, because NewPrintPage() moves them into its group box.
TframePrintCitizensLPCParameterEditor::TframePrintCitizensLPCParameterEditor(QWidget *AOwner,
                                                                             TPrintCitizensEditorKind AKind)
    : TframeBaseParameterEditor(AOwner), FKind(std::move(AKind))
{
    pgMain = NamedControl<QTabWidget>(this, "pgMain");
    chkShowPicture = NamedControl<QCheckBox>(this, FKind.ShowPicture.Name, FKind.ShowPicture.Caption);
    chkPrintPicture = NamedControl<QCheckBox>(this, FKind.PrintPicture.Name, FKind.PrintPicture.Caption);
    chkSavePrint = NamedControl<QCheckBox>(this, FKind.SavePrint.Name, FKind.SavePrint.Caption);
    chkPrint = NamedControl<QCheckBox>(this, FKind.Print.Name, FKind.Print.Caption);
    // FConsents gets one box per entry in the same order; loading and reading back rely on equal
    // indexes.
    for (const TPrintCitizensEditorKind::TSwitch &consent : std::as_const(FKind.Consents))
        FConsents.append(NamedControl<QCheckBox>(this, consent.Name, consent.Caption));
    // clicked comes from the user's action and not from setChecked(), so loading a set in
    // PrepareGUI() does not correct its picture switches.
    connect(chkShowPicture, &QCheckBox::clicked, this, &TframePrintCitizensLPCParameterEditor::PictureSwitchClick);
    connect(chkPrintPicture, &QCheckBox::clicked, this, &TframePrintCitizensLPCParameterEditor::PictureSwitchClick);
    if (FKind.Refusal) {
        connect(chkSavePrint, &QCheckBox::clicked, this, &TframePrintCitizensLPCParameterEditor::PictureSwitchClick);
        connect(chkPrint, &QCheckBox::clicked, this, &TframePrintCitizensLPCParameterEditor::PictureSwitchClick);
    }
    // toggled also follows setChecked(), so the button's caption keeps up when PrepareGUI() loads
    // the values.
    connect(chkSavePrint, &QCheckBox::toggled, this, &TframePrintCitizensLPCParameterEditor::ShowGenerateButton);
    connect(chkPrint, &QCheckBox::toggled, this, &TframePrintCitizensLPCParameterEditor::ShowGenerateButton);

    // The refusal's page must exist before NewPrintPage() is called, since that method lays the
    // switches out on it. With no such page they go on the print page.
    if (FKind.Refusal) {
        FSwitchesPage = new QWidget(pgMain);
        FSwitchesPage->setObjectName(QStringLiteral("tsPrintParameters"));
    }
    pgMain->addTab(NewPrintPage(FSwitchesPage), QStringLiteral("Druk raportu"));
    if (FSwitchesPage)
        pgMain->addTab(FSwitchesPage, QStringLiteral("Parametry druku"));
    if (!FKind.Texts.isEmpty())
        pgMain->addTab(NewTextsPage(), QStringLiteral("Parametry tekstowi"));

    // The designer scrolls within its page, so that the editor beside the reports' list fits a
    // small screen.
    FDesignTab = new QWidget(pgMain);
    FDesignTab->setObjectName(QStringLiteral("tsReportEdit"));
    auto *tab = new QVBoxLayout(FDesignTab);
    tab->setContentsMargins(0, 0, 0, 0);
    FDesignPage = new QWidget(FDesignTab);
    auto *design = new QVBoxLayout(FDesignPage);
    btnSaveReportPattern =
        NamedControl<QPushButton>(FDesignPage, "btnSaveReportPattern", QStringLiteral("Zapisz raport"));
    connect(btnSaveReportPattern, &QPushButton::clicked, this, [this] { SaveReportPattern(); });
    auto *patternRow = new QHBoxLayout;
    patternRow->addStretch();
    patternRow->addWidget(btnSaveReportPattern);
    design->addLayout(patternRow);
    tab->addWidget(ScrollingPage(FDesignPage));
    pgMain->addTab(FDesignTab, QStringLiteral("Edycja raportu"));
    // Connected after the pages are added, so adding the first one does not call PageChanged().
    // That page is already current, and the next line therefore changes nothing visible.
    connect(pgMain, &QTabWidget::currentChanged, this, &TframePrintCitizensLPCParameterEditor::PageChanged);
    pgMain->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgMain);
    resize(900, 600);
}

// Builds the page with the resident, the switches and the report buttons. A page passed in
// ASwitchesPage receives the group of switches and its own layout; null puts the group between the
// resident's row and the buttons.
QWidget *TframePrintCitizensLPCParameterEditor::NewPrintPage(QWidget *ASwitchesPage)
{
    auto *page = new QWidget(pgMain);
    page->setObjectName(QStringLiteral("tsReportPrint"));
    auto *layout = new QVBoxLayout(page);

    auto *person = new QHBoxLayout;
    person->addWidget(Caption(page, QStringLiteral("Mieszkaniec:")));
    edtPerson = NamedControl<QLineEdit>(page, "edtPerson");
    // The text is for display only. A typed name could not change the resident, whose id is kept
    // in the set.
    edtPerson->setReadOnly(true);
    person->addWidget(edtPerson, 1);
    btnChoicePerson = NamedControl<QPushButton>(page, "btnChoicePerson", QStringLiteral("..."));
    btnChoicePerson->setFixedWidth(32);
    connect(btnChoicePerson, &QPushButton::clicked, this, [this] { ChoosePerson(); });
    person->addWidget(btnChoicePerson);
    layout->addLayout(person);

    // The switches: on this page, or for the refusal on a page of their own.
    QWidget *switchesParent = ASwitchesPage ? ASwitchesPage : page;
    auto *print = NamedControl<QGroupBox>(switchesParent, "grpPrint", QStringLiteral("Drukuj"));
    auto *switches = new QVBoxLayout(print);
    for (QCheckBox *box : {chkShowPicture, chkPrintPicture, chkSavePrint, chkPrint}) {
        box->setParent(print);
        switches->addWidget(box);
    }
    for (QCheckBox *box : std::as_const(FConsents)) {
        box->setParent(print);
        // A consent's caption can be a long sentence, so the tooltip repeats it in full.
        box->setToolTip(box->text());
        switches->addWidget(box);
    }
    if (ASwitchesPage) {
        auto *own = new QVBoxLayout(ASwitchesPage);
        own->addWidget(print);
        own->addStretch();
    } else {
        layout->addWidget(print);
    }

    btnGenerateReport = NamedControl<QPushButton>(page, "btnGenerateReport", QStringLiteral("Zapisz i pokaż raport"));
    btnPreviewReport = NamedControl<QPushButton>(page, "btnPreviewReport", QStringLiteral("Pokaż raport"));
    // The lambdas give a fixed argument. Connected directly, the method would receive the button's
    // checked state, which is false for a plain button, and both buttons would preview.
    connect(btnGenerateReport, &QPushButton::clicked, this, [this] { GenerateOrPreview(true); });
    connect(btnPreviewReport, &QPushButton::clicked, this, [this] { GenerateOrPreview(false); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnGenerateReport);
    buttons->addWidget(btnPreviewReport);
    // The refusal gets no such button here; its settings are saved from pnlSaveParams.
    // PrepareGUI() therefore tests the pointer before using it.
    if (!FKind.Refusal) {
        btnSavePrintSettings =
            NamedControl<QPushButton>(page, "btnSavePrintSettings", QStringLiteral("Zapisz ustawienia druku"));
        connect(btnSavePrintSettings, &QPushButton::clicked, this, [this] { SavePrintSettings(); });
        buttons->addWidget(btnSavePrintSettings);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    return page;
}

// Makes one labelled memo per text and appends it to FTexts in the order of FKind.Texts, the index
// being the only link between them. The memos scroll, while the save panel is added outside the
// scrolling part and stays in view.
QWidget *TframePrintCitizensLPCParameterEditor::NewTextsPage()
{
    auto *texts = new QWidget(pgMain);
    auto *memos = new QVBoxLayout(texts);
    for (const TPrintCitizensEditorKind::TText &text : std::as_const(FKind.Texts)) {
        auto *label = Caption(texts, text.Caption);
        memos->addWidget(label);
        QPlainTextEdit *memo = NamedControl<QPlainTextEdit>(texts, text.Name);
        memo->setMinimumHeight(48);
        memo->setMaximumHeight(90);
        label->setBuddy(memo);
        memos->addWidget(memo);
        FTexts.append(memo);
    }
    memos->addStretch();

    FTextsPage = new QWidget(pgMain);
    FTextsPage->setObjectName(QStringLiteral("tsTextParameters"));
    auto *layout = new QVBoxLayout(FTextsPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollingPage(texts), 1);
    // A panel of its own lets PageChanged() move the button to another page in one piece.
    pnlSaveParams = NamedControl<QWidget>(FTextsPage, "pnlSaveParams");
    auto *save = new QHBoxLayout(pnlSaveParams);
    btnSaveReportSettings =
        NamedControl<QPushButton>(pnlSaveParams, "btnSaveReportSettings", QStringLiteral("Zapisz parametry"));
    connect(btnSaveReportSettings, &QPushButton::clicked, this, [this] { SavePrintSettings(); });
    save->addStretch();
    save->addWidget(btnSaveReportSettings);
    layout->addWidget(pnlSaveParams);
    return FTextsPage;
}

// 0 stands both for no resident chosen and for no parameter set; Validate() treats the two alike.
int TframePrintCitizensLPCParameterEditor::PersonId() const
{
    const TBaseLPCParameters *set = Parameters(0);
    return set ? FKind.PersonId(*set) : 0;
}

void TframePrintCitizensLPCParameterEditor::SetPersonId(int AValue)
{
    if (TBaseLPCParameters *set = Parameters(0))
        FKind.SetPersonId(*set, AValue);
}

void TframePrintCitizensLPCParameterEditor::CreatePrintEditor()
{
    // PrepareGUI() runs again after every save of the settings. Returning here keeps the one
    // designer together with any layout edits not yet stored.
    if (FPrintEditor)
        return;
    FPrintEditor = new TframePrintEditor(FDesignPage, PrintEditorFrame::TFrameEditorMode::femFull);
    FPrintEditor->setObjectName(QStringLiteral("FPrintEditor"));
    // Index 0 puts the designer above the row with the save button, and the stretch of 1 gives it
    // the spare height. The cast relies on the constructor having given this page a QVBoxLayout.
    static_cast<QVBoxLayout *>(FDesignPage->layout())->insertWidget(0, FPrintEditor, 1);
    // An unreadable type is said by the designer itself, which then stays empty.
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    // The condition covers both parts: the user's id is passed only if the kind asks for it and
    // there is a user, otherwise 0.
    FPrintEditor->Load(FKind.PrintOutType, FKind.CurrentUsersLayout && user ? user->Id() : 0, -1);
}

// Asks the server for the name each time it is called with an id. The field stays blank if the
// person is not returned or either name is empty, but the id in the set is left as it was.
void TframePrintCitizensLPCParameterEditor::ShowPerson()
{
    const int id = PersonId();
    QString text;
    if (id != 0) {
        const std::unique_ptr<TPerson> person = CurrentUserClient<TPersonObjectFromJSON>()->GetPerson_HeaderOnly(id);
        if (person && !person->FirstName().isEmpty() && !person->LastName().isEmpty())
            text = person->FirstName() + u' ' + person->LastName();
    }
    edtPerson->setText(text);
}

// Copies the set into the controls. The company and a resident given by the caller go into the set
// first, because ShowPerson() reads the id from there. Without a set the designer and the buttons
// are still prepared, and the method returns before touching the values.
void TframePrintCitizensLPCParameterEditor::PrepareGUI()
{
    TBaseLPCParameters *set = Parameters(0);
    if (set) {
        FKind.SetCompanyId(*set, CitizensUserCompany());
        // A caller that names the resident prints for that one only.
        if (PrintHelper() && PrintHelper()->ParamsLength() >= 1) {
            // The first helper parameter is read as the resident's id. It is applied on each call,
            // so it replaces any id the set brought along.
            SetPersonId(PrintHelper()->GetParams(0).AsInteger());
            btnChoicePerson->setEnabled(false);
        }
    }
    ShowPerson();
    TframeBaseParameterEditor::PrepareGUI();
    CreatePrintEditor();
    // Without the report's helper (the set opened from the settings page) there is no report to
    // show, store or lay out.
    const bool report = ReportPrintHelper() != nullptr;
    btnGenerateReport->setEnabled(report);
    btnPreviewReport->setEnabled(report);
    // Settings and layouts are stored by those who may: a clerk makes the letter from what the
    // screen shows.
    const bool mayStore = CitizensUserMayStoreSettings();
    btnSaveReportPattern->setEnabled(report && mayStore);
    for (QPushButton *store : {btnSaveReportSettings, btnSavePrintSettings})
        if (store)
            store->setEnabled(mayStore);
    if (!set)
        return;
    chkShowPicture->setChecked(FKind.ShowPicture.Get(*set));
    chkPrintPicture->setChecked(FKind.PrintPicture.Get(*set));
    chkSavePrint->setChecked(FKind.SavePrint.Get(*set));
    chkPrint->setChecked(FKind.Print.Get(*set));
    for (int i = 0; i < FConsents.size(); ++i)
        FConsents[i]->setChecked(FKind.Consents[i].Get(*set));
    for (int i = 0; i < FTexts.size(); ++i)
        FTexts[i]->setPlainText(CitizensMemoText(FKind.Texts[i].Get(*set)));
    // Called outright because toggled is sent only on a change: if both switches were already off
    // and the set holds off, no signal would hide the button.
    ShowGenerateButton();
    WatchForChanges();
}

// Saving and printing both on gives a caption naming both, one alone names that one. With neither,
// the button is hidden and its old caption does not matter.
void TframePrintCitizensLPCParameterEditor::ShowGenerateButton()
{
    const bool save = chkSavePrint->isChecked();
    const bool print = chkPrint->isChecked();
    btnGenerateReport->setVisible(save || print);
    if (save && print)
        btnGenerateReport->setText(QStringLiteral("Zapisz i drukuj raport"));
    else if (save)
        btnGenerateReport->setText(QStringLiteral("Zapisz raport"));
    else if (print)
        btnGenerateReport->setText(QStringLiteral("Drukuj raport"));
}

// Copies the controls back into the set. The resident is not among them, since ChoosePerson()
// writes the id straight to the set.
void TframePrintCitizensLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    TBaseLPCParameters *set = Parameters(0);
    if (!set)
        return;
    FKind.ShowPicture.Set(*set, chkShowPicture->isChecked());
    FKind.PrintPicture.Set(*set, chkPrintPicture->isChecked());
    FKind.SavePrint.Set(*set, chkSavePrint->isChecked());
    FKind.Print.Set(*set, chkPrint->isChecked());
    for (int i = 0; i < FConsents.size(); ++i)
        FKind.Consents[i].Set(*set, FConsents[i]->isChecked());
    for (int i = 0; i < FTexts.size(); ++i)
        FKind.Texts[i].Set(*set, CitizensStoredText(FTexts[i]));
}

// Checks only that a resident is chosen, and tells the user if not. Having no set counts as having
// no resident.
bool TframePrintCitizensLPCParameterEditor::Validate()
{
    if (PersonId() != 0)
        return true;
    UserMessages().ShowInformation(QStringLiteral("Należy wybrać mieszkańca"));
    return false;
}

void TframePrintCitizensLPCParameterEditor::ChoosePerson()
{
    if (!Parameters(0))
        return;
    // A local copy goes to the dialog, so leaving it without a choice changes nothing in the set.
    int id = PersonId();
    // Residents are kept under no company (the office's set names the office only for the printout
    // itself): a list of the office's company's persons would hold none of them.
    if (!ChoicePerson(id, 0, GlobaldmMain(), nullptr, true))
        return;
    // Set only once the dialog has closed: the cursor covers the server call in ShowPerson(), not
    // the user's choosing.
    const TBusyCursor busy;
    SetPersonId(id);
    ShowPerson();
}

// Tells whether a layout belongs to this printout by the names of its objects. A layout that
// raises an Exception when read, gives no report or lacks one name does not fit; further objects
// do no harm. Case counts, so "mmophone" does not stand for "mmoPhone".
bool TframePrintCitizensLPCParameterEditor::LayoutFits(const QByteArray &ALayout) const
{
    std::unique_ptr<TfrxReport> report;
    try {
        report = ReadFrxReport(ALayout);
    } catch (const Exception &) {
        return false;
    }
    if (!report)
        return false;
    for (const QString &name : FKind.LayoutObjects)
        if (!report->FindObject(name, Qt::CaseSensitive))
            return false;
    return true;
}

// Stores the settings on screen and returns whether the set was saved. For example, with resident
// 57 and company 3 the set is written with 0 and 0, and then holds 57 and 3 again. Returns false
// without a set.
bool TframePrintCitizensLPCParameterEditor::SavePrintSettings()
{
    TBaseLPCParameters *set = Parameters(0);
    if (!set)
        return false;
    // Both ids are read before they are cleared below; read later, they would be 0 and the editor
    // would lose its resident.
    const int person = PersonId();
    const int company = FKind.CompanyId(*set);
    GetValuesFromInterface();
    bool saved = false;
    {
        // The stored set names no resident and no office; the editor keeps its own.
        const auto restore = qScopeGuard([&] {
            // The guard puts the ids back on leaving the block, also when SaveParameters() throws.
            FKind.SetPersonId(*set, person);
            FKind.SetCompanyId(*set, company);
        });
        FKind.SetPersonId(*set, 0);
        FKind.SetCompanyId(*set, 0);
        saved = SaveParameters(set, false);
    }
    // Must come after the block: with the resident still 0, ShowPerson() would blank the name.
    PrepareGUI();
    return saved;
}

// Stores the designer's layout in two places, the print-out type and the report's definition. The
// fit is checked before either is written, so a layout of another printout reaches neither.
// Nothing happens without a definition or a loaded layout.
void TframePrintCitizensLPCParameterEditor::SaveReportPattern()
{
    TReportPrintHelper *helper = ReportPrintHelper();
    const TReportDef *definition = helper ? helper->ReportDef() : nullptr;
    if (!definition || !FPrintEditor || !FPrintEditor->PrintLayout())
        return;
    QByteArray layout;
    FPrintEditor->SaveToStream(layout);
    if (!LayoutFits(layout)) {
        UserMessages().ShowError(QStringLiteral("Szablon nie pasuje do tego wydruku."));
        return;
    }
    // The designer says itself why its print-out type could not be stored.
    if (!FPrintEditor->Save(-1))
        return;
    // The definition is read afresh and only its layout replaced, so the other fields are written
    // back as the database has them and the helper's own object is not changed here.
    std::unique_ptr<TReportDef> stored = Create<TReportDef>();
    // Comparing the ids guards against a read that reports success but leaves another record in
    // the object, which would then be overwritten.
    if (!stored->ReadFromDatabase(definition->Id()) || stored->Id() != definition->Id()) {
        UserMessages().ShowError(QStringLiteral("Nie można odczytać definicji raportu."));
        return;
    }
    stored->Report() = layout;
    if (!stored->WriteToDatabase())
        UserMessages().ShowError(QStringLiteral("Nieudana próba zapisu!"));
}

// Makes the report for the chosen resident. AGenerate false only previews; true prints, stores, or
// does both as the switches say. It stops early without a helper, a set or a resident.
void TframePrintCitizensLPCParameterEditor::GenerateOrPreview(bool AGenerate)
{
    TReportPrintHelper *helper = ReportPrintHelper();
    TBaseLPCParameters *set = Parameters(0);
    if (!helper || !set || !Validate())
        return;
    // A set the server did not take makes no report (the save said why). A user who may not
    // store sets makes it from the settings on screen, the stored set left as it is.
    if (!FKind.Refusal) {
        // Either branch brings the screen's values into the set, as SavePrintSettings() reads them
        // itself before storing.
        if (!CitizensUserMayStoreSettings())
            GetValuesFromInterface();
        else if (!SavePrintSettings())
            return;
    }
    // Disabled after the save, not before, because the save ends in PrepareGUI(), which enables
    // both buttons again. This keeps a second click from starting another report meanwhile.
    btnGenerateReport->setEnabled(false);
    btnPreviewReport->setEnabled(false);
    // Runs on every way out, exceptions included. Enabling without a test is right here, since a
    // helper is known to exist.
    const auto enable = qScopeGuard([this] {
        btnGenerateReport->setEnabled(true);
        btnPreviewReport->setEnabled(true);
    });
    helper->SetShowSourceDataInsteadPreview(false);
    // The letter is made of the layout in the designer when that is this letter's; a layout of
    // another printout (a card face kept under the same type) leaves the definition's own.
    if (FPrintEditor && FPrintEditor->PrintLayout() && helper->PrintManager()) {
        QByteArray layout;
        FPrintEditor->SaveToStream(layout);
        if (LayoutFits(layout)) {
            // The layout is loaded before the helper is pointed at the manager's report. The
            // helper receives a pointer to that report, not a new object.
            helper->PrintManager()->LoadPrintLayout(layout);
            helper->SetReport(&helper->PrintManager()->Report());
        }
    }
    // A preview ends here, so the saving and printing switches have no effect on it.
    if (!AGenerate) {
        PrintPreview(false, false, false, true);
        return;
    }
    // For the refusal this is the first time the method reads the screen, as the step above was
    // skipped; the switches tested next must be current.
    GetValuesFromInterface();
    // The two tests are independent: with both switches on, the report is printed first and then
    // stored.
    if (FKind.Print.Get(*set))
        PrintPreview(false, false, true, true);
    if (FKind.SavePrint.Get(*set)) {
        // Stays empty unless the kind proposes a name. Otherwise it is the resident's name, " - "
        // and the current time: a display format of dd.mm.yyyy gives the pattern "dd.mm.yyyy
        // hh:nn:ss", where nn is minutes because mm is the month.
        QString proposed;
        if (FKind.ProposesName)
            proposed = edtPerson->text() + QStringLiteral(" - ") +
                       (DateDisplayFormat().isEmpty()
                            ? DateTimeToStr(Now())
                            : FormatDateTime(DateDisplayFormat() + QStringLiteral(" hh:nn:ss"), Now()));
        GenerateReport(false, proposed, false, QString());
    }
}

// Keeps the rule that a printed picture is also shown. Turning showing off while printing is on
// turns it straight back on; to hide the picture, printing has to be turned off first. The
// setChecked() call sends no clicked, so the method does not call itself.
void TframePrintCitizensLPCParameterEditor::PictureSwitchClick()
{
    if (chkPrintPicture->isChecked() && !chkShowPicture->isChecked())
        chkShowPicture->setChecked(true);
}

void TframePrintCitizensLPCParameterEditor::PageChanged(int AIndex)
{
    QWidget *page = pgMain->widget(AIndex);
    if (page == FDesignTab) {
        // The page can be opened before PrepareGUI() has made the designer.
        if (FPrintEditor)
            FPrintEditor->setFocus();
        return;
    }
    // The refusal's save button follows the page of its parameters.
    if (FKind.Refusal && pnlSaveParams && (page == FSwitchesPage || page == FTextsPage) &&
        pnlSaveParams->parentWidget() != page) {
        // setParent() hides a widget, so the panel has to be shown again after it joins the new
        // page's layout. It starts on the texts page and moves only when the opened page does not
        // hold it yet.
        pnlSaveParams->setParent(page);
        page->layout()->addWidget(pnlSaveParams);
        pnlSaveParams->show();
    }
}
