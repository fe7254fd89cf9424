#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The two 8-bit code pages the system meets, converted by Qt's converters (Debian's Qt reaches
// them through ICU; without it every call raises Exception, never a silently empty text).
//
// Windows-1250, the code page of Polish Windows installations: files and data packets written
// there without a byte-order mark are in it. The five bytes it leaves undefined (0x81, 0x83,
// 0x88, 0x90, 0x98) decode to the C1 control of the same number, as Windows decodes them.
//
// ISO 8859-2 (code page 28592): the code page of the Basic credentials the server expects.
//
// Every byte decodes. On encoding, a character the code page cannot represent becomes '?' (a
// surrogate pair counting as one); *ok, when given, tells whether every character was
// representable, that is whether the bytes read back as the text.

QString DecodeCp1250(QByteArrayView aBytes);
QByteArray EncodeCp1250(QStringView aText, bool *ok = nullptr);

QString DecodeIso8859_2(QByteArrayView aBytes);
QByteArray EncodeIso8859_2(QStringView aText, bool *ok = nullptr);
