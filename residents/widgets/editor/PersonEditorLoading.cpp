// Loading a person into the editor: the person type's configuration, the rules on the type that
// decide the sheets and fields, the values, the PESEL or NIP switch and the attribute boxes.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "core/app/Globals.h"
#include "core/dictionaries/BasicParam.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/LPCVQUrlAddressParameters.h"
#include "core/lpc/LPCpersonEditorElementsRequiredParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/Companies.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerLog.h"
#include "platform/datetime/DateTime.h"
#include "platform/strings/StrUtils.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonAttributes.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/editor/PersonEditorWindow.h"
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

namespace {

constexpr int RequiredTag = 1;

// The employment group's rows at their design tops: a label's and a control's.
struct TRow
{
    int Label;
    int Control;
};
constexpr TRow CompanyRow{23, 20};
constexpr TRow OfficeRow{50, 47};
constexpr TRow IDNumberRow{77, 74};
constexpr TRow HRNumberRow{106, 102};
constexpr TRow PositionRow{134, 129};
constexpr TRow StartDateRow{161, 156};
constexpr TRow EndDateRow{187, 184};

void MoveTop(QWidget *aWidget, int aTop)
{
    aWidget->move(aWidget->x(), aTop);
}

void MoveRow(QWidget *aLabel, QWidget *aControl, TRow aRow)
{
    MoveTop(aLabel, aRow.Label);
    MoveTop(aControl, aRow.Control);
}

bool IsResidentType(int aType)
{
    return aType >= TPerson::ptResident && aType <= TPerson::ptDataErased;
}

// The documents of an online registration.
bool IsOnlineDocumentType(int aType)
{
    return aType >= 201 && aType <= 300;
}

bool HasOnlineDocument(const TPerson &aPerson)
{
    for (const TDatabaseItem *item : *aPerson.PersonDocumentList()) {
        const auto *document = static_cast<const TPersonDocument *>(item);
        const TBasicParam *type = document->PersonDocumentActionType();
        if (!document->Deleted() && (IsOnlineDocumentType(document->PersonDocumentActionType_ID()) ||
                                     (type && IsOnlineDocumentType(type->Id()))))
            return true;
    }
    return false;
}

} // namespace

// ---- clearing ----

void TframePersonEditor::PlaceEmploymentRows()
{
    MoveRow(lbCompany, edDriverCompany, CompanyRow);
    MoveTop(BitBtnCompany, CompanyRow.Control - 2);
    MoveTop(btnClearCompany, CompanyRow.Control - 2);
    MoveRow(lbHRSystemEndDate, dtHRSystemEndDate, EndDateRow);
    MoveRow(lbHRSystemStartDate, dtHRSystemStartDate, StartDateRow);
    MoveTop(pSuspended, StartDateRow.Control);
    MoveRow(lbPosition, edPosition, PositionRow);
    MoveRow(lbDriverIDNumberHRSystem, edDriverIDNumberHRSystem, HRNumberRow);
    MoveRow(lbDriverIDNumber, edDriverIDNumber, IDNumberRow);
    MoveRow(lbCompanyGov, edDriverCompanyGov, OfficeRow);
    MoveTop(BitBtnCompanyGov, 45);
}

void TframePersonEditor::Clear()
{
    fReductionLoaded = false;
    fEmCardsLoaded = false;
    fWWWLoaded = false;
    PlaceEmploymentRows();
    // Clearing is no typing: the postal code's and the PESEL's change handlers hear nothing.
    const QSignalBlocker zipCode(edDriverZipCode);
    const QSignalBlocker pesel(edDriverPESEL);
    ClearEditorControls();
}

// ---- loading ----

