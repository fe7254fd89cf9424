/*
 * Finds the data set that holds an item's history, opens it for the item's Id, and reads single
 * past versions as separate items. HistoryKindOf picks the source from the item's class, and
 * OpenObjectHistory switches on that answer. ReadObjectVersion works on a clone, so the item on
 * hand stays as it is.
 */
#include "core/app/ObjectHistoryData.h"

#include "core/app/MainDM.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/ItemTraits.h"
#include "core/objects/MetaClass.h"
#include "core/util/StoredProcParamText.h"
#include "platform/dataset/DataSet.h"

namespace {

enum class THistoryKind
{
    None,
    Registered, // the data set the item's class registered (core/objects/ItemTraits.h)
    Company,
    Entry,
};

bool IsOrInherits(const TDatabaseItem &aItem, const QLatin1String &aClassName)
{
    // Walks from the item's own class up through its ancestors, so a descendant of the named class
    // matches too.
    for (const TMetaClass *meta = &aItem.ClassType(); meta; meta = meta->ClassParent())
        if (meta->ClassName() == aClassName)
            return true;
    return false;
}

THistoryKind HistoryKindOf(const TDatabaseItem &aItem)
{
    // Dictionary entries are tested first, so one whose class also registered a history data set
    // still takes the Entry path.
    if (dynamic_cast<const TBasicParam *>(&aItem))
        return THistoryKind::Entry;
    if (const std::optional<TItemTraits> traits = FindItemTraits(aItem); traits && !traits->HistoryDataSet.isEmpty())
        return THistoryKind::Registered;
    if (IsOrInherits(aItem, QLatin1String("TCompanyBase")))
        return THistoryKind::Company;
    return THistoryKind::None;
}

} // namespace

TClientDataSet *OpenObjectHistory(TdmMain &admMain, const TDatabaseItem &aItem, bool aShowMessage)
{
    const QString id = QString::number(aItem.Id());
    TClientDataSet *dataSet = nullptr;
    switch (HistoryKindOf(aItem)) {
    case THistoryKind::None:
        return nullptr;
    case THistoryKind::Registered:
        // The traits are used without a check because HistoryKindOf answers Registered only after
        // finding them with a data set name.
        dataSet = admMain.FindDataSet(FindItemTraits(aItem)->HistoryDataSet);
        if (!dataSet)
            return nullptr;
        admMain.DataSetOpen(dataSet, id, aShowMessage);
        break;
    case THistoryKind::Company:
        dataSet = admMain.cdsCompanyHistory;
        admMain.DataSetOpen(dataSet, id, aShowMessage);
        break;
    case THistoryKind::Entry: {
        const auto &entry = static_cast<const TBasicParam &>(aItem);
        dataSet = admMain.CustomDataSet(1);
        admMain.DataSetOpen(
            dataSet, StoredProcParamText({{QStringLiteral("id"), id}, {QStringLiteral("tbl"), entry.TableName()}}),
            QStringLiteral("dbo"), QStringLiteral("BasicParam_GetHistory"), aShowMessage);
        break;
    }
    }
    // What DataSetOpen returned is not looked at; the state of the data set afterwards decides.
    return dataSet->Active() ? dataSet : nullptr;
}

std::unique_ptr<TDatabaseItem> ReadObjectVersion(const TDatabaseItem &aItem, int aVersionId)
{
    if (aVersionId <= 0)
        return nullptr;
    std::unique_ptr<TDatabaseItem> version = aItem.Clone();
    version->Clear();
    const bool read = version->ReadFromDatabase(aVersionId);
    // A version is no entry of the dictionary: it must not answer for one from the caches.
    if (const auto *entry = dynamic_cast<const TBasicParam *>(version.get()))
        TBasicParam::EvictFromCache(aVersionId, entry->Kind());
    // The version must belong to this very item: for item 7, a version 31 whose MasterId is 8
    // gives nullptr.
    if (!read || version->Id() != aVersionId || version->MasterId() != aItem.Id())
        return nullptr;
    return version;
}
