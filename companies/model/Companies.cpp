/*
 * Holds the company record and its small parameter entries in memory and moves them between the
 * database, JSON and other copies of the same company. Most data sits in indexed property arrays,
 * sub-items and lists set up by the creation hooks. The logo and the category array are plain
 * fields, so Clear, Assign and the two JSON methods have to handle them by hand. Database reads,
 * writes, uniqueness checks and code lookups are passed on to TDBCompany. Restore and the JSON
 * import both refill the object they are called on: Restore leaves the writing to its caller,
 * while the import ends in WriteToDatabase.
 */
#include "companies/model/Companies.h"

#include "companies/model/CompaniesObjectFromJSON.h"
#include "companies/model/CompanyEntries.h"
#include "companies/model/DBClassesCompanies.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/ClassRegistry.h"
#include "core/rest/ServerLog.h"
#include "core/users/CurrentUser.h"
#include "core/users/HTTPUser.h"
#include "core/util/JSONFieldReader.h"
#include "core/util/JSONObjectWriter.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <exception>
#include <functional>

IMPLEMENT_PERSISTENT_CLASS(TCompanyParamValue, TDatabaseItem, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompanyParamValues, TDatabaseItem, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompanyDuplicate, TDatabaseItem, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCustomCompany, TCompanyBase, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompany, TCustomCompany, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TGovOffice, TCustomCompany, "Companies")

