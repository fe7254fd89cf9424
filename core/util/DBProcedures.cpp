/*
 * Writes integers and date-times as parameter texts. Each public function first compares its value
 * with ANullValue and answers an empty text when they are equal; the date functions otherwise
 * build on DateText and add a decoded or a fixed time.
 */
#include "core/util/DBProcedures.h"

namespace {

// Zero padding keeps the width fixed: 5 March 2024 gives "2024-03-05".
QString DateText(TDateTime AValue)
{
    int year = 0;
    int month = 0;
    int day = 0;
    AValue.DecodeDate(year, month, day);
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

} // namespace

QString IntToParam(int AValue, int ANullValue)
{
    return AValue == ANullValue ? QString() : QString::number(AValue);
}

QString DateToParam(TDateTime AValue, TDateTime ANullValue)
{
    return AValue == ANullValue ? QString() : DateText(AValue);
}

QString DateTimeToParam(TDateTime AValue, TDateTime ANullValue)
{
    if (AValue == ANullValue)
        return QString();
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    // Milliseconds are decoded but left out, not rounded: 10:15:30.900 ends in "10:15:30".
    AValue.DecodeTime(hour, minute, second, msec);
    return DateText(AValue) + QStringLiteral(" %1:%2:%3")
                                  .arg(hour, 2, 10, QLatin1Char('0'))
                                  .arg(minute, 2, 10, QLatin1Char('0'))
                                  .arg(second, 2, 10, QLatin1Char('0'));
}

QString DayStartToParam(TDateTime AValue, TDateTime ANullValue)
{
    // The time in AValue is dropped, so 14:30 gives the first instant of its day; DayEndToParam
    // gives the matching end.
    return AValue == ANullValue ? QString() : DateText(AValue) + QStringLiteral(" 00:00:00.000");
}

// .997: the server's datetime type counts in steps of 1/300 s, so .999 would round up to the next day.
QString DayEndToParam(TDateTime AValue, TDateTime ANullValue)
{
    return AValue == ANullValue ? QString() : DateText(AValue) + QStringLiteral(" 23:59:59.997");
}
