#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>

#include <optional>

class TCustomFarePriceReductionHistory;
class TDatabaseItemList;

// The rules the reduction editor applies to a reduction's versions and to the bounds of the
// three-band rounding method, apart from its controls.

// Whether the days [aFrom, aTo] (aTo 0: open) and the version's days share none; whole days, a
// shared day overlaps and an open end overlaps everything after it.
bool PeriodDisjointFromVersion(TDateTime aFrom, TDateTime aTo, const TCustomFarePriceReductionHistory &aVersion);

// Makes room for a new version after the versions of aVersions (those marked for deletion are
// left as they are: a removed period decides nothing): starting from aToday, a version ending
// later moves the start past its end; an open version is closed, on aToday when it began by then,
// else on its own first day, and the start moves to the next day. Answers the new version's first
// day.
TDateTime CloseVersionsForNew(TDatabaseItemList &aVersions, TDateTime aToday);

// The order the editor lists versions in: by ValidFrom, then ValidTo with an open end last.
bool VersionListedBefore(const TCustomFarePriceReductionHistory &a, const TCustomFarePriceReductionHistory &b);

// The largest bound of the three-band method an editor accepts: 21 474 836,47 zł, the 32-bit
// range in grosze.
inline constexpr qint64 MaxRoundBoundGrosze = 2147483647;

// A złoty amount as typed ("5,10", "5.1", "1 234,5", "12") in whole grosze by exact decimal
// reading, a third decimal and beyond rounding half up to a grosz; none for a text that is no
// amount, a negative one or one above MaxRoundBoundGrosze.
std::optional<qint64> ZlotyTextToGrosze(const QString &aText);
