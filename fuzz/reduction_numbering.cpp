// The reductions' order as it travels: the body "SetReductionNumbering" takes (as a user who may
// change the order), then the list the server gives for every channel afterwards, read into a
// numbering and organised.
#include "cards/model/FarePriceReductionNumbering.h"
#include "core/objects/BasicClasses.h"
#include "fuzz/FuzzServerHost.h"
#include "server/methods/ReductionNumbering.h"

#include <cstddef>
#include <cstdint>

namespace {

const TFuzzServerHost &Host()
{
    static const TFuzzServerHost host = [] {
        RegisterBasicClasses();
        RegisterFarePriceReductionNumberingClasses();
        return TFuzzServerHost({server::ReductionNumberingTag});
    }();
    return host;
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
    (void)Host().Call("POST", "SetReductionNumbering", body);
    for (const char *channel : {"1", "2", "3", "4"})
        (void)Host().Call(
            "GET", QByteArray("GetDataSet/dbo/TCK_FarePriceReductionNumbering_List/@date=%0D%0A@ActiveSale=") + channel,
            {});
    // The same text as an object JSON of a numbering read by the client.
    std::unique_ptr<TFarePriceReductionNumbering> numbering = Create<TFarePriceReductionNumbering>();
    try {
        numbering->FromJsonStr(QString::fromUtf8(body));
    } catch (const std::exception &) {
        // Text of another shape is refused.
    }
    numbering->ListOrganize();
    Host().Server().journal().clear();
    return 0;
}
