/*
 * Turns the bytes of a settings file into text and text back into bytes, and splits or joins its
 * lines. DecodeTextFile settles the encoding and returns it with the text, so that a caller who
 * keeps that format can hand it to EncodeTextFile later. The line functions see decoded text only,
 * and since JoinTextLines ends lines with CR LF, a file read with bare LF breaks comes out with CR
 * LF.
 */
#include "platform/inifile/TextFileFormat.h"

#include "platform/strings/CodePages.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);
const QByteArray Utf16LeBom("\xFF\xFE", 2);
const QByteArray Utf16BeBom("\xFE\xFF", 2);

// Makes one UTF-16 unit of two bytes without checking surrogates, which pass through as they are:
// little-endian 41 01 gives 0x0141, "Ł".
QString DecodeUtf16(QByteArrayView aBytes, bool aBigEndian)
{
    // An odd trailing byte cannot be a character; the platform drops it too.
    const qsizetype count = aBytes.size() / 2;
    QString result(count, Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < count; ++i) {
        // A plain char may be signed; without the cast a byte from 0x80 up would be sign-extended
        // and overwrite the other half of the unit.
        const auto b0 = static_cast<unsigned char>(aBytes[2 * i]);
        const auto b1 = static_cast<unsigned char>(aBytes[2 * i + 1]);
        out[i] = QChar(aBigEndian ? char16_t((b0 << 8) | b1) : char16_t((b1 << 8) | b0));
    }
    return result;
}

QByteArray EncodeUtf16(const QString &aText, bool aBigEndian)
{
    QByteArray result;
    result.reserve(aText.size() * 2);
    for (const QChar c : aText) {
        const char16_t u = c.unicode();
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        result.append(aBigEndian ? hi : lo);
        result.append(aBigEndian ? lo : hi);
    }
    return result;
}

QString Decode(QByteArrayView aBytes, TTextEncoding aEncoding)
{
    switch (aEncoding) {
    case TTextEncoding::UTF8:
        return QString::fromUtf8(aBytes);
    case TTextEncoding::Unicode:
        return DecodeUtf16(aBytes, false);
    case TTextEncoding::BigEndianUnicode:
        return DecodeUtf16(aBytes, true);
    case TTextEncoding::Windows1250:
        return DecodeCp1250(aBytes);
    }
    return QString();
}

} // namespace

TDecodedText DecodeTextFile(const QByteArray &aBytes, std::optional<TTextEncoding> aGivenEncoding)
{
    TDecodedText result;
    if (aBytes.startsWith(Utf8Bom)) {
        result.Format = {TTextEncoding::UTF8, true};
        // The mark is cut off before decoding, or it could end up as a character in front of the
        // first line.
        result.Text = Decode(QByteArrayView(aBytes).sliced(Utf8Bom.size()), TTextEncoding::UTF8);
        return result;
    }
    if (aBytes.startsWith(Utf16LeBom)) {
        result.Format = {TTextEncoding::Unicode, true};
        result.Text = Decode(QByteArrayView(aBytes).sliced(2), TTextEncoding::Unicode);
        return result;
    }
    if (aBytes.startsWith(Utf16BeBom)) {
        result.Format = {TTextEncoding::BigEndianUnicode, true};
        result.Text = Decode(QByteArrayView(aBytes).sliced(2), TTextEncoding::BigEndianUnicode);
        return result;
    }
    // The given encoding is not checked against the bytes, and the format comes from
    // NewFileFormat: a file without a mark, read as a given Unicode, is written back with one.
    if (aGivenEncoding) {
        result.Format = NewFileFormat(aGivenEncoding);
        result.Text = Decode(aBytes, *aGivenEncoding);
        return result;
    }
    // Stateless makes a sequence cut off at the end of the bytes an error instead of a state kept
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on conversion to QString, so this must come before hasError().
    QString text = utf8(aBytes);
    if (!utf8.hasError()) {
        result.Format = {TTextEncoding::UTF8, false};
        result.Text = std::move(text);
        return result;
    }
    // A Windows-1250 "ł" is the single byte 0xB3, which cannot start a UTF-8 character, so such a
    // file ends up here.
    result.Format = {TTextEncoding::Windows1250, false};
    result.Text = DecodeCp1250(aBytes);
    return result;
}

TTextFileFormat NewFileFormat(std::optional<TTextEncoding> aGivenEncoding)
{
    if (!aGivenEncoding)
        return {TTextEncoding::UTF8, false};
    return {*aGivenEncoding, *aGivenEncoding != TTextEncoding::Windows1250};
}

QByteArray EncodeTextFile(const QString &aText, const TTextFileFormat &aFormat)
{
    switch (aFormat.Encoding) {
    case TTextEncoding::UTF8:
        return (aFormat.ByteOrderMark ? Utf8Bom : QByteArray()) + aText.toUtf8();
    case TTextEncoding::Unicode:
        return (aFormat.ByteOrderMark ? Utf16LeBom : QByteArray()) + EncodeUtf16(aText, false);
    case TTextEncoding::BigEndianUnicode:
        return (aFormat.ByteOrderMark ? Utf16BeBom : QByteArray()) + EncodeUtf16(aText, true);
    case TTextEncoding::Windows1250: {
        bool representable = false;
        QByteArray bytes = EncodeCp1250(aText, &representable);
        // The caller is not told of the switch to UTF-8; aFormat still says Windows-1250.
        return representable ? bytes : aText.toUtf8();
    }
    }
    return QByteArray();
}

// Example: "a\r\n\nb" gives "a", "" and "b". An empty text gives no lines.
QStringList SplitTextLines(const QString &aText)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype length = aText.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = aText[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(aText.mid(start, i - start));
            // CR LF is one break; without this skip its LF would add an empty line.
            if (c == QLatin1Char('\r') && i + 1 < length && aText[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < length)
        lines.append(aText.mid(start));
    return lines;
}

QString JoinTextLines(const QStringList &aLines)
{
    QString text;
    for (const QString &line : aLines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}
