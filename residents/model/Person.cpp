/*
 * Holds a person's record: plain values in property arrays, places, road point and group in item
 * slots, and documents, actions, cards, group memberships, reductions and duplicates in object
 * lists. Reading and writing go through the actions object, a TDBPerson, while several lookups and
 * the deletes call TDBPerson's functions directly. The saved counts are plain members beside the
 * arrays, so Clear, AssignBase and the JSON writer each handle them separately. Restore turns this
 * object into an earlier version under the current record's id, but writes nothing: the caller has
 * to write the person afterwards.
 */
#include "core/util/JSONObjectWriter.h"
#include "residents/model/Person.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DatabaseItemList.h"
#include "core/objects/ItemTraits.h"
#include "core/util/VQDateUtils.h"
#include "residents/model/DBClassesPerson.h"
#include "residents/model/PersonAction.h"
#include "residents/model/PersonDocument.h"
#include "residents/model/PersonDocumentReportTemplates.h"
#include "residents/model/PersonGroup.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonReduction.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"

IMPLEMENT_PERSISTENT_CLASS(TPerson, TDatabaseItem, "Person")
IMPLEMENT_PERSISTENT_CLASS(TPersonDuplicate, TDatabaseItem, "Person")

namespace {

struct TPersonTypeNames
{
    int Code;
    const char *Singular;
    const char *Plural; // nullptr: "Nieznany"
};

// Codes must stay unique, because the lookup stops at the first match; apart from that the order
// has no effect. The names are decoded with fromUtf8, so the literals have to be UTF-8 for the
// Polish letters to come out right.
constexpr TPersonTypeNames PersonTypeNames[] = {
    {1, "Kierowca", "Kierowcy"},
    {100, "Kierowca", "Kierowcy"},
    {2, "Instruktor", "Instruktorzy"},
    {3, "Wykładowca", "Wykładowcy"},
    {4, "Egzaminator", "Egzaminatorzy"},
    {5, "Diagnosta", "Diagności"},
    {6, "Kasjer", "Kasjerzy"},
    {10, "Kursant", "Kursanci"},
    {11, "Osoba niepełnosprawna", "Osoby niepełnosprawne"},
    {12, "Zarząd/Właściciel", "Zarządcy/Właściciele"},
    {13, "Zarządzający transportem", "Zarządzający transportem"},
    {20, "Kontroler", "Kontrolerzy"},
    {50, "Użytkownik", "Użytkownicy"},
    {60, "Mieszkaniec", nullptr},
    {61, "Pasażer", "Pasażerowie"},
    {62, "Wnioskodawca", nullptr},
    {63, "Odmowa wydania karty", nullptr},
    {64, "Usunięto dane osobowe", nullptr},
    {99, "Kierowca oś. rehablilitacji", "Kierowcy oś. rehablilitacji"},
};

// Answers a pointer into the constant table, valid for the whole run, or nullptr for a code not
// listed, such as 0 or 7. Both name functions turn that nullptr into "Nieznany".
const TPersonTypeNames *FindPersonType(int aCode)
{
    for (const TPersonTypeNames &names : PersonTypeNames)
        if (names.Code == aCode)
            return &names;
    return nullptr;
}

QString Unknown()
{
    return QStringLiteral("Nieznany");
}

// Removes, from the last item to the first, the items marked deleted.
void DropDeleted(TDatabaseItemList *aList)
{
    // Going backwards keeps the indexes still to be visited valid. With items 1 and 2 of three
    // marked, item 2 goes, then item 1, then item 0 is tested; going forwards, removing item 1
    // would move the other marked item into its place and the loop would step over it.
    for (int i = aList->Count() - 1; i >= 0; --i)
        if (aList->Items(i)->Deleted())
            aList->Delete(i);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// construction

std::unique_ptr<TPerson> TPerson::CreateWithType(int aPersonType)
{
    // The type travels as the single creation parameter and is set in AfterCreate, so
    // CreateWithType(61) gives an unchanged person of type 61.
    return Create<TPerson>(TVariantArray{Variant(aPersonType)});
}

void TPerson::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    FAutoGenerate_IDNumber = false;
    if (aArgs.Kind == TCreateKind::Owner) {
        Clear();
        SetOwner(aArgs.Owner);
    }
    // Created with a person type as its one parameter.
    if (aArgs.Kind == TCreateKind::Params && !aArgs.Params.empty()) {
        SetPersonType(aArgs.Params.front().AsInteger());
        // Giving the type is part of creation, not an edit; with the flag left set, AnyChanged
        // would answer true for a person nobody has touched.
        SetChanged(false);
    }
}

void TPerson::InitPropertyArrays()
{
    SetPersonPropertyArrays();
}

// Each index an accessor uses has to lie below the length set here, so a new property needs its
// index counted in the matching total. Clear looks at the integer array's length to tell whether
// this has already run.
void TPerson::SetPersonPropertyArrays()
{
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

// The class given for each slot and list is what the static_casts elsewhere rely on, in Place()
// and RoadPoint() as in the loops over documents and actions. Changing a class here means changing
// those casts too, since a static_cast does not check at run time. The group's slot is made by
// CreatePersonItemProperties.
void TPerson::CreateProperties()
{
    CreateDatabaseItemProperty(TPlace::StaticClass(), itemPlace);
    CreateDatabaseItemProperty(TPlace::StaticClass(), itemMailPlace);
    CreateObjectList(TPersonDocument::StaticClass(), listPersonDocumentList);
    CreateObjectList(TPersonAction::StaticClass(), listPersonActionList);
    CreateObjectList(TPersonDuplicate::StaticClass(), listDuplicateList);
    CreateObjectList(TEmCardXPassanger::StaticClass(), listEmCardPassangerList);
    CreateObjectList(TPersonGroupXDriver::StaticClass(), listPersonGroupXDriverList);
    CreateObjectList(TPersonReduction::StaticClass(), listPersonReductionList);
    CreateDatabaseItemProperty(TRoadPoint::StaticClass(), itemRoadPoint);
    CreatePersonItemProperties();
}

void TPerson::CreatePersonItemProperties()
{
    CreateDatabaseItemProperty(TPersonGroup::StaticClass(), itemPersonGroup);
}

void TPerson::CreateDBActions()
{
    CreatePersonDBActions();
}

void TPerson::CreatePersonDBActions()
{
    SetDBActions(std::make_unique<TDBPerson>(this));
}

// ---------------------------------------------------------------------------------------------
// items

TPlace *TPerson::Place() const
{
    return static_cast<TPlace *>(GetDatabaseItemProperty(itemPlace));
}

TPersonGroup *TPerson::PersonGroup() const
{
    return static_cast<TPersonGroup *>(GetDatabaseItemProperty(itemPersonGroup));
}

TPlace *TPerson::MailPlace() const
{
    return static_cast<TPlace *>(GetDatabaseItemProperty(itemMailPlace));
}

TRoadPoint *TPerson::RoadPoint() const
{
    return static_cast<TRoadPoint *>(GetDatabaseItemProperty(itemRoadPoint));
}

// ---------------------------------------------------------------------------------------------
// type names

QString TPerson::PersonType_Name(int aCode)
{
    const TPersonTypeNames *names = FindPersonType(aCode);
    return names ? QString::fromUtf8(names->Singular) : Unknown();
}

QString TPerson::PersonTypes_Name(int aCode)
{
    const TPersonTypeNames *names = FindPersonType(aCode);
    // Two cases end in "Nieznany": a code not in the table and a listed code without a plural.
    // Code 60 is "Mieszkaniec" in PersonType_Name but "Nieznany" here.
    return names && names->Plural ? QString::fromUtf8(names->Plural) : Unknown();
}

QString TPerson::DisplayTypeName(const Variant &AType)
{
    return PersonType_Name(AType.AsInteger());
}

QString TPerson::DisplayTypeName()
{
    // The overload without a parameter gives the plural, the one taking a code the singular: for
    // type 61 they answer "Pasażerowie" and "Pasażer".
    return PersonTypes_Name(GetPersonType());
}

bool TPerson::IsType(const TVariantArray &AParams)
{
    // The comparison is made on the low eight bits of both values. The codes of the name table, at
    // most 100, pass through that unchanged. An empty parameter array answers false.
    return !AParams.empty() && static_cast<quint8>(GetPersonType()) == static_cast<quint8>(AParams.front().AsInteger());
}

// ---------------------------------------------------------------------------------------------
// the record

void TPerson::Clear()
{
    // The person's own construction runs Clear before its arrays exist.
    const int personType = GetPropertyArrayLength(diptInteger) > intPersonType ? GetPersonType() : 0;
    // The type is taken before the base Clear and put back after it, so a cleared person of type
    // 61 is still of type 61 and counts as unchanged. The second length test guards the setter in
    // the same way as the first guards the getter.
    TDatabaseItem::Clear();
    if (GetPropertyArrayLength(diptInteger) > intPersonType) {
        SetPersonType(personType);
        SetChanged(false);
    }
    // The base class does not know these members; left alone, they would still describe the record
    // held before.
    fSavedDocumentsCount = 0;
    fSavedDriverActionCount = 0;
    fSavedPersonGroupXDriverCount = 0;
    fSavedFarePriceReductionCount = 0;
    fSavedEmCardXPassangerCount = 0;
    fSavedDataShareCount = 0;
}

// The base copies what it knows of, and the counts follow only when the source is a TPerson too.
// For another class, or a null source, the dynamic_cast gives nullptr and this object's counts
// stay as they were.
void TPerson::AssignBase(const TBasicPersistent *Source)
{
    TDatabaseItem::AssignBase(Source);
    if (const auto *source = dynamic_cast<const TPerson *>(Source)) {
        fSavedDocumentsCount = source->fSavedDocumentsCount;
        fSavedDriverActionCount = source->fSavedDriverActionCount;
        fSavedPersonGroupXDriverCount = source->fSavedPersonGroupXDriverCount;
        fSavedFarePriceReductionCount = source->fSavedFarePriceReductionCount;
        fSavedEmCardXPassangerCount = source->fSavedEmCardXPassangerCount;
        fSavedDataShareCount = source->fSavedDataShareCount;
    }
}

std::unique_ptr<TDatabaseItem> TPerson::Clone() const
{
    std::unique_ptr<TDatabaseItem> copy = TDatabaseItem::Clone();
    auto *person = static_cast<TPerson *>(copy.get());
    // The flag the base Clone gave the copy is remembered here and put back after the setters, so
    // that copying the type and the count does not decide whether the copy looks edited.
    const bool changed = person->Changed();
    person->SetPersonType(GetPersonType());
    person->SetSavedDocumentsCount(fSavedDocumentsCount);
    person->SetChanged(changed);
    return copy;
}

QString TPerson::RequeryParam() const
{
    // The person type as decimal text, for example "60".
    return QString::number(GetPersonType());
}

// The base fields are written first, then the members by their own names, capitals included:
// "FAutoGenerate_IDNumber" but "fSavedDocumentsCount". A changed key changes the JSON for whoever
// reads it.
void TPerson::WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const
{
    TDatabaseItem::WriteJsonFields(aJson, aPrepare);
    aJson.Bool("FAutoGenerate_IDNumber", FAutoGenerate_IDNumber);
    aJson.Integer("fSavedDocumentsCount", fSavedDocumentsCount);
    aJson.Integer("fSavedDriverActionCount", fSavedDriverActionCount);
    aJson.Integer("fSavedPersonGroupXDriverCount", fSavedPersonGroupXDriverCount);
    aJson.Integer("fSavedFarePriceReductionCount", fSavedFarePriceReductionCount);
    aJson.Integer("fSavedEmCardXPassangerCount", fSavedEmCardXPassangerCount);
    aJson.Integer("fSavedDataShareCount", fSavedDataShareCount);
}

// Stops at the first change found, starting with the cheapest test, the person's own flag. Actions
// are judged by their own flag, while documents and group memberships are asked through their
// AnyChanged. The answer is drawn from the person and these three lists.
bool TPerson::AnyChanged() const
{
    if (Changed())
        return true;
    const TDatabaseItemList *actions = PersonActionList();
    for (int i = actions->Count() - 1; i >= 0; --i)
        if (actions->Items(i)->Changed())
            return true;
    const TDatabaseItemList *documents = PersonDocumentList();
    for (int i = documents->Count() - 1; i >= 0; --i)
        if (static_cast<const TPersonDocument *>(documents->Items(i))->AnyChanged())
            return true;
    const TDatabaseItemList *groups = PersonGroupXDriverList();
    for (int i = groups->Count() - 1; i >= 0; --i)
        if (static_cast<const TPersonGroupXDriver *>(groups->Items(i))->AnyChanged())
            return true;
    return false;
}

// Takes the marked items out of memory without any database call. Pointers to those items must not
// be used afterwards.
void TPerson::ClearDeleted()
{
    DropDeleted(PersonActionList());
    DropDeleted(PersonDocumentList());
    DropDeleted(PersonGroupXDriverList());
    DropDeleted(EmCardPassangerList());
}

// Answers true when the period is free. At the first action whose period overlaps the given one it
// answers false and hands that action out through APersonAction, which is null in the other case.
// The pointer leads into the person's own list, so the caller must not delete it.
bool TPerson::CheckPersonActionDateRange(int APersonAction_Id, TDateTime ADate, TDateTime AValidTo,
                                         TPersonAction *&APersonAction)
{
    APersonAction = nullptr;
    for (TDatabaseItem *item : *PersonActionList()) {
        auto *action = static_cast<TPersonAction *>(item);
        // An action being edited is already in the list under its id; without this test it would
        // collide with its own stored period.
        if (action->Id() == APersonAction_Id)
            continue;
        if (PeriodsOverlap(true, action->Date(), action->ValidTo(), ADate, AValidTo)) {
            APersonAction = action;
            return false;
        }
    }
    return true;
}

// Answers the first match in list order, or nullptr; the document stays in the person's list and
// is not a copy.
TPersonDocument *TPerson::DocumentByDocumentActionType(int aDocumentActionTypeId) const
{
    for (TDatabaseItem *item : *PersonDocumentList()) {
        auto *document = static_cast<TPersonDocument *>(item);
        const TBasicParam *type = document->PersonDocumentActionType();
        // The type may be known through the attached object or through the plain id, and either is
        // enough. The null test has to come first, as a document may have no type object.
        if ((type && type->Id() == aDocumentActionTypeId) ||
            document->PersonDocumentActionType_ID() == aDocumentActionTypeId)
            return document;
    }
    return nullptr;
}

int TPerson::CheckDuppIDNumberHRSystem(const QString &, int)
{
    return 0;
}

int TPerson::CheckDuppIDNumber(int, int)
{
    return 0;
}

// ---------------------------------------------------------------------------------------------
// persistence

bool TPerson::ReadFromDatabase(int Id)
{
    // The person passes itself as the object to be filled, and the result is whatever the actions
    // object reports. CreatePersonDBActions is where that object is chosen.
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TPerson::ReadBaseFromDatabase(int Id)
{
    return RequireDBActions().ReadBaseFromDatabase(this, Id);
}

bool TPerson::WriteToDatabase()
{
    const bool written = RequireDBActions().WriteToDatabase(this);
    // The flag is dropped only after a successful write, so a person whose write failed still
    // counts as changed and can be written again.
    if (written)
        SetChanged(false);
    return written;
}

bool TPerson::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    // This overload passes the result index and the Guid on and, unlike the one above, does not
    // itself reset the changed flag.
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

bool TPerson::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return TDBPerson::DeletePerson(Id, dmMain);
}

bool TPerson::DeleteFromDatabase(int Id, const QString &, TdmMain *dmMain)
{
    // The text parameter is not used: both overloads end in the same DeletePerson call, which
    // works by id and not on this object's contents.
    return TDBPerson::DeletePerson(Id, dmMain);
}

void TPerson::Filter(TFilterList *) {}

void TPerson::Filters(TFilterList *AFilter, TdmMain *dmMain)
{
    RequireDBActions().Filters(AFilter, dmMain);
}

void TPerson::Filters(TFilterList *AFilter, const TVariantArray &aParams, TdmMain *dmMain)
{
    RequireDBActions().Filters(AFilter, aParams, dmMain);
}

// ---------------------------------------------------------------------------------------------
// class lookups answered without the server

int TPerson::IdFromColGUID(const QString &, TdmMain *)
{
    return 0;
}

int TPerson::IdFromColGUIDAndCompanyCode(const QString &, const QString &, TdmMain *)
{
    return 0;
}

QString TPerson::ColGUIDFromId(int, TdmMain *)
{
    return {};
}

int TPerson::CompanyGovIdFromId(int, TdmMain *)
{
    return 0;
}

int TPerson::DriverTypeIDFromId(TdmMain *, int)
{
    return 0;
}

int TPerson::GetDriverTicketRegPrefSetID(TdmMain *, int)
{
    return 0;
}

bool TPerson::GetDeleted(TdmMain *, int)
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// TPersonDuplicate

void TPersonDuplicate::InitPropertyArrays()
{
    // Only the string array is sized here, with no integer for a person's id. That is why Restore
    // places duplicates with TPersonKey::None, which skips the write to property 0.
    SafeSetPropertyArrayLength(diptString, strCount);
}

// Registers the person, the classes of its sub-items, and the card and road point classes through
// their own functions. The traits at the end are filed under the text "TPerson", which has to
// match the class name.
void RegisterPersonClasses()
{
    RegisterClass(TPerson::StaticClass());
    RegisterClass(TPersonDuplicate::StaticClass());
    RegisterClass(TPersonDocument::StaticClass());
    RegisterClass(TPersonAction::StaticClass());
    RegisterClass(TPersonReduction::StaticClass());
    RegisterClass(TPersonGroupXDriver::StaticClass());
    RegisterClass(TPersonGroup::StaticClass());
    RegisterPersonDocumentReportTemplatesClasses();
    RegisterCardClasses();
    RegisterRoadPointClasses();
    // A resident marked deleted stays deleted; editing one keeps a version, and its versions are
    // the data module's person history. A resident that refuses its delete has said why itself.
    RegisterItemTraits(QStringLiteral("TPerson"), {.DeletedRowsRefuseDelete = true,
                                                   .VersionOnEdit = true,
                                                   .HistoryDataSet = QStringLiteral("cdsPersonHistory"),
                                                   .RefusedDeleteHidesMessage = true});
}

// --- the class operations, the delete guard, the version compare and restore ---

int TPerson::IDFromIDNumberAndNames(TdmMain *dmMain, int aPersonType, int aIDNumber, const QString &aFirstName,
                                    const QString &aLastName)
{
    return TDBPerson::IDFromIDNumberAndNames(dmMain, aPersonType, aIDNumber, aFirstName, aLastName);
}

int TPerson::IDFromIDNumberAndCompanyINumber(TdmMain *dmMain, int aPersonType, int aIDNumber, int aCompanyINumber)
{
    return TDBPerson::IDFromIDNumberAndCompanyINumber(dmMain, aPersonType, aIDNumber, aCompanyINumber);
}

int TPerson::IDFromIDNumberHRSystemAndCompanyINumber(TdmMain *dmMain, int aPersonType, const QString &aIDNumberHRSystem,
                                                     int aCompanyINumber)
{
    return TDBPerson::IDFromIDNumberHRSystemAndCompanyINumber(dmMain, aPersonType, aIDNumberHRSystem, aCompanyINumber);
}

QString TPerson::GetSimilarPersons(const QString &aPesel)
{
    return TDBPerson::GetSimilarPersons(aPesel);
}

int TPerson::CitizenUniqueEmail(const QString &AEmail, int AId, TdmMain *dmMain)
{
    return TDBPerson::CitizenUniqueEmail(AEmail, AId, dmMain);
}

bool TPerson::ProfileUnique(const QString &ProfileNo, const QString &fID, TdmMain *fdmMain)
{
    return TDBPerson::ProfileUnique(ProfileNo, fID, fdmMain);
}

bool TPerson::DeleteRodo(int aId, int aUserId, TdmMain *dmMain)
{
    return TDBPerson::DeleteRodo(aId, aUserId, dmMain);
}

int TPerson::DriverUnique(const QString &FirstName, const QString &LastName, const QString &PESEL, int PersonType)
{
    // DriverUnique is called on TDBPerson itself, so the general actions object has to be cast.
    // Another kind of actions gives nullptr, and the exception then reports it in place of an
    // answer that could be taken for a result.
    auto *actions = dynamic_cast<TDBPerson *>(&RequireDBActions());
    if (!actions)
        throw Exception(QStringLiteral("Osoba nie ma swojej obsługi bazy danych."));
    // The person's own Id goes along with the names, the PESEL and the type to be checked.
    return actions->DriverUnique(Id(), FirstName, LastName, PESEL, PersonType);
}

namespace {

// The messages of a refused delete, by the person type of the row.
QString DeleteRefusedText(int aPersonType)
{
    // The default branch serves the remaining types and also 0, which CanDeleteFromDatabase passes
    // when the row has no DriverType_ID field.
    switch (aPersonType) {
    case TPerson::ptApplicant:
        return QStringLiteral("Nie można usunąć wnioskodawcy, ponieważ istnieją przypisani do niego mieszkańcy!");
    case TPerson::ptCardRefused:
        return QStringLiteral("Nie można usunąć osoby, ponieważ istnieją powiązane dokumenty!");
    default:
        return QStringLiteral("Nie można usunąć mieszkańca, ponieważ istnieją przypisane karty!");
    }
}

// The action type of the person's photograph documents.
constexpr int PhotographActionType = 32;

// The Guid of the first attachment of the first photograph document; empty when there is none.
QString PhotographGuid(const TPerson &aPerson)
{
    for (TDatabaseItem *item : *aPerson.PersonDocumentList()) {
        const auto *document = static_cast<const TPersonDocument *>(item);
        // Documents of other types are passed over, but the first photograph document decides: if
        // it has no attachment the answer is empty, even when a later photograph document has one.
        if (document->PersonDocumentActionType_ID() != PhotographActionType)
            continue;
        const TFileAttachment *attachment = document->FileAttachmentCount() > 0 ? document->FileAttachment(0) : nullptr;
        return attachment ? attachment->Guid() : QString();
    }
    return {};
}

// Always joins three parts with two spaces, so "A", "B" and a place named "C" give "A B C", and a
// null place leaves "A B " with the space at its end.
QString AddressText(const QString &aAddress, const QString &aZipCode, const TPlace *aPlace)
{
    return aAddress + QLatin1Char(' ') + aZipCode + QLatin1Char(' ') + (aPlace ? aPlace->Name() : QString());
}

// Three parts in a fixed order, label, new value, old value: "Imię;A;B" means that B became A.
QString ChangeLine(const QString &aLabel, const QString &aNew, const QString &aOld)
{
    return aLabel + QLatin1Char(';') + aNew + QLatin1Char(';') + aOld;
}

// How a list's items name their person: integer 0, Int64 0 (card assignments), or not at all
// (duplicates).
enum class TPersonKey
{
    Integer,
    Int64,
    None
};

// The version's own items become new items of the person; the current record's are appended as
// copies marked deleted, so that the write removes them. The server's versions keep the person's
// own values, not always its sub-records: a list the version brings nothing of keeps the current
// record's items as they are, so that putting a version back never loses the cards, documents or
// entitlements it does not know.
void PlaceVersionItems(TDatabaseItemList &aOwn, const TDatabaseItemList &aCurrent, int aPersonId, TPersonKey aKey,
                       TDatabaseItem *aOwner)
{
    // Taken before the loops, because aOwn grows as the current items are appended and would no
    // longer tell whether the version brought anything. With 2 version items and 3 current ones
    // the list ends with 5, the last 3 marked deleted; with none and 3 it ends with 3, none
    // marked.
    const bool versionHasItems = !aOwn.IsEmpty();
    if (aKey != TPersonKey::None) {
        // Runs before the current record's copies join the list, so only the version's items get
        // id 0. Given id 0 later, the copies would no longer name the rows the write has to
        // remove.
        for (TDatabaseItem *item : aOwn) {
            item->SetId(0);
            if (aKey == TPersonKey::Int64)
                item->SetInt64Property(0, aPersonId);
            else
                item->SetIntegerProperty(0, aPersonId);
        }
    }
    for (TDatabaseItem *item : aCurrent) {
        // A copy is needed because aCurrent belongs to a temporary person that Restore destroys on
        // return; the owner is set to the restored person for the same reason.
        std::unique_ptr<TDatabaseItem> copy = item->Clone();
        copy->SetOwner(aOwner);
        if (versionHasItems)
            copy->SetDeleted(true);
        aOwn.Add(std::move(copy));
    }
}

} // namespace

// Answers true only when the check ran and counted no blockers. A source that is not a client
// dataset, or one without an ID field, is refused without a message; a failed check and a blocked
// delete each show one.
bool TPerson::CanDeleteFromDatabase(TObject *ASource)
{
    try {
        const auto *dataSet = dynamic_cast<const TClientDataSet *>(ASource);
        const TField *id = dataSet ? dataSet->FindField(QStringLiteral("ID")) : nullptr;
        if (!id)
            return false;
        // Created only to supply the data module for the check; no record is read into it.
        const std::unique_ptr<TPerson> temporary = Create<TPerson>();
        int blockers = 0;
        try {
            blockers = TDBPerson::CanDeletedPerson(id->AsInteger(), temporary->dmMain());
        } catch (const Exception &e) {
            // A check that could not be made is no permission: say why, and delete nothing.
            UserMessages().ShowError(e.Message());
            return false;
        }
        if (blockers == 0)
            return true;
        // The type only selects the wording of the message, so a missing field does not change the
        // refusal.
        const TField *type = dataSet->FindField(QStringLiteral("DriverType_ID"));
        UserMessages().ShowError(DeleteRefusedText(type ? type->AsInteger() : 0));
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

// This object supplies the new values and the stored record aID the old ones. A failed read gives
// an empty list; otherwise there are six lines in a fixed order, unchanged values included, so a
// caller has to compare the two parts to find the differences.
std::unique_ptr<TStringList> TPerson::Compare(int aID)
{
    auto lines = std::make_unique<TStringList>();
    const std::unique_ptr<TPerson> stored = Create<TPerson>();
    if (!stored->ReadFromDatabase(aID))
        return lines;
    lines->Add(ChangeLine(QStringLiteral("Imię"), FirstName(), stored->FirstName()));
    lines->Add(ChangeLine(QStringLiteral("Nazwisko"), LastName(), stored->LastName()));
    lines->Add(ChangeLine(QStringLiteral("Adres zameldowania"), AddressText(Address(), ZipCode(), Place()),
                          AddressText(stored->Address(), stored->ZipCode(), stored->Place())));
    lines->Add(ChangeLine(QStringLiteral("Adres zamieszkania"), AddressText(MailAddress(), MailZipCode(), MailPlace()),
                          AddressText(stored->MailAddress(), stored->MailZipCode(), stored->MailPlace())));
    // Photographs are compared by attachment Guid, not by content. Two persons without a
    // photograph both give an empty text and count as unchanged, and the line then carries a
    // single space in each part.
    const bool photographChanged = PhotographGuid(*this) != PhotographGuid(*stored);
    lines->Add(photographChanged
                   ? ChangeLine(QStringLiteral("Fotografia"), QStringLiteral("nowa"), QStringLiteral("stara"))
                   : ChangeLine(QStringLiteral("Fotografia"), QStringLiteral(" "), QStringLiteral(" ")));
    // The added space keeps both parts from being empty when there is no description.
    lines->Add(ChangeLine(QStringLiteral("Uwagi"), Description() + QLatin1Char(' '),
                          stored->Description() + QLatin1Char(' ')));
    return lines;
}

void TPerson::Restore(int aSourceID)
{
    // The version is read into this object first, because MasterId, which leads to the current
    // record, comes with it. When this read fails the method returns without an exception and
    // places no items.
    if (!ReadFromDatabase(aSourceID))
        return;
    const std::unique_ptr<TPerson> current = Create<TPerson>();
    // Without the current record there is no id to restore under and no list of items to remove,
    // so going on is refused. By then this object already holds the version's values and should
    // not be written.
    if (MasterId() <= 0 || !current->ReadFromDatabase(MasterId()))
        throw Exception(QStringLiteral("Nie można przywrócić wersji: nie udało się odczytać bieżącego rekordu osoby."));
    // From here on the object stands for the current record, so a write goes to that record and
    // not to the version. It has to come before the calls below, which pass Id() on as the person
    // of the version's items.
    SetId(current->Id());
    PlaceVersionItems(*EmCardPassangerList(), *current->EmCardPassangerList(), Id(), TPersonKey::Int64, this);
    PlaceVersionItems(*PersonActionList(), *current->PersonActionList(), Id(), TPersonKey::Integer, this);
    // The version's documents send their attachments again.
    for (TDatabaseItem *item : *PersonDocumentList())
        static_cast<TPersonDocument *>(item)->ClearReferenceAttachment();
    // Placed after the loop above, while the list still held the version's documents alone; the
    // current record's copies added here keep their attachment references.
    PlaceVersionItems(*PersonDocumentList(), *current->PersonDocumentList(), Id(), TPersonKey::Integer, this);
    PlaceVersionItems(*PersonGroupXDriverList(), *current->PersonGroupXDriverList(), Id(), TPersonKey::Integer, this);
    PlaceVersionItems(*PersonReductionList(), *current->PersonReductionList(), Id(), TPersonKey::Integer, this);
    PlaceVersionItems(*DuplicateList(), *current->DuplicateList(), Id(), TPersonKey::None, this);
}

// Copies the personal data and saved counts of another person into this one. This object's id,
// person type and object lists are not set here, so it remains its own record. A null source
// changes nothing.
void TPerson::CopyBasicData(const TPerson *fPerson)
{
    if (!fPerson)
        return;
    SetSavedDocumentsCount(fPerson->SavedDocumentsCount());
    SetSavedDriverActionCount(fPerson->SavedDriverActionCount());
    SetSavedPersonGroupXDriverCount(fPerson->SavedPersonGroupXDriverCount());
    SetSavedFarePriceReductionCount(fPerson->SavedFarePriceReductionCount());
    SetSavedEmCardXPassangerCount(fPerson->SavedEmCardXPassangerCount());
    SetSavedDataShareCount(fPerson->SavedDataShareCount());
    SetFirstName(fPerson->FirstName());
    SetLastName(fPerson->LastName());
    SetAddress(fPerson->Address());
    SetZipCode(fPerson->ZipCode());
    SetPlace_ID(fPerson->Place_ID());
    SetPhone(fPerson->Phone());
    SetMobilePhone(fPerson->MobilePhone());
    SetEmail(fPerson->Email());
    SetDateOfBirth(fPerson->DateOfBirth());
    SetIDCardNumber(fPerson->IDCardNumber());
    SetIssuedBy(fPerson->IssuedBy());
    SetPassportNumber(fPerson->PassportNumber());
    SetPESEL(fPerson->PESEL());
    SetBankAccountNo(fPerson->BankAccountNo());
    // A company already set here wins: own 5 and source 7 stay 5, while own 0 and source 7 become
    // 7. The other values are overwritten even when the source's are empty.
    if (Company_ID() == 0)
        SetCompany_ID(fPerson->Company_ID());
    SetColGUID(fPerson->ColGUID());
    SetCitizenship(fPerson->Citizenship());
    SetDescription(fPerson->Description());
    SetProfileDriverNo(fPerson->ProfileDriverNo());
    SetProfileCreatedDate(fPerson->ProfileCreatedDate());
    SetProfileDeletedDate(fPerson->ProfileDeletedDate());
    SetProfileStatus(fPerson->ProfileStatus());
}
