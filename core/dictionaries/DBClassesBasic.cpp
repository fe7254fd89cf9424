/*
 * Connects dictionary entries and lists to the server. A single entry is looked up in the cache
 * before the REST client is asked; a list is read row by row from a stored procedure and saved in
 * one request with its removals. The ids in the save's answer belong to entries by position, so
 * the list must keep its order until they are assigned. Failures mostly come back as false, but
 * some methods raise when handed an object of the wrong class.
 */
#include "core/dictionaries/DBClassesBasic.h"

#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/dictionaries/BasicParamObjectFromJSON.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace {

// Opens aDataSet with the rows of a stored procedure of schema "dbo" through the data module (its
// message on failure), then closes the module's first general-purpose data set as every reader
// of a temporary data set does.
bool OpenProcDataSet(TdmMain *admMain, TClientDataSet &aDataSet, const QString &aProcName, const QString &aParams)
{
    if (!admMain) {
        UserMessages().ShowError(DataSetOpenErrorMessage);
        return false;
    }
    const TDataModuleRef module = RequireDataModule(admMain);
    const bool opened = module.DataSetOpen(&aDataSet, aParams, QStringLiteral("dbo"), aProcName, true);
    module.StoredProcClose(1);
    // Both must hold: a call that reports success still counts as failed when the data set is not
    // open.
    return opened && aDataSet.Active();
}

// Assigns aSource into aEntry, which stays in its owner.
void AssignKeepingOwner(TBasicParam &aEntry, const TBasicParam &aSource)
{
    // Read before Assign and put back after it, so copying from a cached or fetched entry cannot
    // change whom this entry belongs to.
    TDatabaseItem *owner = aEntry.Owner();
    aEntry.Assign(&aSource);
    aEntry.SetOwner(owner);
}

} // namespace

QString WrongParameterText(const QString &aWhere, const QString &aClassName)
{
    return QStringLiteral("BŁĄD: %1 - podany parametr nie jest %2.").arg(aWhere, aClassName);
}

// ---------------------------------------------------------------------------------------------
// TDBBasicParam

bool TDBBasicParam::DeleteFromDatabase(int, const QString &, const QString &, TdmMain *)
{
    // Refuses whatever the arguments; a removal reaches the server in the Deleted array of a list
    // save.
    return false;
}

bool TDBBasicParam::ReadFromDatabase(TObject *aOwner, int aId)
{
    auto *entry = dynamic_cast<TBasicParam *>(aOwner);
    if (!entry)
        return false;
    {
        // Emptied before any look-up, so each failure below leaves an empty entry and not the
        // former data under a new request.
        TDatabaseItem *owner = entry->Owner();
        entry->Clear();
        entry->SetOwner(owner);
    }
    if (const TBasicParam *cached = FindBasicParam(aId, entry->Kind())) {
        AssignKeepingOwner(*entry, *cached);
        return true;
    }
    const std::unique_ptr<TBasicParam> fetched =
        CurrentUserClient<TBasicParamObjectFromJSON>()->GetBasicParam(aId, entry->Kind());
    // Socket errors and replies without the entry come back empty: nothing to cache or show.
    if (fetched->Id() != aId)
        return false;
    // The cache is offered a copy of its own, so filling the entry from fetched does not depend on
    // what AddOrReuseBasicParam does with it.
    std::unique_ptr<TBasicParam> copy = TBasicParam::New(entry->Kind());
    copy->Assign(fetched.get());
    AddOrReuseBasicParam(copy);
    AssignKeepingOwner(*entry, *fetched);
    return true;
}

bool TDBBasicParam::WriteToDatabase(TObject *aOwner)
{
    auto *entry = dynamic_cast<TBasicParam *>(aOwner);
    if (!entry)
        return false;
    const int id = CurrentUserClient<TBasicParamObjectFromJSON>()->SetBasicParam(*entry);
    // A failed save gives -1; 0 is refused too, because it marks an entry not yet saved.
    if (id <= 0)
        return false;
    entry->SetId(id);
    return true;
}

