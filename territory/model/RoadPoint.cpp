#include "territory/model/RoadPoint.h"

#include "core/objects/ClassRegistry.h"

IMPLEMENT_PERSISTENT_CLASS(TRoadPoint, TDatabaseItem, "RoadPoint")

void TRoadPoint::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptString, strCount);
}

void RegisterRoadPointClasses()
{
    RegisterClass(TRoadPoint::StaticClass());
}
