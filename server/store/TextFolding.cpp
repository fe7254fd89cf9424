#include "server/store/TextFolding.h"

#include "server/store/Utf8Characters.h"

#include <QByteArray>
#include <QChar>

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace server {

// Named, not anonymous: the server is built in unity batches, beside the collation's own helpers.
namespace textFolding {

// Characters below this are folded through a table made once: ASCII, Latin-1 and Latin
// Extended-A and -B, where the letters of Polish and its neighbours are.
constexpr char32_t TableEnd = 0x250;
const std::array<char32_t, TableEnd> &foldTable()
{
    static const std::array<char32_t, TableEnd> table = [] {
        std::array<char32_t, TableEnd> made{};
        for (char32_t code = 0; code < TableEnd; ++code)
            made[code] = QChar::toCaseFolded(code);
        return made;
    }();
    return table;
}

char32_t folded(char32_t code, const std::array<char32_t, TableEnd> &table)
{
    if (code < TableEnd)
        return table[code];
    return code < InvalidUtf8Base ? QChar::toCaseFolded(code) : code;
}

// The folded characters of a UTF-8 text, into out (emptied first).
void foldText(const unsigned char *text, int length, std::vector<char32_t> &out)
{
    const auto &table = foldTable();
    out.clear();
    const unsigned char *at = text;
    const unsigned char *end = text + length;
    while (at < end)
        out.push_back(folded(nextUtf8Character(at, end), table));
}

struct PatternItem
{
    enum Kind : unsigned char
    {
        Character,
        AnyOne,
        AnyRun,
    };
    Kind kind = Character;
    char32_t character = 0;
};
using Pattern = std::vector<PatternItem>;

Pattern compilePattern(const unsigned char *text, int length, char32_t escape)
{
    const auto &table = foldTable();
    Pattern pattern;
    const unsigned char *at = text;
    const unsigned char *end = text + length;
    while (at < end) {
        const char32_t code = nextUtf8Character(at, end);
        if (escape != 0 && code == escape) {
            // An escape at the very end stands for nothing, as SQLite's own LIKE has it.
            if (at < end)
                pattern.push_back({PatternItem::Character, folded(nextUtf8Character(at, end), table)});
            continue;
        }
        if (code == U'%') {
            if (pattern.empty() || pattern.back().kind != PatternItem::AnyRun)
                pattern.push_back({PatternItem::AnyRun, 0});
        } else if (code == U'_') {
            pattern.push_back({PatternItem::AnyOne, 0});
        } else {
            pattern.push_back({PatternItem::Character, folded(code, table)});
        }
    }
    return pattern;
}

// Matches with a return to the last "%" on a mismatch: linear in the text for one "%", never
// exponential.
bool matches(const Pattern &pattern, const std::vector<char32_t> &text)
{
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t runAt = pattern.size(); // the last "%" met; none yet
    std::size_t runFrom = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == PatternItem::AnyRun) {
            runAt = p++;
            runFrom = t;
        } else if (p < pattern.size() && (pattern[p].kind == PatternItem::AnyOne || pattern[p].character == text[t])) {
            ++p;
            ++t;
        } else if (runAt < pattern.size()) {
            p = runAt + 1;
            t = ++runFrom;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == PatternItem::AnyRun)
        ++p;
    return p == pattern.size();
}

// A statement's pattern, kept with it, and the buffer its rows' texts are folded into (a statement
// runs on one thread at a time).
struct CompiledPattern
{
    Pattern items;
    char32_t escape = 0;
    std::vector<char32_t> text;
};

void deleteCompiled(void *compiled)
{
    delete static_cast<CompiledPattern *>(compiled);
}

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    char32_t escape = 0;
    if (argc == 3) {
        const auto *escapeText = sqlite3_value_text(argv[2]);
        const int escapeBytes = sqlite3_value_bytes(argv[2]);
        const unsigned char *at = escapeText;
        const char32_t code = escapeText && escapeBytes > 0 ? nextUtf8Character(at, escapeText + escapeBytes) : 0;
        if (!escapeText || escapeBytes == 0 || at != escapeText + escapeBytes) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = code;
    }
    const auto *patternText = sqlite3_value_text(argv[0]);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    const auto *text = sqlite3_value_text(argv[1]);
    const int textBytes = sqlite3_value_bytes(argv[1]);
    if (!patternText || !text)
        return;
    if (patternBytes > sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    // The pattern is the same for every row of a statement: compiled once, kept with it.
    auto *compiled = static_cast<CompiledPattern *>(sqlite3_get_auxdata(context, 0));
    if (!compiled || compiled->escape != escape) {
        auto made = std::make_unique<CompiledPattern>();
        made->items = compilePattern(patternText, patternBytes, escape);
        made->escape = escape;
        compiled = made.get();
        sqlite3_set_auxdata(context, 0, made.release(), deleteCompiled);
        // SQLite may free it at once (a pattern that is no constant): compile for this row alone.
        if (sqlite3_get_auxdata(context, 0) != compiled) {
            const Pattern pattern = compilePattern(patternText, patternBytes, escape);
            std::vector<char32_t> characters;
            foldText(text, textBytes, characters);
            sqlite3_result_int(context, matches(pattern, characters) ? 1 : 0);
            return;
        }
    }
    foldText(text, textBytes, compiled->text);
    sqlite3_result_int(context, matches(compiled->items, compiled->text) ? 1 : 0);
}

void foldCaseFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto *text = sqlite3_value_text(argv[0]);
    if (!text)
        return;
    std::vector<char32_t> characters;
    foldText(text, sqlite3_value_bytes(argv[0]), characters);
    QByteArray out;
    out.reserve(sqlite3_value_bytes(argv[0]) + 4);
    for (const char32_t code : characters) {
        if (code >= InvalidUtf8Base) {
            out.append(static_cast<char>(code - InvalidUtf8Base));
            continue;
        }
        const char32_t one[] = {code};
        out.append(QString::fromUcs4(one, 1).toUtf8());
    }
    sqlite3_result_text(context, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

} // namespace textFolding

bool likeFolded(const QByteArray &pattern, const QByteArray &text, char32_t escape)
{
    std::vector<char32_t> characters;
    textFolding::foldText(reinterpret_cast<const unsigned char *>(text.constData()), static_cast<int>(text.size()),
                          characters);
    return textFolding::matches(
        textFolding::compilePattern(reinterpret_cast<const unsigned char *>(pattern.constData()),
                                    static_cast<int>(pattern.size()), escape),
        characters);
}

void registerTextFolding(sqlite3 *db)
{
    constexpr int Flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "like", 2, Flags, nullptr, textFolding::likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, Flags, nullptr, textFolding::likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "fold_case", 1, Flags, nullptr, textFolding::foldCaseFunction, nullptr, nullptr,
                               nullptr);
}

} // namespace server
