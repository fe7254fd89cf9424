/*
 * Converts the strings and numbers of a report file to Qt values and back, in the file's own
 * conventions. Decode and Encode choose between UTF-8 and the code page for each attribute, by the
 * Strings and CodePage members. The number readers share SeparatorSpan, which finds the decimal
 * separator whatever machine wrote it; ParseFrxFloat turns it into a point, and FormatFrxFloat
 * puts the wanted one in. Failure shows as a fallback encoding or a false result.
 */
#include "platform/report/FrxFileInfo.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>

namespace {

QString DecodeCodePage(const QByteArray &aCodePage, const QByteArray &aValue)
{
    QStringDecoder decoder(aCodePage.constData());
    // A name Qt has no converter for is read as Latin-1, which gives each byte a character of its
    // own, so no byte is lost.
    if (!decoder.isValid())
        return QString::fromLatin1(aValue);
    return decoder.decode(aValue);
}

// Ansi covers every attribute, AnsiExceptText all but the memo texts, Utf8 none. Decode and Encode
// both ask here, so reading and writing start from the same choice.
bool IsAnsiAttribute(TfrxStringEncoding aStrings, QStringView aAttribute)
{
    return aStrings == TfrxStringEncoding::Ansi ||
           (aStrings == TfrxStringEncoding::AnsiExceptText && !FrxIsMemoTextAttribute(aAttribute));
}

} // namespace

