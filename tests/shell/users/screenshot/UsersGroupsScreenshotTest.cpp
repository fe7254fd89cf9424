// The "Grupy i użytkownicy" dialog as a person sees it on an X display, with the demo
// installation's groups and users and the clerk selected, saved as a PNG for a look.
#include "core/users/ModuleCatalogue.h"
#include "shell/users/UsersGroupsFrame.h"
#include "shell/users/UsersGroupsFrm.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(UsersGroupsScreenshot, DemoGroupsWithTheClerkSelected)
{
    TDataModuleFixture server;
    server.SeedDemo();
    ASSERT_TRUE(LoadModuleCatalogue());
    server.DataModule->Privileges().Clear();
    BuildGroupPrivileges(server.DataModule->Privileges(), -1);

    // The demo's administrator works the dialog; the test server's own user is not part of the
    // demo and goes.
    const int harnessUser = static_cast<int>(server.Harness.UserId());
    TUser *self = CurrentTUser();
    self->Clear();
    self->SetLogin(server::DemoAccount::Login);
    QString message;
    ASSERT_TRUE(self->Logon(server::DemoAccount::Password, message)) << message.toStdString();
    self->SetdmMain(server.DataModule.get());
    std::unique_ptr<TUser> harness = Create<TUser>();
    ASSERT_TRUE(harness->DeleteFromDatabase(harnessUser, server.DataModule.get()));

    TfrmUsersGroups form(nullptr, self, 0, 9);
    TframeUsersGroups &page = *form.frameUserGroups();
    const QList<QTreeWidgetItem *> clerk =
        page.tviewUsers()->findItems(server::DemoClerk::Name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(clerk.size(), 1);
    page.tviewUsers()->setCurrentItem(clerk.front());
    form.show();
    ASSERT_TRUE(WaitUntil([&]() { return form.isVisible() && form.windowHandle()->isExposed(); }));
    QApplication::processEvents();

    const QImage shot = form.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString output = ScreenshotPath("users-groups.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();

    EXPECT_EQ(page.tviewUsers()->topLevelItemCount(), 2);
    EXPECT_TRUE(page.toolbtnEdit()->isEnabled());
    EXPECT_TRUE(page.toolbtnPassword()->isEnabled());
}

} // namespace
