// The server's reader of a paged list's "@filter" text: any bytes either give a refusal or SQL
// that SQLite accepts and runs over the list's columns with the values as parameters.
#include "server/lists/FilterParser.h"
#include "server/lists/ListRequestError.h"
#include "server/store/Database.h"
#include "server/store/UnsignedKeys.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// NUMBER: numbers kept as text, compared through their key (qualified "t.NUMBER" too).
const server::ListColumns &Columns()
{
    static const server::ListColumns columns = [] {
        server::ListColumns made({{QStringLiteral("ID"), QStringLiteral("id"), server::FieldKind::Integer},
                                  {QStringLiteral("NAME"), QStringLiteral("name")},
                                  {QStringLiteral("PRICE"), QStringLiteral("price"), server::FieldKind::Float},
                                  {QStringLiteral("Deleted"), QStringLiteral("deleted")},
                                  {QStringLiteral("NUMBER"), QStringLiteral("number")}},
                                 {QStringLiteral("t")});
        made.setNumericKey(QStringLiteral("NUMBER"), server::unsignedKeySql(QStringLiteral("number")));
        return made;
    }();
    return columns;
}

server::Database &Db()
{
    static server::Database *db = [] {
        auto *created = new server::Database(QStringLiteral(":memory:"));
        created->exec(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT, price REAL, deleted INTEGER, number TEXT);"
                                     "INSERT INTO t VALUES (1, 'a', 1.5, 0, '18446744073709551615'),"
                                     " (2, NULL, NULL, 1, '');"));
        return created;
    }();
    return *db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    server::SqlFragment sql;
    try {
        sql = server::parseListFilter(text, Columns());
    } catch (const server::ListRequestError &) {
        return 0;
    }
    if (sql.isEmpty())
        return 0;
    // What the reader accepts must be SQL the server can run: anything else is a fault.
    try {
        (void)Db().query(QStringLiteral("SELECT id FROM t WHERE ") + sql.sql, sql.params);
    } catch (const std::exception &) {
        std::abort();
    }
    return 0;
}
