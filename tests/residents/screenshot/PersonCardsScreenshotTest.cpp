// The person editor's cards tab as a clerk sees it on an X display: a demo resident with more than
// one card assignment, saved as a PNG for a look.
#include "tests/residents/screenshot/DemoResidentScreenshot.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Takes the resident with the most card assignments, prepares the editor on its cards tab while
// the window is still hidden, then shows it and saves the picture. Size, tab, current row and
// column widths are all settled before the first show. The closing checks cover two column
// headings and the properties button, which depends on the test's own choice of row.
class PersonCardsScreenshot : public TDemoResidentScreenshot
{
};

TEST_F(PersonCardsScreenshot, ADemoResidentsCards)
{
    // Equal counts are settled by the lower id: with residents 4 and 7 both holding two cards, 4
    // is taken, so the same seed gives the same picture.
    std::unique_ptr<TPerson> person = DemoResident(
        QStringLiteral("SELECT x.Driver_ID FROM em_card_x_passanger x JOIN persons p ON p.id = x.Driver_ID"
                       " WHERE p.person_type_id = 60 GROUP BY x.Driver_ID ORDER BY COUNT(*) DESC, x.Driver_ID"
                       " LIMIT 1"));
    ASSERT_TRUE(person);
    TfrmBaseEditor window;
    OpenEditor(window, *person);
    window.resize(1100, 520);
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl"));
    pages->setCurrentWidget(window.findChild<QWidget *>(QStringLiteral("tsCard")));
    auto *list = window.findChild<QTreeWidget *>(QStringLiteral("lviewCard"));
    // topLevelItem(0) is null on an empty list, so the test stops here before making a row
    // current.
    ASSERT_GE(list->topLevelItemCount(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    for (int column = 0; column < list->columnCount(); ++column)
        list->resizeColumnToContents(column);
    window.show();
    ASSERT_TRUE(WaitUntil([&]() { return window.isVisible() && window.windowHandle()->isExposed(); }));
    QApplication::processEvents();

    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString output = ScreenshotPath("person-cards.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();

    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Numer"));
    // Columns count from 0, so this is the eleventh; a column added or removed before it makes the
    // check fail.
    EXPECT_EQ(list->headerItem()->text(10), QStringLiteral("Kod QR"));
    EXPECT_TRUE(window.findChild<QToolButton *>(QStringLiteral("tbtnCardProperties"))->isEnabled());
}

} // namespace
