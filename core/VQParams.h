#pragma once

#include "core/AppParameters.h"

// This program's own parameters: application id 9, history on.
class TVQParams : public TAppParams
{
public:
    int GetId() const override { return 9; }
    void AfterCreate() override;

protected:
    TVQParams() = default;
};
