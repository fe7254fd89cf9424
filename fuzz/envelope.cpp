// The readers of the server's replies: the result envelope, element 0 in every form a caller
// asks for, and the two transfer objects.
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QString reply = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const std::optional<QJsonValue> element = ResultElement(reply);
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
