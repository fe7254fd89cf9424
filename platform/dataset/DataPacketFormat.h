#pragma once

// Layout constants and value conversions shared by the packet reader and writer.

#include "platform/datetime/DateTime.h" // MSecsPerDay

#include <QString>
#include <QtGlobal>

#include <cmath>

namespace DataPacketFormat {

// The one error for a broken packet, whether its bytes or its Base64 text are at fault.
[[noreturn]] void Malformed(const QString &aWhat);

constexpr unsigned char Signature[4] = {0x96, 0x19, 0xE0, 0xBD};
constexpr int HeaderSize = 24;
constexpr qint32 Version = 1;
// Packets with FMTBcd, SQL time-stamp or nested fields.
constexpr qint32 VersionExtendedTypes = 2;
constexpr qint32 HeaderWord8 = 24;
constexpr qint32 HeaderWord18 = 3;

enum TPacketType : quint16
{
    ptSignedInt = 1,
    ptUnsignedInt = 2,
    ptBoolean = 3,
    ptFloat = 4,
    ptBCD = 5,
    ptDate = 6,
    ptTime = 7,
    ptDateTime = 8,
    ptString = 9,
    ptWideString = 10,
    ptBytes = 11,
    ptNested = 14,
    ptSqlTimeStamp = 17,
    ptFMTBcd = 18,
    ptSingle = 27,
    ptSqlTimeStampOffset = 36,
};
constexpr quint16 TypeMask = 0x3F;
constexpr quint16 VaryingFlag = 0x40;
constexpr quint16 ArrayFlag = 0x80;

constexpr quint8 RecordOriginal = 0x01; // superseded by a later version
constexpr quint8 RecordDeleted = 0x02;
constexpr quint8 RecordUnused = 0x20;
constexpr quint8 RecordHidden = RecordOriginal | RecordDeleted | RecordUnused;

// Field status: 2 bits per field.
constexpr unsigned FieldValue = 0;
constexpr unsigned FieldNull = 1;
constexpr unsigned FieldNotChanged = 2;

// Change-log actions.
constexpr qint32 ChangeModify = 8;

constexpr quint16 PolishLcid = 1045;
// Every BCD and FMTBcd value takes this slot in a record, whatever its descriptor's size.
constexpr int BcdSlotSize = 18;
constexpr int MaxBcdPrecision = 32;
// The precision our writer declares when a definition names none: Currency's (SQL Server money).
constexpr int CurrencyBcdPrecision = 19;
constexpr int CurrencyBcdScale = 4;
// Nested data sets deeper than this are refused rather than read recursively.
constexpr int MaxNesting = 32;

// Time stamps count days from 0001-01-01 as day 1; TDateTime counts from 1899-12-30.
constexpr qint64 DateDelta = 693594;
constexpr qint64 MSecsPerDayInt = 86400000;

inline double ComposeDateTime(qint64 aDays, qint64 aMSec)
{
    // The platform's layout: the fraction counts forwards from midnight also before the base date.
    const double fraction = static_cast<double>(aMSec) / MSecsPerDay;
    return aDays >= 0 ? static_cast<double>(aDays) + fraction : static_cast<double>(aDays) - fraction;
}

// False for a value no date can have (not finite, or beyond a million years).
inline bool SplitDateTime(double aValue, qint64 &aDays, qint64 &aMSec)
{
    if (!std::isfinite(aValue) || std::fabs(aValue) > 4.0e8)
        return false;
    const double whole = std::trunc(aValue);
    aDays = static_cast<qint64>(whole);
    aMSec = std::llround(std::fabs(aValue - whole) * MSecsPerDay);
    if (aMSec >= MSecsPerDayInt) {
        aMSec -= MSecsPerDayInt;
        aDays += aDays >= 0 ? 1 : -1;
    }
    return true;
}

// The last day and millisecond a time stamp may hold: 9999-12-31 23:59:59.999.
constexpr qint32 MaxTimeStampDay = 3652059;
constexpr double MaxTimeStampMSec = (MaxTimeStampDay + 1.0) * MSecsPerDayInt - 1;

} // namespace DataPacketFormat
