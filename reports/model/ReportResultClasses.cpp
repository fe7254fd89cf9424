/*
 * Keeps a generated report as a database item and moves it between memory and the server. A read
 * clears the item, lets the REST client build a second result from the reply and assigns that one
 * over; a write sends the item and takes the id from the answer. The pages have two forms, bytes
 * in FReport and hexadecimal text in FReportAsString, and the bytes win while there are some. The
 * type and the definition are sub-items, filled from the object JSON or read separately by their
 * ids.
 */
#include "reports/model/ReportResultClasses.h"

#include "core/objects/ClassRegistry.h"
#include "core/rest/ServerContext.h"
#include "core/util/VQUtils.h"
#include "reports/model/ReportResultObjectFromJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The two id rows also name the sub-item and the property of it that they refer to. Only the
// owner's column differs from its property name: ReportOwnerId is kept in ReportOwner_ID.
const TPropertyAttributes ReportResultAttributes[] = {
    {"ReportType_ID", TReportResult::intReportType_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("ReportType_ID"), RefDatabaseItemProperty(TReportResult::itemReportType, "Id", false)},
    {"ReportDef_ID", TReportResult::intReportDef_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("ReportDef_ID"), RefDatabaseItemProperty(TReportResult::itemReportDef, "Id", false)},
    {"NAME", TReportResult::strNAME, DatabasePropertyType(diptString), DatabaseFieldName("NAME")},
    {"ReportOwnerId", TReportResult::intReportOwnerId, DatabasePropertyType(diptInteger),
     DatabaseFieldName("ReportOwner_ID")},
};

// A sub-object travels as its object JSON text or as an object; an empty text leaves it empty.
QJsonObject ResultSubObject(const QJsonValue &aItem)
{
    // A text that is not valid JSON gives an empty object too, so callers need to test only for
    // empty.
    if (aItem.isString())
        return QJsonDocument::fromJson(aItem.toString().toUtf8()).object();
    return aItem.toObject();
}

// "0x" and the upper-case digits, made once as bytes and widened once.
QString ResultHexDumpText(const QByteArray &aPages)
{
    // Two characters per byte plus the prefix: the bytes 0A FF 10 become "0x0AFF10", 8 characters,
    // which is exactly what is reserved.
    QByteArray digits;
    digits.reserve(2 + 2 * aPages.size());
    digits += "0x";
    AppendHexDigits(digits, aPages);
    return QString::fromLatin1(digits);
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TReportResult, TAutoDatabaseItem, "ReportResultClasses", ReportResultAttributes)

void TReportResult::InitPropertyArrays()
{
    TAutoDatabaseItem::InitPropertyArrays();
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
}

void TReportResult::CreateProperties()
{
    TAutoDatabaseItem::CreateProperties();
    SafeCreateDatabaseItemProperty(TReportType::StaticClass(), itemReportType);
    SafeCreateDatabaseItemProperty(TReportDef::StaticClass(), itemReportDef);
}

void TReportResult::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBReportResultActions>(this));
}

TReportType *TReportResult::ReportType() const
{
    // The cast is unchecked and relies on CreateProperties having put a TReportType at this index.
    return static_cast<TReportType *>(GetDatabaseItemProperty(itemReportType));
}

TReportDef *TReportResult::ReportDef() const
{
    return static_cast<TReportDef *>(GetDatabaseItemProperty(itemReportDef));
}

QString TReportResult::ReportAsString() const
{
    // The kept text is used only without bytes, as in a copy filled by Assign.
    if (!FReport.isEmpty())
        return ResultHexDumpText(FReport);
    return FReportAsString;
}

void TReportResult::Assign(const TBasicPersistent *Source)
{
    TAutoDatabaseItem::Assign(Source);
    const auto *source = dynamic_cast<const TReportResult *>(Source);
    if (!source)
        return;
    // The sub-items are copied by content into the ones this item already has. Where either side
    // lacks one, the target's stays as it was.
    if (ReportType() && source->ReportType())
        ReportType()->Assign(source->ReportType());
    if (ReportDef() && source->ReportDef())
        ReportDef()->Assign(source->ReportDef());
    // A source holding the bytes 1F 8B leaves the text "0x1F8B" here. FReport is not touched, and
    // bytes still in it would hide this text, so the reading methods call Clear before they
    // assign.
    FReportAsString = source->ReportAsString();
}

void TReportResult::Clear()
{
    TAutoDatabaseItem::Clear();
    FReport.clear();
    FReportAsString.clear();
}

