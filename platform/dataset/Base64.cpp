#include "platform/dataset/Base64.h"

#include "platform/exceptions/Exceptions.h"

#include <openssl/evp.h>

#include <cstring>

namespace {

[[noreturn]] void Malformed(const QString &aWhat)
{
    throw EDatabaseError(QStringLiteral("invalid data packet: ") + aWhat);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text without its line breaks. Text without any comes back as it is, uncopied.
QByteArrayView WithoutLineBreaks(QByteArrayView aText, QByteArray &aBuffer)
{
    const char *begin = aText.data();
    const char *end = begin + aText.size();
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
    const auto length = static_cast<std::size_t>(end - begin);
    if (!std::memchr(begin, '\n', length) && !std::memchr(begin, '\r', length))
        return QByteArrayView(begin, end - begin);

    aBuffer.resize(end - begin);
    char *out = aBuffer.data();
    const char *line = begin;
    while (line < end) {
        const char *next = static_cast<const char *>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        const char *lineEnd = next ? next : end;
        const char *stop = lineEnd;
        while (stop > line && IsBlank(stop[-1]))
            --stop;
        std::memcpy(out, line, static_cast<std::size_t>(stop - line));
        out += stop - line;
        line = next ? next + 1 : end;
    }
    aBuffer.truncate(out - aBuffer.data());
    return QByteArrayView(aBuffer);
}

}  // namespace

QByteArray DecodePacketBase64(QByteArrayView aText)
{
    QByteArray buffer;
    const QByteArrayView text = WithoutLineBreaks(aText, buffer);
    if (text.isEmpty())
        Malformed(QStringLiteral("the Base64 text is empty"));
    if (text.size() % 4 != 0)
        Malformed(QStringLiteral("the Base64 text ends in an incomplete group"));

    // The decoder below reads a padding sign anywhere as zero bits; only the last two places may hold one.
    qsizetype padding = 0;
    if (const void *sign = std::memchr(text.data(), '=', static_cast<std::size_t>(text.size()))) {
        const qsizetype at = static_cast<const char *>(sign) - text.data();
        padding = text.size() - at;
        if (padding > 2 || (padding == 2 && text.back() != '='))
            Malformed(QStringLiteral("misplaced padding in the Base64 text"));
    }

    QByteArray result(text.size() / 4 * 3, Qt::Uninitialized);
    // EVP_DecodeBlock takes an int length: decode in slices of whole groups.
    constexpr qsizetype Slice = qsizetype(1) << 30;
    auto *out = reinterpret_cast<unsigned char *>(result.data());
    for (qsizetype at = 0; at < text.size(); at += Slice) {
        const qsizetype length = std::min(Slice, text.size() - at);
        const int written = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char *>(text.data() + at),
                                            static_cast<int>(length));
        if (written < 0)
            Malformed(QStringLiteral("the Base64 text holds a character outside the Base64 alphabet"));
        out += written;
    }
    result.truncate(result.size() - padding);
    return result;
}

QByteArray DecodePacketBase64(const QString &aText)
{
    return DecodePacketBase64(QByteArrayView(aText.toLatin1()));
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
