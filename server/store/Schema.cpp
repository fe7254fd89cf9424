#include "server/store/Schema.h"

#include "server/store/ObjectStore.h"
#include "server/store/PasswordHash.h"
#include "server/store/TerritorySchema.h"

namespace server {

void createSchema(Database &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS companies ("
        " id INTEGER PRIMARY KEY, code TEXT NOT NULL, name TEXT NOT NULL, is_owner INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS users ("
        " id INTEGER PRIMARY KEY, login TEXT NOT NULL UNIQUE COLLATE NOCASE, password TEXT NOT NULL,"
        " name TEXT NOT NULL, company_id INTEGER NOT NULL DEFAULT 0, enabled INTEGER NOT NULL DEFAULT 1);"
        "CREATE TABLE IF NOT EXISTS privileges ("
        " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, json TEXT NOT NULL);"
        // Every request asks whether its user holds a privilege: a user's privilege of one tag is
        // found here instead of by reading the JSON of every stored privilege. The expression is
        // the one holdsPrivilege compares (a text that is no JSON has no tag).
        "CREATE INDEX IF NOT EXISTS privileges_by_user_and_tag ON privileges (user_id,"
        " iif(json_valid(json), json_extract(json, '$.fIntegerProperties[2]'), NULL));"));
    ObjectStore::createSchema(db);
    createTerritorySchema(db);
}

void hashStoredPasswords(Database &db, int cost)
{
    std::lock_guard guard(db.lock());
    const SqlResult users = db.query(QStringLiteral("SELECT id, password FROM users"));
    for (const SqlRow &user : users.Rows) {
        const QString stored = toText(user.value(1));
        if (!isPasswordHash(stored))
            db.query(QStringLiteral("UPDATE users SET password = ?1 WHERE id = ?2"),
                     {hashPassword(stored, cost), user.value(0)});
    }
}

} // namespace server
