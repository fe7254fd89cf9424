// A list query runs under the server's time budget: a valid filter that would keep the database
// busy past it is answered 400 "zbyt złożony filtr", and the next list runs as before.
#include "server/base/ServerError.h"
#include "server/http/Server.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/support/ServerHarness.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace server;

ProcResult PersonsPage(Server &aServer, const QString &aFilter)
{
    return aServer.procedures().call(
        ProcCall{QStringLiteral("dbo"), QStringLiteral("PLAN_paginationCityPersonSelectAll"),
                 parseParamText(QStringLiteral("@rowfrom=1|@rowto=20|@sortby=LastName|@filter=%1").arg(aFilter)),
                 aServer.database()});
}

TEST(ListBudget, AFilterPastTheBudgetIsRefusedAndTheNextListRuns)
{
    ServerConfig config = TServerHarness::Config();
    config.listQueryBudgetMs = 100;
    Server server(config);
    registerResidentsAndCompanies(server);
    server.database().query(QStringLiteral(
        "INSERT INTO persons (first_name, last_name, person_type_id) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL"
        " SELECT i + 1 FROM n WHERE i < 200000) SELECT 'Imię' || i, 'Nazwisko-' || i, 60 FROM n"));
    // Within every limit of the filter, and no term matches: each row goes through all of them.
    QStringList terms;
    for (int i = 0; i < 200; ++i)
        terms.append(QStringLiteral("(upper(LastName) like upper(N'%zz%1yy%'))").arg(i));

    const auto started = std::chrono::steady_clock::now();
    try {
        // A list's rows are read when its answer is used.
        (void)resultAsTable(PersonsPage(server, terms.join(QLatin1String(" or "))));
        ADD_FAILURE() << "the costly filter ran to its end";
    } catch (const ServerError &error) {
        EXPECT_EQ(error.status(), 400);
        EXPECT_EQ(error.message(), QStringLiteral("zbyt złożony filtr"));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    const ResultTable found = resultAsTable(PersonsPage(server, QStringLiteral("(LastName = 'Nazwisko-7')")));
    ASSERT_EQ(found.rows.size(), 1);
    EXPECT_EQ(toText(found.rows.first().value(2)), QStringLiteral("Nazwisko-7"));
}

} // namespace
