/*
 * Implements resident groups and group types as two parallel classes that share templates for
 * reading, saving, parsing and copying. A read tries the class's cache and turns to the item's
 * actions only on a miss; a successful read or save then feeds the cache, as long as the item has
 * a positive id. Deleting and filling the filters go straight to the static functions of the
 * actions classes. Group type names and member lists are fetched by calls of their own that bypass
 * both caches.
 */
#include "residents/model/PersonGroups.h"

#include "core/app/MainDM.h"
#include "core/objects/DBActions.h"
#include "core/objects/DataModuleCalls.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/DBClassesPersonGroups.h"
#include "residents/model/PersonGroupsObjectFromJSON.h"
#include "core/rest/ServerContext.h"

#include <QJsonArray>

namespace PersonGroups {

IMPLEMENT_PERSISTENT_CLASS(TPersonGroupType, TDatabaseItem, "PersonGroups")
IMPLEMENT_PERSISTENT_CLASS(TPersonGroup, TDatabaseItem, "PersonGroups")

namespace {

// ReadFromDatabase of both classes: the cache's copy, else the actions' read, whose stored item
// then enters the cache.
template <class T> bool ReadThroughCache(T &aItem, int aId, TItemCache<T> &aCache)
{
    // A hit copies the entry into aItem and never touches its actions, so a cached item can be
    // read even without them. The entry itself stays owned by the cache.
    if (const T *cached = aCache.Find(aId)) {
        aItem.Assign(cached);
        return true;
    }
    TDBActions *actions = aItem.DBActions();
    const bool read = actions && actions->ReadFromDatabase(&aItem, aId);
    // A read can succeed and still leave the item empty, with id 0; the id test keeps such an item
    // from being cached as if it existed. An entry already present under the item's id is left as
    // it is.
    if (read && aItem.Id() > 0 && !aCache.Contains(aItem.Id()))
        aCache.Put(aItem);
    return read;
}

// The copy is taken after the write, so it holds the item as the write left it, and the next read
// of that id gets these values without a request. A failed write leaves the earlier entry
// unchanged.
template <class T> bool WriteThroughCache(T &aItem, TItemCache<T> &aCache)
{
    TDBActions *actions = aItem.DBActions();
    const bool written = actions && actions->WriteToDatabase(&aItem);
    if (written && aItem.Id() > 0)
        aCache.Put(aItem);
    return written;
}

// An exception thrown while parsing is not caught here and reaches the caller of CreateFromJSON;
// the half-read item is freed on the way.
template <class T> std::unique_ptr<T> FromJSON(const QString &aText)
{
    std::unique_ptr<T> item = Create<T>();
    item->FromJsonStr(aText);
    return item;
}

template <class T> std::unique_ptr<T> Copy(const T &aItem)
{
    std::unique_ptr<T> copy = Create<T>();
    copy->Assign(&aItem);
    return copy;
}

} // namespace

// The cache is built on the first call and every later call returns the same object, so the
// reference can be kept. Pointers obtained from Find cannot: clearing the cache destroys the
// entries they point to.
TItemCache<TPersonGroupType> &PersonGroupTypeCache()
{
    static TItemCache<TPersonGroupType> cache;
    return cache;
}

TItemCache<TPersonGroup> &PersonGroupCache()
{
    static TItemCache<TPersonGroup> cache;
    return cache;
}

void ClearPersonGroupCaches()
{
    PersonGroupTypeCache().Clear();
    PersonGroupCache().Clear();
}

// The read-only mark is tested before the count. A row with ReadOnly false and _Count 3 gives
// False, with _Count 0 True; with ReadOnly true the answer is False even at _Count 0. A null
// source fails the cast and gives False too.
bool RowMayBeDeleted(TObject *ASource)
{
    const auto *rows = dynamic_cast<const TClientDataSet *>(ASource);
    if (!rows)
        return false;
    if (const TField *readOnly = rows->FindField(QStringLiteral("ReadOnly")); readOnly && readOnly->AsBoolean())
        return false;
    const TField *count = rows->FindField(QStringLiteral("_Count"));
    return !count || count->AsInteger() == 0;
}

// ---- TPersonGroupType

void TPersonGroupType::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptString, strCount);
}

