/*
 * Makes the same fixed-width key in C++ and in SQL, so that comparing the texts orders the
 * numbers.
 */
#include "server/store/UnsignedKeys.h"

namespace server {

namespace {

constexpr int KeyWidth = 20;

} // namespace

QString unsignedKey(quint64 value)
{
    return QString::number(value).rightJustified(KeyWidth, QLatin1Char('0'));
}

QString unsignedKeySql(const QString &column)
{
    // For '42' the twenty zeros and the digits make 22 characters, of which substr keeps the last
    // 20: eighteen zeros, then 42.
    return QStringLiteral("(CASE WHEN %1 <> '' AND %1 NOT GLOB '*[^0-9]*' AND length(%1) <= %2"
                          " THEN substr('%3' || %1, -%2) END)")
        .arg(column)
        .arg(KeyWidth)
        .arg(QString(KeyWidth, QLatin1Char('0')));
}

} // namespace server
