#pragma once

// The residents' database of the list benchmarks: a million residents in the server's SQLite file
// (rows in the list table alone, generated on the first run and reused afterwards) and a user
// who may read them.
#include "server/http/Server.h"
#include "server/methods/Privileges.h"

#include <QDir>
#include <QString>

#include <chrono>
#include <cstdio>

namespace bench {

constexpr qint64 Residents = 1'000'000;
inline const QString Login = QStringLiteral("lawka");
inline const QString Password = QStringLiteral("Haslo-123");
inline const QString ResidentsProcedure = QStringLiteral("PLAN_paginationCityPersonSelectAll");

inline QString DefaultResidentsFile()
{
    return QDir::temp().filePath(QStringLiteral("tessaria-bench-paging.sqlite"));
}

inline void GenerateResidents(server::Database &db)
{
    const qint64 present = server::toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM persons")));
    if (present >= Residents)
        return;
    std::printf("Generating %lld residents...\n", static_cast<long long>(Residents));
    std::fflush(stdout);
    const auto started = std::chrono::steady_clock::now();
    db.exec(QStringLiteral("DELETE FROM persons"));
    // Last names in no relation to the ids, so that the order by last name is an order of its own.
    db.query(QStringLiteral(
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1)"
                 " INSERT INTO persons (id, first_name, last_name, company_id, company_gov_id, person_type_id,"
                 " user_position_id) SELECT x, 'Imię' || (x % 97), 'Nazwisko' || printf('%07d', (x * 7919) % 1000003),"
                 " x % 50, 0, 60, 0 FROM n"),
             {Residents});
    db.exec(QStringLiteral("ANALYZE"));
    std::printf("  done in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// The benchmarks' user, holding the privilege of the list it reads ("Mieszkańcy" unless said).
inline void EnsureUser(server::Server &server, int tag = server::ResidentsTag)
{
    server::Database &db = server.database();
    qint64 id =
        server::toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM users WHERE login = ?1"), {Login}));
    if (id == 0)
        id = server.addUser(Login, Password);
    if (!server::holdsPrivilege(db, id, tag))
        server::grantPrivileges(db, id, {tag});
}

} // namespace bench
