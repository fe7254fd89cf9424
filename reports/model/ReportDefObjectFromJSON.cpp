/*
 * Reads, stores and deletes report definitions over REST. Reading a definition raises on failure
 * through ReadReportObject, while storing one and fetching its layout post a JSON body, open the
 * reply's envelope and turn a missing reply or element into 0 or nullptr. Callers therefore need
 * exception handling for the first and a result check for the others.
 */
#include "reports/model/ReportDefObjectFromJSON.h"

#include "core/rest/ServerLog.h"
#include "core/util/VQUtils.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportObjectReading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A layout answer that HexStrToStream would take only in part (it stops at the first pair that
// is not hexadecimal) is no layout at all: a cut template must never reach the engine.
bool IsWholeHexDump(const QString &aText)
{
    // Four characters are the least that hold a byte: "0x1A" passes, "0x" is too short and "0x1A2"
    // is odd. The text "null" has an allowed length but fails on the prefix.
    if (aText.size() < 4 || aText.size() % 2 != 0 || !aText.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return false;
    for (qsizetype i = 2; i < aText.size(); ++i)
        if (!isxdigit(aText.at(i).toLatin1()) || aText.at(i).unicode() > 0x7F)
            return false;
    return true;
}

} // namespace

std::unique_ptr<TReportDef> TReportDefObjectFromJSON::GetReportDef(int aId)
{
    std::unique_ptr<TReportDef> result = Create<TReportDef>();
    // Without an object the new definition is returned as created, so a caller cannot take a
    // returned definition as proof that the id exists.
    if (const std::optional<QJsonObject> object =
            ReadReportObject(*this, TReportDef::ClassPath(), aId,
                             QStringLiteral("Serwer przysłał nieczytelną definicję raportu %1.").arg(aId)))
        result->FromJsonObject(*object);
    return result;
}

qint64 TReportDefObjectFromJSON::SetReportDef(const TReportDef &aObject)
{
    const QJsonObject body{{QStringLiteral("ReportDef"), aObject.ToJsonObject(JSONPrepareForSetObject)},
                           {QStringLiteral("ReportAsString"), aObject.ReportAsString()}};
    const std::optional<QString> reply = PostCatching(
        QStringLiteral("SetReportDef"), QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    const std::optional<QJsonValue> element = reply ? ReadEnvelope(*reply) : std::nullopt;
    // No reply, an envelope without an element and an element that gives no integer all end as 0.
    return element ? ElementAsInteger(*element).value_or(0) : 0;
}

std::unique_ptr<QBuffer> TReportDefObjectFromJSON::GetReportDefPrintLayout(int aId)
{
    // The id travels as a parameter line: 7 becomes "@id=7".
    const QJsonObject body{{QStringLiteral("params"), QJsonArray{QStringLiteral("@id=%1").arg(aId)}}};
    const std::optional<QString> reply = PostCatching(
        QStringLiteral("ReportDefPrintLayout"), QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    const std::optional<QJsonValue> element = reply ? ReadEnvelope(*reply) : std::nullopt;
    if (!element)
        return nullptr;
    const QString text = ElementAsText(*element);
    if (!IsWholeHexDump(text)) {
        qCWarning(lcServerAccess).noquote() << "report definition" << aId << "has no readable layout";
        return nullptr;
    }
    return HexStrToStream(text);
}

bool TReportDefObjectFromJSON::DelReportDef(int aId)
{
    return DelObject(TReportDef::ClassPath(), aId);
}
