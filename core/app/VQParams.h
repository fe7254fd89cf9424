#pragma once

#include "core/config/AppParameters.h"

#include <memory>

class TLPCVQAddressParameters;

// This program's own parameters: application id 9, history on.
class TVQParams : public TAppParams
{
public:
    int GetId() const override { return 9; }
    void AfterCreate() override;

protected:
    TVQParams() = default;
};

// A new address parameter set (set 308) loaded from the server; raises when it cannot be loaded.
std::unique_ptr<TLPCVQAddressParameters> GetAddressParameters();
