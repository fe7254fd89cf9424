// The body of a designation save on arbitrary bytes: the server's reader either answers the
// designation, its versions and its periods, or refuses with the reason; it never fails otherwise.
#include "server/base/ServerError.h"
#include "server/methods/Calendar.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray body(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    try {
        const server::RideDesignationSave save = server::readRideDesignationBody(body);
        for (const server::RideDesignationSaveLink &link : save.links)
            if (!link.toDelete && link.period.to < link.period.from)
                __builtin_trap();
        for (const server::RideDesignationSaveCode &code : save.codes)
            if (!code.toDelete && !code.code.validFrom.isValid())
                __builtin_trap();
    } catch (const server::ServerError &e) {
        if (e.status() != 400)
            __builtin_trap();
    }
    return 0;
}
