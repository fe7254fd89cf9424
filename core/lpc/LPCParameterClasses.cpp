/*
 * Implements the LPC parameter record and the process-wide state beside it: the record cache and
 * the person attribute configuration. Both live in function-local statics that start as null, and
 * the cache exists only once SetLPCParameterCache has handed one in. AddOrReuseLPCParameter looks
 * an id up through FindLPCParameter before adding, so that it adds no second record of the same
 * id.
 */
#include "core/lpc/LPCParameterClasses.h"

#include "core/objects/ClassRegistry.h"
#include "core/lpc/DBClassesLPCParameter.h"
#include "core/objects/DatabaseItemList.h"
#include "core/lpc/LPCParameterJSONHelper.h"

namespace {

const TPropertyAttributes LPCParameterAttributes[] = {
    {"Name", TLPCParameter::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
    {"Params", TLPCParameter::strParams, DatabasePropertyType(diptString), DatabaseFieldName("Params")},
};

std::unique_ptr<TDatabaseItemList> &GlobalLPCParameterCache()
{
    static std::unique_ptr<TDatabaseItemList> lpcParameterCache;
    return lpcParameterCache;
}

std::shared_ptr<const TBasicPersistent> &GlobalPersonAttributeConfig()
{
    static std::shared_ptr<const TBasicPersistent> personAttributeConfig;
    return personAttributeConfig;
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TLPCParameter, TAutoDatabaseItem, "LPCParameterClasses", LPCParameterAttributes)

void TLPCParameter::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBLPCParameterActions>(this, QStringLiteral("LPC"), QStringLiteral("Parameter")));
}

bool TLPCParameter::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TLPCParameter::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    // The record is emptied before the JSON is read. When reading raises, it stays empty and
    // nothing is written.
    Clear();
    const std::unique_ptr<TLPCParameter> source =
        TLPCParameterJSONHelper::CreateFromJSON(AObj.value(QStringLiteral("LPCParameter")).toObject());
    Assign(source.get());
    return WriteToDatabase();
}

TDatabaseItemList *LPCParameterCache()
{
    return GlobalLPCParameterCache().get();
}

void SetLPCParameterCache(std::unique_ptr<TDatabaseItemList> aCache)
{
    GlobalLPCParameterCache() = std::move(aCache);
}

TLPCParameter *FindLPCParameter(int AId)
{
    // The first item with the id ends the search, even if it is not a TLPCParameter; the cast then
    // gives nullptr.
    if (const TDatabaseItemList *cache = LPCParameterCache())
        for (TDatabaseItem *item : *cache)
            if (item && item->Id() == AId)
                return dynamic_cast<TLPCParameter *>(item);
    return nullptr;
}

TLPCParameter *AddOrReuseLPCParameter(std::unique_ptr<TLPCParameter> &AItem)
{
    TDatabaseItemList *cache = LPCParameterCache();
    // Without a cache the answer is only borrowed from AItem and lives no longer than it does.
    if (!cache || !AItem)
        return AItem.get();
    if (TLPCParameter *found = FindLPCParameter(AItem->Id())) {
        // The new record is freed in favour of the cached one, so the caller must go on with the
        // answer and not with AItem, which is null now.
        AItem.reset();
        return found;
    }
    // The pointer is taken before the move, which leaves AItem empty.
    TLPCParameter *item = AItem.get();
    cache->Add(std::move(AItem));
    return item;
}

void ClearLPCParameterCache()
{
    if (TDatabaseItemList *cache = LPCParameterCache())
        cache->Clear();
    // Runs without a cache as well. Whoever still holds the configuration keeps a valid object,
    // since only this reference is dropped.
    GlobalPersonAttributeConfig().reset();
}

std::shared_ptr<const TBasicPersistent> SessionPersonAttributeConfig()
{
    return GlobalPersonAttributeConfig();
}

void SetSessionPersonAttributeConfig(std::shared_ptr<const TBasicPersistent> aConfig)
{
    GlobalPersonAttributeConfig() = std::move(aConfig);
}

void RegisterLPCParameterClasses()
{
    RegisterClass(TLPCParameter::StaticClass());
}