namespace {

// The kind travels as the first creation parameter; an object created without parameters gets kind
// 0, which Assign treats as "not set yet".
int KindParam(const TCreateArgs &aArgs)
{
    return aArgs.Params.empty() ? 0 : aArgs.Params.front().AsInteger();
}

// The integer properties a restored entry names its company by.
constexpr int PersonCompanyIdIndex = 3;

// The class the manager list holds: the person once the residents' model registered it.
const TMetaClass &ManagerClass()
{
    // Looked up by name at each call, so this code needs no person header. While "TPerson" is not
    // registered the list is made for plain TDatabaseItem entries, which is why Restore tests the
    // integer array's length before it touches a manager.
    const TMetaClass *person = GetClass(QStringLiteral("TPerson"));
    return person ? *person : TDatabaseItem::StaticClass();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// parameter entries

void TCompanyParamValue::AfterCreate(const TCreateArgs &aArgs)
{
    fType = KindParam(aArgs);
    TDatabaseItem::AfterCreate(aArgs);
    // Kinds 1 to 6 are the company's own small dictionaries, with their columns' sizes.
    if (fType >= 1 && fType <= 6) {
        SetStringLength(strDescription, 500);
        SetStringLength(strName, 80);
    }
    // Ends creation with an empty entry that does not count as changed; the flag is reset last so
    // that nothing done before it can leave it set.
    Clear();
    SetChanged(false);
}

void TCompanyParamValue::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
}

void TCompanyParamValue::Assign(const TBasicPersistent *Source)
{
    // The kind is taken over only by an entry that has none. An entry of kind 0 assigned from one
    // of kind 2 becomes kind 2, but a company's type entry, created with kind 3, stays 3 whatever
    // the source is.
    TDatabaseItem::Assign(Source);
    if (const auto *value = dynamic_cast<const TCompanyParamValue *>(Source); value && fType == 0)
        fType = value->fType;
}

bool TCompanyParamValue::ReadFromDatabase(int)
{
    return false;
}

bool TCompanyParamValue::DeleteFromDatabase(int, TdmMain *)
{
    return false;
}

void TCompanyParamValues::AfterCreate(const TCreateArgs &aArgs)
{
    fType = KindParam(aArgs);
    TDatabaseItem::AfterCreate(aArgs);
}

void TCompanyParamValues::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TCompanyParamValues::CreateProperties()
{
    CreateObjectList(TCompanyParamValue::StaticClass(), listCompanyParamValues);
}

TCompanyParamValue *TCompanyParamValues::Entry(int aIndex) const
{
    return static_cast<TCompanyParamValue *>(CompanyParamValuesList()->Items(aIndex));
}

int TCompanyParamValues::Add(const QString &aName, const QString &aDescription, int aID)
{
    // A name already present wins: the call returns its index and ignores aDescription and aID.
    // After Add("A", "x", 1), a call Add("a", "y", 2) returns the same index and the entry keeps
    // Id 1.
    if (const int at = IndexOf(aName); at >= 0)
        return at;
    // Passing this list's own kind on as the creation parameter gives the new entry the same fType
    // and, for kinds 1 to 6, the column sizes.
    std::unique_ptr<TCompanyParamValue> entry = Create<TCompanyParamValue>(TVariantArray{Variant(fType)});
    entry->SetName(aName);
    entry->SetDescription(aDescription);
    entry->SetId(aID);
    // The list takes ownership and entry is null from here on, so the result is worked out from
    // the count: with three entries after the append, the index is 2.
    CompanyParamValuesList()->Add(std::move(entry));
    return CompanyParamValuesList()->Count() - 1;
}

int TCompanyParamValues::IndexOf(const QString &aName) const
{
    for (int i = 0; i < CompanyParamValuesList()->Count(); ++i)
        if (Entry(i)->Name().compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TCompanyParamValues::IndexOf(int aID) const
{
    // Ids are not checked for duplicates in Add, so several entries may share one; the first in
    // list order is returned.
    for (int i = 0; i < CompanyParamValuesList()->Count(); ++i)
        if (Entry(i)->Id() == aID)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// addresses and duplicates

TAddress *TCompanyAddressList::Address(int aIndex) const
{
    return static_cast<TAddress *>(Items(aIndex));
}

TAddress *TCompanyAddressList::OfType(int aTypeId) const
{
    // List order decides when several addresses share a type, and entries marked deleted are not
    // skipped. After Restore the addresses of the restored version stand before the deleted ones
    // of the live company, so they are found first.
    for (TDatabaseItem *item : *this) {
        auto *address = static_cast<TAddress *>(item);
        if (address->AddressType()->Id() == aTypeId)
            return address;
    }
    return nullptr;
}

void TCompanyDuplicate::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptString, strCount);
}

// ---------------------------------------------------------------------------------------------
// the company

void TCustomCompany::AfterCreate(const TCreateArgs &aArgs)
{
    TCompanyBase::AfterCreate(aArgs);
    // Clear is what gives a new company its first address of type 1, so Address() has something to
    // return right after creation.
    Clear();
}

void TCustomCompany::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptByte, byteCount);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
    // The position in this array is the TStringIndex value: strName gets 1000, strCompanyCode
    // (index 3) gets 20, strChangeDesc (index 17) gets 150. The 18 limits end there, so strNotices
    // and strPESEL get none here. A string index inserted in the middle of the enum needs its
    // limit inserted at the same place.
    static constexpr int Limits[] = {1000, 1000, 100, 20, 12, 50, 50, 50, 100, 200, 20, 20, 20, 150, 50, 100, 20, 150};
    for (int i = 0; i < static_cast<int>(std::size(Limits)); ++i)
        SetStringLength(i, Limits[i]);
}

void TCustomCompany::CreateProperties()
{
    // Each parameter entry is created with its kind, here 3, 2, 1 and 6. All four lie in the range
    // 1 to 6, so TCompanyParamValue::AfterCreate sets their string lengths.
    CreateDatabaseItemProperty(TCompanyParamValue::StaticClass(), itemCompanyType, TVariantArray{Variant(TypeKind)});
    CreateDatabaseItemProperty(TCompanyParamValue::StaticClass(), itemCompanyStatus,
                               TVariantArray{Variant(StatusKind)});
    CreateDatabaseItemProperty(TCompanyParamValue::StaticClass(), itemCompanyHierarchy,
                               TVariantArray{Variant(HierarchyKind)});
    CreateDatabaseItemProperty(TCompanyParamValue::StaticClass(), itemCompanySKPType,
                               TVariantArray{Variant(SKPTypeKind)});
    CreateDatabaseItemProperty(TBrand::StaticClass(), itemBrand);
    CreateObjectList(TCompanyDocument::StaticClass(), listCompanyDocuments);
    CreateObjectList(ManagerClass(), listCompanyManagers);
    // This list is handed over ready-made because CompanyAddress() casts it to
    // TCompanyAddressList; a list made by CreateObjectList as for the others would not be known to
    // have that type.
    AddObjectList(TAddress::StaticClass(), listCompanyAddress, std::make_unique<TCompanyAddressList>());
    CreateObjectList(TCompanyTicketExchange::StaticClass(), listCompanyTicketExchange);
    CreateObjectList(THttpUser::StaticClass(), listCompanyHttpUsers);
    // No list is created for listUnused, which comes next in the enum; it holds index 6 so that
    // listCompanyWarning stays at 7.
    CreateObjectList(TCompanyDuplicate::StaticClass(), listDuplicateList);
    CreateObjectList(TCompanyWarning::StaticClass(), listCompanyWarning);
}

