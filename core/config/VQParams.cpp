/*
 * Keeps the program's single parameters object in a function-local static; setting another
 * destroys the previous one, invalidating pointers from AppParams.
 */
#include "core/config/VQParams.h"

namespace {

std::unique_ptr<TVQParams> &AppParamsSlot()
{
    static std::unique_ptr<TVQParams> params;
    return params;
}

} // namespace

void TVQParams::AfterCreate()
{
    TAppParams::AfterCreate();
    SetUseHistory(true);
}

TVQParams *AppParams()
{
    return AppParamsSlot().get();
}

void SetAppParams(std::unique_ptr<TVQParams> aParams)
{
    AppParamsSlot() = std::move(aParams);
}
