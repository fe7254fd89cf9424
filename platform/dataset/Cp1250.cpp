/*
 * Converts between Windows-1250 bytes and UTF-16 through two lookup tables, one code unit per byte
 * in both directions. The tables are filled from Qt's decoder on first use and then shared by
 * decoding, encoding and the encodability check. That first use raises EDatabaseError when Qt
 * lacks the code page.
 */
#include "platform/dataset/Cp1250.h"

#include "platform/exceptions/Exceptions.h"

#include <QStringDecoder>

#include <array>
#include <memory>

namespace {

struct TCp1250Tables
{
    std::array<char16_t, 256> ToUnicode{};
    // Index: UTF-16 code unit; value: the byte, 0 where there is none (U+0000 is handled apart).
    std::array<unsigned char, 65536> FromUnicode{};
};

std::unique_ptr<TCp1250Tables> BuildTables()
{
    auto tables = std::make_unique<TCp1250Tables>();
    QStringDecoder decoder("windows-1250");
    if (!decoder.isValid())
        throw EDatabaseError(QStringLiteral("The Windows-1250 code page is not available"));
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString text = decoder.decode(QByteArrayView(&byte, 1));
        decoder.resetState();
        // A byte the decoder cannot map keeps its own number as the code unit, so decoding has a
        // result for every byte and encoding can turn it back.
        char16_t unit = static_cast<char16_t>(b);
        if (text.size() == 1 && text.at(0) != QChar::ReplacementCharacter)
            unit = text.at(0).unicode();
        tables->ToUnicode[b] = unit;
    }
    // Reverse map; the first byte wins should two bytes ever share a character.
    for (int b = 255; b >= 1; --b)
        tables->FromUnicode[tables->ToUnicode[b]] = static_cast<unsigned char>(b);
    return tables;
}

const TCp1250Tables &Tables()
{
    // If building throws, the static stays uninitialised and the next call tries again.
    static const std::unique_ptr<TCp1250Tables> tables = BuildTables();
    return *tables;
}

}  // namespace

QString DecodeCp1250(const char *aData, qsizetype aSize)
{
    QString result(aSize, Qt::Uninitialized);
    const auto &table = Tables().ToUnicode;
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const auto *in = reinterpret_cast<const unsigned char *>(aData);
    for (qsizetype i = 0; i < aSize; ++i)
        out[i] = table[in[i]];
    return result;
}

// Appends to aOut; on failure it is cut back to its earlier content. Surrogates have no entry, so
// text outside the BMP fails.
bool EncodeCp1250(QStringView aText, QByteArray &aOut)
{
    const auto &table = Tables().FromUnicode;
    const qsizetype start = aOut.size();
    aOut.resize(start + aText.size());
    char *out = aOut.data() + start;
    const char16_t *in = aText.utf16();
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t unit = in[i];
        // This also lets U+0000 through, whose table entry of 0 would read as unencodable.
        if (unit < 0x80) {
            out[i] = static_cast<char>(unit);
            continue;
        }
        const unsigned char byte = table[unit];
        if (byte == 0) {
            aOut.truncate(start);
            return false;
        }
        out[i] = static_cast<char>(byte);
    }
    return true;
}

bool IsCp1250Encodable(QStringView aText)
{
    const auto &table = Tables().FromUnicode;
    for (const QChar c : aText)
        if (c.unicode() >= 0x80 && table[c.unicode()] == 0)
            return false;
    return true;
}
