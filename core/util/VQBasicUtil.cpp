#include "core/util/VQBasicUtil.h"

#include "core/util/VQinetUtils.h"

namespace {

// The time separator of the Polish locale the countdown is shown in.
constexpr QChar TimeSeparator = u':';

// At least two digits, the sign before them (as "%.2d" writes it).
QString TwoDigits(int AValue)
{
    const QString digits = QStringLiteral("%1").arg(qAbs(static_cast<qint64>(AValue)), 2, 10, QLatin1Char('0'));
    return AValue < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

QString SecondsToTimeStr(int ASeconds)
{
    const int hours = ASeconds / 3600;
    const int minutes = ASeconds % 3600 / 60;
    const int seconds = ASeconds % 60;
    if (hours > 0)
        return QString::number(hours) + TimeSeparator + TwoDigits(minutes) + TimeSeparator + TwoDigits(seconds);
    if (minutes > 0)
        return QString::number(minutes) + TimeSeparator + TwoDigits(seconds);
    return TwoDigits(seconds);
}

bool IsInternetConnected()
{
    // Linux has no system-wide "connected" flag worth trusting (a configured interface says nothing
    // about the way out), so the probe always asks a public page; any HTTP answer means online.
    return ProbeHTTPStatus(QStringLiteral("https://www.google.com/"), QStringLiteral("Corvanti 2.0")) > 0;
}

bool IsWow64()
{
    return false;
}
