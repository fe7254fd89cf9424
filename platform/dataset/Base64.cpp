#include "platform/dataset/Base64.h"

#include "platform/dataset/Base64Blocks.h"
#include "platform/dataset/DataPacketFormat.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using DataPacketFormat::Malformed;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The decoders' staging buffers, kept by each thread for its next decoder. A data set opens a
// decoder per reply, mostly for a small one; a buffer of this size freed each time made the
// allocator hand the top of its heap back to the system and take it again for the next reply.
class TStagePool
{
public:
    static constexpr std::size_t Size = 64 * 1024;

    static std::unique_ptr<char[]> Take()
    {
        std::vector<std::unique_ptr<char[]>> &idle = Idle();
        if (idle.empty())
            return std::make_unique_for_overwrite<char[]>(Size);
        std::unique_ptr<char[]> stage = std::move(idle.back());
        idle.pop_back();
        return stage;
    }

    static void Give(std::unique_ptr<char[]> aStage)
    {
        std::vector<std::unique_ptr<char[]>> &idle = Idle();
        // As many as the decoders a thread has open at once, which is rarely more than one.
        if (aStage && idle.size() < MaxIdle)
            idle.push_back(std::move(aStage));
    }

private:
    static constexpr std::size_t MaxIdle = 4;
    static std::vector<std::unique_ptr<char[]>> &Idle()
    {
        thread_local std::vector<std::unique_ptr<char[]>> idle;
        return idle;
    }
};

// Takes the text in pieces without blanks and decodes whole groups. Short pieces (the lines of a
// broken text) are gathered first so that each decoding call gets a large block.
class TBase64Decoder
{
public:
    explicit TBase64Decoder(TPodArray<char> &aOut) : FOut(aOut) {}
    ~TBase64Decoder() { TStagePool::Give(std::move(FStage)); }
    TBase64Decoder(const TBase64Decoder &) = delete;
    TBase64Decoder &operator=(const TBase64Decoder &) = delete;

    // A text in any number of chunks; a line may run across chunks.
    void Feed(const char *aText, std::size_t aSize)
    {
        const char *end = aText + aSize;
        while (aText < end) {
            aText = WholeLines(aText, end, BreakAt(aText, end));
            if (aText == end)
                break;
            const auto *newline =
                static_cast<const char *>(std::memchr(aText, '\n', static_cast<std::size_t>(end - aText)));
            const char *lineEnd = newline ? newline : end;
            const char *first = aText;
            const char *last = lineEnd;
            while (first < last && IsBlank(*first))
                ++first;
            while (last > first && IsBlank(last[-1]))
                --last;
            if (first < last) {
                // A blank between two pieces of one line's text (the line ran across chunks).
                if (FLine == TLine::AfterBlank || (FLine == TLine::InText && first > aText))
                    Malformed(QStringLiteral("the Base64 text holds a character outside the Base64 alphabet"));
                FLine = last < lineEnd ? TLine::AfterBlank : TLine::InText;
            } else if (lineEnd > aText && FLine == TLine::InText) {
                FLine = TLine::AfterBlank;
            }
            Piece(first, static_cast<std::size_t>(last - first));
            if (newline)
                FLine = TLine::Start;
            aText = newline ? newline + 1 : end;
        }
    }

