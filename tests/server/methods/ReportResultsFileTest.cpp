// Renaming and deleting generated reports on a server whose database is a file, as the demo
// program keeps it: reads there run on connections of their own, and the answers must still say
// what the writing connection did.
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/ReportResults.h"
#include "server/methods/UserAccounts.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace server;

// Sends one call on a fresh raw connection, signed in as the demo clerk, and returns the first
// element of the reply's "result" array. A status other than 200 is recorded as a failure but the
// call still returns; a reply without a result gives an undefined value, which reads as an empty
// text or as false.
QJsonValue ReportResultCall(TServerHarness &aHarness, const QByteArray &aMethod, const QJsonObject &aBody)
{
    const QByteArray body = QJsonDocument(aBody).toJson(QJsonDocument::Compact);
    TRawConnection connection(aHarness.Server().port());
    connection.Send("POST " + aHarness.Server().config().basePath + "THttpTessaria/" + aMethod +
                    " HTTP/1.1\r\nHost: x\r\n" + BasicAuthorizationHeader(DemoClerk::Login, DemoClerk::Password) +
                    "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    const QByteArray reply = connection.ReadReply();
    EXPECT_EQ(TRawConnection::Status(reply), 200) << reply.constData();
    return QJsonDocument::fromJson(TRawConnection::Body(reply)).object().value("result").toArray().at(0);
}

TEST(ReportResultsOnAFile, RenameAndDeleteAnswerWhatTheyDid)
{
    // Declared before the harness and so destroyed after it: the folder is removed once the server
    // that keeps its database file there is gone.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ServerConfig config;
    config.databaseFile = folder.filePath(QStringLiteral("demo.sqlite"));
    TServerHarness harness(config);
    registerDemoProcedures(harness.Server());
    ASSERT_TRUE(seedDemoDatabase(harness.Server()));
    ASSERT_TRUE(seedDemoUserAccounts(harness.Server(), DemoAccount::CompanyCode));
    Database &db = harness.Server().database();
    const qint64 id = putReportResult(harness.Server(), {74, QStringLiteral("Wniosek"), QByteArray("p")});
    StoredReportResult kept{74, QStringLiteral("Ulgi"), QByteArray("p")};
    // This flag is what the delete call below must respect; the first report is stored without
    // touching it.
    kept.canDelete = false;
    const qint64 keptId = putReportResult(harness.Server(), kept);
    const auto name = [&db](qint64 aId) {
        return toText(db.scalar(QStringLiteral("SELECT NAME FROM report_results WHERE ID = ?1"), {aId}));
    };

    // The parameters travel as one text of "@name=value" lines parted by CRLF. The two arg calls
    // run one after the other, so a name that itself held a marker such as %1 would be filled with
    // the id.
    const auto rename = [&](qint64 aId, const QString &aName) {
        return ReportResultCall(harness, "StoredFunc",
                                {{"schema", "dbo"},
                                 {"proc", "ADMIN_ReportResultName_Update"},
                                 {"params", QStringLiteral("@Name=%1\r\n@Id=%2").arg(aName).arg(aId)}})
            .toString();
    };
    EXPECT_EQ(rename(id, QStringLiteral("Wniosek Joanny")), QStringLiteral("1"));
    EXPECT_EQ(name(id), QStringLiteral("Wniosek Joanny"));
    // An id with no row is no error: the status is still 200 and the answer is "0" where a rename
    // that took place gives "1".
    EXPECT_EQ(rename(99999, QStringLiteral("x")), QStringLiteral("0"));

    const auto remove = [&](qint64 aId) {
        return ReportResultCall(harness, "DelReportResult", {{"ReportResult", QJsonObject{{"FId", aId}}}}).toBool();
    };
    EXPECT_FALSE(remove(keptId)) << "CanDelete 0";
    EXPECT_EQ(name(keptId), QStringLiteral("Ulgi"));
    EXPECT_TRUE(remove(id));
    EXPECT_TRUE(name(id).isEmpty());
    // A repeated delete answers false just as a kept report does, so the answer alone does not
    // tell the two cases apart.
    EXPECT_FALSE(remove(id)) << "deleted already";
}

} // namespace
