#include "residents/widgets/editor/DBClassesPersonHelper.h"

#include "cards/model/EmCardXPassanger.h"
#include "cards/model/EmCardXPassangerCode.h"
#include "core/app/Globals.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/LPCVQAddressParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/DBTransActions.h"
#include "core/objects/DatabaseItemList.h"
#include "core/objects/MetaClass.h"
#include "core/util/UserMessages.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/datetime/DateTime.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/CitizenSendInfoFrame.h"
#include "residents/widgets/editor/PersonEditorWindow.h"
#include "territory/model/TerritorialDivision.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/HistoryView.h"

#include <QPushButton>

namespace {

// The first card assignment under the card office's rules (parameter set 306), read for each dialog.
void AddFirstCardAssignmentByRules(TPerson &aPerson)
{
    TLPCCityCardValidDateParameters parameters;
    LoadLPCParameters(parameters);
    AddFirstCardAssignment(aPerson, parameters.GetNormalCardValidTo(), parameters.AutoBarCode() == 1);
}

// The office company of the global company list (its third entry), when there is one.
TDatabaseItem *OfficeCompany()
{
    TDatabaseItemList *companies = CompanyList();
    return companies && companies->Count() > 2 ? companies->Items(2) : nullptr;
}

TDatabaseItem *LastPlace()
{
    TDatabaseItemList *places = PlaceList();
    return places && places->Count() > 0 ? places->First() : nullptr;
}

// The place of the person's main address: the residence address when the installation keeps that
// one as the main address, else the registered one.
TPlace *MainPlace(const TPerson &aPerson)
{
    return IsSetAdresZamieszkania() ? aPerson.MailPlace() : aPerson.Place();
}

int MainPlaceId(const TPerson &aPerson)
{
    return IsSetAdresZamieszkania() ? aPerson.MailPlace_ID() : aPerson.Place_ID();
}

// A copy of aEntry stays in aList (unless the list holds an item of its id already), so that
// aEntry itself can take other values.
void KeepCopy(TDatabaseItemList &aList, const TDatabaseItem &aEntry)
{
    for (int i = 0; i < aList.Count(); ++i)
        if (aList.Items(i) != &aEntry && aList.Items(i)->Id() == aEntry.Id())
            return;
    aList.Add(aEntry.Clone());
}

// The office company and the place of a confirmed person become the next new person's.
void RememberDefaults(const TPerson &aPerson, bool aOfficeCompanyAlways)
{
    if (TDatabaseItem *office = OfficeCompany();
        office && (aOfficeCompanyAlways || aPerson.CompanyGov_ID() > 0) && aPerson.CompanyGov_ID() != office->Id()) {
        KeepCopy(*CompanyList(), *office);
        (void)office->ReadFromDatabase(aPerson.CompanyGov_ID());
    }
    // A place object the editor never read (its id is not the person's) is no place to remember.
    if (TDatabaseItem *place = LastPlace();
        place && place->Id() != MainPlaceId(aPerson) && MainPlace(aPerson)->Id() == MainPlaceId(aPerson)) {
        KeepCopy(*PlaceList(), *place);
        place->Assign(MainPlace(aPerson));
    }
}

// A new person's defaults: the office company and the place used last.
void PutDefaults(TPerson &aPerson)
{
    if (const TDatabaseItem *office = OfficeCompany(); office && office->Id() > 0)
        aPerson.SetCompanyGov_ID(office->Id());
    if (const TDatabaseItem *place = LastPlace(); place && place->Id() != 0) {
        if (IsSetAdresZamieszkania()) {
            aPerson.SetMailPlace_ID(place->Id());
            aPerson.MailPlace()->Assign(place);
        } else {
            aPerson.Place()->Assign(place);
            aPerson.SetPlace_ID(place->Id());
        }
    }
}

} // namespace

void AddFirstCardAssignment(TPerson &aPerson, const TDateTime &aValidTo, bool aAutoBarCode)
{
    std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
    assignment->SetOwner(&aPerson);
    assignment->SetCreated(Now());
    assignment->SetBarCode(QString());
    assignment->SetPrintDesc(QString());
    assignment->SetDriver_ID(aPerson.Id());
    if (aAutoBarCode)
        SetAutoBarCode(*assignment);
    assignment->SetValidToDate(aValidTo);
    aPerson.EmCardPassangerList()->Add(std::move(assignment));
}

