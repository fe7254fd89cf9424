/*
 * Holds a list of document type ids as items of a manager object and fills it from the server. A
 * read goes from the manager to its database actions, which fetch a new manager through the REST
 * client and copy it into the one given.
 */
#include "companies/model/BusTypeXBusDoc.h"

#include "companies/model/BasicBussesObjectFromJSON.h"
#include "core/objects/ClassRegistry.h"
#include "core/rest/ServerContext.h"

IMPLEMENT_PERSISTENT_CLASS(TBusTypeXBusDocType, TDatabaseItem, "BusTypeXBusDoc")
IMPLEMENT_PERSISTENT_CLASS(TBusTypeXBusDocTypeMgr, TDatabaseItem, "BusTypeXBusDoc")

void TBusTypeXBusDocType::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
}

void TBusTypeXBusDocType::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBBusTypeXBusDocType>(this));
}

void TBusTypeXBusDocTypeMgr::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TBusTypeXBusDocTypeMgr::CreateProperties()
{
    CreateObjectList(TBusTypeXBusDocType::StaticClass(), listItems);
}

void TBusTypeXBusDocTypeMgr::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBBusTypeXBusDocTypeMgr>(this));
}

void TBusTypeXBusDocTypeMgr::AddDocType(int aId)
{
    std::unique_ptr<TBusTypeXBusDocType> item = Create<TBusTypeXBusDocType>(static_cast<TDatabaseItem *>(this));
    item->SetBusDocumentActionType_ID(aId);
    // The list takes over the item here, so it must not be used afterwards. No look for an equal
    // id is made first; HasItem answers that.
    Items()->Add(std::move(item));
}

bool TBusTypeXBusDocTypeMgr::HasItem(int aId) const
{
    // The unchecked cast relies on the list being created for TBusTypeXBusDocType, the type
    // AddDocType adds.
    for (const TDatabaseItem *item : *Items())
        if (static_cast<const TBusTypeXBusDocType *>(item)->BusDocumentActionType_ID() == aId)
            return true;
    return false;
}

bool TBusTypeXBusDocTypeMgr::ReadFromDatabase(int AId)
{
    return RequireDBActions().ReadFromDatabase(this, AId);
}

bool TDBBusTypeXBusDocTypeMgr::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *manager = dynamic_cast<TBusTypeXBusDocTypeMgr *>(AOwner);
    if (!manager)
        return false;
    manager->Clear();
    const std::unique_ptr<TBusTypeXBusDocTypeMgr> read = CurrentUserClient<TBusTypeObjectFromJSON>()->GetBusType(id);
    manager->Assign(read.get());
    // Reset last, after the clearing and copying, so that the loaded list counts as unmodified.
    manager->SetChanged(false);
    return true;
}

void RegisterBusTypeXBusDocClasses()
{
    RegisterClass(TBusTypeXBusDocType::StaticClass());
    RegisterClass(TBusTypeXBusDocTypeMgr::StaticClass());
}
