/*
 * Builds the JSON replies that method handlers share and reads a call's JSON body. A refusal takes
 * one of two ways out: errorReply and forbiddenReply return a finished reply, while
 * refuseUnknownId and bodyObject throw ServerError and so end the handler that called them.
 */
#include "server/methods/MethodHost.h"

#include "server/base/ServerError.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace server {

Reply resultReply(const QJsonValue &value)
{
    Reply reply;
    reply.body =
        QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{value}}}).toJson(QJsonDocument::Compact);
    return reply;
}

Reply errorReply(int status, const QByteArray &reason, const QString &message)
{
    Reply reply;
    reply.status = status;
    reply.reason = reason;
    reply.body = QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact);
    return reply;
}

Reply forbiddenReply()
{
    return errorReply(403, "Forbidden", QStringLiteral("Brak uprawnień do wykonania tego polecenia."));
}

void refuseUnknownId(bool stored, qint64 id)
{
    if (!stored)
        throw ServerError(400, "Bad Request",
                          QStringLiteral("Zapisywany obiekt (numer %1) nie istnieje: mógł zostać usunięty.").arg(id));
}

bool isClassCall(const MethodCall &call, const QString &classPath)
{
    // value(0) gives an empty string when the call has no path segments, so such a call matches no
    // real class path instead of failing.
    return call.args.value(0).compare(classPath, Qt::CaseInsensitive) == 0;
}

QJsonObject MethodCall::bodyObject() const
{
    if (parsedBody)
        return *parsedBody;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (!document.isObject())
        throw ServerError(500, "Internal Server Error", QStringLiteral("The request body is not a JSON object"));
    // Kept after the check, so an empty body or an array throws on every call.
    parsedBody = document.object();
    return *parsedBody;
}

} // namespace server