bool PersonUserEdit(TDBActions *actions, TPerson &person, int ATop, const TVariantArray &AParams, int ALeft)
{
    if (person.IsDeleted() &&
        !AskYesNo(QStringLiteral("Edycja spowoduje przywrócenie skasowanej osoby. Czy chcesz kontynuować?")))
        return false;
    person.SetIsDeleted(false);
    // Only the types that keep card assignments get one: for the others it would never be read
    // back, and each edit would store another.
    if (person.EmCardPassangerList()->Count() == 0 && TPerson::KeepsCardAssignments(person.GetPersonType()))
        AddFirstCardAssignmentByRules(person);
    const bool confirmed =
        ShowPersonEditorWindow(actions, person, ATop, TDBTransActions::GetSaveToDatabaseFromVP(AParams), false,
                               QStringLiteral("Edycja..."), AParams, ALeft);
    if (confirmed)
        RememberDefaults(person, false);
    return confirmed;
}

bool PersonUserInsert(TDBActions *actions, TPerson &person, int ATop, const TVariantArray &AParams, int ALeft)
{
    const int company = person.Company_ID();
    int type = person.GetPersonType();
    if (type == TPerson::ptApplicant || type == TPerson::ptCardRefused || type == TPerson::ptDataErased)
        type = TPerson::ptResident;
    const TWriteParams writeParams = person.WriteParams();
    person.Clear();
    person.SetWriteParams(writeParams);
    person.SetCompany_ID(company);
    person.SetPersonType(type);
    PutDefaults(person);
    if (TPerson::KeepsCardAssignments(type))
        AddFirstCardAssignmentByRules(person);
    const bool confirmed =
        ShowPersonEditorWindow(actions, person, ATop, TDBTransActions::GetSaveToDatabaseFromVP(AParams), false,
                               QStringLiteral("Dodanie..."), AParams, ALeft);
    if (confirmed)
        RememberDefaults(person, true);
    return confirmed;
}

void PersonUserShowProperty(TDBActions *actions, TPerson &person, int ATop, const TVariantArray &AParams, int ALeft)
{
    (void)ShowPersonEditorWindow(actions, person, ATop, false, true, QStringLiteral("Właściwości..."), AParams, ALeft);
}

void PersonUserShowApplicant(TDBActions *actions, std::unique_ptr<TPerson> person, int ATop,
                             const TVariantArray &AParams, int ALeft)
{
    if (person)
        (void)ShowPersonEditorWindow(actions, *person, ATop, false, true, QStringLiteral("Wnioskodawca"), AParams,
                                     ALeft);
}

void PersonUserShowHistory(TPerson &person, const TVariantArray &AParams)
{
    (void)ShowHistory(person, person.FirstName() + QLatin1Char(' ') + person.LastName(), AParams);
}

bool ShowSendMessageToCitizen(TPerson &person, bool aShowModalOldStyle)
{
    TfrmBaseEditor window;
    TframeCitizenSendInfo *frame = NewCitizenSendInfoFrame();
    window.UseBrowser = true;
    window.SetCEFWindowParentForMessages(1, frame->CEFWindowParentFrame);
    window.OnFirstPageLoad = [frame]() { frame->OnFirstPageLoad(); };
    window.SetFrame(frame);
    frame->SetdmMain(person.dmMain());
    // The window sends, it does not edit: writing the person here would store the one the desk
    // page knows only by its id over the resident.
    window.SaveToDatabase = false;
    CentreOnScreen(window);
    window.SetCaption(QStringLiteral("Wysyłanie wiadomości"));
    window.SetTitle(QStringLiteral("Wysyłanie wiadomości do mieszkańca"));
    window.Initialize(&person, false, TVariantArray(), nullptr);
    if (auto *send = window.findChild<QPushButton *>(QStringLiteral("bitbtnSave")))
        send->setText(QStringLiteral("Wyślij"));
    window.ShowModalOldStyle = aShowModalOldStyle;
    (void)window.ShowModal();
    return true;
}
