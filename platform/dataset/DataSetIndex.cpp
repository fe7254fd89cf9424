#include "platform/dataset/DataSetIndex.h"

#include "platform/dataset/DataStore.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/CodePages.h"

#include <unicode/ucoleitr.h>
#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

QStringList SplitFields(const QString &aFields)
{
    QStringList names;
    for (const QString &name : aFields.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            names << trimmed;
    }
    return names;
}

int ColumnOf(const TDataStore &aStore, const QString &aName)
{
    for (int i = 0; i < aStore.ColumnCount(); ++i)
        if (aStore.Column(i).Def.Name().compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(aName));
}

// A character's primary weight as the bytes of a key (1 to 4, big-endian, none zero).
struct TPrimary
{
    std::array<std::uint8_t, 4> Bytes{};
    std::uint8_t Length = 0; // 0: the character takes ICU's own keys
};

// By character: a Windows-1250 byte, or a UTF-16 code unit up to Latin Extended-B.
using TPrimaryTable = std::array<TPrimary, 0x250>;

bool Weighs(const TPrimaryTable &aTable, const std::array<char16_t, 256> *aAnsi, UChar aChar)
{
    if (aAnsi) {
        for (std::size_t i = 0; i < 256; ++i)
            if ((*aAnsi)[i] == aChar && aTable[i].Length != 0)
                return true;
        return false;
    }
    return aChar < aTable.size() && aTable[aChar].Length != 0;
}

void ForgetCharacter(TPrimaryTable &aTable, const std::array<char16_t, 256> *aAnsi, UChar aChar)
{
    if (aAnsi) {
        for (std::size_t i = 0; i < 256; ++i)
            if ((*aAnsi)[i] == aChar)
                aTable[i] = TPrimary{};
    } else if (aChar < aTable.size()) {
        aTable[aChar] = TPrimary{};
    }
}

// The weights of the characters a column can hold cheaply under aCollator: Windows-1250's (by
// byte, through aAnsi) or the Latin ranges of UTF-16 and blobs. False when the collator cannot
// tell them.
bool MakePrimaryTable(const UCollator *aCollator, const std::array<char16_t, 256> *aAnsi, TPrimaryTable &aTable)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCollator, decltype(&ucol_close)> primary(ucol_clone(aCollator, &status), ucol_close);
    if (U_FAILURE(status) || !primary)
        return false;
    ucol_setAttribute(primary.get(), UCOL_STRENGTH, UCOL_PRIMARY, &status);
    if (U_FAILURE(status))
        return false;
    const auto weigh = [&primary](UChar aChar) {
        TPrimary weight;
        if (u_getCombiningClass(aChar) != 0 || (aChar >= 0xD800 && aChar <= 0xDFFF))
            return weight;
        // Exactly one collation element (a long primary weight comes in two halves, the second
        // marked as a continuation), and it has a primary weight.
        UErrorCode error = U_ZERO_ERROR;
        UCollationElements *elements = ucol_openElements(primary.get(), &aChar, 1, &error);
        if (U_FAILURE(error))
            return weight;
        int count = 0;
        bool primaryWeight = false;
        for (int32_t element = ucol_next(elements, &error); element != UCOL_NULLORDER && U_SUCCESS(error);
             element = ucol_next(elements, &error)) {
            if ((element & 0xC0) == 0xC0)
                continue;
            ++count;
            primaryWeight = ucol_primaryOrder(element) != 0;
        }
        ucol_closeElements(elements);
        if (U_FAILURE(error) || count != 1 || !primaryWeight)
            return weight;
        std::uint8_t key[16];
        const int32_t length = ucol_getSortKey(primary.get(), &aChar, 1, key, sizeof key);
        int bytes = 0;
        while (bytes < length && key[bytes] != 0)
            ++bytes;
        if (bytes == 0 || bytes > 4 || bytes >= length || key[bytes] != 0)
            return weight;
        std::copy(key, key + bytes, weight.Bytes.begin());
        weight.Length = static_cast<std::uint8_t>(bytes);
        return weight;
    };
    if (aAnsi) {
        for (std::size_t i = 0; i < 256; ++i)
            aTable[i] = weigh((*aAnsi)[i]);
    } else {
        for (std::size_t i = 0; i < aTable.size(); ++i)
            aTable[i] = weigh(static_cast<UChar>(i));
    }
    // A character that may join the one before it (a contraction or a prefix rule) weighs
    // differently after it: texts holding it take ICU's keys.
    const std::unique_ptr<USet, decltype(&uset_close)> joined(uset_openEmpty(), uset_close);
    ucol_getContractionsAndExpansions(aCollator, joined.get(), nullptr, true, &status);
    if (U_FAILURE(status))
        return false;
    std::vector<UChar> text(64);
    for (int32_t i = 0; i < uset_getItemCount(joined.get()); ++i) {
        UChar32 first = 0;
        UChar32 last = 0;
        UErrorCode error = U_ZERO_ERROR;
        int32_t length =
            uset_getItem(joined.get(), i, &first, &last, text.data(), static_cast<int32_t>(text.size()), &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            text.resize(static_cast<std::size_t>(length));
            error = U_ZERO_ERROR;
            length =
                uset_getItem(joined.get(), i, &first, &last, text.data(), static_cast<int32_t>(text.size()), &error);
        }
        if (U_FAILURE(error))
            return false;
        // One that starts with a character outside the table (the collator's own markers among them)
        // cannot start in a text the table weighs.
        if (length < 2 || !Weighs(aTable, aAnsi, text[0]))
            continue;
        for (int32_t at = 1; at < length; ++at)
            ForgetCharacter(aTable, aAnsi, text[static_cast<std::size_t>(at)]);
    }
    return true;
}

