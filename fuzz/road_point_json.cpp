// Roads and road points from the server's object JSON (TRoadPoint::CreateFromJSON with its type,
// road, place and geo point inside; a road with its category and type): any text must build the
// object, with the sub-items it cannot read left cleared, or raise the conversion error, never
// crash or read out of bounds.
#include "core/objects/GeoPoint.h"
#include "platform/exceptions/Exceptions.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static const bool registered = [] {
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        return true;
    }();
    static_cast<void>(registered);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    try {
        const std::unique_ptr<TRoadPoint> point = TRoadPoint::CreateFromJSON(text);
        static_cast<void>(point->NoLocalization());
        static_cast<void>(point->IsEqualLocalization(point.get()));
        static_cast<void>(point->Place()->GeoPoint()->LatitudeJSStr());
        static_cast<void>(point->ToJsonStr());
    } catch (const Exception &) {
    }
    try {
        const std::unique_ptr<TRoad> road = Create<TRoad>();
        road->FromJsonStr(text);
        static_cast<void>(road->RoadCategory()->Name());
    } catch (const Exception &) {
    }
    return 0;
}
