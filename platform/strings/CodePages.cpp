#include "platform/strings/CodePages.h"

#include "platform/exceptions/Exceptions.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

// One code page's converters. Opening an ICU converter costs as much as converting a few hundred
// characters and data-set cells are converted one at a time, so each thread keeps its own pair.
class TCodePage
{
public:
    explicit TCodePage(const char *aName) : FDecoder(aName), FEncoder(aName)
    {
        if (!FDecoder.isValid() || !FEncoder.isValid())
            throw Exception(QStringLiteral("Qt has no converter for %1 (Qt without ICU?)").arg(QLatin1String(aName)));
    }

    QString Decode(QByteArrayView aBytes)
    {
        if (IsAscii(aBytes))
            return QString::fromLatin1(aBytes);
        FDecoder.resetState();
        return FDecoder.decode(aBytes);
    }

    QByteArray Encode(QStringView aText, bool *ok)
    {
        QByteArray bytes;
        if (IsAscii(aText)) {
            bytes = QStringView(aText).toLatin1();
        } else {
            // The encoder's error count survives resetState, and ICU drops some characters
            // (joiners, fillers) without a substitute: reading the bytes back is the one
            // reliable test that the code page holds the text.
            bytes = EncodeWhole(aText);
            if (Decode(bytes) != aText) {
                if (ok)
                    *ok = false;
                return EncodeEachCharacter(aText);
            }
        }
        if (ok)
            *ok = true;
        return bytes;
    }

private:
    static bool IsAscii(QByteArrayView aBytes)
    {
        return std::all_of(aBytes.begin(), aBytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }
    static bool IsAscii(QStringView aText)
    {
        return std::all_of(aText.begin(), aText.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    QByteArray EncodeWhole(QStringView aText)
    {
        FEncoder.resetState();
        return FEncoder.encode(aText);
    }

    // The slow path after a refusal: '?' for each character (a surrogate pair, or a lone
    // surrogate) that does not come back as itself.
    QByteArray EncodeEachCharacter(QStringView aText)
    {
        QByteArray result;
        result.reserve(aText.size());
        for (qsizetype i = 0; i < aText.size(); ++i) {
            const qsizetype length =
                aText[i].isHighSurrogate() && i + 1 < aText.size() && aText[i + 1].isLowSurrogate() ? 2 : 1;
            const QStringView character = aText.mid(i, length);
            const QByteArray byte = EncodeWhole(character);
            result.append(byte.size() == 1 && Decode(byte) == character ? byte.front() : '?');
            i += length - 1;
        }
        return result;
    }

    QStringDecoder FDecoder;
    QStringEncoder FEncoder;
};

TCodePage &Windows1250()
{
    thread_local TCodePage codePage("windows-1250");
    return codePage;
}

TCodePage &Iso8859_2()
{
    thread_local TCodePage codePage("ISO-8859-2");
    return codePage;
}

} // namespace

QString DecodeCp1250(QByteArrayView aBytes)
{
    return Windows1250().Decode(aBytes);
}

QByteArray EncodeCp1250(QStringView aText, bool *ok)
{
    return Windows1250().Encode(aText, ok);
}

QString DecodeIso8859_2(QByteArrayView aBytes)
{
    return Iso8859_2().Decode(aBytes);
}

QByteArray EncodeIso8859_2(QStringView aText, bool *ok)
{
    return Iso8859_2().Encode(aText, ok);
}
