/*
 * Converts between ISO 8859-2 bytes and UTF-16 through one table for the upper 96 bytes. Decoding
 * indexes the table directly, and encoding searches the same table backwards, so the two
 * directions cannot disagree.
 */
#include "platform/http/Iso8859_2.h"

#include <array>

namespace {

// Bytes 0xA0..0xFF; below them the code page is Latin-1 (ASCII and the C1 controls).
constexpr std::array<char16_t, 96> UpperHalf = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  // 0xA0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  // 0xA8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  // 0xB0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

// -1 when the character has no byte in the code page.
int EncodeChar(char16_t aChar)
{
    if (aChar < 0xA0)
        return aChar;
    // The position gives the byte: U+0105 stands at index 17, so the result is 0xA0 + 17 = 0xB1.
    for (size_t i = 0; i < UpperHalf.size(); ++i) {
        if (UpperHalf[i] == aChar)
            return static_cast<int>(0xA0 + i);
    }
    return -1;
}

}  // namespace

QString DecodeIso8859_2(QByteArrayView aBytes)
{
    // One byte gives exactly one UTF-16 unit, so the length is known and the loop fills every
    // position.
    QString result(aBytes.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (const char byte : aBytes) {
        // Plain char may be signed; without the cast 0xB1 would be negative and pass for a value
        // below 0xA0.
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b < 0xA0 ? char16_t(b) : UpperHalf[b - 0xA0]);
    }
    return result;
}

QByteArray EncodeIso8859_2(QStringView aText)
{
    QByteArray result;
    result.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t c = aText[i].unicode();
        const int byte = EncodeChar(c);
        if (byte < 0) {
            result.append('?');
            if (QChar::isHighSurrogate(c) && i + 1 < aText.size() && aText[i + 1].isLowSurrogate())
                ++i;
            continue;
        }
        result.append(static_cast<char>(byte));
    }
    return result;
}