void TframePersonEditor::PrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly, const TVariantArray &AParams)
{
    const auto *given = dynamic_cast<const TPerson *>(DatabaseItem);
    if (!given)
        return;
    // The whole load paints once, at the end.
    const TUpdatesLock lock(*this);
    const TFillingControls filling(*this);
    Clear();
    SetReadOnly(AReadOnly);
    fParams = AParams;
    FPerson.reset(static_cast<TPerson *>(given->Clone().release()));
    const int personType = FPerson->GetPersonType();
    LoadConfiguration(personType);

    ApplyFieldRules(personType);
    FPerson->SetAutoGenerate_IDNumber(lbDriverIDNumber->isHidden());
    fIsCashier = personType == 6;
    FillFields(personType);
    LoadReductionCertificate(personType);
    if (personType == 11) {
        gbPersonInfo->setTitle(QStringLiteral("Urząd"));
        gbPersonInfo->setEnabled(false);
    }
    ShowAddresses();
    LoadCompanies();
    PersonReductionList = FPerson->PersonReductionList();
    ApplyTabRules(personType);

    SetReadOnlyToControls(ReadOnly());
    if (NotReadOnly())
        MarkRequiredControls(RequiredTag);
    ApplyApplicantTab(personType);
    SetControlColours(edDriverCompany, EditorColourScheme().Pair(true));
    SetControlColours(edDriverCompanyGov, EditorColourScheme().Pair(true));
    SetControlColours(edDriverPlace, EditorColourScheme().Pair(edDriverPlace->isReadOnly()));
    SnapshotEnabled();
    ApplyPeselOrNip(personType);
    if (FPerson->Id() > 0)
        AddMessage();

    TframeBaseEditor::PrepareInterface(FPerson.get(), ReadOnly(), AParams);

    btPhoto->setVisible(personType != TPerson::ptPassenger && personType != TPerson::ptApplicant &&
                        personType != TPerson::ptDataErased);
    SetSheetVisible(tsEmCards, personType == TPerson::ptPassenger);
    if (fIsCashier)
        if (TfrmBaseEditor *window = Window())
            window->resize(window->width(), gbPersonData->geometry().bottom() + 1 + 60 + 30);
    const bool residentOrRefused = personType == TPerson::ptResident || personType == TPerson::ptCardRefused;
    fNeedLoadApplicantDocList = residentOrRefused;
    PageControl->setTabText(PageControl->indexOf(tsWWW), residentOrRefused ? QStringLiteral("Wnioskodawca")
                                                                           : QStringLiteral("Przypisani mieszkańcy"));
    panDocumentsApplicant->setVisible(residentOrRefused);
    LoadAttributes();
    LoadRequiredParameters(personType);
    // The reduction rows are built with the reductions sheet; a hidden sheet has none to build.
    fReductionLoaded = true;
    MarkRequiredFromParameters();
    SetSheetVisible(tsEmailSmsHistory, true);
    SetTitleButton(personType);
    PageControl->setCurrentWidget(tabMain);
}

void TframePersonEditor::LoadConfiguration(int aPersonType)
{
    fDriverTypeXDriverDoc = CachedDriverTypeConfiguration(aPersonType);
}

void TframePersonEditor::SetSheetVisible(QWidget *aSheet, bool aVisible)
{
    // The tab widget hides a hidden tab's sheet with it.
    PageControl->setTabVisible(PageControl->indexOf(aSheet), aVisible);
}

bool TframePersonEditor::SheetVisible(QWidget *aSheet) const
{
    return PageControl->isTabVisible(PageControl->indexOf(aSheet));
}

void TframePersonEditor::ApplyTabRules(int aPersonType)
{
    const TDriverTypeXDriverDocTypeMgr &config = *fDriverTypeXDriverDoc;
    SetSheetVisible(tsKategorie, !config.IsTabCategoryVisible());
    SetSheetVisible(tsReduction, !config.IsTabReductionVisible());
    SetSheetVisible(tsCard, !config.IsTabCardVisible());
    SetSheetVisible(tabGroups, !config.IsTabGroupsVisible());
    SetSheetVisible(ts1, config.IsTabDocumentReporVisible());
    SetSheetVisible(tsWorkHistory, config.IsTabWorkHisotryVisible());
    SetSheetVisible(tsOSKHistry, config.IsTabOSKHisotryVisible());
    SetSheetVisible(tabDocuments, config.IsTabDocsVisible());
    SetSheetVisible(tsDataShare, false);
    PageControl->setTabText(PageControl->indexOf(tsKategorie),
                            aPersonType == 5 ? QStringLiteral("Kategorie/uprawnienia") : QStringLiteral("Kategorie"));
}

