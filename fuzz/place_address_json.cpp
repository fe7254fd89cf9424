// Places and addresses from the server's object JSON (TPlace::CreateFromJSON,
// TAddress::CreateFromJSON, with the parents, types and geo points inside), and the form-encoded
// place save the server decodes: any text must build the object or raise the conversion error,
// never crash or read out of bounds.
#include "core/objects/GeoPoint.h"
#include "platform/exceptions/Exceptions.h"
#include "server/methods/Territory.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static const bool registered = [] {
        RegisterAddressClasses();
        return true;
    }();
    static_cast<void>(registered);
    const QByteArray bytes(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const QString text = QString::fromUtf8(bytes);
    try {
        const std::unique_ptr<TPlace> place = TPlace::CreateFromJSON(text);
        static_cast<void>(place->ToJsonStr());
    } catch (const Exception &) {
    }
    try {
        const std::unique_ptr<TAddress> address = TAddress::CreateFromJSON(text);
        static_cast<void>(address->Place()->Borough()->District()->Province()->Country()->Name());
    } catch (const Exception &) {
    }
    static_cast<void>(QJsonDocument::fromJson(server::formDecoded(bytes).toUtf8()));
    return 0;
}
