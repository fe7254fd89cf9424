#include "platform/dataset/PacketCodePage.h"

#include "platform/exceptions/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

struct TLocaleCodePage
{
    quint16 Language; // a whole language id, or a primary language (below 0x400) for all its variants
    quint16 CodePage;
};

// Windows' ANSI code pages by locale. Whole language ids first: they decide for the languages
// written in two scripts.
// clang-format off
constexpr TLocaleCodePage LocaleCodePages[] = {
    // Serbian, Bosnian, Azeri and Uzbek in Cyrillic; Chinese by region.
    {0x0C1A, 1251}, {0x1C1A, 1251}, {0x201A, 1251}, {0x082C, 1251}, {0x0843, 1251},
    {0x0804, 936}, {0x1004, 936}, {0x0404, 950}, {0x0C04, 950}, {0x1404, 950},
    // Central European.
    {0x15, 1250}, {0x05, 1250}, {0x0E, 1250}, {0x1B, 1250}, {0x24, 1250}, {0x1A, 1250}, {0x18, 1250}, {0x1C, 1250},
    // Cyrillic.
    {0x19, 1251}, {0x22, 1251}, {0x23, 1251}, {0x02, 1251}, {0x2F, 1251}, {0x3F, 1251}, {0x44, 1251}, {0x50, 1251},
    {0x40, 1251},
    // Western European.
    {0x07, 1252}, {0x09, 1252}, {0x0C, 1252}, {0x0A, 1252}, {0x10, 1252}, {0x13, 1252}, {0x16, 1252}, {0x06, 1252},
    {0x1D, 1252}, {0x14, 1252}, {0x0B, 1252}, {0x0F, 1252}, {0x03, 1252}, {0x2D, 1252}, {0x56, 1252}, {0x38, 1252},
    {0x36, 1252}, {0x21, 1252}, {0x3E, 1252}, {0x41, 1252}, {0x62, 1252}, {0x6E, 1252},
    // Greek, Turkish (with Latin Azeri and Uzbek), Hebrew, Arabic, Baltic, Vietnamese.
    {0x08, 1253}, {0x1F, 1254}, {0x2C, 1254}, {0x43, 1254}, {0x0D, 1255}, {0x01, 1256}, {0x29, 1256}, {0x20, 1256},
    {0x25, 1257}, {0x26, 1257}, {0x27, 1257}, {0x2A, 1258},
    // Thai, Japanese, Korean.
    {0x1E, 874}, {0x11, 932}, {0x12, 949},
};
// clang-format on

} // namespace

int CodePageOfLcid(quint32 aLcid)
{
    const quint16 language = static_cast<quint16>(aLcid & 0xFFFF);
    for (const TLocaleCodePage &entry : LocaleCodePages)
        if (entry.Language == language)
            return entry.CodePage;
    const quint16 primary = language & 0x3FF;
    for (const TLocaleCodePage &entry : LocaleCodePages)
        if (entry.Language == primary)
            return entry.CodePage;
    return DefaultPacketCodePage;
}

struct TCodePageDecoder::TState
{
    iconv_t Handle = reinterpret_cast<iconv_t>(-1);
};

TCodePageDecoder::TCodePageDecoder(int aCodePage) : FState(std::make_unique<TState>())
{
    const QByteArray name = "CP" + QByteArray::number(aCodePage);
    FState->Handle = iconv_open("UTF-16LE", name.constData());
    if (FState->Handle == reinterpret_cast<iconv_t>(-1))
        throw EDatabaseError(QStringLiteral("invalid data packet: the code page %1 cannot be read").arg(aCodePage));
}

TCodePageDecoder::~TCodePageDecoder()
{
    iconv_close(FState->Handle);
}

QString TCodePageDecoder::operator()(QByteArrayView aBytes) const
{
    // One byte never makes more than two UTF-16 units in these code pages.
    QString text(aBytes.size() * 2, Qt::Uninitialized);
    char *in = const_cast<char *>(aBytes.data());
    std::size_t inLeft = static_cast<std::size_t>(aBytes.size());
    char *out = reinterpret_cast<char *>(text.data());
    std::size_t outLeft = static_cast<std::size_t>(text.size()) * 2;
    iconv(FState->Handle, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(FState->Handle, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if ((errno != EILSEQ && errno != EINVAL) || outLeft < 2)
            break;
        // A byte the code page leaves undefined, or a lead byte without its trail byte.
        const char16_t replacement = 0xFFFD;
        std::memcpy(out, &replacement, 2);
        out += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
    }
    text.resize(static_cast<qsizetype>((out - reinterpret_cast<char *>(text.data())) / 2));
    return text;
}
