// The person editor's cards tab as a clerk sees it on an X display: a demo resident with more than
// one card assignment, saved as a PNG for a look.
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/PersonEditorFrame.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class PersonCardsScreenshot : public TServerGlobalsFixture
{
};

TEST_F(PersonCardsScreenshot, ADemoResidentsCards)
{
    RegisterPersonClasses();
    RegisterDriverTypeXDriverDocClasses();
    server::Server &srv = Harness.Server();
    server::registerDemoProcedures(srv);
    server::seedDemoDatabase(srv);
    server::grantPrivileges(srv.database(), Harness.UserId(), {server::ResidentsTag});
    const int id = static_cast<int>(server::toInt64(srv.database().scalar(
        QStringLiteral("SELECT x.Driver_ID FROM em_card_x_passanger x JOIN persons p ON p.id = x.Driver_ID"
                       " WHERE p.person_type_id = 60 GROUP BY x.Driver_ID ORDER BY COUNT(*) DESC, x.Driver_ID"
                       " LIMIT 1"))));
    ASSERT_GT(id, 0);
    std::unique_ptr<TPerson> person = TPerson::CreateWithType(60);
    ASSERT_TRUE(person->ReadFromDatabase(id));

    TfrmBaseEditor window;
    auto *frame = new TframePersonEditor;
    window.SetFrame(frame);
    frame->SetdmMain(DataModule.get());
    window.SetCaption(QStringLiteral("Edycja..."));
    window.SetTitle(TPerson::PersonType_Name(60));
    window.Initialize(person.get(), false, {}, nullptr);
    window.resize(1100, 520);
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl"));
    pages->setCurrentWidget(window.findChild<QWidget *>(QStringLiteral("tsCard")));
    auto *list = window.findChild<QTreeWidget *>(QStringLiteral("lviewCard"));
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
    EXPECT_EQ(list->headerItem()->text(10), QStringLiteral("Kod QR"));
    EXPECT_TRUE(window.findChild<QToolButton *>(QStringLiteral("tbtnCardProperties"))->isEnabled());
}

} // namespace
