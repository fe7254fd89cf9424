// Loading a person into the editor: the person type's configuration, the values, the addresses,
// companies and attribute boxes, the parameter sets and the title button; reading them back.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "core/app/Globals.h"
#include "core/dictionaries/BasicParam.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/LPCVQUrlAddressParameters.h"
#include "core/lpc/LPCpersonEditorElementsRequiredParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "companies/model/Companies.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerLog.h"
#include "platform/datetime/DateTime.h"
#include "platform/strings/StrUtils.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonAttributes.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/editor/PersonEditorWindow.h"
#include "residents/widgets/reductions/PersonReductionsSheet.h"
#include "territory/model/TerritorialDivision.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/UpdatesLock.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

// ---- clearing ----

void TframePersonEditor::Clear()
{
    // With this flag down, WriteReductionRows leaves the person alone while the sheet has no rows,
    // and ReductionSheetActivated knows it has to build them.
    fReductionLoaded = false;
    fReductionsSheet->FreeRows();
    fEmCardsLoaded = false;
    fWWWLoaded = false;
    // The previous person's type may have moved these rows. ApplyEmploymentRules moves only the
    // rows its own type needs elsewhere, so without this step an earlier shift would carry over to
    // the next person.
    if (gbPersonInfo)
        PlaceEmploymentRows();
    // Clearing is no typing: the postal code's and the PESEL's change handlers hear nothing.
    const QSignalBlocker zipCode(edDriverZipCode);
    const QSignalBlocker pesel(edDriverPESEL);
    ClearEditorControls();
}

// ---- loading ----

