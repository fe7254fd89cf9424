/*
 * Defines the meta class of TPlace as a child of TDatabaseItem and registers it, with the
 * qualified name "TerritorialDivision.TPlace".
 */
#include "core/objects/TerritorialDivision.h"

#include "core/objects/ClassRegistry.h"
#include "core/objects/ItemTraits.h"

IMPLEMENT_PERSISTENT_CLASS(TPlace, TDatabaseItem, "TerritorialDivision")

void RegisterTerritorialDivisionClasses()
{
    RegisterClass(TPlace::StaticClass());
    RegisterItemTraits(
        TPlace::StaticClass().ClassName(),
        {.RefusedDeleteError = QStringLiteral("Miejscowość jest wykorzystywana w bazie! Nie można usunąć.")});
}