void TCustomCompany::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBCompany>(this));
}

TCompanyParamValue *TCustomCompany::CompanyType() const
{
    return static_cast<TCompanyParamValue *>(GetDatabaseItemProperty(itemCompanyType));
}

TCompanyParamValue *TCustomCompany::CompanyStatus() const
{
    return static_cast<TCompanyParamValue *>(GetDatabaseItemProperty(itemCompanyStatus));
}

TCompanyParamValue *TCustomCompany::CompanyHierarchy() const
{
    return static_cast<TCompanyParamValue *>(GetDatabaseItemProperty(itemCompanyHierarchy));
}

TCompanyParamValue *TCustomCompany::CompanySKPType() const
{
    return static_cast<TCompanyParamValue *>(GetDatabaseItemProperty(itemCompanySKPType));
}

TBasicParam *TCustomCompany::Brand() const
{
    return static_cast<TBasicParam *>(GetDatabaseItemProperty(itemBrand));
}

TCompanyAddressList *TCustomCompany::CompanyAddress() const
{
    return static_cast<TCompanyAddressList *>(GetObjectListProperty(listCompanyAddress));
}

TCompanyDocument *TCustomCompany::Document(int aIndex) const
{
    return static_cast<TCompanyDocument *>(CompanyDocuments()->Items(aIndex));
}

void TCustomCompany::SetLogo(const QByteArray &aValue)
{
    // Setting the same bytes again does not mark the company as changed.
    if (FLogo == aValue)
        return;
    FLogo = aValue;
    SetChanged(true);
}

int TCustomCompany::Category(int ix) const
{
    return ix >= 0 && ix < fCategories.size() ? fCategories.at(ix) : 0;
}

void TCustomCompany::SetCategory(int ix, int aValue)
{
    // Reading outside the array gives 0, but writing there throws, so SetCategoryCount has to make
    // room first.
    if (ix < 0 || ix >= fCategories.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(ix));
    fCategories[ix] = aValue;
    SetChanged(true);
}

void TCustomCompany::SetCategoryCount(int aValue)
{
    // A negative count empties the array. Growing keeps the existing ids and fills the new places
    // with 0; shrinking drops ids from the end. The company is marked changed even when the size
    // stays the same.
    fCategories.resize(std::max(0, aValue));
    SetChanged(true);
}

TAddress *TCustomCompany::Address() const
{
    return CompanyAddress()->OfType(1);
}

TAddress *TCustomCompany::MailingAddress() const
{
    return CompanyAddress()->OfType(2);
}

TAddress *TCustomCompany::ControlStaionAddress() const
{
    return CompanyAddress()->OfType(6);
}

TAddress *TCustomCompany::FindAddress(const QString &aGuid) const
{
    // The comparison is exact, letter case included, and an empty aGuid matches the first address
    // whose GuidId is empty.
    for (TDatabaseItem *item : *CompanyAddress())
        if (static_cast<TAddress *>(item)->GuidId() == aGuid)
            return static_cast<TAddress *>(item);
    return nullptr;
}

