// The demo's residents' document files: kept under the server's own names, tied to residents,
// seeded once, and served to the demo's administrator over the wire.
#include "platform/http/HttpSession.h"
#include "platform/http/MyIdHTTP.h"
#include "server/demo/DemoAttachments.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "tests/support/ServerHarness.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

// The seeding, the tables, the attachments folder and the download over HTTP are checked on one
// harness server, so a break between any two of them shows here.
TEST(AttachmentSeed, DemoResidentsHaveDocumentFilesTheAdministratorOpens)
{
    TServerHarness harness;
    server::Server &demo = harness.Server();
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    // The database seeding has already brought the files, so a direct call has to report false,
    // and the count of three below shows that it added no second set.
    EXPECT_FALSE(server::seedDemoAttachments(demo));

    // The columns are read by position below: 1 is the stored name, 2 the kind of reference, 3 the
    // resident's id.
    const server::SqlResult rows =
        demo.database().query(QStringLiteral("SELECT guid, stored, ref_type, reference_id FROM file_attachments"
                                             " WHERE guid LIKE '{D3E0A77A-%' ORDER BY guid"));
    // This must stop the test, because the loop below would pass on an empty result.
    ASSERT_EQ(rows.Rows.size(), 3);
    const QStringList stored = QDir(demo.config().attachmentsDirectory).entryList(QDir::Files);
    for (const server::SqlRow &row : rows.Rows) {
        EXPECT_EQ(server::toInt64(row.value(2)), 1) << "a resident's document";
        EXPECT_GT(server::toInt64(row.value(3)), 0);
        // The folder holds the server's own names, never the client's GUID.
        EXPECT_TRUE(stored.contains(server::toText(row.value(1))));
        EXPECT_FALSE(server::toText(row.value(1)).contains(QLatin1Char('{')));
    }

    SetSessionPragma(QString());
    TMyIdHTTP http;
    http.LoginInfo(server::DemoAccount::Login, server::DemoAccount::Password, true);
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    const THttpResponse reply = http.PostToSink(
        harness.BaseUrl() + QStringLiteral("DownloadFile"),
        R"({"GUID":"{D3E0A77A-0000-4000-8000-000000000001}","SubDir":"","FileName":"skan-dowodu.txt"})", file);
    EXPECT_EQ(reply.Status, 200);
    EXPECT_TRUE(file.data().startsWith("Skan dowodu osobistego"));
    SetSessionPragma(QString());
}