void TframePersonEditor::PrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly, const TVariantArray &AParams)
{
    // A null pointer or an item that is no TPerson ends the load here, with the editor still
    // showing what it had.
    const auto *given = dynamic_cast<const TPerson *>(DatabaseItem);
    if (!given)
        return;
    // The whole load paints once, at the end.
    const TUpdatesLock lock(*this);
    const TFillingControls filling(*this);
    const int personType = given->GetPersonType();
    LoadConfiguration(personType);
    BuildTypeGroups(personType);
    // A company's manager is no resident sought by the PESEL: Tab follows the screen.
    constexpr int CompanyManagerType = 12;
    // The Tab chain is rebuilt only when the wanted order differs from the one in force, so
    // loading several residents in a row leaves it as it is.
    if (const bool peselFirst = personType != CompanyManagerType; peselFirst != fPeselFirstChain) {
        ChainMainSheet(peselFirst);
        fPeselFirstChain = peselFirst;
    }
    Clear();
    // Has to come before the field rules and the reduction certificate, which ask ReadOnly() or
    // NotReadOnly() when they enable and colour their controls.
    SetReadOnly(AReadOnly);
    // With fSheetsWhenShown set, the sheets may still be empty after this line. That is why the
    // steps below that touch their contents ask fSheetContentsBuilt first.
    if (!fSheetsWhenShown && !fSheetContentsBuilt)
        BuildSheetContents();
    fParams = AParams;
    // The editor works on its own clone, which FPerson owns from here on. The cast relies on Clone
    // giving back a TPerson, as the dynamic_cast above proved the source to be one.
    FPerson.reset(static_cast<TPerson *>(given->Clone().release()));

    // Needs both the configuration loaded above and the new FPerson, because the rules also fill
    // the profile and position fields from the person.
    ApplyFieldRules(personType);
    FPerson->SetAutoGenerate_IDNumber(!fDriverTypeXDriverDoc->IsIDNumberVisible());
    fIsCashier = personType == 6;
    FillFields(personType);
    LoadReductionCertificate(personType);
    // Stays behind ApplyFieldRules, which gives the group its usual title and enables it again on
    // each load; placed earlier, this title and the disabling would be lost.
    if (personType == 11 && gbPersonInfo) {
        gbPersonInfo->setTitle(QStringLiteral("Urząd"));
        gbPersonInfo->setEnabled(false);
    }
    ShowAddresses();
    LoadCompanies();
    PersonReductionList = FPerson->PersonReductionList();
    if (fSheetContentsBuilt)
        LoadTabLists();
    // Decides whether tsReduction shows, and so must run before fReductionLoaded is worked out
    // below from ReductionSheetVisible().
    ApplyTabRules(personType);
    if (fSheetContentsBuilt)
        LoadCardSheet();

    SetReadOnlyAndMarkRequired(ReadOnly(), RequiredControlTag);
    ApplyToolbarState();
    ApplyApplicantTab(personType);
    // Pair(true) is the read-only colouring, so both company names look read-only even in an
    // editor open for changes, whereas the place follows its own state.
    SetControlColours(edDriverCompany, EditorColourScheme().Pair(true));
    SetControlColours(edDriverCompanyGov, EditorColourScheme().Pair(true));
    SetControlColours(edDriverPlace, EditorColourScheme().Pair(edDriverPlace->isReadOnly()));
    SnapshotEnabled();
    SetUpMissingPesel(personType);
    ApplyPeselOrNip(personType);
    // The check reads the PESEL from its field and not from the person, so the fields must be
    // filled by now. A new person, with Id 0, gets no warning.
    if (FPerson->Id() > 0)
        AddMessage();

    TframeBaseEditor::PrepareInterface(FPerson.get(), ReadOnly(), AParams);
    fWatchingChanges = true;

    btPhoto->setVisible(personType != TPerson::ptPassenger && personType != TPerson::ptApplicant &&
                        personType != TPerson::ptDataErased);
    SetSheetVisible(tsEmCards, personType == TPerson::ptPassenger);
    // QRect::bottom() is top + height - 1, so the + 1 gives the first free pixel row under the
    // group. A group at top 10 with height 200 has bottom 209, which makes the window 210 + 60 +
    // 30 = 300 high.
    if (fIsCashier)
        if (TfrmBaseEditor *window = Window())
            window->resize(window->width(), gbPersonData->geometry().bottom() + 1 + 60 + 30);
    // One sheet serves two purposes: for these two types tsWWW is captioned as the applicant, for
    // the others as the assigned residents.
    const bool residentOrRefused = personType == TPerson::ptResident || personType == TPerson::ptCardRefused;
    fNeedLoadApplicantDocList = residentOrRefused;
    PageControl->setTabText(PageControl->indexOf(tsWWW), residentOrRefused ? QStringLiteral("Wnioskodawca")
                                                                           : QStringLiteral("Przypisani mieszkańcy"));
    if (fSheetContentsBuilt)
        panDocumentsApplicant->setVisible(residentOrRefused);
    LoadAttributes();
    LoadRequiredParameters(personType);
    // A hidden reductions sheet has no rows to build. Rows left for their sheet (or a failed build)
    // are built on its activation, with the other sheets, or by validation before they are read
    // back.
    fReductionLoaded = !ReductionSheetVisible() || (!fSheetsWhenShown && TryBuildReductionRows());
    // Must follow ApplyPeselOrNip, which colours the NIP field by its read-only state and would
    // paint over the required colours given here.
    MarkRequiredFromParameters();
    SetSheetVisible(tsEmailSmsHistory, true);
    SetTitleButton(personType);
    fStoredContact = {FPerson->Email(), FPerson->Phone(), FPerson->MobilePhone()};
    ShowAddressPage();
    // A text longer than its field (an e-mail address) shows from its start.
    for (QLineEdit *field : panMainSheet->findChildren<QLineEdit *>())
        field->setCursorPosition(0);
    FitWindowToMainSheet();
    PageControl->setCurrentWidget(tabMain);
}

// The field and tab rules dereference this pointer, so it has to be set for the new type before
// either of them runs.
void TframePersonEditor::LoadConfiguration(int aPersonType)
{
    fDriverTypeXDriverDoc = CachedDriverTypeConfiguration(aPersonType);
}

