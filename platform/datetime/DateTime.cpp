#include "platform/datetime/DateTime.h"
#include "platform/datetime/LocalZone.h"

#include "platform/seam/Seam.h"

#include "platform/exceptions/Exceptions.h"

#include <QTimeZone>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

const QDate &BaseDate()
{
    static const QDate base(1899, 12, 30);
    return base;
}

constexpr qint64 MSecsPerDayInt = 86400000;

// Splits a value into whole days and milliseconds of the day the way the platform does: the
// fraction counts forwards from midnight even for dates before the base (where days < 0).
void Split(double aValue, qint64 &aDays, qint64 &aMSec)
{
    if (aValue >= 0) {
        const qint64 total = std::llround(aValue * MSecsPerDay);
        aDays = total / MSecsPerDayInt;
        aMSec = total % MSecsPerDayInt;
        return;
    }
    aDays = static_cast<qint64>(std::trunc(aValue));
    aMSec = std::llround(std::fabs(aValue - static_cast<double>(aDays)) * MSecsPerDay);
    if (aMSec >= MSecsPerDayInt) {
        aMSec -= MSecsPerDayInt;
        aDays += 1;
    }
}

double Compose(qint64 aDays, qint64 aMSec)
{
    const double fraction = static_cast<double>(aMSec) / MSecsPerDay;
    return aDays >= 0 ? static_cast<double>(aDays) + fraction : static_cast<double>(aDays) - fraction;
}

// 1899-12-30 00:00 UTC in milliseconds since 1970.
constexpr qint64 ZeroDateUtcMSec = -25569LL * MSecsPerDayInt;

// The local zone's standard (winter) offset, kept per thread with the TZ variable it was read
// under: asking the system for its zone reads the zone's files, which cost more than the rest of
// writing an unset date. A process whose TZ changes reads the new zone's offset at its next use.
struct TZoneOffsetCache
{
    bool Read = false;
    bool ZoneSet = false; // TZ unset (the system's zone) differs from TZ set empty (UTC)
    std::string Zone;
    qint64 OffsetMSec = 0;
};
thread_local TZoneOffsetCache ZoneOffsetCache;

// The local zone's standard (winter) offset from UTC as it is today.
qint64 StandardOffsetMSec()
{
    const char *zone = std::getenv("TZ");
    const std::string_view current = zone ? std::string_view(zone) : std::string_view();
    TZoneOffsetCache &cache = ZoneOffsetCache;
    if (!cache.Read || cache.ZoneSet != (zone != nullptr) || cache.Zone != current) {
        cache.OffsetMSec = QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc()) * 1000LL;
        cache.ZoneSet = zone != nullptr;
        cache.Zone = current;
        cache.Read = true;
    }
    return cache.OffsetMSec;
}

} // namespace

int TDateTime::DatePart() const
{
    return static_cast<int>(std::trunc(FValue));
}

double TDateTime::TimePart() const
{
    return std::fabs(FValue - std::trunc(FValue));
}

QDate TDateTime::ToQDate() const
{
    qint64 days = 0;
    qint64 msec = 0;
    Split(FValue, days, msec);
    const QDate result = BaseDate().addDays(days);
    if (!result.isValid() || result.year() < 1 || result.year() > 9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

QTime TDateTime::ToQTime() const
{
    qint64 days = 0;
    qint64 msec = 0;
    Split(FValue, days, msec);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msec));
}

QDateTime TDateTime::ToQDateTime() const
{
    return QDateTime(ToQDate(), ToQTime(), Qt::LocalTime);
}

TDateTime TDateTime::FromQDate(const QDate &aDate)
{
    if (!aDate.isValid())
        return TDateTime();
    return TDateTime(static_cast<double>(BaseDate().daysTo(aDate)));
}

TDateTime TDateTime::FromQTime(const QTime &aTime)
{
    if (!aTime.isValid())
        return TDateTime();
    return TDateTime(aTime.msecsSinceStartOfDay() / MSecsPerDay);
}

TDateTime TDateTime::FromQDateTime(const QDateTime &aDateTime)
{
    if (!aDateTime.isValid())
        return TDateTime();
    return TDateTime(Compose(BaseDate().daysTo(aDateTime.date()), aDateTime.time().msecsSinceStartOfDay()));
}

bool TDateTime::TryEncodeDate(int aYear, int aMonth, int aDay, TDateTime &aResult)
{
    if (aYear < 1 || aYear > 9999 || !QDate::isValid(aYear, aMonth, aDay))
        return false;
    aResult = FromQDate(QDate(aYear, aMonth, aDay));
    return true;
}

