#include "territory/model/RideDesignation.h"

IMPLEMENT_PERSISTENT_CLASS(TRideDesignation, TDatabaseItem, "RideDesignation")

void TRideDesignation::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptString, strCount);
}
