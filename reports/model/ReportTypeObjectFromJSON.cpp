/*
 * Turns report types into REST calls and the replies back into objects. Reading lets errors
 * through to the caller, while saving reduces them to the id 0.
 */
#include "reports/model/ReportTypeObjectFromJSON.h"

#include "platform/exceptions/Exceptions.h"
#include "reports/model/ReportTypeClasses.h"
#include "reports/model/ReportObjectReading.h"

#include <QJsonDocument>
#include <QJsonObject>

std::unique_ptr<TReportType> TReportTypeObjectFromJSON::GetReportType(int aId)
{
    std::unique_ptr<TReportType> result = Create<TReportType>();
    // Without an object in the reply the new type is returned as created, so the caller can assign
    // from it without a null test.
    if (const std::optional<QJsonObject> object =
            ReadReportObject(*this, TReportType::ClassPath(), aId,
                             QStringLiteral("Serwer przysłał nieczytelny typ raportu %1.").arg(aId)))
        result->FromJsonObject(*object);
    return result;
}

qint64 TReportTypeObjectFromJSON::SetReportType(const TReportType &aObject)
{
    const QJsonObject body{{QStringLiteral("ReportType"), aObject.ToJsonObject(JSONPrepareForSetObject)}};
    const std::optional<QString> reply = PostCatching(
        QStringLiteral("SetReportType"), QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    const std::optional<QJsonValue> element = reply ? ReadEnvelope(*reply) : std::nullopt;
    // A missing reply, an unreadable envelope and an element that is no integer all end as 0,
    // which TDBReportTypeActions::WriteToDatabase reports as false.
    return element ? ElementAsInteger(*element).value_or(0) : 0;
}

bool TReportTypeObjectFromJSON::DelReportType(int aId)
{
    return DelObject(TReportType::ClassPath(), aId);
}
