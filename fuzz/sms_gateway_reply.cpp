// The SMS gateway's reply to a batch, on arbitrary bytes: reading its counts must never fail, and
// the counts read from an unreadable reply are only those before the fault.
#include "core/lpc/SmsGateway.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray body(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const TSmsGatewayCounts counts = ReadSmsGatewayReply(body);
    if (!counts.Readable && counts.Unsent != 0)
        __builtin_trap();
    SmsGatewayRequestUrl(QString::fromUtf8(body), QStringLiteral("/messages/send_sms.json"));
    return 0;
}
