// The barcode pool's code as it travels: the body "SetEmCardXPassangerCode" takes (as a user who
// may write codes), the code read back by "GetObject", and the client's reading of a code's object
// JSON.
#include "cards/model/EmCardXPassangerCode.h"
#include "core/objects/BasicClasses.h"
#include "fuzz/FuzzServerHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

const TFuzzServerHost &Host()
{
    static const TFuzzServerHost host = [] {
        RegisterBasicClasses();
        RegisterEmCardXPassangerCodeClasses();
        return TFuzzServerHost({server::ResidentsTag});
    }();
    return host;
}

server::Outcome Call(const QByteArray &aVerb, const QByteArray &aMethod, const QByteArray &aBody)
{
    return Host().Call(aVerb, aMethod, aBody);
}

} // namespace

// The demo server is seeded before the first input, so that its time counts against no input's
// time limit.
extern "C" int LLVMFuzzerInitialize(int * /*aArgc*/, char *** /*aArgv*/)
{
    (void)Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArray body(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const server::Outcome saved = Call("POST", "SetEmCardXPassangerCode", body);
    const qint64 id = TFuzzServerHost::Result(saved).toInteger();
    const server::Outcome read =
        Call("GET", "GetObject/EmCardXPassangerCode.TEmCardXPassangerCode/" + QByteArray::number(id), {});
    (void)TEmCardXPassangerCode::CreateFromJSON(QString::fromUtf8(body));
    (void)TEmCardXPassangerCode::CreateFromJSON(TFuzzServerHost::Result(read).toString());
    Host().Server().journal().clear();
    return 0;
}
