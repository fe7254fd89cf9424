#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <compare>
#include <cstdint>

// The platform's date-time: days since 1899-12-30 as a double, the time of day as the fraction,
// always local wall-clock time inside the program. 0 means "not set". On the wire (object JSON)
// a date-time is UTC milliseconds since 1970, converted here.
class TDateTime
{
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double aValue) : FValue(aValue) {}

    constexpr double Value() const { return FValue; }
    constexpr bool IsZero() const { return FValue == 0.0; }

    // Whole days (the integer part, towards zero as the platform's Trunc) and the time fraction.
    int DatePart() const;
    double TimePart() const;

    // Calendar parts. Raise EConvertError when the value is outside 0001-01-01 .. 9999-12-31.
    QDate ToQDate() const;
    QTime ToQTime() const;
    QDateTime ToQDateTime() const; // local time

    static TDateTime FromQDate(const QDate &aDate);
    static TDateTime FromQTime(const QTime &aTime);
    static TDateTime FromQDateTime(const QDateTime &aDateTime); // taken as wall-clock time

    // Raise EConvertError("Invalid argument to date encode") / ("Invalid argument to time encode").
    static TDateTime EncodeDate(int aYear, int aMonth, int aDay);
    static TDateTime EncodeTime(int aHour, int aMin, int aSec, int aMSec);
    static TDateTime EncodeDateTime(int aYear, int aMonth, int aDay, int aHour, int aMin, int aSec, int aMSec);
    static bool TryEncodeDate(int aYear, int aMonth, int aDay, TDateTime &aResult);
    static bool TryEncodeTime(int aHour, int aMin, int aSec, int aMSec, TDateTime &aResult);
    void DecodeDate(int &aYear, int &aMonth, int &aDay) const;
    void DecodeTime(int &aHour, int &aMin, int &aSec, int &aMSec) const;

    // UTC milliseconds since 1970 <-> local wall-clock time. The unset value (0) goes out as a peer
    // on Windows sends its zero date; 0 and any instant on 1899-12-29 or 1899-12-30 read as unset.
    static TDateTime FromUnixMSec(qint64 aMSecs);
    qint64 ToUnixMSec() const;

    friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.FValue == b.FValue; }
    friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.FValue <=> b.FValue; }
    friend constexpr TDateTime operator+(TDateTime a, double aDays) { return TDateTime(a.FValue + aDays); }
    friend constexpr TDateTime operator-(TDateTime a, double aDays) { return TDateTime(a.FValue - aDays); }

private:
    double FValue = 0.0;
};

// The clock. The program reads "now" through this seam so that behaviour that depends on the
// date (ages, idle log-out) can be tested with a fixed moment.
class TClock
{
public:
    virtual ~TClock() = default;
    virtual TDateTime Now() const;
};

const TClock &Clock();
// Replaces the process clock (tests) and answers the one replaced; nullptr stands for the system
// clock. Not owned.
const TClock *SetClock(const TClock *aClock);

TDateTime Now();
TDateTime Date();

constexpr double MSecsPerDay = 86400000.0;
