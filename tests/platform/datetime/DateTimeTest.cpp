#include "platform/datetime/DateTime.h"
#include "platform/datetime/LocalZone.h"
#include "platform/exceptions/Exceptions.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <iterator>
#include <utility>

namespace {

// The test programs run with TZ=Europe/Warsaw (see tests/CMakeLists.txt); make sure of it.
class WarsawTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TZ", "Europe/Warsaw", 1);
        tzset();
    }
};

} // namespace

TEST_F(WarsawTime, EncodesAndDecodesCalendarDates)
{
    EXPECT_EQ(TDateTime::EncodeDate(1899, 12, 30).Value(), 0.0);
    EXPECT_EQ(TDateTime::EncodeDate(1900, 1, 1).Value(), 2.0);
    EXPECT_EQ(TDateTime::EncodeDate(2024, 2, 29).Value(), 45351.0);
    EXPECT_THROW(TDateTime::EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(TDateTime::EncodeTime(24, 0, 0, 0), EConvertError);
    const TDateTime dt = TDateTime::EncodeDateTime(2024, 3, 5, 7, 8, 9, 10);
    int y, m, d, h, n, s, ms;
    dt.DecodeDate(y, m, d);
    dt.DecodeTime(h, n, s, ms);
    EXPECT_EQ(QList<int>({y, m, d, h, n, s, ms}), QList<int>({2024, 3, 5, 7, 8, 9, 10}));
    // Before the base date the fraction still counts forwards: -1.25 is 29 Dec 1899, 06:00.
    const TDateTime before(-1.25);
    EXPECT_EQ(before.ToQDate(), QDate(1899, 12, 29));
    EXPECT_EQ(before.ToQTime(), QTime(6, 0));
}

TEST_F(WarsawTime, UnixMillisecondsRoundTripAcrossBothDaylightSavingChanges)
{
    // 2024: clocks go forward on 31 March (02:00 -> 03:00) and back on 27 October (03:00 -> 02:00).
    for (const QDate day : {QDate(2024, 3, 31), QDate(2024, 10, 27)}) {
        const qint64 start = QDateTime(day.addDays(-1), QTime(22, 0), Qt::UTC).toMSecsSinceEpoch();
        for (qint64 ms = start; ms < start + 8 * 3600 * 1000; ms += 7 * 60 * 1000 + 123) {
            const TDateTime local = TDateTime::FromUnixMSec(ms);
            const QDateTime expected = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
            EXPECT_EQ(local.ToQDate(), expected.date());
            EXPECT_EQ(local.ToQTime(), expected.time());
            // Wall-clock time is ambiguous only in the hour repeated in October.
            const bool repeatedHour = day.month() == 10 && expected.time().hour() == 2;
            if (!repeatedHour) {
                EXPECT_EQ(local.ToUnixMSec(), ms) << ms;
            }
            // Local time -> UTC -> local time always holds.
            EXPECT_EQ(TDateTime::FromUnixMSec(local.ToUnixMSec()), local);
        }
    }
    EXPECT_EQ(TDateTime::FromUnixMSec(0).Value(), 0.0);
}

TEST_F(WarsawTime, UnsetDateTravelsAsTheZeroDateOfAPeerOnWindows)
{
    const auto utc = [](int aYear, int aMonth, int aDay, int aHour, int aMin) {
        return QDateTime(QDate(aYear, aMonth, aDay), QTime(aHour, aMin), Qt::UTC).toMSecsSinceEpoch();
    };
    // 1899-12-30 00:00 in Warsaw with today's standard offset (+1:00), as Windows converts it.
    const qint64 zeroDate = utc(1899, 12, 29, 23, 0);
    EXPECT_EQ(TDateTime().ToUnixMSec(), zeroDate);

    struct Case
    {
        const char *what;
        qint64 ms;
    };
    const Case unset[] = {
        {"our own zero date", zeroDate},
        {"an older peer's 0", 0},
        {"a zero date from a zone west of us", utc(1899, 12, 30, 5, 0)},
        {"a zero date from a zone east of us", utc(1899, 12, 29, 21, 0)},
        {"the 30th under the standard offset only", utc(1899, 12, 30, 22, 59)},
        {"the 29th under the 1899 offset only", utc(1899, 12, 28, 22, 40)},
    };
    for (const Case &c : unset)
        EXPECT_TRUE(TDateTime::FromUnixMSec(c.ms).IsZero()) << c.what;

    const Case dates[] = {
        {"the 31st under both rules", utc(1899, 12, 30, 23, 0)},
        {"the 28th under both rules", utc(1899, 12, 28, 22, 0)},
        {"1970-01-01 12:00 in Warsaw", utc(1970, 1, 1, 11, 0)},
        {"a day in summer time", utc(2024, 7, 15, 10, 30)},
    };
    for (const Case &c : dates) {
        const TDateTime value = TDateTime::FromUnixMSec(c.ms);
        EXPECT_FALSE(value.IsZero()) << c.what;
        EXPECT_EQ(value.ToQDateTime(), QDateTime::fromMSecsSinceEpoch(c.ms, Qt::LocalTime)) << c.what;
    }
    // A real noon of 1 January 1970 goes out as its instant and stays a date.
    const TDateTime noon = TDateTime::EncodeDateTime(1970, 1, 1, 12, 0, 0, 0);
    EXPECT_EQ(noon.ToUnixMSec(), utc(1970, 1, 1, 11, 0));
    EXPECT_EQ(TDateTime::FromUnixMSec(noon.ToUnixMSec()), noon);
}

TEST_F(WarsawTime, UnsetDateFollowsAChangeOfTheProcessZone)
{
    const auto zeroDateAt = [](int aStandardOffsetHours) {
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() -
               aStandardOffsetHours * 3600000LL;
    };
    const struct
    {
        const char *Zone;
        int StandardOffsetHours;
    } zones[] = {
        {"Europe/Warsaw", 1}, {"UTC", 0}, {"America/New_York", -5}, {"Asia/Tokyo", 9}, {"Europe/Warsaw", 1},
    };
    for (const auto &z : zones) {
        setenv("TZ", z.Zone, 1);
        tzset();
        EXPECT_EQ(TDateTime().ToUnixMSec(), zeroDateAt(z.StandardOffsetHours)) << z.Zone;
        EXPECT_TRUE(TDateTime::FromUnixMSec(zeroDateAt(z.StandardOffsetHours)).IsZero()) << z.Zone;
    }
}

TEST_F(WarsawTime, NowComesFromTheInjectedClock)
{
    struct FixedClock : TClock
    {
        TDateTime Now() const override { return TDateTime::EncodeDateTime(2030, 1, 2, 3, 4, 5, 6); }
    } fixed;
    SetClock(&fixed);
    EXPECT_EQ(Now(), fixed.Now());
    EXPECT_EQ(Date(), TDateTime::EncodeDate(2030, 1, 2));
    SetClock(nullptr);
    EXPECT_NE(Now(), fixed.Now());
}

TEST_F(WarsawTime, ReadingTheLocalZoneOnceKeepsEveryLocalTime)
{
    const auto utc = [](int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond) {
        return QDateTime(QDate(aYear, aMonth, aDay), QTime(aHour, aMinute, aSecond), Qt::UTC).toMSecsSinceEpoch();
    };
    // Instants as the server sends them, each with its wall-clock time in Warsaw: both sides of
    // both of 2026's clock changes, a summer's and a new year's day before 1970 (no summer time in
    // those years) and a summer's day after 2038 (beyond a 32-bit time).
    const struct
    {
        qint64 Instant;
        QDateTime Warsaw;
    } cases[] = {
        {utc(2026, 3, 29, 0, 59, 59), QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59))},
        {utc(2026, 3, 29, 1, 0, 0), QDateTime(QDate(2026, 3, 29), QTime(3, 0))},
        {utc(2026, 10, 25, 0, 59, 59), QDateTime(QDate(2026, 10, 25), QTime(2, 59, 59))},
        {utc(2026, 10, 25, 1, 0, 0), QDateTime(QDate(2026, 10, 25), QTime(2, 0))},
        {utc(1965, 7, 1, 10, 0, 0), QDateTime(QDate(1965, 7, 1), QTime(11, 0))},
        {utc(1961, 12, 31, 23, 30, 0), QDateTime(QDate(1962, 1, 1), QTime(0, 30))},
        {utc(2040, 7, 1, 10, 0, 0), QDateTime(QDate(2040, 7, 1), QTime(12, 0))},
    };
    // What the process reads and writes under its present zone: each instant's local time, and
    // that local time sent back.
    const auto readAll = [&cases] {
        QList<TDateTime> read;
        QList<qint64> written;
        for (const auto &c : cases) {
            read.append(TDateTime::FromUnixMSec(c.Instant));
            written.append(read.last().ToUnixMSec());
        }
        written.append(TDateTime().ToUnixMSec());
        return std::pair{read, written};
    };

    // A zone given in TZ stays as it is, and so do the local times.
    const auto warsaw = readAll();
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        EXPECT_EQ(warsaw.first[i].ToQDateTime(), cases[i].Warsaw) << i;
        // The hour repeated in October goes back as one of its two instants; a local time always
        // comes back as itself.
        EXPECT_EQ(TDateTime::FromUnixMSec(warsaw.second[i]), warsaw.first[i]) << i;
    }
    ReadLocalZoneOnce();
    EXPECT_STREQ(std::getenv("TZ"), "Europe/Warsaw");
    EXPECT_EQ(readAll(), warsaw);

    // The system's zone (TZ unset) named in TZ when it can be: the same zone and the same local
    // times, whatever zone this machine is in.
    unsetenv("TZ");
    tzset();
    const QByteArray systemZone = QTimeZone::systemTimeZoneId();
    const auto system = readAll();
    ReadLocalZoneOnce();
    const char *named = std::getenv("TZ");
    if (named) {
        // The name is of the very file the C library read before.
        ASSERT_EQ(named[0], ':');
        EXPECT_EQ(QFileInfo(QStringLiteral("/usr/share/zoneinfo/") + QString::fromUtf8(named + 1)).canonicalFilePath(),
                  QFileInfo(QStringLiteral("/etc/localtime")).canonicalFilePath());
    } else {
        EXPECT_FALSE(QFileInfo(QStringLiteral("/etc/localtime")).isSymLink());
    }
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), systemZone);
    EXPECT_EQ(readAll(), system);
    setenv("TZ", "Europe/Warsaw", 1);
    tzset();
}