void TframePersonEditor::ApplyFieldRules(int aPersonType)
{
    const TDriverTypeXDriverDocTypeMgr &config = *fDriverTypeXDriverDoc;
    lbDriverIDNumberHRSystem->setVisible(config.IsIDNumberHRSystemVisible());
    lbDriverIDNumber->setVisible(config.IsIDNumberVisible());
    lbPosition->setVisible(config.IsPositionVisible());
    gbPersonInfo->setTitle(QStringLiteral(" Dane zatrudnienia "));
    gbPersonInfo->setEnabled(true);
    lbCompany->setVisible(true);
    BitBtnCompany->setVisible(true);
    if (config.IsCompany_IDNotrequired()) {
        lbCompany->hide();
        BitBtnCompany->hide();
        gbPersonInfo->setTitle(QStringLiteral("Dane ewidencyjne"));
        MoveRow(lbHRSystemEndDate, dtHRSystemEndDate, StartDateRow);
        MoveRow(lbHRSystemStartDate, dtHRSystemStartDate, PositionRow);
        MoveTop(pSuspended, PositionRow.Control);
        MoveRow(lbPosition, edPosition, HRNumberRow);
        MoveRow(lbDriverIDNumberHRSystem, edDriverIDNumberHRSystem, IDNumberRow);
        MoveRow(lbDriverIDNumber, edDriverIDNumber, OfficeRow);
        MoveRow(lbCompanyGov, edDriverCompanyGov, CompanyRow);
        MoveTop(BitBtnCompanyGov, CompanyRow.Control - 2);
        const bool clearable = config.IsCompany_IDNotrequiredDriverManager();
        btnClearCompany->setVisible(clearable);
        SetControlTag(edDriverCompany, clearable ? 0 : RequiredTag);
    } else {
        btnClearCompany->hide();
        SetControlTag(edDriverCompany, RequiredTag);
    }
    const bool datesHidden = config.IsSystemStartDateVisible();
    for (QWidget *date : {static_cast<QWidget *>(lbHRSystemStartDate), static_cast<QWidget *>(dtHRSystemStartDate),
                          static_cast<QWidget *>(lbHRSystemEndDate), static_cast<QWidget *>(dtHRSystemEndDate)})
        date->setVisible(!datesHidden);
    if (datesHidden) {
        lbCompany->setText(QStringLiteral("Firma"));
    } else {
        lbCompany->setText(QStringLiteral("Firma zatrudniająca"));
        MoveRow(lbHRSystemStartDate, dtHRSystemStartDate, HRNumberRow);
        MoveRow(lbHRSystemEndDate, dtHRSystemEndDate, PositionRow);
        MoveTop(pSuspended, StartDateRow.Control);
    }
    MoveTop(pRoadPoint, IDNumberRow.Control);
    pRoadPoint->hide();
    gbPersonInfo->setVisible(!(aPersonType == 12 || aPersonType == 13 || IsResidentType(aPersonType) ||
                               aPersonType == TPerson::ptPassenger || aPersonType == 100));
    const bool refusable = aPersonType == TPerson::ptResident || aPersonType == TPerson::ptCardRefused;
    cboxNotSityPerson->setVisible(refusable);
    cboxNotSityPerson->setEnabled(refusable && NotReadOnly());
    cboxNotSityPerson->setChecked(aPersonType == TPerson::ptCardRefused);
    gbProfiles->setVisible(config.IsPersonProfileVisible());
    if (config.IsPersonProfileVisible()) {
        FillControl(edProfileNr, FPerson->ProfileDriverNo(), 0);
        SetDateTimePicker(edProfileStart, FPerson->ProfileCreatedDate(), false);
        SetDateTimePicker(edProfileEnd, FPerson->ProfileDeletedDate(), false);
    }
    const bool office = config.IsCompanyGov_IDNotrequired();
    lbCompanyGov->setVisible(office);
    BitBtnCompanyGov->setVisible(office);
    SetControlTag(edDriverCompanyGov, office ? RequiredTag : 0);
    if (lbDriverIDNumber->isHidden())
        MoveRow(lbDriverIDNumberHRSystem, edDriverIDNumberHRSystem, IDNumberRow);
    SetControlTag(edDriverPESEL, aPersonType == 10 ? RequiredTag : 0);
    SetControlTag(dtDriverDateOfBirth, aPersonType == 10 ? RequiredTag : 0);
    lbDriverIDNumberHRSystem->setText(aPersonType == 6 ? QStringLiteral("Numer w systemie HR")
                                                       : QStringLiteral("Nr ewidencyjny"));
    if (!lbPosition->isHidden()) {
        MoveRow(lbPosition, edPosition, OfficeRow);
        FillControl(edPosition, FPerson->PositionName(), 40);
    }
    pSuspended->setVisible(aPersonType == 2 || aPersonType == 3 || aPersonType == 5);
    // Each edit follows its label.
    edDriverIDNumberHRSystem->setVisible(!lbDriverIDNumberHRSystem->isHidden());
    edDriverIDNumber->setVisible(!lbDriverIDNumber->isHidden());
    edPosition->setVisible(!lbPosition->isHidden());
    edDriverCompanyGov->setVisible(!lbCompanyGov->isHidden());
    FitEmploymentGroup();
}