// A cashier not yet saved (Id 0, type 6) is offered the numbers that the two CheckDupp calls
// return; any other person gets the stored ones. PrepareInterface must have put the new person
// into FPerson before this.
void TframePersonEditor::FillEmploymentFields(int aPersonType)
{
    const bool newCashier = FPerson->Id() == 0 && aPersonType == 6;
    if (newCashier) {
        FillControlInt(edDriverIDNumber, 0, FPerson->CheckDuppIDNumber(0, 1));
        FillControl(edDriverIDNumberHRSystem, QString::number(FPerson->CheckDuppIDNumberHRSystem(QString(), 1)), 15);
    } else {
        FillControlInt(edDriverIDNumber, 0, FPerson->IDNumber());
        FillControl(edDriverIDNumberHRSystem, FPerson->IDNumberHRSystem(), 15);
    }
}

void TframePersonEditor::FillFields(int aPersonType)
{
    if (gbPersonInfo)
        FillEmploymentFields(aPersonType);
    FillControl(edDriverFirstName, FPerson->FirstName(), 20);
    FillControl(edDriverLastName, FPerson->LastName(), 30);
    FillControl(edDriverPhone, FPerson->Phone(), 20);
    FillControl(edDriverMobilePhone, FPerson->MobilePhone(), 20);
    FillControl(edDriverEmail, FPerson->Email(), 100);
    SetDateTimePicker(dtDriverDateOfBirth, FPerson->DateOfBirth(), false);
    FillControl(edBirthPlace, FPerson->BirthPlace(), 100);
    FillControl(edDriverCitizenship, FPerson->Citizenship(), 100);
    FillControl(edDriverIDCardNumber, FPerson->IDCardNumber(), 20);
    FillControl(edDriverIssuedBy, FPerson->IssuedBy(), 50);
    FillControl(edDriverPassportNumber, FPerson->PassportNumber(), 20);
    FillControl(memDriverDescription, FPerson->Description(), 500);
    FillControl(edDriverPESEL, FPerson->PESEL(), 11);
    FillControl(edDriverBankAccountNo, FPerson->BankAccountNo(), 50);
    // The four pickers below belong to employment, so an editor made without that group is
    // finished here.
    if (!gbPersonInfo)
        return;
    SetDateTimePicker(dtHRSystemStartDate, FPerson->HRSystemStartDate(), false);
    SetDateTimePicker(dtHRSystemEndDate, FPerson->HRSystemEndDate(), false);
    SetDateTimePicker(edSuspendedDateFrom, FPerson->SuspendedDateFrom(), false);
    SetDateTimePicker(edSuspendedDateTo, FPerson->SuspendedDateTo(), false);
}

// Only passengers have this certificate. For the other types the group is hidden and its controls
// disabled, and the method ends before it looks for a document.
void TframePersonEditor::LoadReductionCertificate(int aPersonType)
{
    if (!gbReductionDoc)
        return;
    const bool passenger = aPersonType == TPerson::ptPassenger;
    gbReductionDoc->setVisible(passenger);
    edReductionDoc->setEnabled(passenger);
    dtpReductionDoc->setEnabled(passenger && NotReadOnly());
    if (!passenger)
        return;
    edReductionDoc->setReadOnly(ReadOnly());
    SetControlColours(edReductionDoc, EditorColourScheme().Pair(ReadOnly()));
    SetControlColours(dtpReductionDoc, EditorColourScheme().Pair(ReadOnly()));
    // The defaults go in first: a passenger without a document of action type 48 is left with an
    // empty number and today's date, and nothing of the previous person remains.
    edReductionDoc->clear();
    dtpReductionDoc->SetDateTime(Date());
    if (const TPersonDocument *document = FPerson->DocumentByDocumentActionType(48)) {
        edReductionDoc->setText(document->DocumentNumber());
        // Rounding down drops the time of day, which is the fraction of the value: 45000.75
        // becomes 45000.
        dtpReductionDoc->SetDateTime(TDateTime(std::floor(document->ValidTo().Value())));
    }
}

