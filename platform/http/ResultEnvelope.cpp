#include "platform/http/ResultEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

TResultEnvelope ReadResultEnvelope(const QByteArray &aReply)
{
    TResultEnvelope envelope;
    const QJsonDocument document = QJsonDocument::fromJson(QString::fromUtf8(aReply).toUtf8());
    if (!document.isObject())
        return envelope;
    envelope.Reply = document.object();
    const QJsonValue result = envelope.Reply->value(QLatin1String("result"));
    if (result.isArray() && !result.toArray().isEmpty())
        envelope.Element = result.toArray().at(0);
    return envelope;
}
