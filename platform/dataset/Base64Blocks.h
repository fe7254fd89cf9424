#pragma once

// The Base64 block decoders under the packet decoder of Base64.cpp: groups of four characters into
// their three bytes by tables and, with AVX2, blocks of 32 characters, lines of 76 and eight lines
// across their breaks. For Base64.cpp alone: the decoder's loops call these per line and per block,
// so they keep the internal linkage (an unnamed namespace) under which the compiler inlines them.

#include <QtGlobal>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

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

} // namespace
