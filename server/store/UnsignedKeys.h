#pragma once

#include <QString>

namespace server {

// Unsigned 64-bit numbers kept as decimal text (card numbers reach 2^64 - 1, past SQLite's
// integers) compare as numbers through a key: the digits padded with zeros to 20 characters.
QString unsignedKey(quint64 value);
// The SQL that makes that key of a column of decimal text; NULL for a text that is no such number.
QString unsignedKeySql(const QString &column);

} // namespace server
