#pragma once

#include "core/util/UserMessages.h"

// The hourglass for the lifetime of the object, also when an exception passes.
class TBusyCursor
{
public:
    TBusyCursor() { UserMessages().SetBusy(true); }
    ~TBusyCursor() { UserMessages().SetBusy(false); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};
