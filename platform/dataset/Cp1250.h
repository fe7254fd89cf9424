#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows-1250, the code page of the single-byte strings in this programme's data packets. The
// tables come from Qt's codec (ICU) once; the five bytes that code page leaves undefined map to the
// C1 control of the same value, as Windows does, so that every byte survives a round trip.
QString DecodeCp1250(const char *aData, qsizetype aSize);

// Appends the Windows-1250 form of aText to aOut. False, with aOut unchanged, when a character has
// no Windows-1250 form (the caller then keeps the text as UTF-16 instead of losing it).
bool EncodeCp1250(QStringView aText, QByteArray &aOut);
bool IsCp1250Encodable(QStringView aText);