    // The common shape of a long text, lines of LineLength characters each ended by aBreak (the
    // line break as it stands in the text fed), decoded straight from the text while the text is at
    // the start of such a line; answers where the rest begins. Anything else (a shorter line,
    // blanks, padding, a line cut by the chunk's end) is left to Feed. Char is a byte or a UTF-16
    // code unit.
    template <class Char>
    const Char *WholeLines(const Char *aText, const Char *aEnd, std::basic_string_view<Char> aBreak)
    {
        if (FLine != TLine::Start || FPadded)
            return aText;
        const std::size_t lineAndBreak = LineLength + aBreak.size();
#ifdef TESSARIA_BASE64_AVX2
        const bool avx2 = HasAvx2();
#endif
        // How many of aRoom lines from aLines are followed by the break, each break compared as one
        // word of its 1, 2, 4 or 8 bytes.
        const auto linesWithBreak = [aBreak, lineAndBreak](const Char *aLines, std::size_t aRoom) -> std::size_t {
            const auto count = [&]<class Word>(Word) {
                Word expected;
                std::memcpy(&expected, aBreak.data(), sizeof(Word));
                const Char *at = aLines + LineLength;
                std::size_t lines = 0;
                for (; lines < aRoom; ++lines, at += lineAndBreak) {
                    Word word;
                    std::memcpy(&word, at, sizeof(Word));
                    if (word != expected)
                        break;
                }
                return lines;
            };
            switch (aBreak.size() * sizeof(Char)) {
            case 1:
                return count(quint8());
            case 2:
                return count(quint16());
            case 4:
                return count(quint32());
            case 8:
                return count(quint64());
            default:
                break;
            }
            std::size_t lines = 0;
            for (; lines < aRoom; ++lines) {
                const Char *at = aLines + lines * lineAndBreak + LineLength;
                if (!std::equal(aBreak.begin(), aBreak.end(), at))
                    break;
            }
            return lines;
        };
        // The lines are taken a batch at a time: their breaks checked first, then the lines decoded
        // together (eight at a time as blocks that run across the breaks), so that a line costs
        // no bookkeeping of its own.
        while (true) {
            const std::size_t room = std::min(static_cast<std::size_t>(aEnd - aText) / lineAndBreak, BatchLines);
            const std::size_t lines = linesWithBreak(aText, room);
            if (lines == 0)
                break;
            // What earlier lines left goes first; a padding sign in it ends the text, which Feed
            // then reports.
            if (FStaged != 0) {
                Flush();
                if (FStaged != 0 || FPadded)
                    break;
            }
            FOut.reserveMore(lines * LineBytes + 8); // and the decoder's scratch
            auto *out = reinterpret_cast<unsigned char *>(FOut.data() + FOut.size());
            // Decoded up to the first line with a padding sign (or anything outside the alphabet),
            // which goes to Feed.
            std::size_t done = 0;
#ifdef TESSARIA_BASE64_AVX2
            if (avx2) {
                for (; done + 8 <= lines; done += 8) {
                    if (!DecodeEightLinesAvx2(aText + done * lineAndBreak, aBreak.size(), out + done * LineBytes))
                        break;
                }
                // A batch of eight that failed is taken again a line at a time, to its bad line.
                for (; done < lines; ++done) {
                    if (!DecodeLineAvx2(aText + done * lineAndBreak, out + done * LineBytes))
                        break;
                }
            } else
#endif
            {
                for (; done < lines; ++done) {
                    if (!DecodeGroups(aText + done * lineAndBreak, LineLength, out + done * LineBytes,
                                      StrictDecodeTables))
                        break;
                }
            }
            if (done > 0) {
                FOut.resize(FOut.size() + done * LineBytes);
                FSeenAny = true;
                aText += done * lineAndBreak;
            }
            if (done < lines)
                break;
        }
        return aText;
    }

    // The line break of a text at the start of a line of LineLength characters: CR LF or LF.
    template <class Char> static std::basic_string_view<Char> BreakAt(const Char *aText, const Char *aEnd)
    {
        static constexpr Char crlf[] = {Char('\r'), Char('\n')};
        const bool cr = aEnd - aText > static_cast<std::ptrdiff_t>(LineLength) && aText[LineLength] == Char('\r');
        return cr ? std::basic_string_view<Char>(crlf, 2) : std::basic_string_view<Char>(crlf + 1, 1);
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
    // The line length of Base64 text broken into lines (as MIME writes it), and its bytes.
    static constexpr std::size_t LineLength = 76;
    static constexpr std::size_t LineBytes = LineLength / 4 * 3;
    static_assert(LineLength == 76, "DecodeLineAvx2 decodes lines of 76 characters");
    static constexpr std::size_t StageSize = TStagePool::Size;
    static constexpr std::size_t DirectSize = 16 * 1024;
    // Whole lines checked and decoded per batch: their text stays in the processor's cache between.
    static constexpr std::size_t BatchLines = 256;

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
        if (aSize > 0 && !FStage)
            FStage = TStagePool::Take();
        while (aSize > 0) {
            const std::size_t take = std::min(aSize, StageSize - FStaged);
            std::memcpy(FStage.get() + FStaged, aText, take);
            FStaged += take;
            aText += take;
            aSize -= take;
            if (FStaged == StageSize)
                Flush();
        }
    }

