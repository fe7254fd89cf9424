/*
 * Implements a report definition that holds its type as a nested object and its report either as
 * bytes or as text. Loading and saving run through TDBReportDefActions, which the object creates
 * for itself and which calls the server through the current user's client. Definitions from JSON
 * or the server are first read into a temporary object and then copied with Assign. The report's
 * content is no attributed property, so copying, clearing and text conversion handle it
 * separately.
 */
#include "reports/model/ReportDefClasses.h"

#include "core/app/MainDM.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ReportDefObjectFromJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Maps the properties to their database fields; ReportType_ID is also tied to the "Id" of the
// nested report type.
const TPropertyAttributes ReportDefAttributes[] = {
    {"ReportType_ID", TReportDef::intReportType_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("ReportType_ID"), RefDatabaseItemProperty(TReportDef::itemReportType, "Id", false)},
    {"Name", TReportDef::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
    {"Description", TReportDef::strDescription, DatabasePropertyType(diptString), DatabaseFieldName("Description")},
    {"SQLProcName", TReportDef::strSQLProcName, DatabasePropertyType(diptString), DatabaseFieldName("SQLProcName")},
    {"PrintLayout", TReportDef::strPrintLayout, DatabasePropertyType(diptString), DatabaseFieldName("PrintLayout")},
};

QString ReportCountBody(const QString &aSearch, const QString &aFilter)
{
    // Each parameter is one "@name=value" string: searching for "abc" without a filter gives
    // {"params":["@countonly=1","@search=abc","@filter="]}. The JSON writer escapes quotes in the
    // search text.
    const QJsonArray lines{QStringLiteral("@countonly=1"), QStringLiteral("@search=") + aSearch,
                           QStringLiteral("@filter=") + aFilter};
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("params"), lines}}).toJson(QJsonDocument::Compact));
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TReportDef, TAutoDatabaseItem, "ReportDefClasses", ReportDefAttributes)

void TReportDef::InitPropertyArrays()
{
    TAutoDatabaseItem::InitPropertyArrays();
    // Makes room for the nested report type that CreateProperties puts in.
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
}

void TReportDef::CreateProperties()
{
    TAutoDatabaseItem::CreateProperties();
    SafeCreateDatabaseItemProperty(TReportType::StaticClass(), itemReportType);
}

void TReportDef::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBReportDefActions>(this));
}

TReportType *TReportDef::ReportType() const
{
    // The cast relies on CreateProperties having filled this slot with a TReportType.
    return static_cast<TReportType *>(GetDatabaseItemProperty(itemReportType));
}

QString TReportDef::ReportAsString() const
{
    // Bytes take precedence over stored text and are written as upper-case hexadecimal: 0A FF
    // gives "0x0AFF".
    if (!FReport.isEmpty())
        return QStringLiteral("0x") + QString::fromLatin1(FReport.toHex().toUpper());
    return FReportAsString;
}

void TReportDef::Assign(const TBasicPersistent *Source)
{
    TAutoDatabaseItem::Assign(Source);
    const auto *source = dynamic_cast<const TReportDef *>(Source);
    if (!source)
        return;
    // The type's id is set from the source's ReportType_ID after the copy, so the nested object
    // agrees with that property whatever id the source's own type object had.
    if (ReportType() && source->ReportType()) {
        ReportType()->Assign(source->ReportType());
        ReportType()->SetId(source->ReportType_ID());
    }
    // The report arrives here as text, whichever form the source held. Bytes still held in FReport
    // would win over it in ReportAsString, so the callers in this code call Clear first.
    FReportAsString = source->ReportAsString();
}

void TReportDef::Clear()
{
    TAutoDatabaseItem::Clear();
    FReport.clear();
    FReportAsString.clear();
}

