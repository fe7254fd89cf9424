#pragma once

#include <QByteArray>

struct sqlite3;

namespace server {

// Searches fold case in every alphabet: "żak" finds "Żak" as "nowak" finds "Nowak". SQLite's own
// LIKE folds ASCII letters only, so every connection to the server's database has in its place:
// - like(pattern, text[, escape]), the operator LIKE: "%" any run of characters, "_" any one
//   character, the escape character (ESCAPE) before either one itself; letters compared by their
//   case folding (Unicode's simple one);
// - fold_case(text): the text case-folded the same way, for a search by instr().
// Invalid UTF-8 bytes compare by their value. Indexes are untouched: a search still scans in the
// list's order by its index and tests each row.
void registerTextFolding(sqlite3 *db);

// The same comparison outside SQL: whether text matches the LIKE pattern (escape 0: none).
bool likeFolded(const QByteArray &pattern, const QByteArray &text, char32_t escape = 0);

} // namespace server
