#include "server/store/PolishCollation.h"

#include "server/store/Utf8Characters.h"

#include <QByteArray>
#include <QChar>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace server {

namespace {

// What one character weighs at each level: its place in the order (primary), its accent beside
// the plain letter (0 for none) and its case (1 upper).
struct Weight
{
    std::uint32_t primary = 0;
    std::uint32_t accent = 0;
    std::uint8_t upper = 0;
};

// The letters in the order of the Polish alphabet, lower case; q, v and x among them as the
// Latin alphabet has them.
constexpr char16_t Alphabet[] = u"aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż";
constexpr int AlphabetSize = sizeof(Alphabet) / sizeof(Alphabet[0]) - 1;

// The ranges of the primary weights: punctuation and spaces, then digits, then the alphabet's
// letters, then everything else by its code point.
constexpr std::uint32_t PunctuationBase = 1;
constexpr std::uint32_t DigitBase = 0x1000;
constexpr std::uint32_t LetterBase = 0x2000;
constexpr std::uint32_t OtherBase = 0x10000;

// The table covers ASCII, Latin-1 and Latin Extended-A and -B, where the accented letters are.
constexpr char32_t TableEnd = 0x250;

int alphabetIndex(char16_t lower)
{
    for (int i = 0; i < AlphabetSize; ++i)
        if (Alphabet[i] == lower)
            return i;
    return -1;
}

Weight computeWeight(char32_t code)
{
    Weight weight;
    if (code >= 0x10000) {
        weight.primary = OtherBase + code;
        return weight;
    }
    const QChar c(static_cast<char16_t>(code));
    weight.upper = c.isUpper() ? 1 : 0;
    const char16_t lower = c.toLower().unicode();
    if (code >= u'0' && code <= u'9') {
        weight.primary = DigitBase + (code - u'0');
        return weight;
    }
    if (const int index = alphabetIndex(lower); index >= 0) {
        weight.primary = LetterBase + static_cast<std::uint32_t>(index);
        return weight;
    }
    // An accented letter of another language weighs as its plain letter, its accent after it.
    const QString decomposition = QChar(lower).decomposition();
    if (!decomposition.isEmpty() && decomposition.at(0).unicode() < 0x80) {
        if (const int index = alphabetIndex(decomposition.at(0).toLower().unicode()); index >= 0) {
            weight.primary = LetterBase + static_cast<std::uint32_t>(index);
            weight.accent = lower;
            return weight;
        }
    }
    if (code < 0x80) {
        weight.primary = PunctuationBase + code;
        return weight;
    }
    if (!c.isLetterOrNumber() && code < TableEnd) {
        // Latin-1's own signs (a non-breaking space, quotation marks) beside ASCII's.
        weight.primary = PunctuationBase + code;
        return weight;
    }
    weight.primary = OtherBase + lower;
    return weight;
}

const std::array<Weight, TableEnd> &weightTable()
{
    static const std::array<Weight, TableEnd> table = [] {
        std::array<Weight, TableEnd> made{};
        for (char32_t code = 0; code < TableEnd; ++code)
            made[code] = computeWeight(code);
        return made;
    }();
    return table;
}

Weight weightOf(char32_t code, const std::array<Weight, TableEnd> &table)
{
    return code < TableEnd ? table[code] : computeWeight(code);
}

int sign(std::int64_t value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int collate(void *, int firstLength, const void *first, int secondLength, const void *second)
{
    return comparePolish(static_cast<const char *>(first), firstLength, static_cast<const char *>(second),
                         secondLength);
}

} // namespace

int comparePolish(const char *first, int firstLength, const char *second, int secondLength)
{
    const std::array<Weight, TableEnd> &table = weightTable();
    const auto *a = reinterpret_cast<const unsigned char *>(first);
    const auto *b = reinterpret_cast<const unsigned char *>(second);
    const unsigned char *aEnd = a + firstLength;
    const unsigned char *bEnd = b + secondLength;
    // The first difference of accents and of case, used only when every letter weighs the same.
    int accents = 0;
    int cases = 0;
    while (a < aEnd && b < bEnd) {
        const Weight x = weightOf(nextUtf8Character(a, aEnd), table);
        const Weight y = weightOf(nextUtf8Character(b, bEnd), table);
        if (x.primary != y.primary)
            return x.primary < y.primary ? -1 : 1;
        if (accents == 0)
            accents = sign(static_cast<std::int64_t>(x.accent) - y.accent);
        if (cases == 0)
            cases = sign(static_cast<int>(x.upper) - y.upper);
    }
    if (a < aEnd)
        return 1;
    if (b < bEnd)
        return -1;
    if (accents != 0)
        return accents;
    if (cases != 0)
        return cases;
    const int common = std::min(firstLength, secondLength);
    const int bytes = common > 0 ? std::memcmp(first, second, static_cast<std::size_t>(common)) : 0;
    return bytes != 0 ? sign(bytes) : sign(firstLength - secondLength);
}

int comparePolish(const QString &first, const QString &second)
{
    const QByteArray a = first.toUtf8();
    const QByteArray b = second.toUtf8();
    return comparePolish(a.constData(), static_cast<int>(a.size()), b.constData(), static_cast<int>(b.size()));
}

void registerPolishCollation(sqlite3 *db)
{
    weightTable();
    sqlite3_create_collation_v2(db, PolishCollationName, SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace server
