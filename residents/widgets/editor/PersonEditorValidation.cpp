// The person editor's controls read back into the person, the checks made before the editor
// window saves it, the PESEL handling of the main sheet, the missing-PESEL mode of instructors,
// lecturers and trainees, and the prompt that guards the message to a resident.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/attachments/FileAttachmentManager.h"
#include "core/dictionaries/BasicParam.h"
#include "core/lpc/LPCpersonEditorElementsRequiredParameters.h"
#include "companies/model/Companies.h"
#include "core/objects/DatabaseItemList.h"
#include "core/users/CurrentUser.h"
#include "core/users/OwnerCompanyUnit.h"
#include "core/util/UserMessages.h"
#include "core/util/VQUtils.h"
#include "platform/datetime/DateTime.h"
#include "platform/strings/StrUtils.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonAttributes.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/editor/EditEvents.h"
#include "residents/widgets/editor/PersonEditorWindow.h"
#include "ui/attachments/FileAttachmentConfirmDialog.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>
#include <optional>

namespace {

// One value serves both the search for an existing document and the type given to a new one. If
// the two differed, the search would miss the added document and the next read-back would add
// another.
constexpr int CertificateDocumentType = 48;

// These are tails for a field's label. "Imię" + EmptyField gives "Imię|Pole nie może być
// puste.|0", so the label itself must not contain the separator.
const QString NotUnique = QStringLiteral("|Wartość nie jest unikatowa.|0");
const QString EmptyField = QStringLiteral("|Pole nie może być puste.|0");

// Surrounding spaces are allowed: " 12 " gives 12. Empty text, "12a", "0", "-3" and a number too
// large for int give no value.
std::optional<int> PositiveNumber(const QString &aText)
{
    bool ok = false;
    const int value = Trim(aText).toInt(&ok);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

// Deleted actions stay in the list with a mark, so the list's length would not answer this; an
// empty list gives false.
bool HasLiveAction(const TPerson &aPerson)
{
    for (const TDatabaseItem *action : *aPerson.PersonActionList())
        if (!action->Deleted())
            return true;
    return false;
}

void SetBold(QWidget *aWidget, bool aBold)
{
    QFont font = aWidget->font();
    font.setBold(aBold);
    aWidget->setFont(font);
}

// The new files of every document of a person, for the save gate of the attachments: the
// attachments not marked deleted, each removed from its own document's list.
class TPersonUploads final : public TFileAttachmentManager
{
public:
    // Takes a snapshot of the attachments, so one added to a document afterwards is not seen.
    // Build the object just before it is used, as ValidateAttachments does.
    explicit TPersonUploads(TPerson &aPerson) : TFileAttachmentManager(&aPerson)
    {
        for (TDatabaseItem *item : *aPerson.PersonDocumentList()) {
            auto *document = static_cast<TPersonDocument *>(item);
            for (TDatabaseItem *attachment : *document->FileAttachments())
                if (!attachment->Deleted())
                    FItems.append({document, static_cast<TFileAttachment *>(attachment)});
        }
    }

    // The index must lie between 0 and Count() - 1. The attachment still belongs to its document's
    // list.
    TFileAttachment *GetItem(int AIndex) override { return FItems.at(AIndex).second; }
    void DeleteItem(int AIndex) override
    {
        // The index counts over all the documents together and has to be translated. If the first
        // document has two files and the second has one, index 2 here is position 0 in the second.
        // The pair leaves this snapshot too, which keeps Count() in step.
        const auto [document, attachment] = FItems.takeAt(AIndex);
        document->FileAttachments()->Delete(document->FileAttachments()->IndexOf(attachment));
    }
    TFileAttachment *Add(const QString &) override { return nullptr; }
    int Count() override { return static_cast<int>(FItems.size()); }

private:
    QList<QPair<TPersonDocument *, TFileAttachment *>> FItems;
};

} // namespace

// ---- reading back ----

void TframePersonEditor::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    // The controls are read into FPerson first; if the caller passed another person, the result is
    // then copied to it. Writes made through "person" after that copy do not reach FPerson when
    // the two differ. An object that is no TPerson is left untouched.
    auto *person = dynamic_cast<TPerson *>(DatabaseItem);
    if (!person || !FPerson)
        return;
    // Kept for the whole read-back, because SetPersonType further down may change the type while
    // the conditions still mean the one the editor was filled for.
    const int personType = FPerson->GetPersonType();
    FPerson->SetFirstName(edDriverFirstName->text());
    FPerson->SetLastName(edDriverLastName->text());
    // A group hidden for the type leaves the person's values of its fields as they are.
    const bool employment = gbPersonInfo && !gbPersonInfo->isHidden();
    // StrToInt throws on text that is no number, and the fields below are then not read. Validate
    // catches this. For other types a new person gets -1, and a stored one keeps its number.
    if (personType == 6 && edDriverIDNumber)
        FPerson->SetIDNumber(StrToInt(edDriverIDNumber->text()));
    else if (FPerson->Id() == 0)
        FPerson->SetIDNumber(-1);
    if (employment)
        FPerson->SetIDNumberHRSystem(edDriverIDNumberHRSystem->text());

