#include "residents/model/Person.h"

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
    for (int i = aList->Count() - 1; i >= 0; --i)
        if (aList->Items(i)->Deleted())
            aList->Delete(i);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// construction

std::unique_ptr<TPerson> TPerson::CreateWithType(int aPersonType)
{
    std::unique_ptr<TPerson> person = Create<TPerson>();
    person->SetPersonType(aPersonType);
    person->SetChanged(false);
    return person;
}

void TPerson::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    FAutoGenerate_IDNumber = false;
    if (aArgs.Kind == TCreateKind::Owner) {
        Clear();
        SetOwner(aArgs.Owner);
    }
}

void TPerson::InitPropertyArrays()
{
    SetPersonPropertyArrays();
}

void TPerson::SetPersonPropertyArrays()
{
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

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
    return names && names->Plural ? QString::fromUtf8(names->Plural) : Unknown();
}

QString TPerson::DisplayTypeName(const Variant &AType)
{
    return PersonType_Name(AType.AsInteger());
}

QString TPerson::DisplayTypeName()
{
    return PersonTypes_Name(GetPersonType());
}

bool TPerson::IsType(const TVariantArray &AParams)
{
    return !AParams.empty() && static_cast<quint8>(GetPersonType()) == static_cast<quint8>(AParams.front().AsInteger());
}

// ---------------------------------------------------------------------------------------------
// the record

void TPerson::Clear()
{
    // The person's own construction runs Clear before its arrays exist.
    const int personType = GetPropertyArrayLength(diptInteger) > intPersonType ? GetPersonType() : 0;
    TDatabaseItem::Clear();
    if (GetPropertyArrayLength(diptInteger) > intPersonType) {
        SetPersonType(personType);
        SetChanged(false);
    }
    fSavedDocumentsCount = 0;
    fSavedDriverActionCount = 0;
    fSavedPersonGroupXDriverCount = 0;
    fSavedFarePriceReductionCount = 0;
    fSavedEmCardXPassangerCount = 0;
    fSavedDataShareCount = 0;
}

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
    const bool changed = person->Changed();
    person->SetPersonType(GetPersonType());
    person->SetSavedDocumentsCount(fSavedDocumentsCount);
    person->SetChanged(changed);
    return copy;
}

QString TPerson::RequeryParam() const
{
    return QString::number(GetPersonType());
}

void TPerson::WriteJsonFields(QJsonObject &aJson, const TJSONPrepareOptions &aPrepare) const
{
    TDatabaseItem::WriteJsonFields(aJson, aPrepare);
    aJson.insert(QStringLiteral("FAutoGenerate_IDNumber"), FAutoGenerate_IDNumber);
    aJson.insert(QStringLiteral("fSavedDocumentsCount"), fSavedDocumentsCount);
    aJson.insert(QStringLiteral("fSavedDriverActionCount"), fSavedDriverActionCount);
    aJson.insert(QStringLiteral("fSavedPersonGroupXDriverCount"), fSavedPersonGroupXDriverCount);
    aJson.insert(QStringLiteral("fSavedFarePriceReductionCount"), fSavedFarePriceReductionCount);
    aJson.insert(QStringLiteral("fSavedEmCardXPassangerCount"), fSavedEmCardXPassangerCount);
    aJson.insert(QStringLiteral("fSavedDataShareCount"), fSavedDataShareCount);
}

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

void TPerson::ClearDeleted()
{
    DropDeleted(PersonActionList());
    DropDeleted(PersonDocumentList());
    DropDeleted(PersonGroupXDriverList());
    DropDeleted(EmCardPassangerList());
}

bool TPerson::CheckPersonActionDateRange(int APersonAction_Id, TDateTime ADate, TDateTime AValidTo,
                                         TPersonAction *&APersonAction)
{
    APersonAction = nullptr;
    for (TDatabaseItem *item : *PersonActionList()) {
        auto *action = static_cast<TPersonAction *>(item);
        if (action->Id() == APersonAction_Id)
            continue;
        if (PeriodsOverlap(true, action->Date(), action->ValidTo(), ADate, AValidTo)) {
            APersonAction = action;
            return false;
        }
    }
    return true;
}

TPersonDocument *TPerson::DocumentByDocumentActionType(int aDocumentActionTypeId) const
{
    for (TDatabaseItem *item : *PersonDocumentList()) {
        auto *document = static_cast<TPersonDocument *>(item);
        const TBasicParam *type = document->PersonDocumentActionType();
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
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TPerson::ReadBaseFromDatabase(int Id)
{
    return RequireDBActions().ReadBaseFromDatabase(this, Id);
}

bool TPerson::WriteToDatabase()
{
    const bool written = RequireDBActions().WriteToDatabase(this);
    if (written)
        SetChanged(false);
    return written;
}

bool TPerson::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

bool TPerson::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return TDBPerson::DeletePerson(Id, dmMain);
}

bool TPerson::DeleteFromDatabase(int Id, const QString &, TdmMain *dmMain)
{
    return TDBPerson::DeletePerson(Id, dmMain);
}

void TPerson::Filter(TFilterList *) {}

void TPerson::Filters(TFilterList *AFilter, TdmMain *dmMain)
{
    RequireDBActions().Filters(AFilter, dmMain);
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
    SafeSetPropertyArrayLength(diptString, strCount);
}

void RegisterPersonClasses()
{
    RegisterClass(TPerson::StaticClass());
    RegisterClass(TPersonDuplicate::StaticClass());
    RegisterClass(TPersonDocument::StaticClass());
    RegisterClass(TPersonAction::StaticClass());
    RegisterClass(TPersonReduction::StaticClass());
    RegisterClass(TPersonGroupXDriver::StaticClass());
    RegisterClass(TPersonGroup::StaticClass());
    RegisterCardClasses();
    RegisterRoadPointClasses();
    // A resident marked deleted stays deleted; editing one keeps a version, and its versions are
    // the data module's person history. A resident that refuses its delete has said why itself.
    RegisterItemTraits(QStringLiteral("TPerson"), {.DeletedRowsRefuseDelete = true,
                                                   .VersionOnEdit = true,
                                                   .HistoryDataSet = QStringLiteral("cdsPersonHistory"),
                                                   .RefusedDeleteHidesMessage = true});
}
