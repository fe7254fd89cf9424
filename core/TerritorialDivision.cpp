/*
 * Ties TPlace to the name "TerritorialDivision" and registers its class.
 */
#include "core/TerritorialDivision.h"

#include "core/ClassRegistry.h"

IMPLEMENT_PERSISTENT_CLASS(TPlace, TDatabaseItem, "TerritorialDivision")

void RegisterTerritorialDivisionClasses()
{
    RegisterClass(TPlace::StaticClass());
}