void TPersonGroupType::CreateDBActions()
{
    SetDBActions(std::make_unique<DBClassesPersonGroups::TDBPersonGroupType>(this));
}

std::unique_ptr<TPersonGroupType> TPersonGroupType::CreateFromJSON(const QString &aText)
{
    return FromJSON<TPersonGroupType>(aText);
}

std::unique_ptr<TPersonGroupType> TPersonGroupType::Duplicate() const
{
    return Copy(*this);
}

bool TPersonGroupType::ReadFromDatabase(int Id)
{
    return ReadThroughCache(*this, Id, PersonGroupTypeCache());
}

bool TPersonGroupType::WriteToDatabase()
{
    return WriteThroughCache(*this, PersonGroupTypeCache());
}

bool TPersonGroupType::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return DBClassesPersonGroups::TDBPersonGroupType::DeleteFromDatabase(Id, dmMain);
}

bool TPersonGroupType::CanDeleteFromDatabase(TObject *ASource)
{
    return RowMayBeDeleted(ASource);
}

bool TPersonGroupType::UserInsert(const TVariantArray &AParams, int ATop, int ALeft)
{
    // Empties the item before the base insert runs, so that values from an earlier read do not
    // carry over into the new record.
    Clear();
    return TDatabaseItem::UserInsert(AParams, ATop, ALeft);
}

// ---- TPersonGroup

void TPersonGroup::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptString, strCount);
}

void TPersonGroup::CreateDBActions()
{
    SetDBActions(std::make_unique<DBClassesPersonGroups::TDBPersonGroup>(this));
}

std::unique_ptr<TPersonGroup> TPersonGroup::CreateFromJSON(const QString &aText)
{
    return FromJSON<TPersonGroup>(aText);
}

std::unique_ptr<TPersonGroup> TPersonGroup::Duplicate() const
{
    return Copy(*this);
}

bool TPersonGroup::ReadFromDatabase(int Id)
{
    return ReadThroughCache(*this, Id, PersonGroupCache());
}

bool TPersonGroup::WriteToDatabase()
{
    return WriteThroughCache(*this, PersonGroupCache());
}

bool TPersonGroup::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return DBClassesPersonGroups::TDBPersonGroup::DeleteFromDatabase(Id, dmMain);
}

bool TPersonGroup::CanDeleteFromDatabase(TObject *ASource)
{
    return RowMayBeDeleted(ASource);
}

bool TPersonGroup::UserInsert(const TVariantArray &AParams, int ATop, int ALeft)
{
    Clear();
    return TDatabaseItem::UserInsert(AParams, ATop, ALeft);
}

void TPersonGroup::Filters(TFilterList *AFilter, const TVariantArray &, TdmMain *dmMain)
{
    // The parameter hides the member function of the same name, hence this->; the item's own data
    // module steps in when the caller passes none.
    DBClassesPersonGroups::TDBPersonGroup::FillFilters(AFilter, dmMain ? dmMain : this->dmMain());
}

QString TPersonGroup::GetGroupTypeName(int aGroupTypeId, TdmMain *)
{
    // The result can be dereferenced unchecked because the client returns an empty item, never
    // null, when there is nothing to read; the name is then empty.
    return CurrentUserClient<TPersonGroupTypeObjectFromJSON>()->GetPersonGroupType(aGroupTypeId)->Name();
}

std::unique_ptr<TClientDataSet> TPersonGroup::GetAllInGroup(int aPersonGroup_ID, TdmMain *dmMain)
{
    auto rows = std::make_unique<TClientDataSet>();
    // Being static, the function has no item to take a data module from and falls back to the
    // global one. For group 12 the single parameter sent is "@PersonGroup_ID=12".
    TdmMain *module = dmMain ? dmMain : GlobaldmMain();
    module->DataSetFromJSON(*rows, QStringLiteral("GeAllInGroup"),
                            QJsonArray{QStringLiteral("@PersonGroup_ID=") + QString::number(aPersonGroup_ID)});
    return rows;
}

} // namespace PersonGroups
