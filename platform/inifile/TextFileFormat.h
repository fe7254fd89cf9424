#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The encodings a settings file may be in. Files of Windows installations without a byte-order
// mark are in the system's 8-bit code page, which on a Polish system is Windows-1250.
enum class TTextEncoding
{
    UTF8,
    Unicode,          // UTF-16 little-endian
    BigEndianUnicode, // UTF-16 big-endian
    Windows1250,
};

// How a text file is (or is to be) written: its encoding and whether a byte-order mark leads.
struct TTextFileFormat
{
    TTextEncoding Encoding = TTextEncoding::UTF8;
    bool ByteOrderMark = false;

    friend bool operator==(const TTextFileFormat &, const TTextFileFormat &) = default;
};

struct TDecodedText
{
    QString Text;
    TTextFileFormat Format;
};

// A byte-order mark decides; without one the given encoding; without that, valid UTF-8 is read as
// UTF-8 and anything else as Windows-1250 (ASCII, all normal content, reads the same either way).
// The format found is what the file should be written back in.
TDecodedText DecodeTextFile(const QByteArray &aBytes, std::optional<TTextEncoding> aGivenEncoding = std::nullopt);

// The format a file is written in when it did not exist or was not read: the given encoding with
// its byte-order mark (none for Windows-1250), else UTF-8 without one.
TTextFileFormat NewFileFormat(std::optional<TTextEncoding> aGivenEncoding);

// Encodes with the mark of aFormat. A text that Windows-1250 cannot hold is written as UTF-8 without
// a mark instead of losing characters: the reader above tells the two apart.
QByteArray EncodeTextFile(const QString &aText, const TTextFileFormat &aFormat);

// Lines of a text split at CR LF, CR or LF; a final line break adds no empty line.
QStringList SplitTextLines(const QString &aText);
// Every line followed by CR LF.
QString JoinTextLines(const QStringList &aLines);
