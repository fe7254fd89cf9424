/*
 * Keeps a person type's configuration as a list of code items and answers whether a code is among
 * them. A read goes from the configuration to its actions object, which asks the REST client for a
 * newly built configuration and assigns it over the cleared one. CachedDriverTypeConfiguration
 * puts a process-wide list in front of that read.
 */
#include "residents/model/DriverTypeXDriverDoc.h"

#include "core/app/Globals.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "residents/model/DriverTypeObjectFromJSON.h"

IMPLEMENT_PERSISTENT_CLASS(TDriverTypeXDriverDocType, TDatabaseItem, "DriverTypeXDriverDoc")
IMPLEMENT_PERSISTENT_CLASS(TDriverTypeXDriverDocTypeMgr, TDatabaseItem, "DriverTypeXDriverDoc")

void TDriverTypeXDriverDocType::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
}

void TDriverTypeXDriverDocType::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBDriverTypeXDriverDocType>(this));
}

void TDriverTypeXDriverDocTypeMgr::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TDriverTypeXDriverDocTypeMgr::CreateProperties()
{
    SafeCreateObjectList(TDriverTypeXDriverDocType::StaticClass(), listItems);
}

void TDriverTypeXDriverDocTypeMgr::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBDriverTypeXDriverDocTypeMgr>(this));
}

void TDriverTypeXDriverDocTypeMgr::AddCode(int aCode)
{
    std::unique_ptr<TDriverTypeXDriverDocType> item = Create<TDriverTypeXDriverDocType>();
    item->SetDriverDocumentActionType_ID(aCode);
    Items()->Add(std::move(item));
}

bool TDriverTypeXDriverDocTypeMgr::Holds(int aCode) const
{
    // The cast relies on CreateProperties making the list for TDriverTypeXDriverDocType and on
    // AddCode adding that class.
    for (const TDatabaseItem *item : *Items())
        if (static_cast<const TDriverTypeXDriverDocType *>(item)->DriverDocumentActionType_ID() == aCode)
            return true;
    return false;
}

bool TDriverTypeXDriverDocTypeMgr::ReadFromDatabase(int AId)
{
    const bool read = DBActions()->ReadFromDatabase(this, AId);
    // Set after the read, because the actions clear this object and assign another over it.
    SetId(read ? AId : 0);
    return read;
}

bool TDBDriverTypeXDriverDocTypeMgr::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *configuration = static_cast<TDriverTypeXDriverDocTypeMgr *>(AOwner);
    configuration->Clear();
    const auto client = CurrentUserClient<TDriverTypeObjectFromJSON>();
    const std::unique_ptr<TDriverTypeXDriverDocTypeMgr> read = client->GetDriverType(id);
    if (!read)
        return false;
    configuration->Assign(read.get());
    return true;
}

std::unique_ptr<TDriverTypeXDriverDocTypeMgr> CachedDriverTypeConfiguration(int aPersonType)
{
    TDatabaseItemList *cache = DriverDocTypeManagers();
    // Type 0 is not looked up, since 0 is also the Id of a configuration that was not read. The
    // match is cloned, so a caller's edits do not reach the shared list.
    if (cache)
        for (const TDatabaseItem *item : *cache)
            if (item->Id() == aPersonType && aPersonType != 0)
                return std::unique_ptr<TDriverTypeXDriverDocTypeMgr>(
                    static_cast<TDriverTypeXDriverDocTypeMgr *>(item->Clone().release()));
    std::unique_ptr<TDriverTypeXDriverDocTypeMgr> configuration = Create<TDriverTypeXDriverDocTypeMgr>();
    // The read stands first in the condition because it must fill the answer even when there is no
    // cache list.
    if (configuration->ReadFromDatabase(aPersonType) && cache)
        cache->Add(configuration->Clone());
    return configuration;
}

void RegisterDriverTypeXDriverDocClasses()
{
    RegisterClass(TDriverTypeXDriverDocTypeMgr::StaticClass());
    RegisterClass(TDriverTypeXDriverDocType::StaticClass());
}