    // The shown address page is stored first, so that the clearing below has the last word. With
    // cbAddress unchecked just one address remains: the one fMainAddress points to.
    StoreAddressPage();
    if (!cbAddress->isChecked()) {
        if (fMainAddress) {
            FPerson->SetMailAddress(QString());
            FPerson->SetMailZipCode(QString());
            FPerson->SetMailPlace_ID(0);
        } else {
            FPerson->SetAddress(QString());
            FPerson->SetZipCode(QString());
            FPerson->SetPlace_ID(0);
        }
    }

    FPerson->SetPhone(edDriverPhone->text());
    FPerson->SetMobilePhone(edDriverMobilePhone->text());
    FPerson->SetIssuedBy(edDriverIssuedBy->text());
    FPerson->SetEmail(edDriverEmail->text());
    FPerson->SetPassportNumber(edDriverPassportNumber->text());
    // PESEL and NIP exclude each other: storing one empties the other. When the choice is hidden,
    // the PESEL field counts.
    if (!pPeselNIP->isHidden() && rbNIP->isChecked()) {
        FPerson->SetPESEL(QString());
        FPerson->SetNIP(Trim(edDriverNIP->text()));
    } else {
        FPerson->SetPESEL(edDriverPESEL->text());
        FPerson->SetNIP(QString());
    }
    FPerson->SetBankAccountNo(BankAccountNo());
    FPerson->SetIDCardNumber(edDriverIDCardNumber->text());
    FPerson->SetCitizenship(edDriverCitizenship->text());
    FPerson->SetBirthPlace(edBirthPlace->text());
    FPerson->SetDescription(memDriverDescription->toPlainText());

    // The whole part of the value is the day and the fraction is the time, so 45000.75 becomes
    // 45000. An unchecked picker stores an empty date.
    FPerson->SetDateOfBirth(
        dtDriverDateOfBirth->Checked() ? TDateTime(std::floor(dtDriverDateOfBirth->DateTime().Value())) : TDateTime());
    if (employment) {
        FPerson->SetHRSystemStartDate(GetDateTimePicker(dtHRSystemStartDate));
        FPerson->SetHRSystemEndDate(GetDateTimePicker(dtHRSystemEndDate));
        FPerson->SetSuspendedDateFrom(GetDateTimePicker(edSuspendedDateFrom));
        FPerson->SetSuspendedDateTo(GetDateTimePicker(edSuspendedDateTo));
    }
    // These types get first work conditions when no live action is left. Validate runs this
    // read-back too, so the test also keeps a later run from adding more once a live action is
    // there.
    if (personType == 2 || personType == 3 || personType == 10) {
        bool anyAction = false;
        for (const TDatabaseItem *action : *FPerson->PersonActionList())
            anyAction = anyAction || !action->Deleted();
        if (!anyAction)
            AddFirstWorkConditions();
    }

    // Attributes are numbered from 1 and the boxes from 0, so attribute 1 belongs to box 0. A
    // hidden box leaves the stored attribute as it was.
    if (PersonAttributes)
        for (int ix = 1; ix <= static_cast<int>(chbAttr.size()); ++ix)
            if (!chbAttr.at(ix - 1)->isHidden())
                PersonAttributes->SetAttribute(ix, chbAttr.at(ix - 1)->isChecked());
    WriteReductionRows();
    // Only these two types can turn into each other, and only while the box is offered.
    if ((personType == TPerson::ptResident || personType == TPerson::ptCardRefused) && !cboxNotSityPerson->isHidden())
        FPerson->SetPersonType(cboxNotSityPerson->isChecked() ? TPerson::ptCardRefused : TPerson::ptResident);