// The table for Polish collation, made once per kind of column (single-byte, or UTF-16 and blobs)
// from the sort's collator; nullptr when it cannot be made. The weights do not depend on the
// strength or normalisation the sort sets.
const TPrimaryTable *PrimaryTable(const UCollator *aCollator, const std::array<char16_t, 256> *aAnsi)
{
    static std::mutex lock;
    static std::unique_ptr<TPrimaryTable> tables[2];
    static bool made[2] = {false, false};
    const std::size_t kind = aAnsi ? 1 : 0;
    const std::lock_guard<std::mutex> guard(lock);
    if (!made[kind]) {
        made[kind] = true;
        auto table = std::make_unique<TPrimaryTable>();
        if (MakePrimaryTable(aCollator, aAnsi, *table))
            tables[kind] = std::move(table);
    }
    return tables[kind].get();
}

// Text in Polish collation as ICU orders it (the collator Qt's QCollator uses, with its settings):
// a key for every record made once, all in one block, each with its first eight bytes beside it
// as a number, so that most comparisons are one integer comparison and the rest one byte
// comparison within that block.
//
// Where every character of the texts sorted stands for one collation element of its own (the
// letters, digits, blanks and signs of Latin text, Polish letters included), the key is the
// characters' primary weights one after another, taken from a table made once: in the order ICU
// gives the texts at the first level. Texts whose keys are equal (the same letters, differing in
// case or accents only) are then compared by the collator itself. Any other character (one that
// joins with the next, one the first level ignores, one outside the table) makes the keys ICU's
// own sort keys for the whole column.
class TTextKeys
{
public:
    TTextKeys(const TDataStore &aStore, int aColumn, bool aCaseInsensitive, const std::vector<quint32> &aRecords)
        : FStore(aStore), FColumn(aStore.Column(aColumn)), FColumnIndex(aColumn), FCollator(nullptr, ucol_close)
    {
        UErrorCode status = U_ZERO_ERROR;
        FCollator.reset(ucol_open("pl_PL", &status));
        if (U_FAILURE(status))
            throw EDatabaseError(
                QStringLiteral("Polish collation is not available: %1").arg(QString::fromLatin1(u_errorName(status))));
        UCollator *collator = FCollator.get();
        // Windows-1250 text holds no combining marks, so it needs no normalisation to sort alike.
        ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE,
                          FColumn.Encoding == TColumnEncoding::Utf16 ? UCOL_ON : UCOL_OFF, &status);
        ucol_setAttribute(collator, UCOL_STRENGTH, aCaseInsensitive ? UCOL_SECONDARY : UCOL_DEFAULT_STRENGTH, &status);
        ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        FOffsets.resize(aStore.RecordCount());
        FPrefixes.resize(aStore.RecordCount());
        if (FColumn.Encoding == TColumnEncoding::Ansi) {
            // Every byte of the code page reads as one character of its own.
            const QString all = DecodeCp1250(QByteArrayView(ByteValues().data(), 256));
            if (all.size() != 256)
                throw EDatabaseError(QStringLiteral("Windows-1250 text cannot be read"));
            std::copy(all.utf16(), all.utf16() + 256, FAnsi.begin());
        }
        FTable = PrimaryTable(FCollator.get(), FColumn.Encoding == TColumnEncoding::Ansi ? &FAnsi : nullptr);
        FPrimaryOnly = FTable && MakePrimaryKeys(aRecords);
        if (!FPrimaryOnly)
            MakeSortKeys(aRecords);
    }

    int Compare(quint32 a, quint32 b) const
    {
        const int order = KeyOrder(a, b);
        return order != 0 || !FPrimaryOnly ? order : Collate(a, b);
    }

    // A cell's stored bytes as UTF-16 in aChars, without a string of its own; answers the length.
    std::size_t ToUtf16(QByteArrayView aBytes, std::vector<UChar> &aChars) const
    {
        const auto *bytes = reinterpret_cast<const unsigned char *>(aBytes.data());
        switch (FColumn.Encoding) {
        case TColumnEncoding::Utf16:
            aChars.resize(static_cast<std::size_t>(aBytes.size()) / 2 + 1);
            std::memcpy(aChars.data(), bytes, static_cast<std::size_t>(aBytes.size() / 2 * 2));
            return static_cast<std::size_t>(aBytes.size()) / 2;
        case TColumnEncoding::Ansi:
            aChars.resize(static_cast<std::size_t>(aBytes.size()) + 1);
            for (qsizetype i = 0; i < aBytes.size(); ++i)
                aChars[static_cast<std::size_t>(i)] = FAnsi[bytes[i]];
            return static_cast<std::size_t>(aBytes.size());
        case TColumnEncoding::Binary: // one character per byte, as the cell reads as text
            aChars.resize(static_cast<std::size_t>(aBytes.size()) + 1);
            std::copy(bytes, bytes + aBytes.size(), aChars.begin());
            return static_cast<std::size_t>(aBytes.size());
        }
        return 0;
    }

    static const std::array<char, 256> &ByteValues()
    {
        static const std::array<char, 256> values = [] {
            std::array<char, 256> all{};
            for (int i = 0; i < 256; ++i)
                all[static_cast<std::size_t>(i)] = static_cast<char>(i);
            return all;
        }();
        return values;
    }

    // How many leading bytes of a key go beside a record while sorting.
    static constexpr int LeadWords = 4;
    using TLead = std::array<quint64, LeadWords>;

    // The first 8 * LeadWords bytes of a record's key as numbers (zeros past its end); zeros for
    // NULL, which sorts before any text as no key starts with a zero byte.
    TLead Lead(quint32 aRecord) const
    {
        TLead lead{};
        if (FColumn.IsNull(aRecord))
            return lead;
        const std::uint8_t *key = FBlock.data() + FOffsets[aRecord];
        bool ended = false;
        for (int i = 0; i < 8 * LeadWords; ++i) {
            const std::uint8_t byte = ended ? 0 : key[i];
            ended = ended || byte == 0;
            lead[static_cast<std::size_t>(i / 8)] = (lead[static_cast<std::size_t>(i / 8)] << 8) | byte;
        }
        return lead;
    }

