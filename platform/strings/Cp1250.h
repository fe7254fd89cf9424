#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1250, the 8-bit code page of Polish Windows installations: files and data packets
// written there without a byte-order mark are in it. Qt 6 has no converter for it.

// Every byte decodes; the five bytes the code page leaves undefined (0x81, 0x83, 0x88, 0x90,
// 0x98) become the C1 control of the same number, as Windows decodes them.
QString DecodeCp1250(QByteArrayView aBytes);

// Characters the code page cannot represent become '?' (one per character, a surrogate pair
// counting as one); *ok, when given, tells whether every character was representable.
QByteArray EncodeCp1250(QStringView aText, bool *ok = nullptr);
