#include "platform/dataset/Base64.h"

#include "platform/dataset/DataPacketFormat.h"

#include <QStringEncoder>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using DataPacketFormat::Malformed;

// The decoding tables: for each place of a group of four characters, each character's six bits
// already at their place in the three bytes (first byte lowest, as they are stored), or Invalid.
// In the general tables '=' reads as zero bits (the caller has checked that it stands only at the
// end); in the strict ones, for whole lines taken straight from the text, it is Invalid too, so
// that a line holding the padding is left to the general rules without a search of its own.
constexpr quint32 Invalid = 0x01000000;

struct TDecodeTables
{
    quint32 Place[4][256];
};

constexpr TDecodeTables MakeDecodeTables(bool aPaddingValid)
{
    TDecodeTables tables{};
    constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int place = 0; place < 4; ++place) {
        for (int c = 0; c < 256; ++c)
            tables.Place[place][c] = Invalid;
    }
    const auto set = [&tables](unsigned char c, quint32 value) {
        // The group's 24 bits big-endian: c0 c1 c2 c3 give bits 23-18, 17-12, 11-6, 5-0.
        const quint32 bits[4] = {value << 18, value << 12, value << 6, value};
        for (int place = 0; place < 4; ++place) {
            const quint32 b = bits[place];
            tables.Place[place][c] = ((b >> 16) & 0xFF) | (b & 0xFF00) | ((b & 0xFF) << 16);
        }
    };
    for (quint32 i = 0; i < 64; ++i)
        set(static_cast<unsigned char>(Alphabet[i]), i);
    if (aPaddingValid)
        set('=', 0);
    return tables;
}

constexpr TDecodeTables DecodeTables = MakeDecodeTables(true);
constexpr TDecodeTables StrictDecodeTables = MakeDecodeTables(false);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TESSARIA_BASE64_AVX2 1

// One block of 32 characters into 24 bytes with AVX2, written as 32 bytes (the last 8 scratch);
// false, with nothing written, when a character of the block is outside the alphabet ('=' is).
__attribute__((target("avx2"), always_inline)) inline bool DecodeBlockAvx2(__m256i aText, unsigned char *aOut)
{
    // By each character's low and high four bits: two masks that share a bit only for a character
    // outside the alphabet; and by its high four bits (with '/' apart), what turns it into its six
    // bits.
    const __m256i lowMasks = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                                              0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                              0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highMasks = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                               0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                               0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i shifts = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4, -65,
                                            -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i slash = _mm256_set1_epi8(0x2F);
    // Four six-bit values into three bytes, high bits first, and the lanes' twelve bytes together.
    const __m256i pairs = _mm256_set1_epi32(0x01400140);
    const __m256i quads = _mm256_set1_epi32(0x00011000);
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10,
                                           9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(aText, 4), slash);
    const __m256i low = _mm256_and_si256(aText, slash);
    if (!_mm256_testz_si256(_mm256_shuffle_epi8(lowMasks, low), _mm256_shuffle_epi8(highMasks, high)))
        return false;
    const __m256i isSlash = _mm256_cmpeq_epi8(aText, slash);
    const __m256i text = _mm256_add_epi8(aText, _mm256_shuffle_epi8(shifts, _mm256_add_epi8(isSlash, high)));
    const __m256i merged = _mm256_madd_epi16(_mm256_maddubs_epi16(text, pairs), quads);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(merged, order), lanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(aOut), bytes);
    return true;
}

// 32 characters as bytes. A UTF-16 code unit above 0xFF becomes 0xFF (0 from 0x8000 on, which the
// pack takes as negative): either is outside the alphabet.
__attribute__((target("avx2"), always_inline)) inline __m256i LoadBlockAvx2(const char *aText)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(aText));
}

__attribute__((target("avx2"), always_inline)) inline __m256i LoadBlockAvx2(const unsigned char *aText)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(aText));
}

__attribute__((target("avx2"), always_inline)) inline __m256i LoadBlockAvx2(const char16_t *aText)
{
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(aText));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(aText + 16));
    // The pack works within each 128-bit lane: the middle quarters change places after it.
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
}

