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

// {"ReportAsString": ..., "ReportResult": ...} written straight into one buffer: the pages go in
// as hexadecimal digits made from their bytes, twice their size and never more.
QByteArray SetReportResultBody(const TReportResult &aObject)
{
    const QByteArray object =
        QJsonDocument(aObject.ToJsonObject(JSONPrepareForSetObject)).toJson(QJsonDocument::Compact);
    QByteArray body;
    if (aObject.Report().isEmpty()) {
        // The text kept instead of pages (a copy's, or none): quoted by the document writer.
        const QByteArray text =
            QJsonDocument(QJsonArray{aObject.ReportAsString()}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
        body.reserve(object.size() + text.size() + 40);
        body += "{\"ReportAsString\":" + text;
    } else {
        body.reserve(object.size() + 2 * aObject.Report().size() + 40);
        body += "{\"ReportAsString\":\"0x";
        AppendHexDigits(body, aObject.Report());
        body += '"';
    }
    body += ",\"ReportResult\":";
    body += object;
    body += '}';
    return body;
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
    const std::optional<QByteArray> reply =
        PostUtf8Catching(QStringLiteral("SetReportResult"), SetReportResultBody(aObject));
    const std::optional<QJsonValue> element = reply ? ReadEnvelope(*reply) : std::nullopt;
    return element ? ElementAsInteger(*element).value_or(0) : 0;
}

std::unique_ptr<QBuffer> TReportResultObjectFromJSON::GetReportResultPrintLayout(int aId)
{
    const QJsonObject body{{QStringLiteral("params"), QJsonArray{QStringLiteral("@id=%1").arg(aId)}}};
    std::optional<QByteArray> reply =
        PostBytesCatching(QStringLiteral("ReportResultPrintLayout"), CompactResultJson(body));
    if (!reply)
        return nullptr;
    const TResultTextSpan found = ReadEnvelopeText(*reply);
    if (found.Kind == TResultTextSpan::TKind::NotAnEnvelope)
        return nullptr;
    std::unique_ptr<QBuffer> pages;
    if (found.Kind == TResultTextSpan::TKind::String && !found.Text.contains('\\')) {
        // The dump is almost all of the reply: its bytes are decoded over it, and the reply's
        // buffer becomes the pages'.
        const qsizetype from = found.Text.data() - reply->constData();
        const qsizetype length = found.Text.size();
        // The HTTP client keeps the reply's buffer for its next exchange: a fresh one lets go of it,
        // so that the reply is ours alone and is not copied when written to.
        CreateIdHTTP();
        char *buffer = reply->data();
        const qsizetype count = DecodeHexDump(QByteArrayView(buffer + from, length), buffer);
        if (count > 0) {
            reply->truncate(count);
            reply->squeeze();
            pages = std::make_unique<QBuffer>();
            pages->setData(std::move(*reply));
            pages->open(QIODevice::ReadWrite);
        }
    } else if (found.Kind == TResultTextSpan::TKind::String) {
        // Escaped digits: rare enough for the document reader.
        const std::optional<QJsonValue> element = ResultElement(QString::fromUtf8(*reply));
        const QString text = element ? ElementAsText(*element) : QString();
        if (IsWholeResultHexDump(text))
            pages = HexStrToStream(text);
    }
    if (!pages)
        qCWarning(lcServerAccess).noquote() << "generated report" << aId << "has no readable pages";
    return pages;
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