void TCustomCompany::Clear()
{
    // Created in two phases: the arrays exist only once the lists do.
    if (GetPropertyArrayLength(diptObjectList) < listCount || !CompanyAddress()) {
        // Without the address list the default address below has nowhere to go, so an early call
        // is left to the base class alone.
        TCompanyBase::Clear();
        return;
    }
    // Read before the base Clear and put back after it, as the value would not outlive the reset.
    const int govId = CompanyGov_ID();
    TCompanyBase::Clear();
    FLogo.clear();
    fCategories.clear();
    // Type 1 is the type Address() looks for. The flags of the address and its type are reset so
    // that this default does not look like a user's edit.
    std::unique_ptr<TAddress> main = Create<TAddress>(static_cast<TDatabaseItem *>(this));
    main->AddressType()->SetId(1);
    main->AddressType()->SetName(QStringLiteral("Główny"));
    main->AddressType()->SetChanged(false);
    main->SetChanged(false);
    CompanyAddress()->Add(std::move(main));
    SetCompanyGov_ID(govId);
    // Must stay last: the steps above go through setters, and a freshly cleared company has to
    // count as unchanged.
    SetChanged(false);
}

void TCustomCompany::Assign(const TBasicPersistent *Source)
{
    // The base assignment clears the company first.
    const QByteArray kept = FLogo;
    TCompanyBase::Assign(Source);
    // The old logo goes back first and is then replaced only by a non-empty one. A company with
    // logo A keeps A when the source has no logo, and takes B when the source has B. The
    // categories are copied even when the source's array is empty.
    FLogo = kept;
    if (const auto *company = dynamic_cast<const TCustomCompany *>(Source)) {
        if (!company->FLogo.isEmpty())
            FLogo = company->FLogo;
        fCategories = company->fCategories;
    }
}

void TCustomCompany::WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const
{
    TCompanyBase::WriteJsonFields(aJson, aPrepare);
    // Base64 text holds no character that JSON would need escaped, so the quoted value is appended
    // directly. A company without a logo gives an empty string, which FromJsonObject reads back as
    // no logo.
    QByteArray &logo = aJson.Member("FLogo");
    logo.append('"');
    logo.append(FLogo.toBase64());
    logo.append('"');
    TJSONArrayWriter categories(aJson.Member("fCategories"));
    for (const int category : fCategories)
        AppendJSONInteger(categories.Next(), category);
    categories.Finish();
}

void TCustomCompany::FromJsonObject(const QJsonObject &aJson)
{
    TCompanyBase::FromJsonObject(aJson);
    const TJSONFieldReader r(aJson, ClassName());
    const QJsonArray items = aJson.value(QStringLiteral("fDatabaseItemProperties")).toArray();
    // The sub-items are matched by position, so the order of TDatabaseItemIndex is part of the
    // JSON format. A missing position, null or {} leaves the entry as it is; any other value that
    // is not an object, such as 5, is reported as bad.
    for (int ix = 0; ix < itemCount; ++ix) {
        TDatabaseItem *entry = GetDatabaseItemProperty(ix);
        const QJsonValue value = items.at(ix);
        if (value.isObject() && !value.toObject().isEmpty()) {
            entry->FromJsonObject(value.toObject());
        } else if (!value.isUndefined() && !value.isNull() && !value.isObject()) {
            r.BadValue(QStringLiteral("fDatabaseItemProperties"));
        }
    }
    const QJsonValue logo = aJson.value(QStringLiteral("FLogo"));
    // An absent logo reads as an empty one, but null counts as bad here, unlike in the sub-items
    // above. The same holds for "fCategories" below.
    if (!logo.isUndefined() && !logo.isString())
        r.BadValue(QStringLiteral("FLogo"));
    FLogo = QByteArray::fromBase64(logo.toString().toLatin1());
    fCategories.clear();
    const QJsonValue categories = aJson.value(QStringLiteral("fCategories"));
    if (!categories.isUndefined() && !categories.isArray())
        r.BadValue(QStringLiteral("fCategories"));
    for (const QJsonValue &category : categories.toArray())
        fCategories.append(r.ToInteger(category, QStringLiteral("fCategories")));
}

bool TCustomCompany::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TCustomCompany::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TCustomCompany::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return RequireDBActions().DeleteFromDatabase(this, Id, dmMain);
}

