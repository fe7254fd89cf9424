#include "platform/dataset/Base64.h"

#include "platform/dataset/DataPacketFormat.h"

#include <QStringEncoder>

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using DataPacketFormat::Malformed;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Takes the text in pieces without blanks and decodes whole groups with OpenSSL. Short pieces
// (the lines of a broken text) are gathered first so that each OpenSSL call gets a large block.
class TBase64Decoder
{
public:
    explicit TBase64Decoder(TPodArray<char> &aOut) : FOut(aOut) {}

    // A text in any number of chunks; a line may run across chunks.
    void Feed(const char *aText, std::size_t aSize)
    {
        const char *end = aText + aSize;
        while (aText < end) {
            const auto *newline =
                static_cast<const char *>(std::memchr(aText, '\n', static_cast<std::size_t>(end - aText)));
            const char *lineEnd = newline ? newline : end;
            const char *first = aText;
            const char *last = lineEnd;
            while (first < last && IsBlank(*first))
                ++first;
            while (last > first && IsBlank(last[-1]))
                --last;
            Piece(first, static_cast<std::size_t>(last - first));
            aText = newline ? newline + 1 : end;
        }
    }

    void Finish()
    {
        Flush();
        if (FStaged != 0)
            Malformed(QStringLiteral("the Base64 text ends in an incomplete group"));
        if (!FSeenAny)
            Malformed(QStringLiteral("the Base64 text is empty"));
    }

private:
    static constexpr std::size_t StageSize = 64 * 1024;
    static constexpr std::size_t DirectSize = 16 * 1024;

    void Piece(const char *aText, std::size_t aSize)
    {
        if (aSize == 0)
            return;
        FSeenAny = true;
        if (FStaged == 0 && aSize >= DirectSize) {
            const std::size_t whole = aSize / 4 * 4;
            Decode(aText, whole);
            aText += whole;
            aSize -= whole;
        }
        while (aSize > 0) {
            const std::size_t take = std::min(aSize, StageSize - FStaged);
            std::memcpy(FStage + FStaged, aText, take);
            FStaged += take;
            aText += take;
            aSize -= take;
            if (FStaged == StageSize)
                Flush();
        }
    }

    void Flush()
    {
        const std::size_t whole = FStaged / 4 * 4;
        Decode(FStage, whole);
        std::memmove(FStage, FStage + whole, FStaged - whole);
        FStaged -= whole;
    }

    // aSize is a multiple of 4.
    void Decode(const char *aText, std::size_t aSize)
    {
        if (aSize == 0)
            return;
        // OpenSSL reads a padding sign anywhere as zero bits: only the last one or two places of
        // the whole text may hold one.
        if (FPadded)
            Malformed(QStringLiteral("misplaced padding in the Base64 text"));
        std::size_t padding = 0;
        if (const void *sign = std::memchr(aText, '=', aSize)) {
            padding = aSize - static_cast<std::size_t>(static_cast<const char *>(sign) - aText);
            if (padding > 2 || aText[aSize - 1] != '=')
                Malformed(QStringLiteral("misplaced padding in the Base64 text"));
            FPadded = true;
        }
        // OpenSSL takes an int length: large blocks go in slices of whole groups.
        constexpr std::size_t Slice = std::size_t(1) << 30;
        FOut.reserve(FOut.size() + aSize / 4 * 3);
        for (std::size_t at = 0; at < aSize; at += Slice) {
            const std::size_t length = std::min(Slice, aSize - at);
            const int written =
                EVP_DecodeBlock(reinterpret_cast<unsigned char *>(FOut.data() + FOut.size()),
                                reinterpret_cast<const unsigned char *>(aText + at), static_cast<int>(length));
            // OpenSSL also trims blanks and '-' signs off the ends of a block, returning fewer bytes.
            if (written < 0 || static_cast<std::size_t>(written) != length / 4 * 3)
                Malformed(QStringLiteral("the Base64 text holds a character outside the Base64 alphabet"));
            FOut.resize(FOut.size() + static_cast<std::size_t>(written));
        }
        FOut.resize(FOut.size() - padding);
    }

    TPodArray<char> &FOut;
    char FStage[StageSize];
    std::size_t FStaged = 0;
    bool FSeenAny = false;
    bool FPadded = false;
};

} // namespace

