#pragma once

// A version of a fare price reduction that applies from aFrom to aTo (none: open-ended).
#include "cards/model/FarePriceReduction.h"

#include <memory>

inline std::unique_ptr<TFarePriceReductionHistory> ReductionPeriod(TDateTime aFrom, TDateTime aTo = TDateTime(),
                                                                   int aId = 0)
{
    auto version = Create<TFarePriceReductionHistory>();
    version->SetId(aId);
    version->SetValidFrom(aFrom);
    version->SetValidTo(aTo);
    return version;
}