void TframePersonEditor::FitEmploymentGroup()
{
    int bottom = 0;
    for (QObject *child : gbPersonInfo->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isHidden())
            bottom = std::max(bottom, widget->geometry().bottom() + 1);
    }
    gbPersonInfo->setFixedHeight(bottom + 10);
}

void TframePersonEditor::FillFields(int aPersonType)
{
    const bool newCashier = FPerson->Id() == 0 && aPersonType == 6;
    if (newCashier) {
        FillControlInt(edDriverIDNumber, 0, FPerson->CheckDuppIDNumber(0, 1));
        FillControl(edDriverIDNumberHRSystem, QString::number(FPerson->CheckDuppIDNumberHRSystem(QString(), 1)), 15);
    } else {
        FillControlInt(edDriverIDNumber, 0, FPerson->IDNumber());
        FillControl(edDriverIDNumberHRSystem, FPerson->IDNumberHRSystem(), 15);
    }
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
    SetDateTimePicker(dtHRSystemStartDate, FPerson->HRSystemStartDate(), false);
    SetDateTimePicker(dtHRSystemEndDate, FPerson->HRSystemEndDate(), false);
    SetDateTimePicker(edSuspendedDateFrom, FPerson->SuspendedDateFrom(), false);
    SetDateTimePicker(edSuspendedDateTo, FPerson->SuspendedDateTo(), false);
}

void TframePersonEditor::LoadReductionCertificate(int aPersonType)
{
    const bool passenger = aPersonType == TPerson::ptPassenger;
    gbReductionDoc->setVisible(passenger);
    edReductionDoc->setEnabled(passenger);
    dtpReductionDoc->setEnabled(passenger && NotReadOnly());
    if (!passenger)
        return;
    edReductionDoc->setReadOnly(ReadOnly());
    SetControlColours(edReductionDoc, EditorColourScheme().Pair(ReadOnly()));
    SetControlColours(dtpReductionDoc, EditorColourScheme().Pair(ReadOnly()));
    edReductionDoc->clear();
    dtpReductionDoc->SetDateTime(Date());
    if (const TPersonDocument *document = FPerson->DocumentByDocumentActionType(48)) {
        edReductionDoc->setText(document->DocumentNumber());
        dtpReductionDoc->SetDateTime(TDateTime(std::floor(document->ValidTo().Value())));
    }
}

