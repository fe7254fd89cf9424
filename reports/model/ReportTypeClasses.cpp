/*
 * Holds report types, which carry little more than a name, and the reading of the base keys that
 * TReportResult uses as well. Loading goes through a temporary type built by the REST client and
 * assigned to the cleared item; saving hands the item to the client and keeps the id it answers.
 */
#include "reports/model/ReportTypeClasses.h"

#include "core/rest/ServerContext.h"
#include "reports/model/ReportTypeObjectFromJSON.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const TPropertyAttributes ReportTypeAttributes[] = {
    {"NAME", TReportType::strNAME, DatabasePropertyType(diptString), DatabaseFieldName("NAME")},
};

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TReportType, TAutoDatabaseItem, "ReportTypeClasses", ReportTypeAttributes)

void ReadReportObjectBase(TDatabaseItem &aItem, const QJsonObject &aJson)
{
    // Without a numeric FId the item keeps the id it has.
    aItem.SetId(aJson.value(QLatin1String("FId")).toInt(aItem.Id()));
    // Dates travel as milliseconds since 1970 (UTC) and are kept as local date-times.
    for (const char *key : {"FCreated", "FModified"}) {
        const QJsonValue value = aJson.value(QLatin1String(key));
        if (!value.isDouble())
            continue;
        const qint64 ms = value.toInteger();
        // Zero or less empties the date, while a key that is missing or not a number was skipped
        // above and keeps the old one. For example, 86400000 is midnight UTC on 2 January 1970.
        const TDateTime when = ms > 0 ? TDateTime::FromUnixMSec(ms) : TDateTime();
        // Both keys start with F, so the second letter tells FCreated from FModified.
        if (key[1] == 'C')
            aItem.SetCreated(when);
        else
            aItem.SetModified(when);
    }
    // Unlike the id and the dates, the two flags become false when their keys are missing.
    aItem.SetDeleted(aJson.value(QLatin1String("fToDelete")).toBool(false));
    aItem.SetChanged(aJson.value(QLatin1String("fChanged")).toBool(false));
}

void TReportType::FromJsonObject(const QJsonObject &aJson)
{
    ReadReportObjectBase(*this, aJson);
    const QJsonArray strings = aJson.value(QLatin1String("fStringProperties")).toArray();
    SetStringProperty(strNAME, strings.isEmpty() ? QString() : strings.at(0).toString());
    SetChanged(aJson.value(QLatin1String("fChanged")).toBool(false));
}

bool TReportType::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

void TReportType::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBReportTypeActions>(this));
}

bool TDBReportTypeActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *type = dynamic_cast<TReportType *>(AOwner);
    if (!type)
        return false;
    // If GetReportType raises, the item is left cleared.
    type->Clear();
    const std::unique_ptr<TReportType> read = CurrentUserClient<TReportTypeObjectFromJSON>()->GetReportType(id);
    type->Assign(read.get());
    return true;
}

bool TDBReportTypeActions::WriteToDatabase(TObject *aOwner)
{
    auto *type = dynamic_cast<TReportType *>(aOwner);
    if (!type)
        return false;
    const qint64 id = CurrentUserClient<TReportTypeObjectFromJSON>()->SetReportType(*type);
    // Zero is the client's answer for a failed call, so the old id is kept.
    if (id <= 0)
        return false;
    type->SetId(static_cast<int>(id));
    return true;
}

bool TDBReportTypeActions::WriteToDatabase(TObject *aOwner, int &, const QString &)
{
    return WriteToDatabase(aOwner);
}
