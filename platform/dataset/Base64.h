#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Base64 of the data-set transfer object's "FData". The server's encoder may break the text into
// lines of 76 characters with CR LF; both forms decode. Anything else (a stray character, a
// padding sign inside the text, a length that is not a whole number of groups) raises
// EDatabaseError "invalid data packet: ...", never yields silently wrong bytes.
QByteArray DecodePacketBase64(QByteArrayView aText);
QByteArray DecodePacketBase64(const QString &aText);

// Base64 of aBytes; with aLineBreaks, CR LF after every 76 characters (not after the last line),
// as the platform's encoder writes it.
QByteArray EncodePacketBase64(QByteArrayView aBytes, bool aLineBreaks);
