/*
 * Fetches one object's JSON text and sorts the outcome into an object, nothing, or an exception.
 */
#include "reports/model/ReportObjectReading.h"

#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerLog.h"
#include "core/rest/ServerOutcome.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonDocument>

std::optional<QJsonObject> ReadReportObject(TObjectFromJSON &aReader, const QString &aClassPath, int aId,
                                            const QString &aUnreadable)
{
    const QString text = aReader.GetObject(aClassPath, aId);
    // An Empty outcome does not count as succeeded, yet it must not raise: it falls through to the
    // empty-text test below.
    if (!aReader.LastOutcome().Succeeded() && aReader.LastOutcome().Kind() != TRestOutcome::Empty)
        RaiseServerFailure(aReader.LastOutcome());
    if (text.isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Valid JSON that is an array is refused here as well, just like broken text.
    if (!document.isObject()) {
        qCWarning(lcServerAccess).noquote() << aClassPath << aId << "unreadable";
        throw Exception(aUnreadable);
    }
    return document.object();
}