void DecodePacketBase64(QByteArrayView aText, TPodArray<char> &aOut)
{
    const auto decoder = std::make_unique<TBase64Decoder>(aOut);
    aOut.reserve(aOut.size() + static_cast<std::size_t>(aText.size()) / 4 * 3);
    decoder->Feed(aText.data(), static_cast<std::size_t>(aText.size()));
    decoder->Finish();
}

void DecodePacketBase64(QStringView aText, TPodArray<char> &aOut)
{
    const auto decoder = std::make_unique<TBase64Decoder>(aOut);
    aOut.reserve(aOut.size() + static_cast<std::size_t>(aText.size()) / 4 * 3);
    constexpr qsizetype Chunk = 64 * 1024;
    const auto buffer = std::make_unique<char[]>(Chunk);
    // A character outside Latin-1 becomes '?', which the decoder then refuses.
    QStringEncoder latin1(QStringConverter::Latin1);
    for (qsizetype at = 0; at < aText.size(); at += Chunk) {
        const char *end = latin1.appendToBuffer(buffer.get(), aText.mid(at, std::min(Chunk, aText.size() - at)));
        decoder->Feed(buffer.get(), static_cast<std::size_t>(end - buffer.get()));
    }
    decoder->Finish();
}

void DecodeJsonPacketBase64(QByteArrayView aJsonText, TPodArray<char> &aOut)
{
    const auto decoder = std::make_unique<TBase64Decoder>(aOut);
    aOut.reserve(aOut.size() + static_cast<std::size_t>(aJsonText.size()) / 4 * 3);
    const char *at = aJsonText.data();
    const char *const end = at + aJsonText.size();
    while (at < end) {
        const auto *escape = static_cast<const char *>(std::memchr(at, '\\', static_cast<std::size_t>(end - at)));
        const char *stop = escape ? escape : end;
        decoder->Feed(at, static_cast<std::size_t>(stop - at));
        if (!escape)
            break;
        if (end - escape < 2)
            Malformed(QStringLiteral("the Base64 text ends in an incomplete escape"));
        char character = escape[1];
        at = escape + 2;
        switch (character) {
        case 'b':
            character = '\b';
            break;
        case 'f':
            character = '\f';
            break;
        case 'n':
            character = '\n';
            break;
        case 'r':
            character = '\r';
            break;
        case 't':
            character = '\t';
            break;
        case 'u': {
            // Only a character of the Base64 alphabet or a blank can belong here; anything else
            // stands as '?', which the decoder refuses.
            bool ok = false;
            const int code = end - at >= 4 ? QByteArrayView(at, 4).toInt(&ok, 16) : 0;
            if (!ok)
                Malformed(QStringLiteral("the Base64 text ends in an incomplete escape"));
            character = code < 0x80 ? static_cast<char>(code) : '?';
            at += 4;
            break;
        }
        default: // any other escaped character stands for itself, as the document reader reads it
            break;
        }
        decoder->Feed(&character, 1);
    }
    decoder->Finish();
}

QByteArray DecodePacketBase64(QByteArrayView aText)
{
    TPodArray<char> bytes;
    DecodePacketBase64(aText, bytes);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray EncodePacketBase64(QByteArrayView aBytes, bool aLineBreaks)
{
    // 57 bytes make one line of 76 characters; without line breaks, large slices of whole groups.
    const qsizetype slice = aLineBreaks ? 57 : 3 * (qsizetype(1) << 28);
    const qsizetype groups = (aBytes.size() + 2) / 3;
    const qsizetype lines = aLineBreaks ? (aBytes.size() + slice - 1) / slice : 0;
    QByteArray result(groups * 4 + (lines > 0 ? (lines - 1) * 2 : 0) + 1, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(result.data());
    const auto *in = reinterpret_cast<const unsigned char *>(aBytes.data());
    for (qsizetype at = 0; at < aBytes.size(); at += slice) {
        if (aLineBreaks && at > 0) {
            *out++ = '\r';
            *out++ = '\n';
        }
        out += EVP_EncodeBlock(out, in + at, static_cast<int>(std::min(slice, aBytes.size() - at)));
    }
    result.truncate(reinterpret_cast<char *>(out) - result.data());
    return result;
}
