#pragma once

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/PodArray.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Base64 of the data-set transfer object's "FData". The server's encoder may break the text into
// lines of 76 characters with CR LF; both forms decode, as do blanks around lines. Anything else
// (a stray character, a padding sign before the end, a length that is not a whole number of
// groups) raises EDatabaseError "invalid data packet: ...", never yields silently wrong bytes.
//
// The decoder streams: the text is neither copied nor converted as a whole, and the bytes go
// straight into aOut (appended), so a large reply costs little beyond its decoded size.
void DecodePacketBase64(QByteArrayView aText, TPodArray<char> &aOut);
void DecodePacketBase64(QStringView aText, TPodArray<char> &aOut);
QByteArray DecodePacketBase64(QByteArrayView aText);
// The same for the text as it stands between the quotes of a JSON string, its escapes not yet
// resolved (the server's line breaks arrive as "\r\n", a slash may arrive as "\/"): decoded
// straight from the reply's bytes, with no unescaped copy of the text.
void DecodeJsonPacketBase64(QByteArrayView aJsonText, TPodArray<char> &aOut);

// The same decoders a slice at a time, for ReadDataPacket to read the records as the bytes come:
// no decoded copy of the whole packet is made. The text must outlive the stream.
std::unique_ptr<TPacketStream> Base64PacketStream(QByteArrayView aText);
std::unique_ptr<TPacketStream> Base64PacketStream(QStringView aText);
std::unique_ptr<TPacketStream> JsonBase64PacketStream(QByteArrayView aJsonText);

// Base64 of aBytes; with aLineBreaks, CR LF after every 76 characters (not after the last line),
// as the platform's encoder writes it.
QByteArray EncodePacketBase64(QByteArrayView aBytes, bool aLineBreaks);
// The same appended to aOut, with aLineBreak (when not empty) in place of CR LF: a JSON text
// takes the escaped "\r\n" straight, with no encoded copy in between.
void AppendPacketBase64(QByteArray &aOut, QByteArrayView aBytes, QByteArrayView aLineBreak);