// Blocks of 32 characters into 24 bytes with AVX2, as long as every character of a block is in
// the alphabet; answers how many characters it decoded (a multiple of 32), leaving the rest, and
// any block holding another character, to the tables. aOut needs 8 bytes of room past the
// decoded bytes.
template <class Char>
__attribute__((target("avx2"))) std::size_t DecodeBlocksAvx2(const Char *aText, std::size_t aSize, unsigned char *aOut)
{
    std::size_t at = 0;
    for (; at + 32 <= aSize; at += 32, aOut += 24) {
        if (!DecodeBlockAvx2(LoadBlockAvx2(aText + at), aOut))
            break;
    }
    return at;
}

// A line of 76 characters into its 57 bytes: blocks from characters 0, 32 and 44 (the last one
// overlapping the second by five groups, decoded again the same). aOut needs 8 bytes of room past
// the line's bytes. False when a character is outside the alphabet.
template <class Char> __attribute__((target("avx2"))) bool DecodeLineAvx2(const Char *aText, unsigned char *aOut)
{
    return DecodeBlockAvx2(LoadBlockAvx2(aText), aOut) && DecodeBlockAvx2(LoadBlockAvx2(aText + 32), aOut + 24) &&
           DecodeBlockAvx2(LoadBlockAvx2(aText + 44), aOut + 33);
}

// Eight lines of 76 characters are 608, nineteen blocks of 32.
constexpr std::size_t EightLinesBlocks = 8 * 76 / 32;
static_assert(EightLinesBlocks * 32 == 8 * 76, "eight lines are a whole number of blocks");

// 32 zero bytes then 32 set ones: read from 32 - k, a blend mask that takes bytes k to 31 from the
// second of two blocks.
alignas(64) constexpr unsigned char BlendMasks[64] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

template <std::size_t Block, class Char>
__attribute__((target("avx2"), always_inline)) inline bool DecodeLinesBlockAvx2(const Char *aText, std::size_t aBreak,
                                                                                unsigned char *aOut)
{
    constexpr std::size_t Line = Block * 32 / 76;
    constexpr std::size_t InLine = Block * 32 % 76;
    const Char *at = aText + Line * (76 + aBreak) + InLine;
    if constexpr (InLine + 32 <= 76) {
        return DecodeBlockAvx2(LoadBlockAvx2(at), aOut + Block * 24);
    } else {
        // The first 76 - InLine characters stand before the break, the rest after it.
        constexpr std::size_t Before = 76 - InLine;
        const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(BlendMasks + 32 - Before));
        const __m256i text = _mm256_blendv_epi8(LoadBlockAvx2(at), LoadBlockAvx2(at + aBreak), mask);
        return DecodeBlockAvx2(text, aOut + Block * 24);
    }
}

template <class Char, std::size_t... Blocks>
__attribute__((target("avx2"))) bool DecodeEightLinesAvx2(const Char *aText, std::size_t aBreak, unsigned char *aOut,
                                                          std::index_sequence<Blocks...>)
{
    return (DecodeLinesBlockAvx2<Blocks>(aText, aBreak, aOut) && ...);
}

// Eight lines of 76 characters into their 456 bytes, each line followed by a break of aBreak
// characters. A block that runs across a break takes its characters after the break from a second
// load aBreak characters further on, so that no character is decoded twice. aOut needs 8 bytes of
// room past the lines' bytes. False when a character is outside the alphabet (then aOut holds
// partial output).
template <class Char>
__attribute__((target("avx2"))) bool DecodeEightLinesAvx2(const Char *aText, std::size_t aBreak, unsigned char *aOut)
{
    return DecodeEightLinesAvx2(aText, aBreak, aOut, std::make_index_sequence<EightLinesBlocks>());
}

bool HasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

