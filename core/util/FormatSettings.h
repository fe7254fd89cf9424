#pragma once

#include "platform/datetime/DateTime.h"

#include <QChar>
#include <QString>

#include <functional>

// The program's date format settings: one process-wide short date format and date separator that
// every date conversion of the program uses, in both directions. They start from the user's
// locale and, after the login, follow the date-format parameters (set 243). GUI thread only.
//
// Formats use the platform's letters, case ignored: d, dd (day), m, mm (month; after an hour it
// means minutes), yy, yyyy (year), h, hh, n, nn, s, ss, z, zzz; "/" stands for the date
// separator and ":" for the time separator; text in quotes is copied.

struct TFormatSettings
{
    QString ShortDateFormat;
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
};

// A locale's short date format and separator as the operating system reports them.
struct TLocaleDateFormat
{
    QString ShortDateFormat;
    QChar DateSeparator;
};

// The settings in force (filled from the user's locale on first use).
TFormatSettings &FormatSettings();
// Back to the user's locale, updating on (tests and a new start).
void ResetFormatSettings();

// The locale seam: the user's locale and the system default locale. An empty function reads the
// process locale; tests install their own. The installer answers the providers it replaced.
struct TLocaleDateFormatProviders
{
    std::function<TLocaleDateFormat()> UserLocale;
    std::function<TLocaleDateFormat()> SystemDefaultLocale;
};
TLocaleDateFormatProviders SetLocaleDateFormatProviders(TLocaleDateFormatProviders aProviders);
TLocaleDateFormat UserLocaleDateFormat();
TLocaleDateFormat SystemDefaultLocaleDateFormat();
// The locale's short format as the operating system writes it, and its separator (the first
// character of the format that is not a format letter; "/" when there is none).
TLocaleDateFormat LocaleDateFormatFromPattern(const QString &aPattern);

// Whether a change of the operating system's regional settings replaces the program's format
// (the platform application's switch for updating format settings). On at start.
bool UpdateFormatSettings();
void SetUpdateFormatSettings(bool aValue);
// The date format the program's windows show: the short date format in force once the
// date-format parameters were applied; empty before (and after the global objects are freed).
QString DateDisplayFormat();
void SetDateDisplayFormat(const QString &aValue);

// The operating system announced new regional settings: with updating on, the user locale's
// short date format and separator are taken over; with it off, nothing changes.
void RegionalSettingsChanged();

// The value written with aFormat (letters as above).
QString FormatDateTime(const QString &aFormat, TDateTime aValue);
// aFormat (letters as above) in Qt's letters, for what formats through Qt (date fields, the report
// engine): "m" after an hour and "n" become minutes, other "m" the month, "h" the 24-hour clock,
// "/" and ":" the separators in force; text in quotes stays text. The one conversion of the
// program's format into Qt's: everything that shows a date through Qt takes its format from here.
QString QtDateTimeFormat(const QString &aFormat);
// The short date format in force in Qt's letters.
QString QtShortDateFormat();
// The short date format in force.
QString DateToStr(TDateTime aValue);
// The date, then a blank and the time when the value has one.
QString DateTimeToStr(TDateTime aValue);
// A date or date and time as the windows show it: empty when unset (the zero date, 1899-12-30, is
// what the server and the data packets give for a missing date); with aDateOnly (a date column) the
// date alone, as DateToStr; otherwise (a date-time column) the date and the time, also at midnight,
// so that every value of a column has one shape.
QString DateDisplayText(TDateTime aValue, bool aDateOnly = false);

// The platform's general text-to-date-time conversion with the settings in force: a date whose
// parts follow the order of the short date format and are separated by the date separator
// (two-digit years fall into the 50-year window around now; a date without a year is in the
// current year), then optionally a blank and a time h:n[:s[.z]] with the time separator and an
// optional AM/PM; or a time alone.
bool TryStrToDateTime(const QString &aText, TDateTime &aValue);
// Raises EConvertError "'<text>' is not a valid date and time".
TDateTime StrToDateTime(const QString &aText);