// The main address on the first page (the registered one when fMainAddress, else the residence
// one); the second page only when the person has a second address.
void TframePersonEditor::ShowAddresses()
{
    const QSignalBlocker blockCheck(cbAddress);
    cbAddress->setText(fMainAddress ? QStringLiteral("adres zamieszkania inny niż zameldowania")
                                    : QStringLiteral("adres zameldowania inny niż zamieszkania"));
    QWidget *main = fMainAddress ? pcPlace : pcPost;
    QWidget *second = fMainAddress ? pcPost : pcPlace;
    if (pcAddress->indexOf(main) != 0)
        pcAddress->tabBar()->moveTab(pcAddress->indexOf(main), 0);
    const auto placeName = [this](int aId) {
        if (aId < 1)
            return QString();
        try {
            std::unique_ptr<TPlace> place = Create<TPlace>();
            place->SetdmMain(dmMain());
            return place->ReadFromDatabase(aId) ? place->Name() : QString();
        } catch (const std::exception &e) {
            qCWarning(lcServerAccess).noquote() << "place" << aId << "unreadable:" << e.what();
            return QString();
        }
    };
    const TPerson &person = *FPerson;
    edDriverZipCode->setText(fMainAddress ? person.ZipCode() : person.MailZipCode());
    edDriverAddress->setText(fMainAddress ? person.Address() : person.MailAddress());
    edDriverPlace->setText(placeName(fMainAddress ? person.Place_ID() : person.MailPlace_ID()));
    const bool secondAddress =
        fMainAddress ? person.MailPlace_ID() >= 1 || !person.MailAddress().isEmpty() || !person.MailZipCode().isEmpty()
                     : person.Place_ID() >= 1 || !person.Address().isEmpty() || !person.ZipCode().isEmpty();
    pcAddress->setTabVisible(pcAddress->indexOf(second), secondAddress);
    cbAddress->setChecked(secondAddress);
    pcAddress->setTabVisible(0, true);
    pcAddress->setCurrentIndex(0);
    main->layout()->addWidget(pAddress);
}

void TframePersonEditor::LoadCompanies()
{
    const auto nameOf = [this](int aId) {
        try {
            return TCustomCompany::CompanyName(aId, dmMain());
        } catch (const std::exception &e) {
            qCWarning(lcServerAccess).noquote() << "company" << aId << "unreadable:" << e.what();
            return QString();
        }
    };
    if (gbPersonInfo->isHidden())
        return;
    if (FPerson->CompanyGov_ID() > 0 && !edDriverCompanyGov->isHidden())
        edDriverCompanyGov->setText(nameOf(FPerson->CompanyGov_ID()));
    if (!edDriverCompany->isHidden())
        edDriverCompany->setText(FPerson->Company_ID() < 1 ? QString() : nameOf(FPerson->Company_ID()));
}

void TframePersonEditor::ApplyApplicantTab(int aPersonType)
{
    const QString regForm = FPerson->RegForm();
    bool shown = (!(regForm.isEmpty() || regForm == QLatin1String("[]")) || aPersonType == TPerson::ptApplicant) &&
                 aPersonType != TPerson::ptDataErased;
    if (!shown)
        shown = HasOnlineDocument(*FPerson);
    SetSheetVisible(tsWWW, shown);
}

void TframePersonEditor::SnapshotEnabled()
{
    slEnabled.clear();
    for (QWidget *group : {static_cast<QWidget *>(gbPersonInfo), static_cast<QWidget *>(gbProfiles),
                           static_cast<QWidget *>(gbPersonData)})
        for (QObject *child : group->children())
            if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->objectName().isEmpty())
                slEnabled.append(widget->objectName() +
                                 (widget->isEnabled() ? QStringLiteral("=1") : QStringLiteral("=0")));
}

void TframePersonEditor::ApplyPeselOrNip(int aPersonType)
{
    // The desk's own types: passengers (61) keep the PESEL alone.
    const bool resident = IsResidentType(aPersonType) && aPersonType != TPerson::ptPassenger;
    lbDriverPESEL->setVisible(!resident);
    pPeselNIP->setVisible(resident);
    edDriverNIP->setText(FPerson->NIP());
    if (resident) {
        const bool nip = !FPerson->NIP().isEmpty();
        const QSignalBlocker blockPesel(rbPESEL);
        const QSignalBlocker blockNip(rbNIP);
        rbNIP->setChecked(nip);
        rbPESEL->setChecked(!nip);
        edDriverNIP->setVisible(nip);
        edDriverPESEL->setVisible(!nip);
    } else {
        edDriverPESEL->show();
        edDriverNIP->hide();
    }
    edDriverNIP->setReadOnly(edDriverPESEL->isReadOnly());
    SetControlColours(edDriverNIP, EditorColourScheme().Pair(edDriverNIP->isReadOnly()));
    rbPESEL->setEnabled(!edDriverNIP->isReadOnly());
    rbNIP->setEnabled(!edDriverNIP->isReadOnly());
}

void TframePersonEditor::PeselOrNipChosen()
{
    edDriverPESEL->setVisible(rbPESEL->isChecked());
    edDriverNIP->setVisible(!rbPESEL->isChecked());
}

