#pragma once

#include "core/objects/BasicClasses.h"

// A place (locality) of the territorial division. A first cut: the global place list holds one;
// the territory subsystem completes the class.
class TPlace : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPlace)

protected:
    TPlace() = default;
};

void RegisterTerritorialDivisionClasses();