    void Flush()
    {
        if (FStaged == 0)
            return;
        const std::size_t whole = FStaged / 4 * 4;
        Decode(FStage.get(), whole);
        std::memmove(FStage.get(), FStage.get() + whole, FStaged - whole);
        FStaged -= whole;
    }

    // aSize is a multiple of 4.
    void Decode(const char *aText, std::size_t aSize)
    {
        if (aSize == 0)
            return;
        // The tables read a padding sign anywhere as zero bits: only the last one or two places of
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
        const std::size_t bytes = aSize / 4 * 3;
        FOut.reserveMore(bytes + 8); // and the decoder's scratch
        if (!DecodeGroups(reinterpret_cast<const unsigned char *>(aText), aSize,
                          reinterpret_cast<unsigned char *>(FOut.data() + FOut.size())))
            Malformed(QStringLiteral("the Base64 text holds a character outside the Base64 alphabet"));
        FOut.resize(FOut.size() + bytes - padding);
    }

    // Where the current line stands, for a line that runs across chunks.
    enum class TLine
    {
        Start,      // no text yet
        InText,     // its text so far ends with a Base64 character
        AfterBlank, // blanks followed its text: only blanks may come before the line break
    };

    TPodArray<char> &FOut;
    TLine FLine = TLine::Start;
    std::unique_ptr<char[]> FStage; // taken on first use: a text of whole lines needs none
    std::size_t FStaged = 0;
    bool FSeenAny = false;
    bool FPadded = false;
};

// The text between the quotes of a JSON string, its escapes not yet resolved, fed to a decoder in
// any number of chunks: an escape cut by a chunk's end is kept until the next chunk completes it.
class TJsonTextFeeder
{
public:
    explicit TJsonTextFeeder(TBase64Decoder &aDecoder) : FDecoder(aDecoder) {}

    void Feed(const char *aText, std::size_t aSize)
    {
        const char *at = aText;
        const char *const end = aText + aSize;
        if (FPendingSize > 0) {
            // Completes the cut escape from this chunk's first bytes.
            while (at < end && FPendingSize < EscapeLength(FPending, FPendingSize))
                FPending[FPendingSize++] = *at++;
            if (FPendingSize < EscapeLength(FPending, FPendingSize))
                return;
            Escape(FPending, FPendingSize);
            FPendingSize = 0;
        }
        while (at < end) {
            // The server writes its line breaks as the escapes "\\r\\n".
            at = FDecoder.WholeLines(at, end, std::string_view("\\r\\n"));
            const auto *escape = static_cast<const char *>(std::memchr(at, '\\', static_cast<std::size_t>(end - at)));
            const char *stop = escape ? escape : end;
            FDecoder.Feed(at, static_cast<std::size_t>(stop - at));
            if (!escape)
                break;
            const std::size_t available = static_cast<std::size_t>(end - escape);
            const std::size_t length = EscapeLength(escape, available);
            if (available < length) {
                std::memcpy(FPending, escape, available);
                FPendingSize = available;
                break;
            }
            Escape(escape, length);
            at = escape + length;
        }
    }

    void Finish()
    {
        if (FPendingSize > 0)
            Malformed(QStringLiteral("the Base64 text ends in an incomplete escape"));
        FDecoder.Finish();
    }

private:
    // The length of the escape starting at aEscape (a backslash), as far as aKnown bytes tell.
    static std::size_t EscapeLength(const char *aEscape, std::size_t aKnown)
    {
        return aKnown >= 2 && aEscape[1] == 'u' ? 6 : 2;
    }

