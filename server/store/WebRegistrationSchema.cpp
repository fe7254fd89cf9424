/*
 * Creates the table of form field descriptions if the database does not have it yet.
 */
#include "server/store/WebRegistrationSchema.h"

#include "server/store/Database.h"

namespace server {

void createWebRegistrationSchema(Database &db)
{
    // AUTOINCREMENT keeps the id of a deleted row from being given to a later one.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS web_regform_descriptions ("
                           " id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, value TEXT NOT NULL DEFAULT '',"
                           " description TEXT NOT NULL, person_no INTEGER NOT NULL DEFAULT -1,"
                           " position INTEGER NOT NULL DEFAULT 0);"));
}

} // namespace server