// Decodes aSize characters (a multiple of 4) into aSize / 4 * 3 bytes at aOut, which has 8 bytes
// of room past them; false at a character outside the alphabet (then aOut holds partial output).
// Char is a byte, or a UTF-16 code unit whose high byte must be zero.
template <class Char>
bool DecodeGroups(const Char *aText, std::size_t aSize, unsigned char *aOut,
                  const TDecodeTables &aTables = DecodeTables)
{
#ifdef TESSARIA_BASE64_AVX2
    // The tables read '=' as zero bits where padding is allowed; the blocks refuse it, and the
    // tables then decode from that block on.
    if (HasAvx2()) {
        const std::size_t done = DecodeBlocksAvx2(aText, aSize, aOut);
        aText += done;
        aSize -= done;
        aOut += done / 4 * 3;
    }
#endif
    const auto &t = aTables.Place;
    quint32 bad = 0;
    // The high bytes of UTF-16 code units, gathered the same way.
    quint32 high = 0;
    const auto low = [&](Char aChar) {
        if constexpr (sizeof(Char) > 1)
            high |= aChar;
        return static_cast<unsigned char>(aChar);
    };
    const auto group = [&t, &low](const Char *c) {
        return t[0][low(c[0])] | t[1][low(c[1])] | t[2][low(c[2])] | t[3][low(c[3])];
    };
    std::size_t at = 0;
    // Four groups at a time, 12 bytes written as they come: one check per block.
    for (; at + 16 <= aSize; at += 16, aOut += 12) {
        const Char *c = aText + at;
        const quint32 a = group(c);
        const quint32 b = group(c + 4);
        const quint32 d = group(c + 8);
        const quint32 e = group(c + 12);
        bad |= a | b | d | e;
        std::memcpy(aOut, &a, 4);
        std::memcpy(aOut + 3, &b, 4);
        std::memcpy(aOut + 6, &d, 4);
        // The last group of the block is written as three bytes: the next block may start at the
        // end of the output.
        std::memcpy(aOut + 9, &e, 2);
        aOut[11] = static_cast<unsigned char>(e >> 16);
    }
    for (; at < aSize; at += 4, aOut += 3) {
        const quint32 a = group(aText + at);
        bad |= a;
        aOut[0] = static_cast<unsigned char>(a);
        aOut[1] = static_cast<unsigned char>(a >> 8);
        aOut[2] = static_cast<unsigned char>(a >> 16);
    }
    return (bad & 0xFF000000) == 0 && (high & 0xFF00) == 0;
}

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
    const auto decoder = std::make_unique<TBase64Decoder>(aOut);
    aOut.reserve(aOut.size() + static_cast<std::size_t>(aText.size()) / 4 * 3);
    Feeder feeder(*decoder);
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

QByteArray EncodePacketBase64(QByteArrayView aBytes, bool aLineBreaks)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // 57 bytes make one line of 76 characters.
    constexpr qsizetype LineBytes = 57;
    const qsizetype groups = (aBytes.size() + 2) / 3;
    const qsizetype lines = aLineBreaks ? (aBytes.size() + LineBytes - 1) / LineBytes : 0;
    QByteArray result(groups * 4 + (lines > 0 ? (lines - 1) * 2 : 0), Qt::Uninitialized);
    char *out = result.data();
    const auto *in = reinterpret_cast<const unsigned char *>(aBytes.data());
    const qsizetype size = aBytes.size();
    for (qsizetype at = 0; at < size; at += 3) {
        if (aLineBreaks && at > 0 && at % LineBytes == 0) {
            *out++ = '\r';
            *out++ = '\n';
        }
        const qsizetype left = size - at;
        const quint32 group =
            (quint32(in[at]) << 16) | (left > 1 ? quint32(in[at + 1]) << 8 : 0) | (left > 2 ? quint32(in[at + 2]) : 0);
        out[0] = Alphabet[group >> 18];
        out[1] = Alphabet[(group >> 12) & 63];
        out[2] = left > 1 ? Alphabet[(group >> 6) & 63] : '=';
        out[3] = left > 2 ? Alphabet[group & 63] : '=';
        out += 4;
    }
    return result;
}