bool TCustomCompany::NIPUnique(const QString &aNIP, int CompanyType_id)
{
    // The question goes out over this object's own dmMain, which is why the uniqueness checks are
    // not static like the lookups further down.
    return TDBCompany::NIPUnique(dmMain(), aNIP, CompanyType_id).IsUnique();
}

bool TCustomCompany::REGONUnique(const QString &aREGON, int CompanyType_id)
{
    return TDBCompany::REGONUnique(dmMain(), aREGON, CompanyType_id).IsUnique();
}

bool TCustomCompany::PESELUnique(const QString &aPESEL, int CompanyType_id)
{
    return TDBCompany::PESELUnique(dmMain(), aPESEL, CompanyType_id).IsUnique();
}

bool TCustomCompany::DocumentNumberUnique(const QString &aDocumentNumber, const QString &CompanyType_id)
{
    return TDBCompany::DocumentNumberUnique(dmMain(), aDocumentNumber, CompanyType_id).IsUnique();
}

bool TCustomCompany::KRSUnique(const QString &aKRS)
{
    return TDBCompany::KRSUnique(dmMain(), aKRS).IsUnique();
}

bool TCustomCompany::CompanyCodeUnique(const QString &aCompanyCode, int aID, int aCompanyTypeId)
{
    return TDBCompany::CompanyCodeUnique(dmMain(), aCompanyCode, aID, aCompanyTypeId).IsUnique();
}

QString TCustomCompany::CompanyName(int aID, TdmMain *dmMain)
{
    return TDBCompany::CompanyName(aID, dmMain);
}

int TCustomCompany::IdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id)
{
    return TDBCompany::IdFromCompanyCode(aCompanyCode, dmMain, CompanyType_id);
}

int TCustomCompany::LookupProvinceId(int aCompanyId, const QString &aCompanyCode, TdmMain *dmMain)
{
    try {
        // A positive id decides alone and aCompanyCode is then ignored, even if the id yields no
        // code. The code argument counts only for an id of 0 or less.
        const QString code = aCompanyId > 0 ? TDBCompany::CompanyCodeFromId(aCompanyId, dmMain) : aCompanyCode;
        return code.isEmpty() ? 0 : TDBCompany::DefaultProvinceId(code, dmMain);
    } catch (const std::exception &) {
        // A failed lookup gives the same 0 as a company without a code, so callers cannot tell the
        // two apart.
        return 0;
    }
}

int TCustomCompany::IdFromINumber(int aINumber, int aCompanyType_id, TdmMain *dmMain)
{
    return TDBCompany::IdFromINumber(aINumber, aCompanyType_id, dmMain);
}

QString TCustomCompany::CompanyCodeFromId(int aID, TdmMain *dmMain)
{
    return TDBCompany::CompanyCodeFromId(aID, dmMain);
}

QString TCustomCompany::ParentNameFromId(int aId, TdmMain *admMain)
{
    return TDBCompany::ParentNameFromId(aId, admMain);
}

int TCustomCompany::CompanyIdFromBusStopId(int aBusStopID, TdmMain *dmMain)
{
    return TDBCompany::CompanyIdFromBusStopId(aBusStopID, dmMain);
}

int TCustomCompany::HasChildren(int aId, TdmMain *admMain)
{
    return TDBCompany::HasChildren(aId, admMain);
}

int TCustomCompany::IsInLineOrRides(int aId, TdmMain *admMain)
{
    return TDBCompany::IsInLineOrRides(aId, admMain);
}

bool TCustomCompany::NIPsAreEqual(const QString &ANIP1, const QString &ANIP2)
{
    // Everything except the digits 0 to 9 is dropped before comparing, so "12-34" equals "1234"
    // and a letter prefix makes no difference. Two texts without a single digit are equal too.
    const auto digits = [](const QString &aText) {
        QString result;
        for (const QChar c : aText)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                result.append(c);
        return result;
    };
    return digits(ANIP1) == digits(ANIP2);
}