    void Escape(const char *aEscape, std::size_t aLength)
    {
        char character = aEscape[1];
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
            const int code = QByteArrayView(aEscape + 2, static_cast<qsizetype>(aLength) - 2).toInt(&ok, 16);
            if (!ok)
                Malformed(QStringLiteral("the Base64 text ends in an incomplete escape"));
            character = code < 0x80 ? static_cast<char>(code) : '?';
            break;
        }
        default: // any other escaped character stands for itself, as the document reader reads it
            break;
        }
        FDecoder.Feed(&character, 1);
    }

    TBase64Decoder &FDecoder;
    char FPending[6] = {};
    std::size_t FPendingSize = 0;
};

// The text of a QString fed to a decoder as Latin-1 in chunks of its own.
class TLatin1Feeder
{
public:
    explicit TLatin1Feeder(TBase64Decoder &aDecoder) : FDecoder(aDecoder), FBuffer(std::make_unique<char[]>(Chunk)) {}

    void Feed(QStringView aText)
    {
        const char16_t *at = aText.utf16();
        const char16_t *const end = at + aText.size();
        while (at < end) {
            // Whole lines straight from the UTF-16 text; the rest of a line (or a long line, a
            // chunk at a time) as Latin-1 through the decoder's general rules.
            at = FDecoder.WholeLines(at, end, TBase64Decoder::BreakAt(at, end));
            if (at == end)
                break;
            const char16_t *stop = end - at > Chunk ? at + Chunk : end;
            const char16_t *const newline = std::find(at, stop, u'\n');
            if (newline != stop)
                stop = newline + 1;
            // A character outside Latin-1 becomes '?', which the decoder then refuses.
            const char *converted = FLatin1.appendToBuffer(FBuffer.get(), QStringView(at, stop));
            FDecoder.Feed(FBuffer.get(), static_cast<std::size_t>(converted - FBuffer.get()));
            at = stop;
        }
    }

    void Finish() { FDecoder.Finish(); }

private:
    static constexpr qsizetype Chunk = 64 * 1024;

    TBase64Decoder &FDecoder;
    std::unique_ptr<char[]> FBuffer;
    QStringEncoder FLatin1{QStringConverter::Latin1};
};

// The plain text fed as it is.
class TPlainFeeder
{
public:
    explicit TPlainFeeder(TBase64Decoder &aDecoder) : FDecoder(aDecoder) {}
    void Feed(QByteArrayView aText) { FDecoder.Feed(aText.data(), static_cast<std::size_t>(aText.size())); }
    void Finish() { FDecoder.Finish(); }

private:
    TBase64Decoder &FDecoder;
};

class TJsonFeeder : public TJsonTextFeeder
{
public:
    using TJsonTextFeeder::TJsonTextFeeder;
    void Feed(QByteArrayView aText) { TJsonTextFeeder::Feed(aText.data(), static_cast<std::size_t>(aText.size())); }
};

// The whole text decoded at once into aOut.
template <class Feeder, class Text> void DecodeWhole(Text aText, TPodArray<char> &aOut)
{
    TBase64Decoder decoder(aOut);
    aOut.reserve(aOut.size() + static_cast<std::size_t>(aText.size()) / 4 * 3);
    Feeder feeder(decoder);
    feeder.Feed(aText);
    feeder.Finish();
}

// The packet decoded a slice of text at a time into the stream's bytes.
template <class Feeder, class Text> class TBase64PacketStream : public TPacketStream
{
public:
    explicit TBase64PacketStream(Text aText) : FText(aText) { Restart(); }

    bool More() override
    {
        if (FEnded)
            return false;
        const std::size_t before = FBytes.size();
        while (FBytes.size() == before) {
            if (FAt >= FText.size()) {
                FFeeder->Finish();
                FEnded = true;
                return FBytes.size() > before;
            }
            const qsizetype take = std::min(Slice, FText.size() - FAt);
            FFeeder->Feed(FText.sliced(FAt, take));
            FAt += take;
        }
        return true;
    }

    void Restart() override
    {
        FBytes.clear();
        FFeeder.reset();
        FDecoder = std::make_unique<TBase64Decoder>(FBytes);
        FFeeder = std::make_unique<Feeder>(*FDecoder);
        FAt = 0;
        FEnded = false;
    }

    std::size_t SizeBound() const override { return static_cast<std::size_t>(FText.size()) / 4 * 3 + 3; }

private:
    // The text taken per slice: its bytes stay in the processor's cache until the reader takes them.
    static constexpr qsizetype Slice = 96 * 1024;

    Text FText;
    std::unique_ptr<TBase64Decoder> FDecoder;
    std::unique_ptr<Feeder> FFeeder;
    qsizetype FAt = 0;
    bool FEnded = false;
};

} // namespace

