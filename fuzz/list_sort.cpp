// The server's reader of a paged list's "@sortby" text: any bytes either give a refusal or an
// order over the list's columns that SQLite accepts.
#include "server/lists/ListRequestError.h"
#include "server/lists/SortParser.h"
#include "server/store/Database.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The second text of each entry has to name a column of the table p that Db() creates, because
// accepted orders are run there.
const server::ListColumns &Columns()
{
    static const server::ListColumns columns({{QStringLiteral("ID"), QStringLiteral("id"), server::FieldKind::Integer},
                                              {QStringLiteral("LastName"), QStringLiteral("last_name")},
                                              {QStringLiteral("FirstName"), QStringLiteral("first_name")}});
    return columns;
}

server::Database &Db()
{
    // Created on the first query and never deleted, so every input in the process shares one
    // database; the entry point only selects from it.
    static server::Database *db = [] {
        auto *created = new server::Database(QStringLiteral(":memory:"));
        created->exec(QStringLiteral("CREATE TABLE p (id INTEGER, last_name TEXT, first_name TEXT);"
                                     "INSERT INTO p VALUES (1, 'b', 'x'), (2, 'a', NULL);"));
        return created;
    }();
    return *db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    QString order;
    try {
        order = server::parseListSort(text, Columns());
    } catch (const server::ListRequestError &) {
        // Refusal is a valid result; an exception of another type is not caught here and ends the
        // run.
        return 0;
    }
    // An empty order is replaced by "id", since ORDER BY with nothing after it is a syntax error
    // and would abort on an input that was accepted.
    try {
        (void)Db().query(QStringLiteral("SELECT id FROM p ORDER BY ") +
                         (order.isEmpty() ? QStringLiteral("id") : order));
    } catch (const std::exception &) {
        std::abort();
    }
    return 0;
}