    // The copy has to come before the settings below, which are made on the target and would
    // otherwise be overwritten. The write parameters of FPerson are added to those the target has
    // after the copy.
    if (person != FPerson.get()) {
        person->Assign(FPerson.get());
        person->SetWriteParams(person->WriteParams() + FPerson->WriteParams());
    }
    // An existing company is kept; the owner's company is only the default for 0.
    if (person->Company_ID() == 0)
        person->SetCompany_ID(GetOwnerCompanyID());
    if (const TDatabaseItem *user = CurrentUser())
        person->SetCurrentUser_ID(user->Id());
    person->SetChangeDescription(person->Id() > 0 ? QStringLiteral("Zmiana") : QStringLiteral("Dodanie"));
    // Just ptUserPerson has a typed position; for the other types it is the name of the type,
    // taken after the possible switch above.
    if (person->GetPersonType() != TPerson::ptUserPerson)
        person->SetPositionName(TPerson::PersonType_Name(person->GetPersonType()));
    else if (edPosition)
        person->SetPositionName(edPosition->text());
    if (gbProfiles && !gbProfiles->isHidden()) {
        person->SetProfileDriverNo(edProfileNr->text());
        person->SetProfileCreatedDate(GetDateTimePicker(edProfileStart));
        person->SetProfileDeletedDate(GetDateTimePicker(edProfileEnd));
    }

    if (gbReductionDoc && !gbReductionDoc->isHidden()) {
        const QString number = Trim(edReductionDoc->text());
        const TDateTime validTo(std::floor(dtpReductionDoc->DateTime().Value()));
        // An emptied number marks the existing document as deleted. With neither a document nor a
        // number nothing happens, so an unused field creates no document.
        if (TPersonDocument *document = person->DocumentByDocumentActionType(CertificateDocumentType)) {
            if (number.isEmpty())
                document->SetDeleted(true);
            document->SetDocumentNumber(number);
            document->SetValidTo(validTo);
        } else if (!number.isEmpty()) {
            std::unique_ptr<TPersonDocument> added = Create<TPersonDocument>();
            added->SetOwner(person);
            added->SetdmMain(person->dmMain());
            added->SetPersonDocumentActionType_ID(CertificateDocumentType);
            if (TBasicParam *type = added->PersonDocumentActionType())
                type->SetId(CertificateDocumentType);
            added->SetDate(TDateTime(std::floor(Date().Value())));
            added->SetDocumentNumber(edReductionDoc->text());
            added->SetValidTo(validTo);
            // The list takes over the new document, so "added" must not be used after this line.
            person->PersonDocumentList()->Add(std::move(added));
        }
    }
}

// ---- validation ----

void TframePersonEditor::MarkControl(QWidget *aControl, const QString &aText)
{
    // Only shows the mark; a caller that wants to refuse the save has to set its own result to
    // false.
    fErrors.SetFrameMessage(aControl, aText);
    fErrors.SetFrameVisible(aControl, true);
}

