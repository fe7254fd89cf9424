#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// ISO 8859-2 (code page 28592): the code page of the Basic credentials the server expects.

QString DecodeIso8859_2(QByteArrayView aBytes);
// Characters the code page cannot represent become '?' (a surrogate pair counting as one).
QByteArray EncodeIso8859_2(QStringView aText);