private:
    int KeyOrder(quint32 a, quint32 b) const
    {
        if (FPrefixes[a] != FPrefixes[b])
            return FPrefixes[a] < FPrefixes[b] ? -1 : 1;
        // Equal first eight bytes: a zero among them ended both keys.
        const std::uint8_t *keyA = FBlock.data() + FOffsets[a];
        const std::uint8_t *keyB = FBlock.data() + FOffsets[b];
        if (std::memchr(keyA, 0, 8))
            return 0;
        const int order =
            std::strcmp(reinterpret_cast<const char *>(keyA + 8), reinterpret_cast<const char *>(keyB + 8));
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }

    // Two texts by the collator itself, for keys of their first level alone.
    int Collate(quint32 a, quint32 b) const
    {
        const auto lengthA = static_cast<int32_t>(ToUtf16(FStore.Bytes(FColumnIndex, a), FCharsA));
        const auto lengthB = static_cast<int32_t>(ToUtf16(FStore.Bytes(FColumnIndex, b), FCharsB));
        return ucol_strcoll(FCollator.get(), FCharsA.data(), lengthA, FCharsB.data(), lengthB);
    }

    // Keys of first-level weights from the table; false at a text the table cannot weigh.
    bool MakePrimaryKeys(const std::vector<quint32> &aRecords)
    {
        FBlock.reserve(aRecords.size() * 40);
        const char *pool = FStore.Pool().data();
        for (const quint32 record : aRecords) {
            if (FColumn.IsNull(record))
                continue;
            const TSpan span = FColumn.Spans[record];
            const auto *bytes = reinterpret_cast<const unsigned char *>(pool + span.Offset);
            const std::size_t count = FColumn.Encoding == TColumnEncoding::Utf16 ? span.Length / 2 : span.Length;
            const std::size_t at = FBlock.size();
            FBlock.resize(at + 2 + count * 4);
            std::uint8_t *out = FBlock.data() + at;
            // Every key starts with one byte that no weight has, so that an empty text still sorts
            // after NULL.
            *out++ = 1;
            for (std::size_t i = 0; i < count; ++i) {
                std::size_t character = bytes[i];
                if (FColumn.Encoding == TColumnEncoding::Utf16) {
                    character = static_cast<std::size_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
                    if (character >= FTable->size())
                        return false;
                }
                const TPrimary &weight = (*FTable)[character];
                if (weight.Length == 0)
                    return false;
                std::memcpy(out, weight.Bytes.data(), 4);
                out += weight.Length;
            }
            *out++ = 0;
            const auto length = static_cast<std::size_t>(out - (FBlock.data() + at));
            FBlock.resize(at + length);
            FOffsets[record] = at;
            FPrefixes[record] = PrefixOf(FBlock.data() + at, length);
        }
        return true;
    }

    // ICU's sort keys at the collator's full strength.
    void MakeSortKeys(const std::vector<quint32> &aRecords)
    {
        UCollator *collator = FCollator.get();
        FBlock.clear();
        FBlock.reserve(aRecords.size() * 48);
        std::vector<UChar> chars;
        for (const quint32 record : aRecords) {
            if (FColumn.IsNull(record))
                continue;
            const QByteArrayView bytes = FStore.Bytes(FColumnIndex, record);
            const auto length = static_cast<int32_t>(ToUtf16(bytes, chars));
            const std::size_t at = FBlock.size();
            FBlock.resize(at + 64);
            int32_t needed = ucol_getSortKey(collator, chars.data(), length, FBlock.data() + at, 64);
            if (needed > 64) {
                FBlock.resize(at + static_cast<std::size_t>(needed));
                needed = ucol_getSortKey(collator, chars.data(), length, FBlock.data() + at, needed);
            }
            // The key ends in a zero byte, counted in its length.
            FBlock.resize(at + static_cast<std::size_t>(needed));
            FOffsets[record] = at;
            FPrefixes[record] = PrefixOf(FBlock.data() + at, static_cast<std::size_t>(needed));
        }
    }

    static quint64 PrefixOf(const std::uint8_t *aKey, std::size_t aLength)
    {
        quint64 prefix = 0;
        for (std::size_t i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < aLength ? aKey[i] : 0);
        return prefix;
    }

    const TDataStore &FStore;
    const TColumn &FColumn;
    int FColumnIndex;
    std::unique_ptr<UCollator, decltype(&ucol_close)> FCollator;
    bool FPrimaryOnly = false;
    const TPrimaryTable *FTable = nullptr;
    mutable std::vector<UChar> FCharsA;
    mutable std::vector<UChar> FCharsB;
    std::array<char16_t, 256> FAnsi{}; // Windows-1250 byte to character
    // Large and written once: arrays that reuse pages already mapped rather than fault in fresh
    // zeroed ones (see PodArray.h).
    TPodArray<std::uint8_t> FBlock;
    TPodArray<std::size_t> FOffsets; // by record number, set for the records being sorted
    TPodArray<quint64> FPrefixes;    // by record number, set for the records being sorted
};