bool FrxIsAscii(QByteArrayView aBytes)
{
    return std::all_of(aBytes.begin(), aBytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool FrxIsMemoTextAttribute(QStringView aAttribute)
{
    return aAttribute == u"Text" || aAttribute == u"Memo.Text" || aAttribute == u"u";
}

// The byte form of the test above; the two lists of names have to stay equal.
bool FrxIsMemoTextAttribute(QByteArrayView aAttribute)
{
    return aAttribute == "Text" || aAttribute == "Memo.Text" || aAttribute == "u";
}

QString TfrxFileInfo::Decode(QStringView aAttribute, const QByteArray &aValue) const
{
    if (FrxIsAscii(aValue))
        return QString::fromLatin1(aValue);
    // UTF-8 is not tried for these: code page bytes can happen to form valid UTF-8 and would then
    // read as other characters.
    if (IsAnsiAttribute(Strings, aAttribute))
        return DecodeCodePage(CodePage, aValue);
    // UTF-8 goes first because it rejects most code page text, while a code page accepts nearly
    // any bytes. "zł" in windows-1250 is 7A B3; B3 cannot start a UTF-8 character, so the error
    // leads to the code page. Stateless makes a sequence cut off at the end an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(aValue);
    if (!utf8.hasError())
        return text;
    return DecodeCodePage(CodePage, aValue);
}

QByteArray TfrxFileInfo::Encode(QStringView aAttribute, const QString &aText) const
{
    if (IsAnsiAttribute(Strings, aAttribute)) {
        QStringEncoder encoder(CodePage.constData());
        if (encoder.isValid()) {
            const QByteArray bytes = encoder.encode(aText);
            // The bytes are kept only if they read back as the same text, so a character the code
            // page lacks is not saved as a substitute. Otherwise the text is written in UTF-8.
            if (!encoder.hasError() && DecodeCodePage(CodePage, bytes) == aText)
                return bytes;
        }
    }
    return aText.toUtf8();
}

QString FormatFrxFloat(double aValue, QChar aDecimalSeparator)
{
    // Infinity and NaN would print as words instead of digits.
    if (!std::isfinite(aValue))
        aValue = 0;
    // Whole numbers below 15 digits read the same with 15 significant digits: written as whole.
    if (std::trunc(aValue) == aValue && std::abs(aValue) < 1e15)
        return QString::number(static_cast<qint64>(aValue));
    // Fifteen digits hide binary noise: 0.1 + 0.2 is written as 0.3. The 'g' form turns to an
    // exponent below 1e-4 and from 1e15 on.
    QString text = QString::number(aValue, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // "2.685e-05" -> "2.685E-5"
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        QString sign;
        // A minus is kept and a plus dropped: "1e+15" becomes "1E15".
        if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) {
            if (exponent[0] == QLatin1Char('-'))
                sign = QStringLiteral("-");
            exponent.remove(0, 1);
        }
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = mantissa + QLatin1Char('E') + sign + exponent;
    }
    text.replace(QLatin1Char('.'), aDecimalSeparator);
    return text;
}

namespace {

// ASCII digits only, unlike QChar::isDigit, which also takes those of other scripts.
bool IsDigit(QChar aChar)
{
    return aChar >= QLatin1Char('0') && aChar <= QLatin1Char('9');
}

// Where a number's separator lies: the characters between its first run of digits and the next,
// one character, or the 2 to 4 bytes (taken one to one as characters) of one character in UTF-8.
// False when the text is no number of that form.
bool SeparatorSpan(QStringView aText, qsizetype *aAt, qsizetype *aLength, QChar *aSeparator)
{
    qsizetype i = 0;
    if (i < aText.size() && (aText[i] == QLatin1Char('-') || aText[i] == QLatin1Char('+')))
        ++i;
    const qsizetype digits = i;
    while (i < aText.size() && IsDigit(aText[i]))
        ++i;
    // Without a leading digit (".5") or with nothing after the digits ("30") there is no separator
    // to find.
    if (i == digits || i == aText.size())
        return false;
    const qsizetype at = i;
    while (i < aText.size() && !IsDigit(aText[i]))
        ++i;
    if (i == aText.size())
        return false;
    const QStringView between = aText.mid(at, i - at);
    QChar separator;
    if (between.size() == 1) {
        separator = between[0];
        // In "1E5" the E would otherwise pass for a separator.
        if (separator == QLatin1Char('-') || separator == QLatin1Char('+') || separator == QLatin1Char('e') ||
            separator == QLatin1Char('E') || separator.isSpace())
            return false;
    } else {
        // The characters must fit Latin-1 to stand for bytes. C2 B7 between digits decodes to the
        // one character U+00B7 and passes; the "E-" of "1E-5" stays two characters and fails.
        if (between.size() > 4 || !QtPrivate::isLatin1(between))
            return false;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(between.toLatin1());
        if (utf8.hasError() || decoded.size() != 1 || decoded[0].unicode() < 0x80)
            return false;
        separator = decoded[0];
    }
    // The rest: digits, then an exponent at most.
    while (i < aText.size() && IsDigit(aText[i]))
        ++i;
    if (i < aText.size()) {
        // "2,685E-5" passes, while the second mark in "1,234.5" makes the whole text fail.
        if (aText[i] != QLatin1Char('E') && aText[i] != QLatin1Char('e'))
            return false;
        ++i;
        if (i < aText.size() && (aText[i] == QLatin1Char('-') || aText[i] == QLatin1Char('+')))
            ++i;
        const qsizetype exponent = i;
        while (i < aText.size() && IsDigit(aText[i]))
            ++i;
        if (i == exponent || i != aText.size())
            return false;
    }
    *aAt = at;
    *aLength = between.size();
    *aSeparator = separator;
    return true;
}

} // namespace

// aSeparator may be null when only the answer matters; it is left untouched on false.
bool FrxDecimalSeparatorOf(QStringView aText, QChar *aSeparator)
{
    qsizetype at = 0;
    qsizetype length = 0;
    QChar separator;
    if (!SeparatorSpan(aText.trimmed(), &at, &length, &separator))
        return false;
    if (aSeparator)
        *aSeparator = separator;
    return true;
}

bool ParseFrxFloat(QStringView aText, double *aValue)
{
    // Whole numbers (most places and sizes) read straight: up to 15 digits are exact in a double.
    if (const QStringView whole = aText.trimmed(); !whole.isEmpty() && whole.size() <= 16) {
        // Sixteen characters leave room for a minus and 15 digits. A plus sign or a longer number
        // takes the general way below.
        const bool negative = whole.front() == u'-';
        const QStringView digits = whole.sliced(negative ? 1 : 0);
        if (!digits.isEmpty() && digits.size() <= 15 &&
            std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            qint64 number = 0;
            for (const QChar c : digits)
                number = number * 10 + (c.unicode() - u'0');
            // Negated as a double, so that "-0" keeps its sign, which an integer zero cannot hold.
            if (aValue)
                *aValue = negative ? -static_cast<double>(number) : static_cast<double>(number);
            return true;
        }
    }
    QString text = aText.trimmed().toString();
    qsizetype at = 0;
    qsizetype length = 0;
    QChar separator;
    if (SeparatorSpan(text, &at, &length, &separator))
        text.replace(at, length, QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Written only on success; FrxFloatOr relies on this to keep its default.
    if (ok && aValue)
        *aValue = value;
    return ok;
}

double FrxFloatOr(QStringView aText, double aDefault)
{
    // An unreadable text gives aDefault just as an empty one does, since a failed parse leaves
    // value alone.
    double value = aDefault;
    if (!aText.isEmpty())
        ParseFrxFloat(aText, &value);
    return value;
}

QByteArray FrxCharsetCodePage(int aCharset)
{
    switch (aCharset) {
    case 0:
        return QByteArrayLiteral("windows-1252");
    case 128:
        return QByteArrayLiteral("Shift_JIS");
    case 129:
        return QByteArrayLiteral("windows-949");
    case 134:
        return QByteArrayLiteral("GBK");
    case 136:
        return QByteArrayLiteral("Big5");
    case 161:
        return QByteArrayLiteral("windows-1253");
    case 162:
        return QByteArrayLiteral("windows-1254");
    case 163:
        return QByteArrayLiteral("windows-1258");
    case 177:
        return QByteArrayLiteral("windows-1255");
    case 178:
        return QByteArrayLiteral("windows-1256");
    case 186:
        return QByteArrayLiteral("windows-1257");
    case 204:
        return QByteArrayLiteral("windows-1251");
    case 222:
        return QByteArrayLiteral("windows-874");
    case 238:
        return QByteArrayLiteral("windows-1250");
    // Other numbers give no name instead of a guess, so the result has to be tested for empty
    // before it is used as a code page.
    default:
        return {};
    }
}