void TframePersonEditor::LoadAttributes()
{
    if (!fAttributeCfgRead) {
        AttributeCfg = TPersonAttributeConfig::ReadFromDatabase(dmMain());
        fAttributeCfgRead = true;
    }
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
    for (int ix = 1; ix <= static_cast<int>(chbAttr.size()); ++ix) {
        QCheckBox *box = chbAttr.at(ix - 1);
        box->setVisible(AttributeCfg->Visible(ix));
        box->setText(AttributeCfg->Caption(ix));
        box->setChecked(PersonAttributes->Attribute(ix));
    }
    const bool oneRow = chbAttr.at(3)->isHidden() && chbAttr.at(4)->isHidden() && chbAttr.at(5)->isHidden();
    panAttributes->setFixedHeight(oneRow ? 25 : 50);
    panAttributes->show();
}

void TframePersonEditor::AttributeClicked(int aIndex, bool aChecked)
{
    if (PersonAttributes)
        PersonAttributes->SetAttribute(aIndex, aChecked);
}

void TframePersonEditor::LoadRequiredParameters(int aPersonType)
{
    if (aPersonType != TPerson::ptResident && aPersonType != TPerson::ptApplicant &&
        aPersonType != TPerson::ptCardRefused) {
        editorParams.reset();
        return;
    }
    if (editorParams)
        return;
    auto parameters = std::make_unique<TLPCpersonEditorElementsRequiredParameters>();
    LoadLPCParameters(*parameters);
    editorParams = std::move(parameters);
}

void TframePersonEditor::MarkRequiredFromParameters()
{
    if (!editorParams || ReadOnly())
        return;
    const TEditorColourScheme &colours = EditorColourScheme();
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
    try {
        portal = CreateUrlAddressParameters()->UrlAddressParam();
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "web-portal address unreadable:" << e.what();
    }
    if (portal.isEmpty())
        return;
    SetCustomTitleButton(
        1, 37, [this] { SendMessageToResident(*FPerson); }, QStringLiteral("Wysyłanie wiadomości do mieszkańca"));
}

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
    window->MessagesClear();
    const int personType = FPerson ? FPerson->GetPersonType() : 0;
    if ((personType == 2 || personType == 3 || personType == 4) && PESEL().isEmpty() && !cbNoPesel->isChecked())
        window->MessageAdd(vqmtWarning, QStringLiteral("  PESEL - pole nie jest wypełnione."));
}

void TframePersonEditor::OnFirstPageLoad()
{
    FBrowserInitialized = true;
}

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

void TframePersonEditor::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *person = dynamic_cast<TPerson *>(DatabaseItem);
    if (!person || !FPerson)
        return;
    FPerson->SetFirstName(edDriverFirstName->text());
    FPerson->SetLastName(edDriverLastName->text());
    FPerson->SetPhone(edDriverPhone->text());
    FPerson->SetMobilePhone(edDriverMobilePhone->text());
    FPerson->SetEmail(edDriverEmail->text());
    FPerson->SetDateOfBirth(GetDateTimePicker(dtDriverDateOfBirth));
    FPerson->SetBirthPlace(edBirthPlace->text());
    FPerson->SetCitizenship(edDriverCitizenship->text());
    FPerson->SetIDCardNumber(edDriverIDCardNumber->text());
    FPerson->SetIssuedBy(edDriverIssuedBy->text());
    FPerson->SetPassportNumber(edDriverPassportNumber->text());
    FPerson->SetDescription(memDriverDescription->toPlainText());
    if (!pPeselNIP->isHidden() && rbNIP->isChecked())
        FPerson->SetNIP(Trim(edDriverNIP->text()));
    else
        FPerson->SetPESEL(PESEL());
    FPerson->SetBankAccountNo(BankAccountNo());
    if (!cboxNotSityPerson->isHidden())
        FPerson->SetPersonType(cboxNotSityPerson->isChecked() ? TPerson::ptCardRefused : TPerson::ptResident);
    person->Assign(FPerson.get());
}

bool TframePersonEditor::Validate()
{
    return true;
}

void TframePersonEditor::SavePersonAttributes(int aDriverId)
{
    if (!PersonAttributes)
        return;
    PersonAttributes->SetDriver_ID(aDriverId);
    PersonAttributes->WriteToDatabase();
}
