// The demo's form templates on a fresh database file: each template's file is tied to its own
// template (read back where the template was inserted), and one of them is a legacy Word file.
#include "server/demo/DemoFormTemplates.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/FileTransfer.h"
#include "tests/support/ServerHarness.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Seeds a database kept in a real file, checks in SQL that each template owns one attachment, then
// cuts those ties by hand and runs the template seeder alone to see them restored.
TEST(FormTemplateSeed, OnAFreshDatabaseFileEveryTemplateHasItsOwnFile)
{
    // Locals are destroyed in reverse order, so the harness declared below goes first and the
    // directory with its database file is removed after it. Keep this declaration above the
    // harness.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    server::ServerConfig config;
    config.databaseFile = folder.filePath(QStringLiteral("demo.sqlite"));
    TServerHarness harness(config);
    server::Server &demo = harness.Server();
    server::registerDemoProcedures(demo);
    ASSERT_TRUE(server::seedDemoDatabase(demo));

    server::Database &db = demo.database();
    // The left join keeps a template without a file as a row with no name, and a second file would
    // add a second row for its template. The subquery counts the files per template, so both
    // mistakes show up below.
    const server::SqlResult templates = db.query(
        QStringLiteral("SELECT t.id, t.PersonGroup_ID, f.name, (SELECT COUNT(*) FROM file_attachments g WHERE"
                       " g.reference_id = t.id AND g.ref_type = ?1) FROM driver_document_report_templates t"
                       " LEFT JOIN file_attachments f ON f.reference_id = t.id AND f.ref_type = ?1 ORDER BY t.id"),
        {qint64(server::AttachmentOwnerKind::PersonDocumentReportTemplate)});
    ASSERT_EQ(templates.Rows.size(), 5);
    QStringList names;
    for (const server::SqlRow &row : templates.Rows) {
        EXPECT_GT(server::toInt64(row.value(0)), 0);
        EXPECT_GT(server::toInt64(row.value(1)), 0) << "a group receives it";
        EXPECT_EQ(server::toInt64(row.value(3)), 1) << "one file of its own";
        names << server::toText(row.value(2));
    }
    // Two .odt, two .docx and one .doc make up the five names. The last pattern is anchored at the
    // end because a plain ".doc" would match the .docx names too and give 3.
    EXPECT_EQ(names.filter(QStringLiteral(".odt")).size(), 2);
    EXPECT_EQ(names.filter(QStringLiteral(".docx")).size(), 2);
    EXPECT_EQ(names.filter(QRegularExpression(QStringLiteral("\\.doc$"))).size(), 1);
    EXPECT_EQ(server::toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM file_attachments WHERE ref_type = ?1"
                                                       " AND reference_id = 0"),
                                        {qint64(server::AttachmentOwnerKind::PersonDocumentReportTemplate)})),
              0);

    // A database an earlier demo left with its files tied to template 0 gets them tied again.
    db.query(QStringLiteral("UPDATE file_attachments SET reference_id = 0 WHERE ref_type = ?1"),
             {qint64(server::AttachmentOwnerKind::PersonDocumentReportTemplate)});
    // The result stays false although the call is expected to tie the files again: it does not
    // report the repair, so the query below has to show it.
    EXPECT_FALSE(server::seedDemoFormTemplates(demo));
    // Counting distinct owners proves that the files went back to different templates: five files
    // tied to one template would give 1, and ids that match no template are left out.
    const server::SqlResult tied =
        db.query(QStringLiteral("SELECT COUNT(DISTINCT reference_id) FROM file_attachments WHERE ref_type = ?1 AND"
                                " reference_id IN (SELECT id FROM driver_document_report_templates)"),
                 {qint64(server::AttachmentOwnerKind::PersonDocumentReportTemplate)});
    EXPECT_EQ(server::toInt64(tied.Rows.first().value(0)), 5);
}

} // namespace
