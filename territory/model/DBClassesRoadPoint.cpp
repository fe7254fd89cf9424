/*
 * Moves roads and road points between their objects and the server by two routes. Single objects
 * are read, written and deleted through a REST client obtained for each call, while the
 * dictionaries and the road count come from stored procedures opened on the general data set.
 * ReadRoadDictionary turns each row into an entry, filters it, builds its caption and hands it
 * over to the caller's list. Reads and deletes catch standard exceptions and log them; the write
 * methods let them through to the caller.
 */
#include "territory/model/DBClassesRoadPoint.h"

#include "core/app/MainDM.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/strings/StringList.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/RoadPointObjectFromJSON.h"
#include "territory/model/TerritoryLog.h"

#include <exception>
#include <functional>

namespace {

std::unique_ptr<TRoadPointObjectFromJSON> RoadClient()
{
    return CurrentUserClient<TRoadPointObjectFromJSON>();
}

// The list emptied of its entries and their objects; from now on it owns what it holds.
void EmptyDictionaryList(TStringList &aList)
{
    if (!aList.OwnsObjects())
        for (int i = 0; i < aList.Count(); ++i)
            delete aList.Objects(i);
    aList.SetOwnsObjects(true);
    aList.Clear();
}

TField *RoadField(const TClientDataSet &aRows, const char *aName)
{
    // A column the procedure did not return gives null, and EntryOf then leaves that property as
    // TBasicParam::New set it.
    return aRows.FindField(QLatin1String(aName));
}

std::unique_ptr<TBasicParam> EntryOf(const TClientDataSet &aRows, TBasicParamKind aKind)
{
    std::unique_ptr<TBasicParam> entry = TBasicParam::New(aKind);
    if (TField *field = RoadField(aRows, "ID"))
        entry->SetId(field->AsInteger());
    if (TField *field = RoadField(aRows, "NAME"))
        entry->SetName(field->AsString());
    if (TField *field = RoadField(aRows, "DESCRIPTION"))
        entry->SetDescription(field->AsString());
    if (TField *field = RoadField(aRows, "READONLY"))
        entry->SetReadOnly(field->AsBoolean());
    if (TField *field = RoadField(aRows, "CREATED"))
        entry->SetCreated(field->AsDateTime());
    if (TField *field = RoadField(aRows, "MODIFIED"))
        entry->SetModified(field->AsDateTime());
    // Comes after all the setters, so that an entry just read does not count as edited, whatever
    // they did to the flag.
    entry->SetChanged(false);
    return entry;
}

// Opens the dictionary's procedure on the general data set and adds one line per row that
// aKeep accepts, with the text aCaption makes of the entry; the data set is closed in every case.
bool ReadRoadDictionary(TStringList &aList, TdmMain *dmMain, const QString &aProcedure, TBasicParamKind aKind,
                        const std::function<bool(const TBasicParam &)> &aKeep,
                        const std::function<QString(const TBasicParam &)> &aCaption,
                        const std::function<void()> &aBeforeRows = {})
{
    // Stands outside the try block, so an exception raised while getting the module reaches the
    // caller and is not logged as an unreadable dictionary.
    const TDataModuleRef module = RequireDataModule(dmMain);
    bool opened = false;
    try {
        opened = module.StoredProcOpen(DboSchema, aProcedure, QString(), GeneralDataSetTag, true);
        if (opened) {
            // Runs after a successful open and before the first row, so a line added by the
            // callback stands at the top. An empty callback is skipped.
            if (aBeforeRows)
                aBeforeRows();
            TClientDataSet *rows = module.CustomDataSet(GeneralDataSetTag);
            for (rows->First(); !rows->Eof(); rows->Next()) {
                std::unique_ptr<TBasicParam> entry = EntryOf(*rows, aKind);
                // The rejected entry is still held by the unique_ptr and is freed when the loop
                // moves on.
                if (!aKeep(*entry))
                    continue;
                // Built in a statement of its own: the order in which call arguments are evaluated
                // is not fixed, and a release() that ran first would leave the caption function
                // with a null entry.
                const QString caption = aCaption(*entry);
                aList.AddObject(caption, entry.release());
            }
        }
    } catch (const std::exception &e) {
        qCWarning(lcTerritory).noquote() << aProcedure << "unreadable:" << e.what();
        // Entries added before the exception stay in the list; only the result and the log tell of
        // the failure.
        opened = false;
    }
    module.StoredProcClose(GeneralDataSetTag);
    return opened;
}

QString NameAndDescription(const TBasicParam &aEntry)
{
    return aEntry.Name() + QStringLiteral(" - ") + aEntry.Description();
}

bool EveryEntry(const TBasicParam &)
{
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TDBRoadActions

bool TDBRoadActions::DeleteFromDatabase(TObject *, int id, TdmMain *)
{
    try {
        // False covers both a refusal by the server and a caught failure; only the latter leaves a
        // line in the log.
        return RoadClient()->DelRoad(id);
    } catch (const std::exception &e) {
        qCWarning(lcTerritory).noquote() << "road" << id << "not deleted:" << e.what();
        return false;
    }
}

bool TDBRoadActions::ReadFromDatabase(TObject *AOwner, int id)
{
    // A null owner or an object of another class is refused before anything is cleared or
    // requested.
    auto *road = dynamic_cast<TRoad *>(AOwner);
    if (!road)
        return false;
    road->Clear();
    try {
        // The object returned by GetRoad lives until the end of this statement, long enough for
        // Assign to copy from the raw pointer.
        road->Assign(RoadClient()->GetRoad(id).get());
    } catch (const std::exception &e) {
        qCWarning(lcTerritory).noquote() << "road" << id << "not read:" << e.what();
        road->Clear();
    }
    // Also reached after a caught failure, so the caller has to look at the road itself: it is
    // then cleared.
    return true;
}

bool TDBRoadActions::WriteToDatabase(TObject *AOwner)
{
    auto *road = dynamic_cast<TRoad *>(AOwner);
    if (!road)
        return false;
    const qint64 id = RoadClient()->SetRoad(*road);
    // The id is taken over only when positive. A new road answered with 42 gets id 42; an answer
    // of 0 keeps the old id and returns False.
    if (id > 0)
        road->SetId(static_cast<int>(id));
    return id > 0;
}

bool TDBRoadActions::WriteToDatabase(TObject *AOwner, int &, const QString &)
{
    // Neither the index nor the GUID is used, and the caller's index variable is left as it was.
    return WriteToDatabase(AOwner);
}

void TDBRoadActions::RoadCategories(TStringList &AStrings, TdmMain *dmMain)
{
    EmptyDictionaryList(AStrings);
    // The "_brak" line only once the procedure opened: a refused list stays empty.
    ReadRoadDictionary(AStrings, dmMain, QStringLiteral("TT_RoadCategorySelectAllOrderById"), bpkRoadCategory,
                       EveryEntry, NameAndDescription, [&AStrings]() {
                           std::unique_ptr<TBasicParam> none = TBasicParam::New(bpkRoadCategory);
                           none->SetName(QStringLiteral("_brak"));
                           none->SetChanged(false);
                           const QString caption = none->Name();
                           AStrings.AddObject(caption, none.release());
                       });
}

void TDBRoadActions::RoadTypes(TStringList &AStrings, TdmMain *dmMain)
{
    EmptyDictionaryList(AStrings);
    ReadRoadDictionary(AStrings, dmMain, QStringLiteral("TT_RoadTypeSelectAllOrderById"), bpkRoadType, EveryEntry,
                       NameAndDescription);
}

int TDBRoadActions::IdFromNo(const QString &, TdmMain *)
{
    return 0;
}

int TDBRoadActions::Count(TdmMain *dmMain, const QString &aSearch, const QString &)
{
    const TDataModuleRef module = RequireDataModule(dmMain);
    int count = 0;
    try {
        // The filter argument has no part in this, so the count depends on the search text alone.
        const QString params = QStringLiteral("@search=%1\r\n@countonly=1").arg(aSearch);
        if (module.StoredProcOpen(DboSchema, QStringLiteral("TT_viewRoadSelect_Pagination"), params, GeneralDataSetTag,
                                  true)) {
            TClientDataSet *rows = module.CustomDataSet(GeneralDataSetTag);
            rows->First();
            // Only the first row is read. No row, or a row without the column, leaves the count at
            // 0.
            if (TField *field = rows->Eof() ? nullptr : RoadField(*rows, "_COUNT"))
                count = field->AsInteger();
        }
    } catch (const std::exception &e) {
        qCWarning(lcTerritory).noquote() << "road count unreadable:" << e.what();
    }
    // Placed after the handler so that the data set is closed after a caught error as well.
    module.StoredProcClose(GeneralDataSetTag);
    return count;
}

// ---------------------------------------------------------------------------------------------
// TDBRoadPointActions

bool TDBRoadPointActions::DeleteFromDatabase(TObject *, int id, TdmMain *)
{
    try {
        return RoadClient()->DelRoadPoint(id);
    } catch (const std::exception &e) {
        qCWarning(lcTerritory).noquote() << "road point" << id << "not deleted:" << e.what();
        return false;
    }
}

bool TDBRoadPointActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *point = dynamic_cast<TRoadPoint *>(AOwner);
    if (!point)
        return false;
    point->Clear();
    try {
        point->Assign(RoadClient()->GetRoadPoint(id).get());
    } catch (const std::exception &e) {
        qCWarning(lcTerritory).noquote() << "road point" << id << "not read:" << e.what();
        point->Clear();
    }
    return true;
}

bool TDBRoadPointActions::WriteToDatabase(TObject *AOwner)
{
    auto *point = dynamic_cast<TRoadPoint *>(AOwner);
    if (!point)
        return false;
    // As with roads, no exception is caught here, and only a positive answer replaces the point's
    // id.
    const qint64 id = RoadClient()->SetRoadPoint(*point);
    if (id > 0)
        point->SetId(static_cast<int>(id));
    return id > 0;
}

bool TDBRoadPointActions::WriteToDatabase(TObject *AOwner, int &, const QString &)
{
    return WriteToDatabase(AOwner);
}

void TDBRoadPointActions::RoadPointTypes(TStringList &AStrings, TdmMain *dmMain, bool AAll)
{
    EmptyDictionaryList(AStrings);
    // "_wybierz" comes before the procedure is opened: it is there even when the server refuses.
    std::unique_ptr<TBasicParam> choose = TBasicParam::New(bpkRoadPointType);
    choose->SetName(QStringLiteral("_wybierz"));
    choose->SetChanged(false);
    const QString caption = choose->Name();
    AStrings.AddObject(caption, choose.release());
    // Without AAll the types with ids 7 and 8 are left out: ids 6, 7, 8 and 9 give lines for 6 and
    // 9. The filter sees only rows from the server, so the "_wybierz" line is not subject to it.
    ReadRoadDictionary(
        AStrings, dmMain, QStringLiteral("TT_RoadPointTypeSelectAllOrderById"), bpkRoadPointType,
        [AAll](const TBasicParam &aEntry) { return AAll || (aEntry.Id() != 7 && aEntry.Id() != 8); },
        [](const TBasicParam &aEntry) { return aEntry.Name(); });
}
