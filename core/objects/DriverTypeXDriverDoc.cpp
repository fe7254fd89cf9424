/*
 * Defines and registers a persistent item class whose own initialisation sizes just the integer
 * array, to intCount (one slot).
 */
#include "core/objects/DriverTypeXDriverDoc.h"

#include "core/objects/ClassRegistry.h"

IMPLEMENT_PERSISTENT_CLASS(TDriverTypeXDriverDocTypeMgr, TDatabaseItem, "DriverTypeXDriverDoc")

void TDriverTypeXDriverDocTypeMgr::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
}

void RegisterDriverTypeXDriverDocClasses()
{
    RegisterClass(TDriverTypeXDriverDocTypeMgr::StaticClass());
}
