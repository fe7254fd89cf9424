#pragma once

#include "core/objects/BasicClasses.h"

// The person editor's configuration of one person type. A first cut: the global list of managers
// starts empty; the residents subsystem completes the class (its codes list and server reads).
class TDriverTypeXDriverDocTypeMgr : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TDriverTypeXDriverDocTypeMgr)

public:
    // The server's object JSON fills this integer; the program does not read it.
    enum TIntegerIndex
    {
        intServerValue,
        intCount
    };

protected:
    TDriverTypeXDriverDocTypeMgr() = default;
    void InitPropertyArrays() override;
};

void RegisterDriverTypeXDriverDocClasses();