// One key's cells for the records being sorted, ready for quick comparison: numbers as they are,
// text as collation sort keys (made once per record, not once per comparison).
class TKeyColumn
{
public:
    TKeyColumn(const TDataStore &aStore, const TIndexKey &aKey, const std::vector<quint32> &aRecords)
        : FColumn(aStore.Column(aKey.Column)), FDescending(aKey.Descending)
    {
        if (FColumn.Storage == TStorage::Bytes)
            FText = std::make_unique<TTextKeys>(aStore, aKey.Column, aKey.CaseInsensitive, aRecords);
    }

    // The text keys of a text column, or nullptr.
    const TTextKeys *Text() const { return FText.get(); }

    // <0, 0, >0 as record a sorts before, with or after record b under this key.
    int Compare(quint32 a, quint32 b) const
    {
        const int order = CompareAscending(a, b);
        return FDescending ? -order : order;
    }

private:
    template <class T> static int Order(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

    int CompareAscending(quint32 a, quint32 b) const
    {
        const bool nullA = FColumn.IsNull(a);
        const bool nullB = FColumn.IsNull(b);
        if (nullA || nullB)
            return Order(!nullA, !nullB);
        switch (FColumn.Storage) {
        case TStorage::Int32:
            return Order(FColumn.Int32s[a], FColumn.Int32s[b]);
        case TStorage::Int64:
            return Order(FColumn.Int64s[a], FColumn.Int64s[b]);
        case TStorage::Bool:
            return Order(FColumn.Bools[a], FColumn.Bools[b]);
        case TStorage::Double:
            return Order(FColumn.Doubles[a], FColumn.Doubles[b]);
        case TStorage::Bytes:
            return FText->Compare(a, b);
        case TStorage::Decimal:
            return Order(FColumn.Decimals[a].ToDouble(), FColumn.Decimals[b].ToDouble());
        case TStorage::Nested:
            break; // a nested data set has no order of its own
        }
        return 0;
    }

    const TColumn &FColumn;
    bool FDescending;
    std::unique_ptr<TTextKeys> FText;
};

} // namespace

