#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// The server's result envelope {"result":[v, ...]}, read in one place for the HTTP client and the
// REST layer. The reply is decoded as UTF-8 text first (a malformed sequence becomes U+FFFD, as
// every other reply text of the program does), then parsed as JSON.
struct TResultEnvelope
{
    // The reply, when it is a JSON object.
    std::optional<QJsonObject> Reply;
    // Element 0 of the reply's "result", when that is a non-empty array. Callers read it only.
    std::optional<QJsonValue> Element;
};

TResultEnvelope ReadResultEnvelope(const QByteArray &aReply);
