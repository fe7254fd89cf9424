// The server's mass assignment of reductions: the input is the parameter text of
// "PLAN_DriverFarePriceReduction_SetUpdate" (lines "@name=value"), sent as the client sends a stored
// function, over the demo's residents, groups and reductions, as a user who may change them; then the
// group list the wizard reads.
#include "fuzz/FuzzServerHost.h"
#include "server/methods/FareReductions.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

const TFuzzServerHost &Host()
{
    static const TFuzzServerHost host({server::ResidentsTag, server::ReductionsTag});
    return host;
}

QByteArray Call(const char *aProcedure, const QString &aParams)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("schema"), QStringLiteral("dbo")},
                                     {QStringLiteral("proc"), QLatin1String(aProcedure)},
                                     {QStringLiteral("params"), aParams}})
        .toJson(QJsonDocument::Compact);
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
    const QString params = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    (void)Host().Call("POST", "StoredFunc", Call("PLAN_DriverFarePriceReduction_SetUpdate", params));
    (void)Host().Call("POST", "GetDataSet",
                      QJsonDocument(QJsonObject{{QStringLiteral("schemaname"), QStringLiteral("dbo")},
                                                {QStringLiteral("stroredprocname"),
                                                 QStringLiteral("PLAN_PersonGroupForDriverFarePriceReduction")},
                                                {QStringLiteral("params"), QString()}})
                          .toJson(QJsonDocument::Compact));
    Host().Server().journal().clear();
    return 0;
}
