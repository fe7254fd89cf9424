#pragma once

#include <QStringList>

namespace server {
class Database;
class Server;
} // namespace server

// What a test's server gets of the demo installation.
enum class TDemoParts
{
    Records,            // server::registerDemoProcedures and server::seedDemoDatabase
    RecordsAndAccounts, // then server::seedDemoUserAccounts for the demo company too
};

// Gives aServer what the seeding functions of aParts give it, at a fraction of their cost. The
// first server of a test program to be seeded from a given state (its database's rows and schema,
// its attachments folder, the parts, the password cost and the day) is seeded by those functions,
// and what they made is kept: its database as a copy of its own, its attachments folder's files.
// Every later server in that same state gets a copy of both, so each test still starts from a
// fresh database of its own that its writes alone change. The seeding functions then run once more
// over the copy: they register the methods and procedures the demo uses and find every row
// already there. The users the server had before keep their own password hashes. A server whose
// clock is fixed is always seeded by the functions themselves, its rows carrying that time.
// Answers whether aServer got a copy.
bool SeedDemoServer(server::Server &aServer, TDemoParts aParts);

// The database as text: every schema entry, then every table's rows in a stable order. A column
// named in aLeftOut ("table.column") is left out, for values made afresh each time (password hashes).
QString DatabaseDump(server::Database &aDatabase, const QStringList &aLeftOut = {});
