// The readers of the server's replies: the result envelope, element 0 in every form a caller
// asks for, and the two transfer objects.
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/http/ResultEnvelope.h"

#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const QString reply = QString::fromUtf8(bytes);
    const std::optional<QJsonValue> element = ResultElement(reply);
    // The HTTP client reads the reply's bytes, the REST layer its text: both must see one envelope.
    const TResultEnvelope envelope = ReadResultEnvelope(bytes);
    if (envelope.Element != element || (envelope.Element && !envelope.Reply))
        __builtin_trap();
    if (!element)
        return 0;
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