void TframePersonEditor::LoadCompanies()
{
    // A name that cannot be read is logged and comes back empty, so one failed company lookup does
    // not stop the whole load.
    const auto nameOf = [this](int aId) {
        try {
            return TCustomCompany::CompanyName(aId, dmMain());
        } catch (const std::exception &e) {
            qCWarning(lcServerAccess).noquote() << "company" << aId << "unreadable:" << e.what();
            return QString();
        }
    };
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false while
    // the window is not on screen yet, and the names would then be skipped.
    if (!gbPersonInfo || gbPersonInfo->isHidden())
        return;
    if (FPerson->CompanyGov_ID() > 0 && !edDriverCompanyGov->isHidden())
        edDriverCompanyGov->setText(nameOf(FPerson->CompanyGov_ID()));
    // An id below 1 means no company: the field is emptied without a lookup. The office above is
    // written only for an id over 0 and otherwise keeps what the clearing left.
    if (!edDriverCompany->isHidden())
        edDriverCompany->setText(FPerson->Company_ID() < 1 ? QString() : nameOf(FPerson->Company_ID()));
}

// Records each named direct child of the three groups as its object name with =1 or =0, so a
// disabled child named edPosition gives "edPosition=0". Groups that do not exist add nothing, and
// deeper descendants are not recorded.
void TframePersonEditor::SnapshotEnabled()
{
    slEnabled.clear();
    for (QWidget *group : {static_cast<QWidget *>(gbPersonInfo), static_cast<QWidget *>(gbProfiles),
                           static_cast<QWidget *>(gbPersonData)})
        for (QObject *child : group ? group->children() : QObjectList())
            if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->objectName().isEmpty())
                slEnabled.append(widget->objectName() +
                                 (widget->isEnabled() ? QStringLiteral("=1") : QStringLiteral("=0")));
}

void TframePersonEditor::LoadAttributes()
{
    // The flag is separate from the pointer so that a missing configuration is remembered too and
    // not asked for again with each person.
    if (!fAttributeCfgRead) {
        AttributeCfg = TPersonAttributeConfig::SessionConfig(dmMain());
        fAttributeCfgRead = true;
    }
    // Dropped before the early returns. Otherwise AttributeClicked and SavePersonAttributes would
    // go on working with the previous person's attributes.
    PersonAttributes.reset();
    if (!AttributeCfg || !AttributeCfg->HasAttributes()) {
        panAttributes->hide();
        return;
    }
    PersonAttributes = TPersonAttributes::ReadFromDatabase(dmMain(), FPerson->Id());
    if (!PersonAttributes) {
        panAttributes->hide();
        return;
    }
    // Attributes count from 1 and the boxes from 0, so attribute 1 belongs to chbAttr.at(0).
    for (int ix = 1; ix <= static_cast<int>(chbAttr.size()); ++ix) {
        QCheckBox *box = chbAttr.at(ix - 1);
        box->setVisible(AttributeCfg->Visible(ix));
        box->setText(AttributeCfg->Caption(ix));
        box->setChecked(PersonAttributes->Attribute(ix));
    }
    // Boxes four to six form the second row: the panel is 25 high when all three are hidden and 50
    // as soon as one shows. The indexes need at least six boxes.
    const bool oneRow = chbAttr.at(3)->isHidden() && chbAttr.at(4)->isHidden() && chbAttr.at(5)->isHidden();
    panAttributes->setFixedHeight(oneRow ? 25 : 50);
    panAttributes->show();
}

// A click changes only the object in memory; the database hears of it in SavePersonAttributes.
void TframePersonEditor::AttributeClicked(int aIndex, bool aChecked)
{
    if (PersonAttributes)
        PersonAttributes->SetAttribute(aIndex, aChecked);
}

