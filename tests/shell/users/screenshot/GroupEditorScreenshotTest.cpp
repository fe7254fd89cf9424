// The group editor as a person sees it on an X display, with the demo installation's group
// "Urzędnicy" and its privileges in the tree, saved as a PNG for a look.
#include "core/users/ModuleCatalogue.h"
#include "platform/strings/StringList.h"
#include "shell/users/PrivilegesFrame.h"
#include "shell/users/TUserGroupEditorFrame.h"
#include "shell/users/TUserGroupEditorFrm.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(GroupEditorScreenshot, DemoClerkGroupWithItsPrivilegeTree)
{
    TDataModuleFixture server;
    server.SeedDemo();
    ASSERT_TRUE(LoadModuleCatalogue());
    server.DataModule->Privileges().Clear();
    BuildGroupPrivileges(server.DataModule->Privileges(), -1);

    TStringList groups(true);
    TUserGroup::AllGroupsLight(groups, server.DataModule.get());
    int clerks = 0;
    for (int i = 0; i < groups.Count(); ++i)
        if (groups.Strings(i) == QStringLiteral("Urzędnicy"))
            clerks = static_cast<TUserGroup *>(groups.Objects(i))->Id();
    ASSERT_GT(clerks, 0);
    std::unique_ptr<TUserGroup> group = Create<TUserGroup>();
    group->SetdmMain(server.DataModule.get());
    ASSERT_TRUE(group->ReadFromDatabase(clerks));

    TfrmUserGroup form;
    form.SetCaption(QStringLiteral("Edycja..."));
    form.frameUserGroup()->ShowResetUsers();
    form.Initialize(*group, false);
    form.show();
    ASSERT_TRUE(WaitUntil([&]() { return form.isVisible() && form.windowHandle()->isExposed(); }));
    QApplication::processEvents();

    const QImage shot = form.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString output = ScreenshotPath("group-editor.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();

    const TframePrivilages &tree = *form.frameUserGroup()->framePrivilages();
    ASSERT_FALSE(tree.Nodes().empty());
    EXPECT_EQ(tree.Nodes().front().data().toString(), TframePrivilages::SelectAllCaption);
    EXPECT_FALSE(tree.vstPriv()->isColumnHidden(TframePrivilages::colReadOnly));
    int ticked = 0;
    for (const QModelIndex &node : tree.Nodes())
        ticked += tree.NodePrivilege(node)->PrivilegeTag() > 0 && tree.NodePrivilege(node)->Enabled() ? 1 : 0;
    EXPECT_EQ(ticked, 8); // the demo clerks' eight actions
}

} // namespace
