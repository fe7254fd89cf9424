#pragma once

// Days and moments the tests name: a day by its year, month and day, and a clock that stands at
// one moment (installed with SetClock for the test's length).
#include "platform/datetime/DateTime.h"

inline TDateTime Day(int aYear, int aMonth, int aDay)
{
    return TDateTime::EncodeDate(aYear, aMonth, aDay);
}

class TFixedClock final : public TClock
{
public:
    explicit TFixedClock(TDateTime aNow) : FNow(aNow) {}
    TDateTime Now() const override { return FNow; }

private:
    TDateTime FNow;
};
