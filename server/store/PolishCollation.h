#pragma once

#include <QString>

struct sqlite3;

namespace server {

// The collation "POLISH": texts in the order of the Polish alphabet (a ą b c ć d e ę f g h i j k l
// ł m n ń o ó p q r s ś t u v w x y z ź ż), as a Polish reader expects a list: "Lublin" before
// "Łódź", "Słupsk" before "Szczecin". Letters compare without regard to case first, and other
// Latin letters with accents as their plain letter ("é" as "e"); spaces and punctuation come
// before digits, digits before letters, letters of other scripts after the Latin ones. Texts
// equal so far compare by their accents, then lower case before upper case, then by their bytes,
// so that only equal texts are equal and an index built with the collation has one order.
inline constexpr const char *PolishCollationName = "POLISH";

// The comparison itself over two UTF-8 texts (invalid bytes compare by their value), as SQLite
// calls it: < 0, 0 or > 0.
int comparePolish(const char *first, int firstLength, const char *second, int secondLength);
int comparePolish(const QString &first, const QString &second);

// Registers the collation on a connection; every connection to the server's database needs it
// before it reads a list or an index built with it.
void registerPolishCollation(sqlite3 *db);

} // namespace server
