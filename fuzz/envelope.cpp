// The readers of the server's replies: the result envelope, element 0 in every form a caller
// asks for, the two transfer objects, and the packet's text found in the reply's bytes (which
// must agree with the document reader on the envelope and on the text), a string element's text
// resolved from the bytes (the same text where it is resolved); and the reason an error reply
// gives.
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerOutcome.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/http/ResultEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    if (ServerErrorReason(bytes).size() > MaxServerReason)
        __builtin_trap();
    const QString reply = QString::fromUtf8(bytes);
    const std::optional<QJsonValue> element = ResultElement(reply);
    // The HTTP client reads the reply's bytes, the REST layer its text: both must see one envelope.
    const TResultEnvelope envelope = ReadResultEnvelope(bytes);
    if (envelope.Element != element || (envelope.Element && !envelope.Reply))
        __builtin_trap();
    if (!element) {
        if (FindPacketText(bytes).Kind != TPacketTextSpan::TKind::NotAnEnvelope ||
            FindResultText(bytes).Kind != TResultTextSpan::TKind::NotAnEnvelope)
            __builtin_trap();
        return 0;
    }
    // A string's text resolved from the reply's bytes is the document reader's text, when it answers.
    const TResultTextSpan text = FindResultText(bytes);
    if ((text.Kind == TResultTextSpan::TKind::String) != element->isString())
        __builtin_trap();
    if (text.Kind == TResultTextSpan::TKind::String) {
        const std::optional<QByteArray> resolved = JsonStringUtf8(text.Text);
        if (resolved && *resolved != element->toString().toUtf8())
            __builtin_trap();
    }
    const TPacketTextSpan found = FindPacketText(bytes);
    if ((found.Kind == TPacketTextSpan::TKind::Object) != element->isObject())
        __builtin_trap();
    if (found.Kind == TPacketTextSpan::TKind::Object) {
        const QJsonObject object = element->toObject();
        const QJsonValue fields = object.value(QStringLiteral("fields"));
        const QJsonObject members =
            !object.contains(QStringLiteral("FData")) && fields.isObject() ? fields.toObject() : object;
        const QByteArray quoted = "[\"" + found.Text.toByteArray() + "\"]";
        if (QJsonDocument::fromJson(QString::fromUtf8(quoted).toUtf8()).array().at(0).toString() !=
            members.value(QStringLiteral("FData")).toString())
            __builtin_trap();
        TClientDataSet target;
        try {
            target.LoadFromJsonBase64(found.Text);
        } catch (const Exception &) {
        }
    }
    (void)ElementAsInteger(*element);
    (void)ElementAsBoolean(*element);
    (void)ElementAsText(*element);
    if (!element->isObject())
        return 0;
    (void)TIntArrSimpleObj::FromJson(element->toObject());
    const std::unique_ptr<TDatasetSimpleObj> dataSet = TDatasetSimpleObj::FromJson(element->toObject());
    if (dataSet) {
        TClientDataSet target;
        try {
            dataSet->ToClientDataSet(target);
        } catch (const Exception &) {
        }
    }
    return 0;
}