bool TDateTime::TryEncodeTime(int aHour, int aMin, int aSec, int aMSec, TDateTime &aResult)
{
    if (aHour < 0 || aHour > 23 || aMin < 0 || aMin > 59 || aSec < 0 || aSec > 59 || aMSec < 0 || aMSec > 999)
        return false;
    aResult = TDateTime((((aHour * 60.0 + aMin) * 60.0 + aSec) * 1000.0 + aMSec) / MSecsPerDay);
    return true;
}

TDateTime TDateTime::EncodeDate(int aYear, int aMonth, int aDay)
{
    TDateTime result;
    if (!TryEncodeDate(aYear, aMonth, aDay, result))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

TDateTime TDateTime::EncodeTime(int aHour, int aMin, int aSec, int aMSec)
{
    TDateTime result;
    if (!TryEncodeTime(aHour, aMin, aSec, aMSec, result))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return result;
}

TDateTime TDateTime::EncodeDateTime(int aYear, int aMonth, int aDay, int aHour, int aMin, int aSec, int aMSec)
{
    const TDateTime date = EncodeDate(aYear, aMonth, aDay);
    const TDateTime time = EncodeTime(aHour, aMin, aSec, aMSec);
    return TDateTime(Compose(date.DatePart(), std::llround(time.Value() * MSecsPerDay)));
}

void TDateTime::DecodeDate(int &aYear, int &aMonth, int &aDay) const
{
    const QDate date = ToQDate();
    aYear = date.year();
    aMonth = date.month();
    aDay = date.day();
}

void TDateTime::DecodeTime(int &aHour, int &aMin, int &aSec, int &aMSec) const
{
    const QTime time = ToQTime();
    aHour = time.hour();
    aMin = time.minute();
    aSec = time.second();
    aMSec = time.msec();
}

// An unset date-time is the zero date, 1899-12-30 00:00 local time. A peer on Windows turns it
// into UTC like any other date, with the zone's offset of today (its rules do not reach back to
// 1899); the time-zone database would apply the local mean time of 1899 instead (Warsaw: +1:24).
// Both sides therefore write it with the zone's present standard offset, and on reading 0 (what
// older peers send) and anything that lands on the zero date or the day before under either rule
// is unset, so a zero date from a peer in another zone is recognised as well.
qint64 TDateTime::ToUnixMSec() const
{
    if (IsZero())
        return ZeroDateUtcMSec - StandardOffsetMSec();
    return ToQDateTime().toMSecsSinceEpoch();
}

TDateTime TDateTime::FromUnixMSec(qint64 aMSecs)
{
    if (aMSecs == 0)
        return TDateTime();
    const auto unset = [](const QDate &aDate) { return aDate == BaseDate() || aDate == BaseDate().addDays(-1); };
    // The unset date first, by plain arithmetic: every object carries a few of them, and the local
    // time of each would make the C library look at the zone file again.
    if (unset(QDateTime::fromMSecsSinceEpoch(aMSecs + StandardOffsetMSec(), Qt::UTC).date()))
        return TDateTime();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(aMSecs, Qt::LocalTime);
    if (unset(local.date()))
        return TDateTime();
    return FromQDateTime(local);
}

TDateTime TClock::Now() const
{
    return TDateTime::FromQDateTime(QDateTime::currentDateTime());
}

TSeam<const TClock *> &ClockSeam()
{
    static TSeam<const TClock *> seam;
    return seam;
}

const TClock &Clock()
{
    static const TClock systemClock;
    const TClock *clock = ClockSeam().Get();
    return clock ? *clock : systemClock;
}

const TClock *SetClock(const TClock *aClock)
{
    return ClockSeam().Set(aClock);
}

TDateTime Now()
{
    return Clock().Now();
}

TDateTime Date()
{
    return TDateTime(Now().DatePart());
}

void ReadLocalZoneOnce()
{
    if (std::getenv("TZ"))
        return;
    // The C library's default zone is the file /etc/localtime, usually a link into the zone
    // database. TZ gets that zone's name there (":Europe/Warsaw"): the C library reads the same
    // file, once, and every other reader of TZ (Qt, the browser engine's calendar) knows the name,
    // where a path would not do for all of them. A file that is not such a link leaves TZ unset.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path defaultZone("/etc/localtime");
    const fs::path link = fs::read_symlink(defaultZone, error);
    if (error)
        return;
    const char *zoneDirectory = std::getenv("TZDIR");
    const fs::path directory(zoneDirectory && *zoneDirectory ? zoneDirectory : "/usr/share/zoneinfo");
    const fs::path name = (defaultZone.parent_path() / link).lexically_normal().lexically_relative(directory);
    if (name.empty() || *name.begin() == ".." || !fs::equivalent(directory / name, defaultZone, error) || error)
        return;
    setenv("TZ", (":" + name.string()).c_str(), 0);
}
