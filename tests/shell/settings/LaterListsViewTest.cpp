// The settings views whose lists come with later screens: each shows the browse frame under its
// caption, without records and without record buttons, and says nothing is wrong.
#include "server/store/Database.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"

#include <QLabel>
#include <QToolButton>

namespace {

using LaterListsView = SettingsFixture;

TEST_F(LaterListsView, EachShowsItsCaptionWithoutRecordsOrRecordButtons)
{
    const std::pair<const char *, QString> views[] = {
        {"acPersonDocumentReportTemplates", QStringLiteral("Formularze i wnioski")},
    };
    LogIn();
    // The sessions first: the frame must not keep the list it showed before.
    Run("actSessions");
    for (const auto &[action, caption] : views) {
        SCOPED_TRACE(action);
        Run(action);
        TframeGlossaryBase *frame = Settings()->frameGridBase;
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Settings()->PageControl()->currentWidget(), Settings()->tsheetBaseGlossary);
        EXPECT_EQ(frame->findChild<QLabel *>(QStringLiteral("lblCaption"))->text().trimmed(), caption);
        EXPECT_EQ(frame->GridWithSearch()->Grid()->model()->rowCount(), 0);
        for (const QToolButton *button : {frame->tbtnInsert, frame->tbtnEdit, frame->tbtnDelete, frame->tbtnRefresh})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    }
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