std::vector<TIndexKey> IndexKeys(const TDataStore &aStore, const TIndexDef &aDef)
{
    std::vector<TIndexKey> keys;
    QStringList descending;
    for (const QString &name : SplitFields(aDef.DescFields))
        descending << name.toCaseFolded();
    for (const QString &name : SplitFields(aDef.Fields)) {
        TIndexKey key;
        key.Column = ColumnOf(aStore, name);
        key.Descending = aDef.Descending || descending.contains(name.toCaseFolded());
        key.CaseInsensitive = aDef.CaseInsensitive;
        keys.push_back(key);
    }
    return keys;
}

void SortRecords(const TDataStore &aStore, const std::vector<TIndexKey> &aKeys, std::vector<quint32> &aRecords)
{
    if (aKeys.empty())
        return;
    std::vector<TKeyColumn> columns;
    columns.reserve(aKeys.size());
    for (const TIndexKey &key : aKeys)
        columns.emplace_back(aStore, key, aRecords);
    const auto before = [&columns](quint32 a, quint32 b) {
        for (const TKeyColumn &column : columns)
            if (const int order = column.Compare(a, b); order != 0)
                return order < 0;
        return false;
    };
    const TTextKeys *text = columns.front().Text();
    if (!text) {
        std::stable_sort(aRecords.begin(), aRecords.end(), before);
        return;
    }
    // Text first: the records sorted with their keys' leading bytes beside them, so that the sort
    // reads only the entries it moves, in order. First by the keys' first two bytes into buckets
    // (one pass, in order), then each bucket by the leading bytes alone (their place in aRecords
    // deciding between equal ones, so the sort needs no buffer and keeps their order); last, each
    // run of equal leading bytes by the whole key and the further keys. Every comparison that needs
    // a record's whole key happens inside a short run, whose keys stay in the processor's cache.
    struct TEntry
    {
        TTextKeys::TLead Lead;
        quint32 Record;
        quint32 Place; // in aRecords
    };
    const bool descending = aKeys.front().Descending;
    const auto leadBefore = [descending](const TEntry &a, const TEntry &b) {
        for (int i = 0; i < TTextKeys::LeadWords; ++i) {
            const quint64 x = a.Lead[static_cast<std::size_t>(i)];
            const quint64 y = b.Lead[static_cast<std::size_t>(i)];
            if (x != y)
                return (x < y) != descending;
        }
        return a.Place < b.Place;
    };
    const auto bucketOf = [descending](const TEntry &aEntry) {
        const auto top = static_cast<std::size_t>(aEntry.Lead[0] >> 48);
        return descending ? 0xFFFF - top : top;
    };
    std::vector<std::size_t> starts(0x10000 + 1, 0);
    TPodArray<TEntry> sorted;
    sorted.resize(aRecords.size());
    {
        TPodArray<TEntry> entries;
        entries.resize(aRecords.size());
        for (std::size_t i = 0; i < aRecords.size(); ++i) {
            entries[i] = TEntry{text->Lead(aRecords[i]), aRecords[i], static_cast<quint32>(i)};
            ++starts[bucketOf(entries[i]) + 1];
        }
        for (std::size_t b = 1; b < starts.size(); ++b)
            starts[b] += starts[b - 1];
        std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t i = 0; i < entries.size(); ++i)
            sorted[next[bucketOf(entries[i])]++] = entries[i];
    }
    TEntry *const all = sorted.data();
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
        if (starts[b + 1] - starts[b] > 1)
            std::sort(all + starts[b], all + starts[b + 1], leadBefore);
    }
    for (std::size_t first = 0; first < sorted.size();) {
        std::size_t last = first + 1;
        while (last < sorted.size() && sorted[last].Lead == sorted[first].Lead)
            ++last;
        if (last - first > 1) {
            std::stable_sort(all + first, all + last,
                             [&before](const TEntry &a, const TEntry &b) { return before(a.Record, b.Record); });
        }
        first = last;
    }
    for (std::size_t i = 0; i < sorted.size(); ++i)
        aRecords[i] = sorted[i].Record;
}
