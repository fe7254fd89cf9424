#pragma once

#include "core/config/AppParameters.h"

#include <memory>

// This program's own parameters: application id 9, history on.
class TVQParams : public TAppParams
{
public:
    int GetId() const override { return 9; }
    void AfterCreate() override;

protected:
    TVQParams() = default;
};

// The program's parameters, owned by the global objects (nullptr before they exist and after
// they are freed). GUI thread only.
TVQParams *AppParams();
void SetAppParams(std::unique_ptr<TVQParams> aParams);