void TReportResult::FromJsonObject(const QJsonObject &aJson)
{
    ReadReportObjectBase(*this, aJson);
    // The array is read in the order of TIntegerIndex, so the enum's order is part of the wire
    // format. An element past the end reads as 0: [3, 7] gives type 3, definition 7 and owner 0.
    const QJsonArray integers = aJson.value(QLatin1String("fIntegerProperties")).toArray();
    for (int ix = intReportType_ID; ix < intCount; ++ix)
        SetIntegerProperty(ix, integers.at(ix).toInt());
    SetStringProperty(strNAME, aJson.value(QLatin1String("fStringProperties")).toArray().at(0).toString());
    const QJsonArray items = aJson.value(QLatin1String("fDatabaseItemProperties")).toArray();
    if (TReportType *type = ReportType()) {
        // Cleared before the element is looked at, so a missing or empty one leaves no data of an
        // earlier type behind.
        type->Clear();
        if (const QJsonObject json = ResultSubObject(items.at(0)); !json.isEmpty())
            type->FromJsonObject(json);
    }
    if (TReportDef *definition = ReportDef()) {
        definition->Clear();
        if (const QJsonObject json = ResultSubObject(items.at(1)); !json.isEmpty())
            definition->FromJsonObject(json);
    }
    // Set once more after the properties, so the flag from the JSON is what remains whatever the
    // setters did to it.
    SetChanged(aJson.value(QLatin1String("fChanged")).toBool(false));
}

bool TReportResult::ReadReportTypeFromDatabase()
{
    // The id is this item's own ReportType_ID, so that must be filled first. Without a sub-item
    // the result is false and no read is tried.
    return ReportType() && ReportType()->ReadFromDatabase(ReportType_ID());
}

bool TReportResult::ReadReportDefFromDatabase()
{
    return ReportDef() && ReportDef()->ReadFromDatabase(ReportDef_ID());
}

bool TReportResult::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TReportResult::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    // Drops page bytes held from before; ReportAsString would prefer them, and they would be
    // written in place of the text from AObj.
    Clear();
    std::unique_ptr<TReportResult> read = ::Create<TReportResult>();
    read->FromJsonObject(AObj.value(QLatin1String("ReportResult")).toObject());
    read->SetReportAsString(AObj.value(QLatin1String("ReportAsString")).toString());
    Assign(read.get());
    return WriteToDatabase();
}

bool TReportResult::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return RequireDBActions().DeleteFromDatabase(this, Id, dmMain);
}

bool TReportResult::DeleteFromDatabase()
{
    // The action behind this call ignores its TdmMain argument, so none is needed.
    return DeleteFromDatabase(Id(), nullptr);
}

bool TReportResult::DeleteFromDatabaseFromJSON(const QJsonObject &AObj)
{
    Clear();
    std::unique_ptr<TReportResult> read = ::Create<TReportResult>();
    // Only the result object is read here: the delete goes by id and needs no pages.
    read->FromJsonObject(AObj.value(QLatin1String("ReportResult")).toObject());
    Assign(read.get());
    return DeleteFromDatabase();
}

bool TDBReportResultActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *result = dynamic_cast<TReportResult *>(AOwner);
    if (!result)
        return false;
    // The item is cleared before the call, so it stays empty if GetReportResult raises. An empty
    // reply gives an empty result and still true.
    result->Clear();
    const std::unique_ptr<TReportResult> read = CurrentUserClient<TReportResultObjectFromJSON>()->GetReportResult(id);
    result->Assign(read.get());
    result->SetChanged(false);
    return true;
}

bool TDBReportResultActions::ReadSubItemsFromDatabase(TObject *AOwner)
{
    auto *result = dynamic_cast<TReportResult *>(AOwner);
    if (!result)
        return false;
    // Both reads run before the results are combined, so a type that cannot be read does not keep
    // the definition from being loaded.
    const bool type = result->ReadReportTypeFromDatabase();
    const bool definition = result->ReadReportDefFromDatabase();
    return type && definition;
}

bool TDBReportResultActions::WriteToDatabase(TObject *aOwner)
{
    auto *result = dynamic_cast<TReportResult *>(aOwner);
    if (!result)
        return false;
    const qint64 id = CurrentUserClient<TReportResultObjectFromJSON>()->SetReportResult(*result);
    // SetReportResult answers 0 for a failure; the item then keeps the id it had.
    if (id <= 0)
        return false;
    result->SetId(static_cast<int>(id));
    return true;
}

bool TDBReportResultActions::WriteToDatabase(TObject *aOwner, int &, const QString &)
{
    return WriteToDatabase(aOwner);
}

bool TDBReportResultActions::DeleteFromDatabase(TObject *, int id, TdmMain *)
{
    return CurrentUserClient<TReportResultObjectFromJSON>()->DelReportResult(id);
}

QString TDBReportResultActions::GetReportAsString(const TReportResult &AObj)
{
    // Looks at the bytes alone: a result that holds only the kept text gives "null" here, while
    // its ReportAsString gives that text.
    if (AObj.Report().isEmpty())
        return QStringLiteral("null");
    return ResultHexDumpText(AObj.Report());
}

std::unique_ptr<QBuffer> TDBReportResultActions::GetReportResultPrintLayout(int AReportResult_ID, TdmMain *)
{
    return CurrentUserClient<TReportResultObjectFromJSON>()->GetReportResultPrintLayout(AReportResult_ID);
}

void RegisterReportResultClasses()
{
    RegisterReportDefClasses();
    RegisterClass(TReportResult::StaticClass());
}
