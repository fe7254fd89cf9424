#pragma once

#include <QString>

class QByteArray;

// Raises "Nieprawidłowy kod kreskowy: <text>" when the bar type cannot carry the text (letters in an
// EAN-13, a QR code over its capacity ...): such a code would print as an empty box.
void CheckPrintableCode(const QString &aBarType, const QString &aText);

// Raises "Nieprawidłowy obraz" for bytes that are no picture the layout can show (none, a metafile,
// a broken file).
void CheckPrintablePicture(const QByteArray &aBytes);
