#pragma once

// The ride designation lives with the calendar it is computed on.
#include "territory/model/CalendarAndSymbol.h"