std::unique_ptr<TStringList> TCustomCompany::Compare(int id)
{
    auto lines = std::make_unique<TStringList>();
    // ClassType() makes the second object of the same class as this one, and the pointer is
    // released only to be owned again under the company type. It needs the connection set before
    // it can read.
    const std::unique_ptr<TCustomCompany> other(static_cast<TCustomCompany *>(ClassType().Create().release()));
    other->SetdmMain(dmMain());
    if (!other->ReadFromDatabase(id))
        return lines;
    // Zero and negative numbers are shown as nothing, so a company without a number does not
    // appear as "0".
    const auto number = [](int aValue) { return aValue > 0 ? QString::number(aValue) : QString(); };
    const auto mainAddress = [](const TCustomCompany &aCompany) {
        // A company without an address of type 1 gives an empty field; otherwise the parts are
        // joined as street, zip code and place name with single spaces.
        const TAddress *address = aCompany.Address();
        if (!address)
            return QString();
        return address->Street() + QLatin1Char(' ') + address->ZipCode() + QLatin1Char(' ') + address->Place()->Name();
    };
    const auto line = [&lines](const QString &aField, const QString &aThis, const QString &aOther) {
        lines->Add(aField + QLatin1Char(';') + aThis + QLatin1Char(';') + aOther);
    };
    const QString blank = QStringLiteral(" ");
    line(QStringLiteral("Nazwa"), Name(), other->Name());
    line(QStringLiteral("Nazwa krótka"), ShortName(), other->ShortName());
    // The fields from here on, except the main address, end in a space, so an empty value still
    // fills its field: two companies without a NIP give "NIP; ; ".
    line(QStringLiteral("NIP"), NIP() + blank, other->NIP() + blank);
    line(QStringLiteral("KRS"), KRS() + blank, other->KRS() + blank);
    line(QStringLiteral("REGON"), REGON() + blank, other->REGON() + blank);
    line(QStringLiteral("Nr firmy"), number(INumber()) + blank, number(other->INumber()) + blank);
    line(QStringLiteral("Adres główny"), mainAddress(*this), mainAddress(*other));
    line(QStringLiteral("Uwagi"), Notices() + blank, other->Notices() + blank);
    return lines;
}

void TCustomCompany::Restore(int aSourceID)
{
    // This overwrites the object with the stored version. If the live company then cannot be read,
    // the exception leaves the version's data in place.
    if (!ReadFromDatabase(aSourceID))
        throw Exception(QStringLiteral("Nie udało się odczytać firmy."));
    const std::unique_ptr<TCustomCompany> live(static_cast<TCustomCompany *>(ClassType().Create().release()));
    live->SetdmMain(dmMain());
    // The version names its live company in CompanyMaster_ID, so this has to be read before the
    // field is set to 0 below.
    if (!live->ReadFromDatabase(CompanyMaster_ID()))
        throw Exception(QStringLiteral("Nie udało się odczytać firmy."));
    // With the live company's id and no master, the object now stands for the live record instead
    // of the old version.
    SetId(live->Id());
    SetCompanyMaster_ID(0);
    SetUser_ID(CurrentUser() ? CurrentUser()->Id() : 0);
    const int id = Id();
    const auto renew = [&](int aList, const std::function<void(TDatabaseItem &)> &aFix) {
        TDatabaseItemList *list = GetObjectListProperty(aList);
        // Id 0 makes an entry count as new. This loop has to finish before the live entries are
        // appended, or they would lose their ids as well. With two entries in the version and
        // three in the live company the list ends with five: two new, then three marked deleted.
        for (TDatabaseItem *item : *list) {
            item->SetId(0);
            if (aFix)
                aFix(*item);
        }
        for (TDatabaseItem *item : *live->GetObjectListProperty(aList)) {
            // The live company owns its entries and is destroyed at the end of Restore, so the
            // list gets clones.
            std::unique_ptr<TDatabaseItem> gone = item->Clone(this);
            gone->SetDeleted(true);
            list->Add(std::move(gone));
        }
    };
    renew(listCompanyDocuments, [id](TDatabaseItem &aItem) {
        auto &document = static_cast<TCompanyDocument &>(aItem);
        document.SetCompany_ID(id);
        document.ClearReferenceAttachment();
    });
    renew(listCompanyManagers, [id](TDatabaseItem &aItem) {
        // Plain entries from the ManagerClass fallback may have no integer at index 3; they are
        // passed over instead of being written out of range.
        if (aItem.GetPropertyArrayLength(diptInteger) > PersonCompanyIdIndex)
            aItem.SetIntegerProperty(PersonCompanyIdIndex, id);
    });
    renew(listCompanyAddress, nullptr);
    renew(listCompanyHttpUsers, [id](TDatabaseItem &aItem) { static_cast<THttpUser &>(aItem).SetCompany_ID(id); });
    renew(listDuplicateList, nullptr);
}

