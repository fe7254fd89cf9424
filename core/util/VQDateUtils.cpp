/*
 * Calculates with and converts TDateTime values, which count days with the time of day as the
 * fraction. Before the base date the fraction runs away from zero, so raw values do not sort by
 * time there; the period checks therefore compare TimelineValue. PeriodsOverlap settles its bounds
 * first and then leaves the comparing to IsDateInPeriod.
 */
#include "core/util/VQDateUtils.h"

#include "platform/strings/StrUtils.h"

namespace {

// 23:59:59.999 as a fraction of a day.
const double EndOfDayFraction = (MSecsPerDay - 1.0) / MSecsPerDay;

TDateTime StartOfDay(TDateTime ADate)
{
    return TDateTime(ADate.DatePart());
}

// Before the base date the fraction counts away from zero, so the end of the day lies below it.
TDateTime EndOfDay(TDateTime ADate)
{
    const int days = ADate.DatePart();
    // Day 5 ends at 5.99999..., day -1 at -1.99999...; day 0 belongs to the upper branch.
    return TDateTime(days >= 0 ? days + EndOfDayFraction : days - EndOfDayFraction);
}

// A value that grows with time also before the base date, where the raw value of 29 December 1899
// 18:00 (-1.75) is below that of its midnight (-1.0).
double TimelineValue(TDateTime ADate)
{
    // -1.75 becomes -1 + 0.75 = -0.25, which lies after the midnight at -1.0 as it should.
    return ADate.DatePart() + ADate.TimePart();
}

QString Padded(int AValue, int AWidth = 2)
{
    return QStringLiteral("%1").arg(AValue, AWidth, 10, QLatin1Char('0'));
}

} // namespace

int AgeInYears(TDateTime ABirthDate)
{
    const TDateTime now = Now();
    if (ABirthDate >= now)
        return 0;
    int birthYear = 0;
    int birthMonth = 0;
    int birthDay = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    ABirthDate.DecodeDate(birthYear, birthMonth, birthDay);
    now.DecodeDate(year, month, day);
    // Born 20 May 2000 and asked on 19 May 2024: 24, less 1, gives 23. Someone born on 29 February
    // turns a year older on 1 March in a common year.
    int age = year - birthYear;
    // The age counts from the start of the birthday, so only a day before it in the month holds
    // the previous year.
    if (month < birthMonth || (month == birthMonth && day < birthDay))
        --age;
    return age;
}

TDateTime ISOStrToDateTime(const QString &AText, QChar ASeparator)
{
    // Parts are read by fixed position, counted from 1, so month and day need their leading zeros.
    // The characters between them are not checked.
    const int year = StrToInt(Copy(AText, 1, 4));
    const int month = StrToInt(Copy(AText, 6, 2));
    const int day = StrToInt(Copy(AText, 9, 2));
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The first occurrence counts, so ASeparator must not be a character of the date itself: "-"
    // would be found at 5. With "T" at 11 the hour is read from 12, the minute from 15 and the
    // second from 18.
    const int separator = Pos(QString(ASeparator), AText);
    if (separator > 0) {
        hour = StrToInt(Copy(AText, separator + 1, 2));
        minute = StrToInt(Copy(AText, separator + 4, 2));
        second = StrToInt(Copy(AText, separator + 7, 2));
    }
    return TDateTime::EncodeDateTime(year, month, day, hour, minute, second, 0);
}

QString DateTimeToISOStr(QChar ASeparator, TDateTime ADateTime)
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    ADateTime.DecodeDate(year, month, day);
    ADateTime.DecodeTime(hour, minute, second, msec);
    // The zero padding keeps each part in the column where ISOStrToDateTime reads it.
    return Padded(year, 4) + QLatin1Char('-') + Padded(month) + QLatin1Char('-') + Padded(day) + ASeparator +
           Padded(hour) + QLatin1Char(':') + Padded(minute) + QLatin1Char(':') + Padded(second) + QLatin1Char(':') +
           Padded(msec, 3);
}

bool IsDateInPeriod(bool AWholeDays, TDateTime AFrom, TDateTime ATo, TDateTime ADate)
{
    if (AWholeDays) {
        // Only the bounds are widened, so a period from the 10th to the 10th takes in every time
        // of that day.
        AFrom = StartOfDay(AFrom);
        ATo = EndOfDay(ATo);
    }
    const double date = TimelineValue(ADate);
    return TimelineValue(AFrom) <= date && date <= TimelineValue(ATo);
}

bool PeriodsOverlap(bool AWholeDays, TDateTime AStart1, TDateTime AEnd1, TDateTime AStart2, TDateTime AEnd2)
{
    static const TDateTime openEnd = TDateTime::EncodeDate(2099, 1, 1);
    // Open ends are replaced before the widening to whole days, which would turn 0 into the end of
    // the base date and hide that it was open.
    if (AEnd1.IsZero())
        AEnd1 = openEnd;
    if (AEnd2.IsZero())
        AEnd2 = openEnd;
    if (AWholeDays) {
        AStart1 = StartOfDay(AStart1);
        AStart2 = StartOfDay(AStart2);
        AEnd1 = EndOfDay(AEnd1);
        AEnd2 = EndOfDay(AEnd2);
    }
    // Periods overlap when a bound of one lies in the other. Both directions are needed: with days
    // 3-5 against 1-10, neither 1 nor 10 lies in 3-5, and only the second pair finds the overlap.
    return IsDateInPeriod(false, AStart1, AEnd1, AStart2) || IsDateInPeriod(false, AStart1, AEnd1, AEnd2) ||
           IsDateInPeriod(false, AStart2, AEnd2, AStart1) || IsDateInPeriod(false, AStart2, AEnd2, AEnd1);
}

TDateTime SecondsToTime(int ASeconds)
{
    // 3725 seconds give 1 hour, 2 minutes and 5 seconds.
    return TDateTime::EncodeTime(ASeconds / 3600, ASeconds % 3600 / 60, ASeconds % 60, 0);
}

TDateTime FirstDayOfMonth(TDateTime ADate)
{
    int year = 0;
    int month = 0;
    int day = 0;
    ADate.DecodeDate(year, month, day);
    return TDateTime::EncodeDate(year, month, 1);
}

TDateTime LastDayOfMonth(TDateTime ADate)
{
    // The length comes from the calendar, so February 2024 gives 29.
    const QDate date = ADate.ToQDate();
    return TDateTime::EncodeDate(date.year(), date.month(), date.daysInMonth());
}

bool IsDateWithin(TDateTime ADate, TDateTime AFrom, TDateTime ATo)
{
    // Whole day numbers rise with time on both sides of the base date, so TimelineValue is not
    // needed here.
    return AFrom.DatePart() <= ADate.DatePart() && ADate.DatePart() <= ATo.DatePart();
}

TDateTime VarToDateDef(const Variant &AValue, TDateTime ADefault)
{
    // The type is tested first, so AsDateTime is called only on a value that holds a date.
    if (AValue.VarType() != TVarType::Date || AValue.AsDateTime().IsZero())
        return ADefault;
    return AValue.AsDateTime();
}