void DecodePacketBase64(QByteArrayView aText, TPodArray<char> &aOut)
{
    DecodeWhole<TPlainFeeder>(aText, aOut);
}

void DecodePacketBase64(QStringView aText, TPodArray<char> &aOut)
{
    DecodeWhole<TLatin1Feeder>(aText, aOut);
}

void DecodeJsonPacketBase64(QByteArrayView aJsonText, TPodArray<char> &aOut)
{
    DecodeWhole<TJsonFeeder>(aJsonText, aOut);
}

std::unique_ptr<TPacketStream> Base64PacketStream(QByteArrayView aText)
{
    return std::make_unique<TBase64PacketStream<TPlainFeeder, QByteArrayView>>(aText);
}

std::unique_ptr<TPacketStream> Base64PacketStream(QStringView aText)
{
    return std::make_unique<TBase64PacketStream<TLatin1Feeder, QStringView>>(aText);
}

std::unique_ptr<TPacketStream> JsonBase64PacketStream(QByteArrayView aJsonText)
{
    return std::make_unique<TBase64PacketStream<TJsonFeeder, QByteArrayView>>(aJsonText);
}

QByteArray DecodePacketBase64(QByteArrayView aText)
{
    TPodArray<char> bytes;
    DecodePacketBase64(aText, bytes);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void AppendPacketBase64(QByteArray &aOut, QByteArrayView aBytes, QByteArrayView aLineBreak)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // 57 bytes make one line of 76 characters.
    constexpr qsizetype LineBytes = 57;
    const bool lineBreaks = !aLineBreak.isEmpty();
    const qsizetype size = aBytes.size();
    const qsizetype groups = (size + 2) / 3;
    const qsizetype lines = lineBreaks ? (size + LineBytes - 1) / LineBytes : 0;
    const qsizetype start = aOut.size();
    aOut.resize(start + groups * 4 + (lines > 0 ? (lines - 1) * aLineBreak.size() : 0));
    char *out = aOut.data() + start;
    const auto *in = reinterpret_cast<const unsigned char *>(aBytes.data());
    // The whole groups a line at a time, each line's without a test of its own, then the last
    // group's one or two bytes with their padding.
    const qsizetype whole = size - size % 3;
    qsizetype at = 0;
    while (at < whole) {
        const qsizetype lineEnd = lineBreaks ? std::min(at + LineBytes, whole) : whole;
        for (; at < lineEnd; at += 3) {
            const quint32 group = (quint32(in[at]) << 16) | (quint32(in[at + 1]) << 8) | quint32(in[at + 2]);
            out[0] = Alphabet[group >> 18];
            out[1] = Alphabet[(group >> 12) & 63];
            out[2] = Alphabet[(group >> 6) & 63];
            out[3] = Alphabet[group & 63];
            out += 4;
        }
        if (lineBreaks && at < size && at % LineBytes == 0)
            out = std::copy(aLineBreak.begin(), aLineBreak.end(), out);
    }
    if (at < size) {
        const bool two = size - at > 1;
        const quint32 group = (quint32(in[at]) << 16) | (two ? quint32(in[at + 1]) << 8 : 0);
        out[0] = Alphabet[group >> 18];
        out[1] = Alphabet[(group >> 12) & 63];
        out[2] = two ? Alphabet[(group >> 6) & 63] : '=';
        out[3] = '=';
    }
}

QByteArray EncodePacketBase64(QByteArrayView aBytes, bool aLineBreaks)
{
    QByteArray result;
    AppendPacketBase64(result, aBytes, aLineBreaks ? QByteArrayView("\r\n") : QByteArrayView());
    return result;
}