// Reads the controls into FPerson as a trial, then runs the checks without stopping at the first
// failure, so that the user sees the marks together. It does not write the person: after true the
// caller has to read the controls back again, as SendMessageClick does, because the names and
// PESEL are put back here. The other fields stay in FPerson even when the result is false.
bool TframePersonEditor::Validate()
{
    if (!FPerson)
        return false;
    // Names are compared without case: "kowalski" against "Kowalski" is no change. Only a change
    // leads to the duplicate question, so confirming an unchanged person does not ask it.
    const bool namesChanged = edDriverFirstName->text().toUpper() != FPerson->FirstName().toUpper() ||
                              edDriverLastName->text().toUpper() != FPerson->LastName().toUpper() ||
                              edDriverPESEL->text() != FPerson->PESEL();
    AutoFillControls();
    {
        const QString firstName = FPerson->FirstName();
        const QString lastName = FPerson->LastName();
        const QString pesel = FPerson->PESEL();
        try {
            GetValuesFromInterface(FPerson.get());
            if (ReductionSheetVisible())
                BuildReductionRows();
            fReductionLoaded = true;
        } catch (const std::exception &) {
            // A cashier's number that is no number: marked below.
            fReductionLoaded = false;
        }
        // The old names and PESEL return so that a second confirmation still sees the change. With
        // the typed values left in place it would compare them with themselves and skip the
        // duplicate check after a refusal.
        FPerson->SetFirstName(firstName);
        FPerson->SetLastName(lastName);
        FPerson->SetPESEL(pesel);
    }
    // Each confirmation judges the fields afresh.
    fErrors.HideAllErrorFrames();

    bool result = true;
    const auto mark = [&](QWidget *aControl, const QString &aText) {
        MarkControl(aControl, aText);
        result = false;
    };
    // The helpers take the result by reference and only ever lower it, so an earlier refusal
    // survives a later check that passes.
    ValidateEmployment(result);
    if (Trim(edDriverFirstName->text()).isEmpty())
        mark(edDriverFirstName, QStringLiteral("Imię") + EmptyField);
    if (Trim(edDriverLastName->text()).isEmpty())
        mark(edDriverLastName, QStringLiteral("Nazwisko") + EmptyField);
    const QString email = Trim(edDriverEmail->text());
    if (!email.isEmpty() && !IsValidEmail(email))
        mark(edDriverEmail, QStringLiteral("Email|Błędnie wprowadzony Email.|0"));
    ValidatePeselOrNip(result);
    if (namesChanged)
        ValidateDuplicates(result);
    // An address already marked for its format keeps that message instead of getting this one.
    if (!email.isEmpty() && TPerson::CitizenUniqueEmail(email, FPerson->Id(), dmMain()) > 0 &&
        !fErrors.GetFrameVisible(edDriverEmail))
        mark(edDriverEmail, QStringLiteral("Adres e-mail|Pole musi być unikatowe.|0"));

    const int personType = FPerson->GetPersonType();
    // There is no single field to mark for this, so the sheet is brought up and a message shown.
    if ((personType == 13 || personType == 100) && !HasLiveAction(*FPerson)) {
        PageControl->setCurrentWidget(tsWorkHistory);
        UserMessages().ShowError(QStringLiteral("Brak zatrudnienia\r\nDodaj zatrudnienie"));
        result = false;
    }
    const QString profile = gbProfiles ? Trim(edProfileNr->text()) : QString();
    if (personType == 10 && !profile.isEmpty() &&
        !TPerson::ProfileUnique(profile, QString::number(FPerson->Id()), dmMain())) {
        mark(edProfileNr, QStringLiteral("Nr profilu|Pole musi być unikatowe.|0"));
        // The mark would be out of sight if another sheet were open.
        PageControl->setCurrentWidget(tabMain);
    }
    bool addresses = true;
    ValidateAddresses(addresses);
    if (!addresses) {
        result = false;
    } else if (editorParams && editorParams->Address()) {
        StoreAddressPage();
        const TPerson &p = *FPerson;
        // The values come from FPerson, where StoreAddressPage has just put the shown page. The
        // address tested is the one that the read-back keeps when cbAddress is unchecked.
        const QString address = fMainAddress ? p.Address() : p.MailAddress();
        const QString zipCode = fMainAddress ? p.ZipCode() : p.MailZipCode();
        const int placeId = fMainAddress ? p.Place_ID() : p.MailPlace_ID();
        // All three parts are needed: with street and postal code given but place 0 the save is
        // refused and only edDriverPlace is marked.
        const bool complete = !address.isEmpty() && !zipCode.isEmpty() && placeId > 0;
        result = result && complete;
        if (!complete) {
            // A refusal shows its reason: the marks go on the main address's page, shown.
            pcAddress->setCurrentIndex(0);
            if (address.isEmpty())
                mark(edDriverAddress, StreetDictionary()
                                          ? QStringLiteral("Adres|Wybierz ulicę ze słownika albo wpisz adres.|0")
                                          : QStringLiteral("Adres") + EmptyField);
            if (zipCode.isEmpty())
                mark(edDriverZipCode, QStringLiteral("Kod pocztowy") + EmptyField);
            if (placeId <= 0)
                mark(edDriverPlace, QStringLiteral("Miejscowość") + EmptyField);
        }
    }
    // The attachments come after the other checks, so the user is not asked about files for a save
    // that is already refused.
    if (result)
        result = ValidateAttachments();
    if (result && fIsCashier && edDriverIDNumber) {
        const std::optional<int> number = PositiveNumber(edDriverIDNumber->text());
        const bool changed = !number || FPerson->Id() == 0 || *number != FPerson->IDNumber();
        if (!number || (changed && FPerson->CheckDuppIDNumber(*number, 0) > 0)) {
            fErrors.SetFrameVisible(edDriverIDNumber, true);
            UserMessages().ShowWarning(QStringLiteral("Numer pracownika musi byc unikalny!"));
            result = false;
        }
    }
    if (!result)
        fErrors.SetFocusOnFirstError();
    return result;
}

