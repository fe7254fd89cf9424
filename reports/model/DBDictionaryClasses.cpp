/*
 * Fills pick lists from stored procedures and registers the dictionary entry's class with its
 * field attributes. GetDictionaryList empties the caller's list, opens the procedure through the
 * data module and turns each row into an item stored beside its name. The attribute table ties the
 * item's property indexes to database fields. Items made for a list carry no actions; the
 * two-argument Create attaches them.
 */
#include "reports/model/DBDictionaryClasses.h"

#include "core/objects/ClassRegistry.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"

#include <QScopeGuard>

namespace {

const TPropertyAttributes DictionaryItemAttributes[] = {
    {"READONLY", TDictionaryDatabaseItem::boolREADONLY, DatabasePropertyType(diptBoolean),
     DatabaseFieldName("READONLY")},
    {"Name", TDictionaryDatabaseItem::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
    {"Description", TDictionaryDatabaseItem::strDescription, DatabasePropertyType(diptString),
     DatabaseFieldName("Description")},
};

// The general-purpose data set the dictionary procedures are opened in.
constexpr int DictionaryDataSetTag = 1;

// A list that does not own its objects would drop only the pointers on Clear, so each item is
// deleted here first and its slot set to null. An owning list deletes its own, so no item is freed
// twice.
void FreeDictionaryEntries(TStringList &aStrings)
{
    for (int i = 0; i < aStrings.Count(); ++i) {
        if (!aStrings.OwnsObjects()) {
            const std::unique_ptr<TObject> entry(aStrings.Objects(i));
            aStrings.SetObjects(i, nullptr);
        }
    }
    aStrings.Clear();
}

void ShowDictionaryError(const QString &aReason)
{
    UserMessages().ShowError(QStringLiteral("TDBDictionaryActions.GetDictionaryList:\r\nOperacja nie powiodła się z "
                                            "powodu nieznanego błędu:\r\n%1")
                                 .arg(aReason));
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TDictionaryDatabaseItem, TAutoDatabaseItem, "DBDictionaryClasses",
                                      DictionaryItemAttributes)

std::unique_ptr<TDictionaryDatabaseItem> TDictionaryDatabaseItem::Create(const QString &APrefix,
                                                                         const QString &ATableName)
{
    std::unique_ptr<TDictionaryDatabaseItem> item = ::Create<TDictionaryDatabaseItem>();
    item->SetDBActions(std::make_unique<TDBDictionaryActions>(item.get(), APrefix, ATableName));
    return item;
}

QString TDBDictionaryActions::ChooseEntryName()
{
    return QStringLiteral("_wybierz");
}

void TDBDictionaryActions::GetDictionaryList(const QString &AProcedureName, TStringList &AStrings, TdmMain *dmMain,
                                             const QString &AParams, bool ANullValue)
{
    FreeDictionaryEntries(AStrings);
    if (ANullValue) {
        std::unique_ptr<TDictionaryDatabaseItem> none = ::Create<TDictionaryDatabaseItem>();
        none->SetName(ChooseEntryName());
        // The name is read before release() empties the pointer, because C++ fixes no order for
        // evaluating the two arguments of AddObject. The row loop does the same.
        const QString name = none->Name();
        AStrings.AddObject(name, none.release());
    }
    try {
        const TDataModuleRef module = RequireDataModule(dmMain);
        // Set up before the open, so the data set is closed on a failed open, on an exception in a
        // row and at the normal end. When a handler below shows its message, the close has already
        // run.
        const auto close = qScopeGuard([&module] { module.StoredProcClose(DictionaryDataSetTag); });
        if (!module.StoredProcOpen(QStringLiteral("dbo"), AProcedureName, AParams, DictionaryDataSetTag, true))
            return;
        TClientDataSet &rows = *module.CustomDataSet(DictionaryDataSetTag);
        // Looked up once for the whole result, since the column is optional and its presence
        // cannot differ between rows.
        const bool described = rows.FindField(QStringLiteral("DESCRIPTION")) != nullptr;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            std::unique_ptr<TDictionaryDatabaseItem> item = ::Create<TDictionaryDatabaseItem>();
            item->SetId(rows.FieldByName(QStringLiteral("ID")).AsInteger());
            item->SetName(rows.FieldByName(QStringLiteral("NAME")).AsString());
            if (described)
                item->SetDescription(rows.FieldByName(QStringLiteral("DESCRIPTION")).AsString());
            // Comes after the setters, so that an entry just read does not count as edited.
            item->SetChanged(false);
            const QString name = item->Name();
            AStrings.AddObject(name, item.release());
        }
    } catch (const Exception &e) {
        ShowDictionaryError(e.Message());
    } catch (const std::exception &e) {
        ShowDictionaryError(QString::fromUtf8(e.what()));
    }
}

void RegisterDictionaryClasses()
{
    RegisterClass(TDictionaryDatabaseItem::StaticClass());
}
