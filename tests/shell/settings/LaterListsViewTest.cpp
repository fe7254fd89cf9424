// The settings views whose lists come with the screens of another domain, registered by name: each
// pages on the server with the record buttons of its records.
#include "server/store/Database.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"

#include <QLabel>
#include <QUrl>
#include <QToolButton>

namespace {

using LaterListsView = SettingsFixture;

// The form templates come with their own screens by name: the list pages on the server with the
// record buttons of the template; sorting a column twice turns its order round on the server, and
// the record buttons open the template's windows.
TEST_F(LaterListsView, TheFormTemplatesPageOnTheServerWithTheirRecordButtons)
{
    LogIn();
    // The sessions first: the frame must not keep the list it showed before.
    Run("actSessions");
    Run("acPersonDocumentReportTemplates");
    TframeGlossaryBase *frame = Settings()->frameGridBase;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Settings()->PageControl()->currentWidget(), Settings()->tsheetBaseGlossary);
    EXPECT_EQ(frame->findChild<QLabel *>(QStringLiteral("lblCaption"))->text().trimmed(),
              QStringLiteral("Formularze i wnioski"));
    const qint64 templates = server::toInt64(
        Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM driver_document_report_templates")));
    ASSERT_GT(templates, 0);
    TframeGridWithSearch *grid = frame->GridWithSearch();
    EXPECT_EQ(grid->Grid()->model()->rowCount(), templates);
    EXPECT_EQ(grid->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(),
              QStringLiteral("Rekordów: %1").arg(templates));
    EXPECT_TRUE(Settings()->FramePagination->isVisible());
    for (const QToolButton *button : {frame->tbtnInsert, frame->tbtnEdit, frame->tbtnDelete})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

    const auto lastSort = [this] {
        QString sort;
        for (const server::JournalEntry &entry : Harness.Journal()) {
            const QString target = QUrl::fromPercentEncoding(entry.target + entry.body);
            if (target.contains(QStringLiteral("PLAN_viewDriverDocumentReportTemplatesSelect_Pagination")))
                sort = target.section(QStringLiteral("@sortby="), 1).section(u'|', 0, 0);
        }
        return sort;
    };
    ASSERT_TRUE(grid->CustomSort);
    grid->CustomSort(0);
    EXPECT_EQ(lastSort(), QStringLiteral("DocumentNumber"));
    grid->CustomSort(0);
    EXPECT_EQ(lastSort(), QStringLiteral("DocumentNumber DESC"));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

// Refresh of a list paged on the server reads the page again: a template removed meanwhile on the
// server leaves the list and its count.
TEST_F(LaterListsView, RefreshReadsTheServerPagedListAgain)
{
    LogIn();
    Run("acPersonDocumentReportTemplates");
    TframeGlossaryBase *frame = Settings()->frameGridBase;
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->tbtnRefresh->isEnabled());
    server::Database &db = Harness.Server().database();
    const qint64 templates =
        server::toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM driver_document_report_templates")));
    ASSERT_GT(templates, 1);
    TframeGridWithSearch *grid = frame->GridWithSearch();
    ASSERT_EQ(grid->Grid()->model()->rowCount(), templates);
    db.query(QStringLiteral("DELETE FROM driver_document_report_templates WHERE ID = (SELECT MAX(ID) FROM"
                            " driver_document_report_templates)"));
    frame->tbtnRefresh->click();
    EXPECT_EQ(grid->Grid()->model()->rowCount(), templates - 1);
    EXPECT_EQ(grid->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(),
              QStringLiteral("Rekordów: %1").arg(templates - 1));
    EXPECT_TRUE(frame->tbtnRefresh->isEnabled());
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

// The street dictionary comes with its own screens by name: the list pages on the server with the
// record buttons of the street, and the page's next list shows without its pager, its grid no
// longer bound to the street's driver.
TEST_F(LaterListsView, TheStreetDictionaryPagesOnTheServerWithItsRecordButtons)
{
    LogIn();
    Run("acStreetDictionary");
    TframeGlossaryBase *frame = Settings()->frameGridBase;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->findChild<QLabel *>(QStringLiteral("lblCaption"))->text().trimmed(),
              QStringLiteral("Słownik ulic"));
    const qint64 streets =
        server::toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM driver_streets")));
    ASSERT_GT(streets, 100);
    const int rows = frame->GridWithSearch()->Grid()->model()->rowCount();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, streets);
    EXPECT_EQ(frame->GridWithSearch()->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(),
              QStringLiteral("Rekordów: %1").arg(streets));
    EXPECT_TRUE(Settings()->FramePagination->isVisible());
    for (const QToolButton *button : {frame->tbtnInsert, frame->tbtnEdit, frame->tbtnDelete})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

    // The sessions are no paged list: their grid sorts and searches itself again.
    Run("actSessions");
    EXPECT_FALSE(Settings()->FramePagination->isVisible());
    EXPECT_FALSE(frame->GridWithSearch()->CustomSort);
    EXPECT_FALSE(frame->GridWithSearch()->CustomSearch);
    EXPECT_FALSE(frame->GridWithSearch()->PaginationInUse);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

} // namespace
