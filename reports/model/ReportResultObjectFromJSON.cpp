#include "reports/model/ReportResultObjectFromJSON.h"

#include "core/rest/ServerLog.h"
#include "core/util/VQUtils.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ReportObjectReading.h"
#include "reports/model/ReportResultClasses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Pages that HexStrToStream would take only in part (it stops at the first pair that is not
// hexadecimal) are no pages at all: a cut report must never reach the preview.
bool IsWholeResultHexDump(const QString &aText)
{
    if (aText.size() < 4 || aText.size() % 2 != 0 || !aText.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return false;
    for (qsizetype i = 2; i < aText.size(); ++i)
        if (aText.at(i).unicode() > 0x7F || !isxdigit(aText.at(i).toLatin1()))
            return false;
    return true;
}

QString CompactResultJson(const QJsonObject &aObject)
{
    return QString::fromUtf8(QJsonDocument(aObject).toJson(QJsonDocument::Compact));
}

} // namespace

std::unique_ptr<TReportResult> TReportResultObjectFromJSON::GetReportResult(int aId)
{
    std::unique_ptr<TReportResult> result = Create<TReportResult>();
    if (const std::optional<QJsonObject> object =
            ReadReportObject(*this, TReportResult::ClassPath(), aId,
                             QStringLiteral("Serwer przysłał nieczytelny wygenerowany raport %1.").arg(aId)))
        result->FromJsonObject(*object);
    return result;
}

qint64 TReportResultObjectFromJSON::SetReportResult(const TReportResult &aObject)
{
    const QJsonObject body{{QStringLiteral("ReportResult"), aObject.ToJsonObject(JSONPrepareForSetObject)},
                           {QStringLiteral("ReportAsString"), aObject.ReportAsString()}};
    const std::optional<QString> reply = PostCatching(QStringLiteral("SetReportResult"), CompactResultJson(body));
    const std::optional<QJsonValue> element = reply ? ReadEnvelope(*reply) : std::nullopt;
    return element ? ElementAsInteger(*element).value_or(0) : 0;
}

std::unique_ptr<QBuffer> TReportResultObjectFromJSON::GetReportResultPrintLayout(int aId)
{
    const QJsonObject body{{QStringLiteral("params"), QJsonArray{QStringLiteral("@id=%1").arg(aId)}}};
    const std::optional<QString> reply =
        PostCatching(QStringLiteral("ReportResultPrintLayout"), CompactResultJson(body));
    const std::optional<QJsonValue> element = reply ? ReadEnvelope(*reply) : std::nullopt;
    if (!element)
        return nullptr;
    const QString text = ElementAsText(*element);
    if (!IsWholeResultHexDump(text)) {
        qCWarning(lcServerAccess).noquote() << "generated report" << aId << "has no readable pages";
        return nullptr;
    }
    return HexStrToStream(text);
}

bool TReportResultObjectFromJSON::DelReportResult(int aId)
{
    std::unique_ptr<TReportResult> only = Create<TReportResult>();
    only->SetId(aId);
    const QJsonObject body{{QStringLiteral("ReportResult"), only->ToJsonObject(JSONPrepareForSetObject)}};
    const std::optional<QString> reply = PostCatching(QStringLiteral("DelReportResult"), CompactResultJson(body));
    const std::optional<QJsonValue> element = reply ? ReadEnvelope(*reply) : std::nullopt;
    return element && ElementAsBoolean(*element).value_or(false);
}
