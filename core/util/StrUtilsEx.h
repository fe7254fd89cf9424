#pragma once

#include "platform/set/Set.h"

#include <QString>

enum TReplaceFlag
{
    rfReplaceAll,
    rfIgnoreCase,
};
using TReplaceFlags = TSet<TReplaceFlag>;

// Replaces the first (with rfReplaceAll every) occurrence of OldPattern in Source by NewPattern.
// Matches never overlap and an empty pattern matches nothing. With rfIgnoreCase the matches are
// found in upper-cased texts, one code unit at a time so that positions stay those of Source,
// whose letters outside the matches keep their case.
QString StringReplaceEx(const QString &Source, const QString &OldPattern, const QString &NewPattern,
                        TReplaceFlags Flags);
