// The settings page's message templates: the templates of the server, paged, with the filter
// tree of their kinds, searched by name, and a protected template that cannot be deleted.
#include "platform/dataset/DataSet.h"
#include "server/methods/MessageTemplates.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <utility>

namespace {

// Compares the template list on screen with counts taken straight from the server's table, so the
// expected numbers follow the data instead of being fixed in the tests. Each test logs in and runs
// the settings action that brings up the grid, then works through the filter tree, the search or
// the current row of the data set. Frame and the helpers built on it dereference the page's frame,
// so they may be used only after that action has run.
class MessageTemplatesView : public SettingsFixture
{
protected:
    TframeGlossaryBase &Frame() const { return *Settings()->frameGridBase; }
    TframeGridWithSearch &Grid() const { return *Frame().GridWithSearch(); }
    int Rows() const { return Grid().Grid()->model()->rowCount(); }
    // The condition is pasted into the SQL as it stands; the default "1" is true for every row,
    // which gives the full count.
    qint64 Stored(const QString &aWhere = QStringLiteral("1"))
    {
        return server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT COUNT(*) FROM html_templates WHERE %1").arg(aWhere)));
    }
};

TEST_F(MessageTemplatesView, ListsPagesSearchesAndFiltersTheServersTemplates)
{
    LogIn();
    Run("acMessageTemplates");
    ASSERT_NE(Settings()->frameGridBase, nullptr);
    EXPECT_EQ(Frame().findChild<QLabel *>(QStringLiteral("lblCaption"))->text().trimmed(),
              QStringLiteral("Szablony wiadomości"));
    // Without stored rows the comparisons below would hold as 0 = 0 and prove nothing.
    ASSERT_GT(Stored(), 1);
    EXPECT_EQ(Rows(), Stored());
    EXPECT_TRUE(Frame().tbtnInsert->isEnabled());

    // The kinds of the filter tree under "wszystkie" narrow the list to one kind.
    TFilterTreeView &tree = *Grid().FilterTree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("wszystkie"));
    // The kinds are nested below the top item, so the search has to be recursive; exactly one hit
    // is required because first() is used next.
    const QList<QTreeWidgetItem *> sms = tree.findItems(QStringLiteral("SMS"), Qt::MatchRecursive);
    ASSERT_EQ(sms.size(), 1);
    // visualItemRect gives viewport coordinates, so for an item scrolled out of view the click
    // would miss.
    tree.scrollToItem(sms.first());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(sms.first()).center());
    QApplication::processEvents();
    EXPECT_EQ(Rows(), Stored(QStringLiteral("Kind = 2")));
    // Clicking the top item lifts the filter, so the search below starts from the full list.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(tree.topLevelItem(0)).center());
    QApplication::processEvents();
    EXPECT_EQ(Rows(), Stored());

    // The search looks in the names.
    Grid().SetSearchText(QStringLiteral("karty"));
    Grid().SearchButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(Rows(), Stored(QStringLiteral("Name LIKE '%karty%'")));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

TEST_F(MessageTemplatesView, AProtectedTemplateRowCannotBeDeleted)
{
    // Both templates are stored before the page loads its list: 900 protected, 901 not.
    server::putMessageTemplate(Harness.Server(), 900, 1, QStringLiteral("Aaa chroniony"), QStringLiteral("x"), true);
    server::putMessageTemplate(Harness.Server(), 901, 1, QStringLiteral("Aab zwykły"), QStringLiteral("x"), false);
    LogIn();
    Run("acMessageTemplates");
    TClientDataSet &rows = *Grid().DataSet();
    // CanDeleteFromDatabase is given the data set, not an ID, so the current row decides; if
    // Locate failed, the wrong row would be judged.
    ASSERT_TRUE(rows.Locate(QStringLiteral("ID"), Variant(900)));
    EXPECT_FALSE(Frame().DatabaseItem()->CanDeleteFromDatabase(&rows));
    ASSERT_TRUE(rows.Locate(QStringLiteral("ID"), Variant(901)));
    EXPECT_TRUE(Frame().DatabaseItem()->CanDeleteFromDatabase(&rows));

    // "Usuń" follows the row: off on the protected template, on for the other one.
    for (const auto &[id, deletable] : {std::pair{900, false}, std::pair{901, true}, std::pair{900, false}}) {
        ASSERT_TRUE(rows.Locate(QStringLiteral("ID"), Variant(id)));
        // Lets pending events run, so the button has caught up with the new row before it is read.
        QApplication::processEvents();
        EXPECT_EQ(Frame().tbtnDelete->isEnabled(), deletable) << id;
    }
}

} // namespace
