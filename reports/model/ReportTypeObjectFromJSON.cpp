#include "reports/model/ReportTypeObjectFromJSON.h"

#include "core/rest/ServerLog.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ReportTypeClasses.h"

#include <QJsonDocument>
#include <QJsonObject>

std::unique_ptr<TReportType> TReportTypeObjectFromJSON::GetReportType(int aId)
{
    std::unique_ptr<TReportType> result = Create<TReportType>();
    const QString text = GetObject(TReportType::ClassPath(), aId);
    if (!LastOutcome().Succeeded() && LastOutcome().Kind() != TRestOutcome::Empty)
        RaiseServerFailure(LastOutcome());
    if (text.isEmpty())
        return result;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        qCWarning(lcServerAccess).noquote() << "report type" << aId << "unreadable";
        throw Exception(QStringLiteral("Serwer przysłał nieczytelny typ raportu %1.").arg(aId));
    }
    result->FromJsonObject(document.object());
    return result;
}

qint64 TReportTypeObjectFromJSON::SetReportType(const TReportType &aObject)
{
    const QJsonObject body{{QStringLiteral("ReportType"), aObject.ToJsonObject(JSONPrepareForSetObject)}};
    const std::optional<QString> reply = PostCatching(
        QStringLiteral("SetReportType"), QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    const std::optional<QJsonValue> element = reply ? ReadEnvelope(*reply) : std::nullopt;
    return element ? ElementAsInteger(*element).value_or(0) : 0;
}

bool TReportTypeObjectFromJSON::DelReportType(int aId)
{
    return DelObject(TReportType::ClassPath(), aId);
}
