// The query planner's statistics as the server keeps them: a database filled while no statistics
// were gathered is analysed when the server starts, and the desk's first page (the resident types'
// filter, newest first) is then read from the creation time's index instead of sorting every
// resident, on the read connections that serve the lists too.
#include "server/http/Server.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/support/ServerHarness.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace server;

// The plan's steps of the statement as a read connection plans it.
QStringList PlanOf(Database &aDb, const SqlFragment &aQuery)
{
    QStringList steps;
    for (const SqlRow &row : aDb.query(QStringLiteral("EXPLAIN QUERY PLAN ") + aQuery.sql, aQuery.params).Rows)
        steps.append(toText(row.value(3)));
    return steps;
}

TEST(ListStatistics, TheDesksFirstPageOfAFreshLargeDatabaseReadsItsOrderFromAnIndex)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ServerConfig config = TServerHarness::Config();
    config.databaseFile = folder.filePath(QStringLiteral("residents.sqlite"));
    Server server(config);
    registerResidentsAndCompanies(server);
    Database &db = server.database();
    // 100,000 residents and a few of other types, written at once as an import would.
    db.query(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000)"
        " INSERT INTO persons (id, first_name, last_name, person_type_id, created) SELECT x, 'Ola', 'Żak' || x,"
        " CASE WHEN x % 50 = 0 THEN 61 ELSE 60 END, strftime('%Y-%m-%dT%H:%M:%S', 1600000000 + x * 300, 'unixepoch')"
        " FROM n"));
    const SqlFragment deskPage = residentsListQuery(
        QStringLiteral("@search=(DriverType_ID = 60 or DriverType_ID = 62 or DriverType_ID = 63 or DriverType_ID = 64)"
                       "|@rowfrom=1|@rowto=20|@sortby=CREATED DESC"));

    server.start();
    // Read as the list reads it (a connection that planned before takes the new figures then).
    EXPECT_EQ(db.query(deskPage.sql, deskPage.params).Rows.size(), 20);
    const QString plan = PlanOf(db, deskPage).join(QLatin1Char('\n'));
    EXPECT_TRUE(plan.contains(QLatin1String("SCAN p USING INDEX persons_by_created"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QLatin1String("persons_by_type"))) << plan.toStdString();

    // Statistics are gathered again only once the tables changed much.
    EXPECT_TRUE(db.keepStatisticsCurrent().isEmpty());
    db.query(QStringLiteral("DELETE FROM persons WHERE id > 20000"));
    EXPECT_TRUE(db.keepStatisticsCurrent().contains(QStringLiteral("persons")));
    server.stop();
}

} // namespace