bool TDBBasicParam::CanDeleteFromDatabase(TObject *ASource, TdmMain *)
{
    auto *dataSet = dynamic_cast<TClientDataSet *>(ASource);
    if (!dataSet)
        return false;
    try {
        const TField *readOnly = dataSet->FindField(QStringLiteral("ReadOnly"));
        if (!readOnly)
            return true;
        if (readOnly->AsBoolean()) {
            UserMessages().ShowError(QStringLiteral("Nie można usuwać rekordów TYLKO DO ODCZYTU!"));
            return false;
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TDBBasicParam::IsUses(TObject *AOwner)
{
    const auto *entry = dynamic_cast<const TBasicParam *>(AOwner);
    if (!entry)
        throw Exception(WrongParameterText(QStringLiteral("TDBBasicParam.IsUses"), QStringLiteral("TBasicParam")));
    TClientDataSet rows;
    // One name=value pair per line: entry 7 gives @id=7, then @tbl= with the entry's table name.
    const QString params = QStringLiteral("@id=%1\r\n@tbl=%2").arg(entry->Id()).arg(entry->TableName());
    // An entry whose use cannot be checked counts as used, so that nobody deletes it blindly.
    if (!OpenProcDataSet(dmMain(), rows, QStringLiteral("BasicParam_IsUses"), params))
        return true;
    try {
        // The field is looked up once and read again for each row, as it follows the current
        // record. Rows with 0, 2 and 1 add up to 3, so the entry is in use; no rows leave 0, so it
        // is not.
        const TField &count = rows.FieldByName(QStringLiteral("cnt"));
        qint64 sum = 0;
        for (rows.First(); !rows.Eof(); rows.Next())
            sum += count.AsInteger();
        return sum > 0;
    } catch (const std::exception &) {
        return true;
    }
}

bool TDBBasicParam::ReadListDatabase(const TVariantArray &, TStringList *, TdmMain *)
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// TDBBasicParamList

bool TDBBasicParamList::ReadFromDatabase(TObject *aOwner, int)
{
    auto *list = dynamic_cast<TBasicParamList *>(aOwner);
    if (!list)
        throw Exception(WrongParameterText(QStringLiteral("TDBBasicParamList.ReadFromDatabase"),
                                           QStringLiteral("TBasicParamList")));
    // Comes before the query, so a failed open leaves an empty list and not outdated entries.
    list->Clear();
    try {
        TClientDataSet rows;
        if (!OpenProcDataSet(dmMain(), rows, QStringLiteral("BasicParam_GetAll"),
                             QStringLiteral("@tbl=") + TBasicParam::GetTableNameByKind(list->Kind())))
            return false;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            std::unique_ptr<TBasicParam> entry = TBasicParam::New(list->Kind());
            entry->SetId(rows.FieldByName(QStringLiteral("ID")).AsInteger());
            entry->SetCreated(rows.FieldByName(QStringLiteral("CREATED")).AsDateTime());
            entry->SetModified(rows.FieldByName(QStringLiteral("MODIFIED")).AsDateTime());
            entry->SetName(rows.FieldByName(QStringLiteral("NAME")).AsString());
            entry->SetDescription(rows.FieldByName(QStringLiteral("DESCRIPTION")).AsString());
            entry->SetReadOnly(rows.FieldByName(QStringLiteral("READONLY")).AsBoolean());
            // Comes after the setters, so an entry just read does not count as edited.
            entry->SetChanged(false);
            list->Add(std::move(entry));
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TDBBasicParamList::WriteToDatabase(TObject *aOwner)
{
    auto *list = dynamic_cast<TBasicParamList *>(aOwner);
    if (!list)
        return false;
    // Reset first, so the reason for an earlier failure does not outlive a later successful save.
    FLastWriteError.clear();
    const auto client = CurrentUserClient<TBasicParamObjectFromJSON>();
    // The client gives an empty text for any failure. That is not valid JSON, so the document is
    // no array and the branch below covers it together with an answer of another shape.
    const QJsonDocument answer = QJsonDocument::fromJson(client->SetBasicParamList(*list).toUtf8());
    if (!answer.isArray()) {
        FLastWriteError = client->LastOutcome().ServerReason();
        return false;
    }
    const QJsonArray ids = answer.array();
    // With entry ids 4, 0, 0 and the answer [4, 11, 0], the first entry is skipped because it has
    // an id, the second becomes 11 and the third stays 0. Entries beyond the end of a shorter
    // answer keep their id.
    for (int i = 0; i < list->Count(); ++i) {
        TBasicParam *entry = list->GetItem(i);
        if (!entry || entry->Id() != 0 || i >= ids.size())
            continue;
        // A value that is not an integer reads as 0 and is passed over; the upper bound keeps the
        // cast to int from changing a larger number.
        const qint64 id = ids.at(i).toInteger();
        if (id > 0 && id <= std::numeric_limits<int>::max())
            entry->SetId(static_cast<int>(id));
    }
    // Must run before ClearDeleted, which frees the entries whose id and kind are needed here.
    for (int i = 0; i < list->DeletedCount(); ++i)
        if (const TBasicParam *removed = list->GetDelItem(i))
            TBasicParam::EvictFromCache(removed->Id(), removed->Kind());
    list->ClearDeleted();
    // Follows the id loop, so new entries reach the cache with the id they were just given.
    for (int i = 0; i < list->Count(); ++i)
        if (const TBasicParam *entry = list->GetItem(i))
            entry->UpdateCache();
    return true;
}