void TReportDef::FromJsonObject(const QJsonObject &aJson)
{
    ReadReportObjectBase(*this, aJson);
    // Strings are read by position, so the array must follow the order of the str constants; a
    // missing entry gives an empty string.
    const QJsonArray strings = aJson.value(QLatin1String("fStringProperties")).toArray();
    for (int ix = strName; ix < strCount; ++ix)
        SetStringProperty(ix, strings.at(ix).toString());
    SetIntegerProperty(intReportType_ID, aJson.value(QLatin1String("fIntegerProperties")).toArray().at(0).toInt());
    if (TReportType *type = ReportType()) {
        // Cleared first so that JSON without a type leaves no values of the previous one behind.
        type->Clear();
        const QJsonValue item = aJson.value(QLatin1String("fDatabaseItemProperties")).toArray().at(0);
        QJsonObject typeJson = item.toObject();
        // The type may come as an object or as a string that itself contains JSON; text that does
        // not parse gives an empty object and leaves the type cleared.
        if (item.isString())
            typeJson = QJsonDocument::fromJson(item.toString().toUtf8()).object();
        if (!typeJson.isEmpty())
            type->FromJsonObject(typeJson);
    }
    // Set last, so the flag from the JSON holds whatever the setters above did to it; without one
    // it is false.
    SetChanged(aJson.value(QLatin1String("fChanged")).toBool(false));
}

bool TReportDef::ReadReportTypeFromDatabase()
{
    return ReportType() && ReportType()->ReadFromDatabase(ReportType_ID());
}

bool TReportDef::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    Clear();
    std::unique_ptr<TReportDef> read = ::Create<TReportDef>();
    read->FromJsonObject(AObj.value(QLatin1String("ReportDef")).toObject());
    // The report's text stands beside "ReportDef" in the JSON, not inside it, so FromJsonObject
    // does not read it.
    read->SetReportAsString(AObj.value(QLatin1String("ReportAsString")).toString());
    Assign(read.get());
    return WriteToDatabase();
}

bool TReportDef::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TDBReportDefActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *definition = dynamic_cast<TReportDef *>(AOwner);
    if (!definition)
        return false;
    definition->Clear();
    const std::unique_ptr<TReportDef> read = CurrentUserClient<TReportDefObjectFromJSON>()->GetReportDef(id);
    definition->Assign(read.get());
    // The object now matches what the server returned, so it has nothing to save.
    definition->SetChanged(false);
    return true;
}

bool TDBReportDefActions::WriteToDatabase(TObject *aOwner)
{
    auto *definition = dynamic_cast<TReportDef *>(aOwner);
    if (!definition)
        return false;
    const qint64 id = CurrentUserClient<TReportDefObjectFromJSON>()->SetReportDef(*definition);
    // An id of 0 or less means the save failed, and the definition keeps its old id; otherwise it
    // takes the returned one, which gives a new definition its id.
    if (id <= 0)
        return false;
    definition->SetId(static_cast<int>(id));
    return true;
}

bool TDBReportDefActions::WriteToDatabase(TObject *aOwner, int &, const QString &)
{
    // The extra arguments are ignored, and the int passed by reference is left unchanged.
    return WriteToDatabase(aOwner);
}

int TDBReportDefActions::Count(TdmMain *dmMain, const QString &aSearch, const QString &aFilter)
{
    try {
        // Errors are shown to the user rather than passed on, so a result of 0 can mean a failed
        // call as well as no matching definitions.
        return RequireDataModule(dmMain).Module()->GetInteger(QStringLiteral("ReportDefCount"),
                                                              ReportCountBody(aSearch, aFilter));
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
    } catch (const std::exception &e) {
        UserMessages().ShowError(QString::fromUtf8(e.what()));
    }
    return 0;
}

QString TDBReportDefActions::GetReportAsString(const TReportDef &AObj)
{
    // Looks at the bytes only: a definition that holds its report as text gives "null" here,
    // unlike TReportDef::ReportAsString, which returns that text.
    if (AObj.Report().isEmpty())
        return QStringLiteral("null");
    return QStringLiteral("0x") + QString::fromLatin1(AObj.Report().toHex().toUpper());
}

std::unique_ptr<QBuffer> TDBReportDefActions::GetReportDefPrintLayout(int AReportDef_ID, TdmMain *)
{
    // The data module argument is not used; the layout comes through the current user's client.
    return CurrentUserClient<TReportDefObjectFromJSON>()->GetReportDefPrintLayout(AReportDef_ID);
}

void RegisterReportDefClasses()
{
    RegisterClass(TReportType::StaticClass());
    RegisterClass(TReportDef::StaticClass());
}
