#include "server/http/ServerImpl.h"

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
        " id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, json TEXT NOT NULL);"));
    ObjectStore::createSchema(db);
}

}  // namespace server