void TframePersonEditor::ValidateEmployment(bool &aResult)
{
    // A missing or hidden group is not judged, in line with GetValuesFromInterface, which leaves
    // its fields alone.
    if (!gbPersonInfo || gbPersonInfo->isHidden())
        return;
    const TDriverTypeXDriverDocTypeMgr &config = *fDriverTypeXDriverDoc;
    const auto mark = [&](QWidget *aControl, const QString &aText) {
        MarkControl(aControl, aText);
        aResult = false;
    };
    // Either of the two flags is enough to let the company stay empty.
    if (!config.IsCompany_IDNotrequired() && !config.IsCompany_IDNotrequiredDriverManager() &&
        Trim(edDriverCompany->text()).isEmpty())
        mark(edDriverCompany, QStringLiteral("Firma") + EmptyField);
    if (config.IsCompanyGov_IDNotrequired() && Trim(edDriverCompanyGov->text()).isEmpty())
        mark(edDriverCompanyGov, QStringLiteral("Urząd") + EmptyField);
    if (!edDriverIDNumber->isHidden() && !PositiveNumber(edDriverIDNumber->text())) {
        fErrors.SetFrameVisible(edDriverIDNumber, true);
        aResult = false;
    }
    // The PESEL is demanded here only while the box is offered and not ticked. Otherwise the frame
    // is cleared, so this method has to run before ValidatePeselOrNip, whose mark it would erase.
    if (!cbNoPesel->isHidden() && !cbNoPesel->isChecked() && PESEL().isEmpty())
        mark(edDriverPESEL, QStringLiteral("PESEL|Brak numeru PESEL.|0"));
    else
        fErrors.SetFrameVisible(edDriverPESEL, false);
    if (!edDriverIDNumberHRSystem->isHidden()) {
        const QString number = Trim(edDriverIDNumberHRSystem->text());
        // The trimmed text goes back into the field, so the next read-back stores it without the
        // spaces.
        edDriverIDNumberHRSystem->setText(number);
        if (number.isEmpty()) {
            mark(edDriverIDNumberHRSystem, lbDriverIDNumberHRSystem->text() + EmptyField);
        } else if (number != FPerson->IDNumberHRSystem() && FPerson->CheckDuppIDNumberHRSystem(number, 0) > 0 &&
                   !UserMessages().ShowQuestion(QStringLiteral("Numer w systemie HR się powtarza! Czy kontynuować?"))) {
            mark(edDriverIDNumberHRSystem, lbDriverIDNumberHRSystem->text() + NotUnique);
        }
    }
}

void TframePersonEditor::ValidatePeselOrNip(bool &aResult)
{
    const auto mark = [&](QWidget *aControl, const QString &aText) {
        MarkControl(aControl, aText);
        aResult = false;
    };
    const bool peselRequired = editorParams && editorParams->Pesel();
    const QString pesel = PESEL();
    // With NIP chosen the requirement for a PESEL passes to the NIP, and the PESEL is not examined
    // at all. A NIP that is not required may be empty, but one that is given must be valid.
    if (!pPeselNIP->isHidden() && rbNIP->isChecked()) {
        const QString nip = Trim(edDriverNIP->text());
        if (peselRequired && nip.isEmpty())
            mark(edDriverNIP, QStringLiteral("NIP") + EmptyField);
        else if (!nip.isEmpty() && !IsValidNIP(nip, true))
            mark(edDriverNIP, QStringLiteral("NIP|Błednie wprowadzony NIP.|0"));
        return;
    }
    // For this type either value will do, so both fields are marked when both are missing. With a
    // date alone the check goes on to the general rule below.
    if (FPerson->GetPersonType() == 10 && pesel.isEmpty() && !dtDriverDateOfBirth->Checked()) {
        mark(edDriverPESEL, QStringLiteral("PESEL|PESEL lub data urodzenia muszą być podane.|0"));
        mark(dtDriverDateOfBirth, QStringLiteral("Data drodzenia|Data lub PESEL muszą być podane.|0"));
        return;
    }
    if (peselRequired && pesel.isEmpty()) {
        mark(edDriverPESEL, QStringLiteral("PESEL") + EmptyField);
        return;
    }
    if (pesel.isEmpty())
        return;
    // The empty date has the number checked by itself; whether it fits the entered date is a
    // separate question below.
    if (!IsValidPESEL(pesel, TDateTime())) {
        mark(edDriverPESEL, QStringLiteral("PESEL|Błednie wprowadzony PESEL.|0"));
        return;
    }
    TDateTime coded;
    // A mismatch does not refuse the save. On yes the date is corrected in the control only and
    // reaches the person with the next read-back; on no the typed date stays.
    if (dtDriverDateOfBirth->Checked() && PESELToBirthDate(pesel, coded) &&
        !IsValidPESEL(pesel, TDateTime(std::floor(dtDriverDateOfBirth->DateTime().Value()))) &&
        UserMessages().ShowQuestion(QStringLiteral("Data urodzenia nie zgadza się z PESEL. Czy poprawić datę?")))
        dtDriverDateOfBirth->SetDateTime(coded);
}

