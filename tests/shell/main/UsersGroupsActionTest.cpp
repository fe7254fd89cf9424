// The main window's "Grupy i użytkownicy": the dialog opens modally for the logged-in user and
// this program, with the normal cursor, and is gone once closed.
#include "tests/shell/main/MainWindowFixture.h"

#include "core/users/Users.h"
#include "server/demo/DemoSeed.h"
#include "shell/users/UsersGroupsFrame.h"
#include "shell/users/UsersGroupsFrm.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class UsersGroupsAction : public MainWindowFixture
{
};

TEST_F(UsersGroupsAction, OpensTheDialogForTheLoggedInUserAndFreesItAfterwards)
{
    Logins = {{server::DemoAccount::Login, server::DemoAccount::Password}};
    OpenWindow();
    ASSERT_TRUE(WaitLoggedIn());
    ASSERT_TRUE(Action("actFileUsersGroups")->isEnabled());

    QPointer<TfrmUsersGroups> shown;
    bool opened = false;
    bool normalCursor = false;
    bool forTheLoggedInUser = false;
    int applicationId = 0;
    QStringList groups;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        auto *dialog = qobject_cast<TfrmUsersGroups *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        shown = dialog;
        opened = true;
        normalCursor = !Messages.BusyCalls.isEmpty() && !Messages.BusyCalls.last();
        const TframeUsersGroups &page = *dialog->frameUserGroups();
        forTheLoggedInUser = page.CurrentUser() != nullptr && page.CurrentUser() == CurrentTUser();
        applicationId = page.ApplicationID();
        for (int i = 0; i < page.tviewUsers()->topLevelItemCount(); ++i)
            groups << page.tviewUsers()->topLevelItem(i)->text(0);
        dialog->btnOk()->click();
    });
    answer.start();
    Action("actFileUsersGroups")->trigger();

    ASSERT_TRUE(opened);
    EXPECT_TRUE(forTheLoggedInUser);
    EXPECT_TRUE(normalCursor);
    EXPECT_EQ(applicationId, 9);
    // The test server's own user "jan" belongs to no group.
    EXPECT_EQ(groups, (QStringList{TframeUsersGroups::NoGroupCaption, QStringLiteral("Administratorzy"),
                                   QStringLiteral("Urzędnicy")}));
    EXPECT_TRUE(shown.isNull()) << "freed after it closed";
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

} // namespace
