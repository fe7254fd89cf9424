// What the demo's documents tabs show: the document types of both lists, school cards of residents, the identity card
// of the applicant who registered residents; a second seed adds nothing.
#include "server/demo/DemoPersonDocuments.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/BasicParams.h"
#include "tests/support/ServerHarness.h"

#include <gtest/gtest.h>

TEST(PersonDocumentsSeed, TypesOfBothListsAndDocumentsOfResidentsAndTheirApplicant)
{
    TServerHarness harness;
    server::Server &demo = harness.Server();
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));
    EXPECT_FALSE(server::seedDemoPersonDocuments(demo));

    server::Database &db = demo.database();
    for (const qint64 id : {61, 63, 161}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(server::basicParamEntryText(db, id, 9).isEmpty());
    }
    const auto count = [&db](const char *aSql) { return server::toInt64(db.scalar(QString::fromUtf8(aSql))); };
    EXPECT_GT(count("SELECT COUNT(*) FROM driver_documents d JOIN persons p ON p.id = d.Driver_ID"
                    " WHERE d.DriverDocumentActionType_ID = 63 AND p.person_type_id = 60 AND d.ValidTo IS NOT NULL"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM driver_documents d JOIN persons a ON a.id = d.Driver_ID"
                    " WHERE a.person_type_id = 62 AND EXISTS (SELECT 1 FROM persons p WHERE p.SIParent_ID = a.id"
                    " AND p.id <> a.id)"),
              0);
}