void TframePersonEditor::ValidateDuplicates(bool &aResult)
{
    const QString firstName = edDriverFirstName->text();
    const QString lastName = edDriverLastName->text();
    const QString pesel = edDriverPESEL->text();
    int answer = 0;
    if (FPerson->GetPersonType() != 12) {
        // The sign of the answer carries the case: above 0 means the same names and PESEL, below 0
        // the same PESEL alone, and 0 no match.
        answer = FPerson->DriverUnique(firstName, lastName, pesel, FPerson->GetPersonType());
    } else if (!dynamic_cast<const TCustomCompany *>(FPerson->Owner())) {
        answer = 1;
    }
    // A manager of a company is checked against that company's managers, which its editor holds.
    if (answer > 0) {
        // The user may accept the duplicate, in which case the result is left alone; a no marks
        // the three fields that were compared.
        if (!UserMessages().ShowQuestion(QStringLiteral(
                "Osoba o takim imieniu, nazwisku i numerze PESEL już istnieje. Czy chcesz zapisać zmiany ?"))) {
            MarkControl(edDriverFirstName, QStringLiteral("Imię") + NotUnique);
            MarkControl(edDriverLastName, QStringLiteral("Nazwisko") + NotUnique);
            MarkControl(edDriverPESEL, QStringLiteral("PESEL") + NotUnique);
            aResult = false;
        }
    } else if (answer < 0 && !Trim(pesel).isEmpty()) {
        if (!UserMessages().ShowQuestion(
                QStringLiteral("Osoba o takim numerze PESEL już istnieje. Czy chcesz zapisać zmiany ?"))) {
            MarkControl(edDriverPESEL, QStringLiteral("PESEL") + NotUnique);
            aResult = false;
        }
    }
}

bool TframePersonEditor::ValidateAttachments()
{
    // Built after the read-back, so the snapshot holds the person's current documents. Files
    // dropped during the question leave the documents themselves, not just the snapshot.
    TPersonUploads uploads(*FPerson);
    return FileAttachmentsAllowSave(uploads);
}

// ---- PESEL ----

void TframePersonEditor::ConnectPeselHandlers()
{
    for (QLineEdit *edit : {edDriverPESEL, edDriverNIP}) {
        connect(edit, &QLineEdit::textChanged, this, &TframePersonEditor::edDriverPESELChange);
        new TFocusOut(edit, [this] { edDriverPESELExit(); });
    }
    // The clicked signal comes from the user and not from setChecked, so code that changes the box
    // has to call ApplyMissingPesel itself.
    connect(cbNoPesel, &QCheckBox::clicked, this, &TframePersonEditor::ApplyMissingPesel);
}

void TframePersonEditor::AutoFillControls()
{
    // A date that is already set is not touched here; the PESEL only fills a gap. One beginning
    // with 850312 gives 12 March 1985.
    if (PESEL().isEmpty() || dtDriverDateOfBirth->Checked())
        return;
    TDateTime date;
    if (PESELToBirthDate(PESEL(), date)) {
        dtDriverDateOfBirth->SetDateTime(date);
        dtDriverDateOfBirth->SetChecked(true);
    } else {
        dtDriverDateOfBirth->SetChecked(false);
    }
}

void TframePersonEditor::edDriverPESELChange()
{
    // Typing a PESEL contradicts the box, so the box is cleared first and the fields are then
    // opened by the call below.
    if (!cbNoPesel->isHidden() && !PESEL().isEmpty())
        cbNoPesel->setChecked(false);
    ApplyMissingPesel();
}

