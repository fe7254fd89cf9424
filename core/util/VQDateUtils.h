#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/variant/Variant.h"

#include <QChar>
#include <QString>

// Date helpers over the platform's TDateTime. "Now" is read through the injectable clock.

// Full years from ABirthDate to now; the age counts up on the birthday itself. A birth date not
// before now gives 0.
int AgeInYears(TDateTime ABirthDate);

// "yyyy-mm-dd", then, when ASeparator occurs in the text, "hh:nn:ss" after it (the milliseconds of
// DateTimeToISOStr are ignored). Raises EConvertError for non-numeric parts or an impossible date.
TDateTime ISOStrToDateTime(const QString &AText, QChar ASeparator);
// "yyyy-mm-dd" + ASeparator + "hh:nn:ss:zzz" (the milliseconds follow a colon).
QString DateTimeToISOStr(QChar ASeparator, TDateTime ADateTime);

// ADate in [AFrom, ATo]; with AWholeDays the interval runs from the start of AFrom's day to the end
// of ATo's day (ADate itself is not truncated).
bool IsDateInPeriod(bool AWholeDays, TDateTime AFrom, TDateTime ATo, TDateTime ADate);
// An end of 0 is open (1 January 2099). Bounds are included: periods touching at one instant overlap.
bool PeriodsOverlap(bool AWholeDays, TDateTime AStart1, TDateTime AEnd1, TDateTime AStart2, TDateTime AEnd2);

// The time of day ASeconds after midnight; raises EConvertError from 24 hours on.
TDateTime SecondsToTime(int ASeconds);

// Midnight of the first / last day of ADate's month.
TDateTime FirstDayOfMonth(TDateTime ADate);
TDateTime LastDayOfMonth(TDateTime ADate);

// AFrom <= ADate <= ATo comparing whole days only.
bool IsDateWithin(TDateTime ADate, TDateTime AFrom, TDateTime ATo);

// AValue when it holds a date other than 0; ADefault otherwise (Null, Unassigned, other types).
TDateTime VarToDateDef(const Variant &AValue, TDateTime ADefault);
