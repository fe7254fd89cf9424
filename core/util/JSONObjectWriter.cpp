/*
 * Writes JSON directly into a caller's byte buffer. Member() opens each member and notes where its
 * value starts, the typed methods append the value, and Finish() closes the object. When the keys
 * came in strictly ascending order the text stays as written; otherwise Finish() rebuilds it from
 * the recorded positions. Writers may nest in one buffer, but an inner object must be finished
 * before the outer one goes on, since its Finish() may cut the buffer back to its own start.
 */
#include "core/util/JSONObjectWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

char JSONHexDigit(unsigned aValue)
{
    return static_cast<char>(aValue < 10 ? '0' + aValue : 'a' + aValue - 10);
}

void AppendJSONEscape(QByteArray &aOut, char16_t aUnit)
{
    const char escape[6] = {'\\',
                            'u',
                            JSONHexDigit((aUnit >> 12) & 0xF),
                            JSONHexDigit((aUnit >> 8) & 0xF),
                            JSONHexDigit((aUnit >> 4) & 0xF),
                            JSONHexDigit(aUnit & 0xF)};
    aOut.append(escape, 6);
}

} // namespace

void AppendJSONString(QByteArray &aOut, QStringView aValue)
{
    // Room for one byte per unit and the two quotes; escapes and non-ASCII text make the buffer
    // grow further.
    aOut.reserve(aOut.size() + aValue.size() + 2);
    aOut.append('"');
    const char16_t *unit = aValue.utf16();
    const char16_t *const end = unit + aValue.size();
    while (unit != end) {
        // A run that needs neither escape nor encoding goes out in one piece.
        const char16_t *plain = unit;
        while (plain != end && *plain >= 0x20 && *plain < 0x80 && *plain != '"' && *plain != '\\')
            ++plain;
        if (plain != unit) {
            const qsizetype length = plain - unit;
            const qsizetype at = aOut.size();
            aOut.resize(at + length);
            char *to = aOut.data() + at;
            for (const char16_t *from = unit; from != plain; ++from)
                *to++ = static_cast<char>(*from);
            unit = plain;
            continue;
        }
        // The unit is consumed here, so from now on unit points at the one after it, which the
        // surrogate test below relies on.
        const char16_t u = *unit++;
        if (u < 0x80) {
            switch (u) {
            case '"':
                aOut.append("\\\"", 2);
                break;
            case '\\':
                aOut.append("\\\\", 2);
                break;
            case '\b':
                aOut.append("\\b", 2);
                break;
            case '\f':
                aOut.append("\\f", 2);
                break;
            case '\n':
                aOut.append("\\n", 2);
                break;
            case '\r':
                aOut.append("\\r", 2);
                break;
            case '\t':
                aOut.append("\\t", 2);
                break;
            default:
                AppendJSONEscape(aOut, u);
            }
        } else if (u < 0x800) {
            // Two bytes: U+00E9 gives 0xC3 0xA9.
            const char bytes[2] = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
            aOut.append(bytes, 2);
        } else if (u < 0xD800 || u > 0xDFFF) {
            // Three bytes, for units that are not surrogates: U+20AC gives 0xE2 0x82 0xAC.
            const char bytes[3] = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                                   static_cast<char>(0x80 | (u & 0x3F))};
            aOut.append(bytes, 3);
        } else if (u < 0xDC00 && unit != end && *unit >= 0xDC00 && *unit <= 0xDFFF) {
            // Joins the pair and consumes its second half: 0xD83D 0xDE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600, written as 0xF0 0x9F 0x98 0x80.
            const char32_t code = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (*unit++ - 0xDC00);
            const char bytes[4] = {
                static_cast<char>(0xF0 | (code >> 18)), static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((code >> 6) & 0x3F)), static_cast<char>(0x80 | (code & 0x3F))};
            aOut.append(bytes, 4);
        } else {
            // A surrogate without its pair has no UTF-8 form: it travels escaped.
            AppendJSONEscape(aOut, u);
        }
    }
    aOut.append('"');
}

void AppendJSONInteger(QByteArray &aOut, qint64 aValue)
{
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, aValue);
    // to_chars writes no terminating zero, so the length comes from its end pointer. The longest
    // value, the smallest qint64, takes 20 of the 24 characters.
    aOut.append(digits, written.ptr - digits);
}