bool TCustomCompany::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    // Goes through text so that both overloads share one set of checks and one import path.
    return WriteToDatabaseFromJSON(QString::fromUtf8(QJsonDocument(AObj).toJson(QJsonDocument::Compact)));
}

bool TCustomCompany::WriteToDatabaseFromJSON(const QString &AObj)
{
    const QJsonDocument document = QJsonDocument::fromJson(AObj.toUtf8());
    // Text that does not parse gives a document that is no object, so it ends here too, with this
    // company still untouched.
    if (!document.isObject() || !document.object().value(QStringLiteral("Company")).isObject())
        return false;
    const QJsonObject import = document.object();
    std::unique_ptr<TCustomCompany> built;
    try {
        // Built as a separate object before Clear, so a "Company" that cannot be read leaves this
        // one as it was.
        built = CompanyFromObjectJSON(import.value(QStringLiteral("Company")).toObject());
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "CompanyImportJSON: unreadable company:" << e.what();
        return false;
    }
    // Saved before Clear and set on built, because Assign below refills this company from built.
    const TWriteParams writeParams = WriteParams();
    Clear();
    built->SetWriteParams(writeParams);
    built->SetCompanyGov_ID(IdFromCompanyCode(import.value(QStringLiteral("GovOfficeCode")).toString(), dmMain(), 0));
    // Looked up from the imported code and handed to ReadImportedEntries together with the import.
    const int existingId = IdFromCompanyCode(built->CompanyCode(), dmMain(), 0);
    Assign(built.get());
    try {
        // Runs after Assign, which clears the company first and would wipe entries added earlier.
        // A failure here writes nothing, but this object already holds the imported company.
        ReadImportedEntries(*this, import, existingId);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "CompanyImportJSON: unreadable entry:" << e.what();
        return false;
    }
    return WriteToDatabase();
}

// ---------------------------------------------------------------------------------------------

int TCompany::CompanyTicketExchangeCount() const
{
    const TDatabaseItemList *list = CompanyTicketExchange();
    int count = list->Count();
    // Only the deleted entries at the end are left out. For kept, deleted, kept, deleted the
    // result is 3, so a caller going through the indexes below it can still meet a deleted entry.
    while (count > 0 && list->Items(count - 1)->Deleted())
        --count;
    return count;
}

bool TCompany::CanDeleteFromDatabase(int aId, TdmMain *admMain, QString &aMessage)
{
    // An empty message goes with True; a caller's old text would otherwise remain. Branches are
    // asked about first, so a company that has both branches and lines gets only the first reason.
    aMessage.clear();
    if (HasChildren(aId, admMain) >= 1) {
        aMessage = QStringLiteral("Firma posiada oddziały i nie może być usunięta!");
        return false;
    }
    if (IsInLineOrRides(aId, admMain) >= 1) {
        aMessage = QStringLiteral("Odział przypisany jest do linii lub kursów i nie może być usunięty!");
        return false;
    }
    return true;
}

void RegisterCompaniesClasses()
{
    // The person class is not registered here; until the name "TPerson" is known, new companies
    // get a manager list of plain entries.
    RegisterCompanyEntryClasses();
    RegisterClass(TCompanyParamValue::StaticClass());
    RegisterClass(TCompanyParamValues::StaticClass());
    RegisterClass(TCustomCompany::StaticClass());
    RegisterClass(TGovOffice::StaticClass());
    RegisterClass(TCompany::StaticClass());
    RegisterClass(TCompanyDuplicate::StaticClass());
}
