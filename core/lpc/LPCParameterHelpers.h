#pragma once

#include <QString>

// Puts parameter set 243 into force for the whole process, once after the login: the idle log-out
// limit of the application parameters, and the program's short date format and separator (the
// set's own format for DateKind 1, else the system default locale's). Afterwards DateDisplayFormat
// holds the format in force and changes of the system's regional settings no longer replace it,
// also when loading failed. A failure is logged and then raised to the caller, with the limit and
// the format left as they were.
void ApplyDateFormatParameters();

// The date-format rules on their own (also used by the date-format editor): DateKind 1 takes
// ADateFormat and its separator ("/", else ".", else "-" when the format has one; otherwise the
// separator stays); any other kind takes the system default locale's format and separator. Then
// DateDisplayFormat := the format in force and the following of regional settings is switched off.
void ApplyDateFormat(int ADateKind, const QString &ADateFormat);
