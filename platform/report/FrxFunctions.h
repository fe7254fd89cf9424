#pragma once

#include "platform/report/FrxValue.h"

#include <QString>

#include <optional>
#include <vector>

// The common functions of the engine's expressions over their evaluated arguments: texts
// (UpperCase, Trim, Copy, Pos ...), numbers (Round, Trunc, FormatFloat ...) and dates (DateToStr,
// FormatDateTime, StrToDate ...); aName in upper case. A known function that cannot compute
// (missing or mistyped arguments, a bad date) answers null; an unknown name answers nothing.
std::optional<TfrxValue> CallFrxFunction(const QString &aName, const std::vector<TfrxValue> &aArgs);