// Parameters once loaded are kept while persons of these three types follow each other. Another
// type drops them, and the null pointer then makes MarkRequiredFromParameters do nothing.
void TframePersonEditor::LoadRequiredParameters(int aPersonType)
{
    if (aPersonType != TPerson::ptResident && aPersonType != TPerson::ptApplicant &&
        aPersonType != TPerson::ptCardRefused) {
        editorParams.reset();
        return;
    }
    if (editorParams)
        return;
    editorParams = LoadSharedLPCParameters<TLPCpersonEditorElementsRequiredParameters>();
}

void TframePersonEditor::MarkRequiredFromParameters()
{
    if (!editorParams || ReadOnly())
        return;
    const TEditorColourScheme &colours = EditorColourScheme();
    // PESEL and NIP take turns in the form, so one parameter colours both. Pair(false) puts back
    // the ordinary editable colours when the parameter is off.
    const TColourPair &pesel = editorParams->Pesel() ? colours.Required : colours.Pair(false);
    SetControlColours(edDriverPESEL, pesel);
    SetControlColours(edDriverNIP, pesel);
    const TColourPair &address = editorParams->Address() ? colours.Required : colours.Pair(false);
    for (QWidget *edit : {edDriverAddress, edDriverZipCode, edDriverPlace})
        SetControlColours(edit, address);
}

void TframePersonEditor::SetTitleButton(int aPersonType)
{
    if (aPersonType != TPerson::ptResident && aPersonType != TPerson::ptCardRefused)
        return;
    QString portal;
    // An unreadable address is logged and then treated like an empty one: the person loads as
    // usual, only without the message button.
    try {
        portal = CreateUrlAddressParameters()->UrlAddressParam();
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "web-portal address unreadable:" << e.what();
    }
    if (portal.isEmpty())
        return;
    SetCustomTitleButton(
        1, 37, [this] { SendMessageClick(); }, QStringLiteral("Wysyłanie wiadomości do mieszkańca"));
}

// The window is looked up on first need and remembered. A null result is not kept as final, so the
// next call tries again; callers have to check for it.
TfrmBaseEditor *TframePersonEditor::Window()
{
    if (!BaseForm)
        BaseForm = BaseEditorForm();
    return BaseForm;
}

void TframePersonEditor::AddMessage()
{
    TfrmBaseEditor *window = Window();
    if (!window)
        return;
    // Old messages go first, so repeated calls do not pile up the same warning and a PESEL filled
    // in meanwhile removes it.
    window->MessagesClear();
    const int personType = FPerson ? FPerson->GetPersonType() : 0;
    if ((personType == 2 || personType == 3 || personType == 4) && PESEL().isEmpty() && !cbNoPesel->isChecked())
        window->MessageAdd(vqmtWarning, QStringLiteral("  PESEL - pole nie jest wypełnione."));
}

void TframePersonEditor::OnFirstPageLoad()
{
    FBrowserInitialized = true;
}

// Trimmed on reading, so a field holding only spaces counts as empty in AddMessage.
QString TframePersonEditor::PESEL() const
{
    return Trim(edDriverPESEL->text());
}

void TframePersonEditor::SetPESEL(const QString &aValue)
{
    edDriverPESEL->setText(Trim(aValue));
}

QString TframePersonEditor::BankAccountNo() const
{
    return Trim(edDriverBankAccountNo->text());
}

void TframePersonEditor::SetBankAccountNo(const QString &aValue)
{
    edDriverBankAccountNo->setText(Trim(aValue));
}

// ---- saving ----

void TframePersonEditor::SavePersonAttributes(int aDriverId)
{
    if (!PersonAttributes)
        return;
    // The attributes were read under the id the person had at loading, which is 0 for a new one,
    // so the id given by the caller must be set before writing.
    PersonAttributes->SetDriver_ID(aDriverId);
    PersonAttributes->WriteToDatabase();
}
