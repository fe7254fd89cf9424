#include "core/objects/TerritorialDivision.h"

#include "core/objects/ClassRegistry.h"

IMPLEMENT_PERSISTENT_CLASS(TPlace, TDatabaseItem, "TerritorialDivision")

void RegisterTerritorialDivisionClasses()
{
    RegisterClass(TPlace::StaticClass());
}
