#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// Where the Base64 text of a data-set reply's packet stands, found in the reply's bytes without
// building a JSON document (a large reply is almost all that one string).
struct TPacketTextSpan
{
    enum class TKind
    {
        NotAnEnvelope, // no JSON object, or no non-empty "result" array
        Object,        // element 0 is an object: Text is its "FData" (or its "fields"' one)
        Other,         // element 0 is something else (a JSON text in a string): read it as a document
    };
    TKind Kind = TKind::NotAnEnvelope;
    // The string's contents as they stand between the quotes, escapes unresolved; empty when
    // "FData" is missing or not a string.
    QByteArrayView Text;
};

// The whole reply is checked to be one JSON value (as the document reader would take it); a
// member named twice counts with its last value, as there.
TPacketTextSpan FindPacketText(QByteArrayView aReply);

// Where the text of a reply whose element 0 is a string stands (a stored report's pages as a
// hexadecimal dump), found in the reply's bytes without building a JSON document of them.
struct TResultTextSpan
{
    enum class TKind
    {
        NotAnEnvelope, // no JSON object, or no non-empty "result" array
        String,        // element 0 is a string: Text is its contents
        Other,         // element 0 is anything else
    };
    TKind Kind = TKind::NotAnEnvelope;
    // The string's contents as they stand between the quotes, escapes unresolved.
    QByteArrayView Text;
};

// Checked as FindPacketText checks: one JSON value as the document reader takes it, the last of
// a member named twice counting.
TResultTextSpan FindResultText(QByteArrayView aReply);

// A JSON string's contents as they stand between the quotes (FindResultText's Text) resolved to
// the UTF-8 bytes of the text the document reader would give. nullopt where this reader does not
// answer for the document reader's way: an escape of a surrogate, an escape the standard does not
// name, bytes that are no UTF-8 text: read those through a document.
std::optional<QByteArray> JsonStringUtf8(QByteArrayView aContents);