void AppendJSONNumber(QByteArray &aOut, double aValue)
{
    constexpr double Exact = 9007199254740992.0; // 2^53: every whole number up to it is exact
    // The range check comes before the cast, which would be undefined for a double outside qint64.
    // Negative zero passes and is written as 0.
    if (std::isfinite(aValue) && std::trunc(aValue) == aValue && std::fabs(aValue) <= Exact) {
        AppendJSONInteger(aOut, static_cast<qint64>(aValue));
        return;
    }
    // Fractions and the far ends of the range are rare: Qt's own writer gives them their form.
    const QByteArray text = QJsonDocument(QJsonArray{aValue}).toJson(QJsonDocument::Compact);
    // The value was wrapped in an array to make a document; from "[0.5]" the two brackets are
    // dropped.
    aOut.append(text.constData() + 1, text.size() - 2);
}

// FStart lets the object begin in the middle of a buffer that already holds other text.
TJSONObjectWriter::TJSONObjectWriter(QByteArray &aOut) : FOut(aOut), FStart(aOut.size())
{
    FOut.append('{');
}

QByteArray &TJSONObjectWriter::Member(std::string_view aKey)
{
    if (!FMembers.isEmpty()) {
        // The previous value ends before the comma, so that a rebuild can copy it without one.
        FMembers.back().ValueEnd = FOut.size();
        FOut.append(',');
    }
    FOut.append('"');
    FOut.append(aKey.data(), static_cast<qsizetype>(aKey.size()));
    FOut.append("\":", 2);
    // Positions are kept rather than pointers because the buffer may move as it grows. The key is
    // only a view: its text must live until Finish().
    FMembers.append(TMember{aKey, FOut.size(), 0});
    return FOut;
}

void TJSONObjectWriter::Null(std::string_view aKey)
{
    AppendJSONNull(Member(aKey));
}

void TJSONObjectWriter::Bool(std::string_view aKey, bool aValue)
{
    AppendJSONBool(Member(aKey), aValue);
}

void TJSONObjectWriter::Integer(std::string_view aKey, qint64 aValue)
{
    AppendJSONInteger(Member(aKey), aValue);
}

void TJSONObjectWriter::Number(std::string_view aKey, double aValue)
{
    AppendJSONNumber(Member(aKey), aValue);
}

void TJSONObjectWriter::String(std::string_view aKey, QStringView aValue)
{
    AppendJSONString(Member(aKey), aValue);
}

void TJSONObjectWriter::Raw(std::string_view aKey, QByteArrayView aJson)
{
    // Appended unchecked. aJson must not point into the writer's own buffer, which Member() may
    // reallocate first.
    Member(aKey).append(aJson);
}

void TJSONObjectWriter::Finish()
{
    if (FMembers.isEmpty()) {
        FOut.append('}');
        return;
    }
    // No further Member() call will close the last value, so its end is set here, before the
    // brace.
    FMembers.back().ValueEnd = FOut.size();
    const auto byKey = [](const TMember &a, const TMember &b) { return a.Key < b.Key; };
    // True for neighbours whose left key is not smaller than the right one; finding no such pair
    // proves the order strict. Equal keys count as a find and lead to the rebuild.
    const auto strictlyAscending = [](const TMember &a, const TMember &b) { return !(a.Key < b.Key); };
    if (std::adjacent_find(FMembers.begin(), FMembers.end(), strictlyAscending) == FMembers.end()) {
        FOut.append('}');
        return;
    }
    // Out of order (a class's own members after its parent's) or a key given twice: written anew
    // from a copy, in key order, each key with the value given last.
    std::stable_sort(FMembers.begin(), FMembers.end(), byKey);
    // A real copy, since the buffer is cut back and overwritten while the values are still being
    // read.
    const QByteArray written = FOut.sliced(FStart);
    FOut.truncate(FStart);
    FOut.append('{');
    bool first = true;
    for (qsizetype i = 0; i < FMembers.size(); ++i) {
        const TMember &member = FMembers[i];
        // Skips all but the last of equal keys: b:1, a:2, b:3 sorts to a:2, b:1, b:3 and comes out
        // as {"a":2,"b":3}.
        if (i + 1 < FMembers.size() && FMembers[i + 1].Key == member.Key)
            continue;
        // A flag rather than i > 0, since the first entries may have been skipped as duplicates.
        if (!first)
            FOut.append(',');
        first = false;
        FOut.append('"');
        FOut.append(member.Key.data(), static_cast<qsizetype>(member.Key.size()));
        FOut.append("\":", 2);
        // The positions count from the start of the buffer, the copy from FStart, hence the
        // subtraction.
        FOut.append(written.constData() + (member.ValueStart - FStart), member.ValueEnd - member.ValueStart);
    }
    FOut.append('}');
}