void TframePersonEditor::edDriverPESELExit()
{
    TDateTime date;
    // Unlike AutoFillControls, leaving the field with a valid PESEL replaces a date that is
    // already set. An incomplete or wrong number leaves the date alone.
    if (!PESEL().isEmpty() && IsValidPESEL(PESEL(), TDateTime()) && PESELToBirthDate(PESEL(), date)) {
        dtDriverDateOfBirth->SetChecked(true);
        dtDriverDateOfBirth->SetDateTime(date);
    }
    AddMessage();
}

// Instructors, lecturers and trainees may be entered without a PESEL when the box says so; until
// either is given the rest of their data waits.
void TframePersonEditor::SetUpMissingPesel(int aPersonType)
{
    const bool possible = aPersonType == 2 || aPersonType == 3 || aPersonType == 10;
    SetBold(lbDriverPESEL, possible);
    SetBold(cbNoPesel, possible);
    // The visibility must be settled before ApplyMissingPesel runs, because that method does
    // nothing while the box is hidden.
    cbNoPesel->setVisible(possible);
    cbNoPesel->setEnabled(possible && NotReadOnly());
    // The box starts ticked only for a stored person without a PESEL. A new one starts unticked,
    // so the dependent fields wait for a number or a tick.
    cbNoPesel->setChecked(possible && FPerson->Id() > 0 && Trim(FPerson->PESEL()).isEmpty());
    ApplyMissingPesel();
}

void TframePersonEditor::ApplyMissingPesel()
{
    // In a read-only frame, or for a type without the box, the enabled states are left as they
    // were set elsewhere.
    if (ReadOnly() || cbNoPesel->isHidden())
        return;
    const bool missing = cbNoPesel->isChecked();
    lbDriverPESEL->setEnabled(!missing);
    edDriverPESEL->setEnabled(!missing);
    const bool given = !PESEL().isEmpty() || missing;
    // Groups that were not made are passed over, and only direct children with an object name are
    // switched. An entry such as "edProfileNr=0" in slEnabled keeps that field off even when the
    // PESEL is given.
    for (QWidget *group : {static_cast<QWidget *>(gbPersonInfo), static_cast<QWidget *>(gbProfiles),
                           static_cast<QWidget *>(gbPersonData), pSuspended})
        for (QObject *child : group ? group->children() : QObjectList())
            if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->objectName().isEmpty())
                widget->setEnabled(given && !slEnabled.contains(widget->objectName() + QStringLiteral("=0")));
    edDriverPlace->setReadOnly(ReadOnly());
    if (!gbPersonInfo)
        return;
    edDriverCompany->setReadOnly(true);
    edDriverCompanyGov->setReadOnly(true);
}

// ---- the message to a resident ----

void TframePersonEditor::SendMessageClick()
{
    if (!FPerson)
        return;
    // The order of email, phone and mobile must match fStoredContact, which is compared as a whole
    // and read by position below.
    const QStringList typed{edDriverEmail->text(), edDriverPhone->text(), edDriverMobilePhone->text()};
    if (typed == fStoredContact) {
        SendMessageToResident(*FPerson);
        return;
    }
    // A no ends the matter: neither the changes are saved nor the message sent.
    if (!UserMessages().ShowQuestion(QStringLiteral(
            "Są zmiany w danych kontaktowych mieszkańca (email, telefon, tel. komórkowy). Czy zapisać?")))
        return;
    if (!Validate()) {
        // Not saved: the message goes to the contact data the server holds.
        std::unique_ptr<TDatabaseItem> copy = FPerson->Clone();
        // Validate has already read the typed contact data into FPerson. The copy is therefore
        // given the stored values, while the editor's person keeps what the user typed.
        auto &stored = static_cast<TPerson &>(*copy);
        stored.SetEmail(fStoredContact.value(0));
        stored.SetPhone(fStoredContact.value(1));
        stored.SetMobilePhone(fStoredContact.value(2));
        SendMessageToResident(stored);
        return;
    }
    // Validate put the old names and PESEL back, so the controls are read once more before the
    // write.
    GetValuesFromInterface(FPerson.get());
    // After a failed write no message goes out, and fStoredContact stays as it was, so the next
    // click asks again.
    if (!FPerson->WriteToDatabase())
        return;
    fStoredContact = typed;
    SendMessageToResident(*FPerson);
}
