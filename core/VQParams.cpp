#include "core/VQParams.h"

void TVQParams::AfterCreate()
{
    TAppParams::AfterCreate();
    SetUseHistory(true);
}
