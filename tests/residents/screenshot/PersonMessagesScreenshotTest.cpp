// The person editor's messages history as a clerk sees it on an X display: a demo resident's
// e-mails and SMS with the newest one shown below the list, saved as a PNG for a look.
#include "tests/residents/screenshot/DemoResidentScreenshot.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class PersonMessagesScreenshot : public TDemoResidentScreenshot
{
};

TEST_F(PersonMessagesScreenshot, ADemoResidentsMessagesWithTheNewestShown)
{
    // The first demo resident with three messages: the card's, the SMS and the reduction's.
    std::unique_ptr<TPerson> person =
        DemoResident(QStringLiteral("SELECT MIN(Driver_ID) FROM (SELECT Driver_ID FROM resident_messages"
                                    " GROUP BY Driver_ID HAVING COUNT(*) = 3)"));
    ASSERT_TRUE(person);

    TfrmBaseEditor window;
    ASSERT_TRUE(ShowEditor(window, *person));
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl"));
    pages->setCurrentWidget(window.findChild<QWidget *>(QStringLiteral("tsEmailSmsHistory")));
    const auto *messages = window.findChild<QTreeWidget *>(QStringLiteral("lvEmailSmsHistory"));
    ASSERT_EQ(messages->topLevelItemCount(), 3);
    // The newest, the reduction's notice, then the SMS and the card's page.
    auto *list = const_cast<QTreeWidget *>(messages);
    list->setCurrentItem(list->topLevelItem(2));
    QApplication::processEvents();

    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString output = ScreenshotPath("person-messages.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();
    EXPECT_TRUE(window.findChild<QTextBrowser *>(QStringLiteral("CEFWindowParentFrame"))
                    ->toPlainText()
                    .contains(QStringLiteral("Karta mieszkańca czeka na odbiór")));
}

} // namespace
