// The privilege tree: the read-only cascade, the select-all node, actions that stand in two
// places, a read-only tree, and a group saved through the group editor reading back the same.
#include "core/users/DBClassesUsersHelper.h"
#include "shell/users/PrivilegesFrame.h"
#include "shell/users/TUserGroupEditorFrame.h"
#include "shell/users/TUserGroupEditorFrm.h"
#include "shell/users/UserAdministration.h"
#include "tests/shell/users/UserEditorsFixture.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

namespace {

// Builds a loose entry that belongs to no list yet; the tests hand the returned pointer straight
// to a list's Add. The flags are set directly, so none of the tree's cascading takes part.
std::unique_ptr<TPrivilege> Privilege(int aTag, bool aEnabled, bool aReadOnly = false)
{
    std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
    privilege->SetPrivilegeTag(aTag);
    privilege->SetEnabled(aEnabled);
    privilege->SetReadOnly(aReadOnly);
    return privilege;
}

// Keeps one visible frame per test and works it with real mouse events, so that hit-testing of the
// boxes is covered along with the state behind them. Frame is built after the base fixture and
// destroyed before it, so whatever the base sets up is there for the frame's whole life. A test
// calls Prepare before it looks for nodes.
class PrivilegeTree : public UserEditorsFixture
{
protected:
    PrivilegeTree()
    {
        // The clicks are aimed at cell rectangles, which need a laid-out view of a known size.
        Frame.resize(500, 400);
        Frame.show();
    }
    void Prepare(const TDatabaseItemList &aList, bool aReadOnly)
    {
        // The last argument says that the group is editable; passing false there hides the
        // read-only column, as AReadOnlyTreeHasNoSelectAllAndIgnoresClicksAndSpace checks with a
        // direct call.
        Frame.PrepareInterface(aList, aReadOnly, true);
        // Lets pending layout work finish before a test asks for the position of a cell.
        QCoreApplication::processEvents();
    }
    // The nodes of that tag, in display order.
    std::vector<QModelIndex> NodesOf(int aTag) const
    {
        // An action that stands in two places gives two nodes, and an unknown tag gives an empty
        // vector. Tests therefore use at(0), which throws on an empty vector, or assert the size
        // before indexing.
        std::vector<QModelIndex> found;
        for (const QModelIndex &node : Frame.Nodes())
            if (Frame.NodePrivilege(node)->PrivilegeTag() == aTag)
                found.push_back(node);
        return found;
    }
    // Returns the text the model holds for the cell: "-1" for a ticked box, "0" for a cleared one
    // and an empty text where the node has no box.
    QString Cell(const QModelIndex &aNode, int aColumn) const
    {
        return aNode.siblingAtColumn(aColumn).data().toString();
    }
    // A mouse click on the centre of the cell, where its box is drawn.
    void ClickBox(const QModelIndex &aNode, int aColumn)
    {
        QTreeView *tree = Frame.vstPriv();
        const QModelIndex cell = aNode.siblingAtColumn(aColumn);
        // Scrolling has to come before visualRect, whose answer depends on the scroll position; a
        // cell outside the view would otherwise give a point the click cannot reach.
        tree->scrollTo(cell);
        const QPoint centre = tree->visualRect(cell).center();
        // An item view takes its mouse events on the viewport, and visualRect gives viewport
        // coordinates, so the point needs no conversion.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, centre);
    }

    TframePrivilages Frame;
};

TEST_F(PrivilegeTree, ReadOnlyOnAModuleCascadesExceptTheAllOrNothingTags)
{
    TDatabaseItemList none;
    Prepare(none, false);
    // One click on the module is the whole input. The list was empty, so every state found below
    // comes from the defaults or from this cascade.
    ClickBox(NodesOf(43000).at(0), TframePrivilages::colReadOnly);
    for (const int tag : {43000, 43001, 43002, 1002}) {
        for (const QModelIndex &node : NodesOf(tag)) {
            EXPECT_TRUE(Frame.NodePrivilege(node)->ReadOnly()) << tag;
            EXPECT_EQ(Cell(node, TframePrivilages::colReadOnly), QStringLiteral("-1")) << tag;
        }
    }
    EXPECT_EQ(NodesOf(1002).size(), 2u); // the one under "Administracja" followed its namesake
    // These tags can be granted or not, but have no read-only form. The cascade has to pass them
    // by in both the privilege and the cell, and their access box stays cleared because read-only
    // must not touch it.
    for (const int tag : {110, 111, 120}) {
        for (const QModelIndex &node : NodesOf(tag)) {
            EXPECT_FALSE(Frame.NodePrivilege(node)->ReadOnly()) << tag;
            EXPECT_TRUE(Cell(node, TframePrivilages::colReadOnly).isEmpty()) << tag; // no box at all
            EXPECT_EQ(Cell(node, TframePrivilages::colEnabled), QStringLiteral("0")) << tag;
        }
    }
    // A grouping entry carries neither state.
    const QModelIndex administration = Frame.Nodes().at(1);
    EXPECT_EQ(administration.data().toString(), QStringLiteral("Administracja"));
    EXPECT_TRUE(Cell(administration, TframePrivilages::colEnabled).isEmpty());
    EXPECT_TRUE(Cell(administration, TframePrivilages::colReadOnly).isEmpty());
}

TEST_F(PrivilegeTree, ClearingAccessOnSelectAllClearsEveryAction)
{
    TDatabaseItemList all;
    BuildGroupPrivileges(all, -1);
    // Every entry is granted before the tree is prepared, so that the select-all node starts
    // ticked and the first click clears. From a cleared node the same click would grant instead.
    for (int i = 0; i < all.Count(); ++i)
        static_cast<TPrivilege *>(all.Items(i))->SetEnabled(true);
    Prepare(all, false);
    const QModelIndex selectAll = Frame.Nodes().front();
    ASSERT_EQ(selectAll.data().toString(), TframePrivilages::SelectAllCaption);
    EXPECT_EQ(Cell(selectAll, TframePrivilages::colEnabled), QStringLiteral("-1"));
    ClickBox(selectAll, TframePrivilages::colEnabled);
    // The counter proves that the loop met real actions; with no tagged node the expectations
    // inside it would pass without having run.
    int actions = 0;
    for (const QModelIndex &node : Frame.Nodes()) {
        const TPrivilege *privilege = Frame.NodePrivilege(node);
        if (privilege->PrivilegeTag() <= 0)
            continue;
        ++actions;
        EXPECT_FALSE(privilege->Enabled()) << privilege->Caption().toStdString();
        EXPECT_EQ(Cell(node, TframePrivilages::colEnabled), QStringLiteral("0"));
    }
    // Seven tags give nine nodes, because 1002 and 120 each stand in two places: 7 + 2 = 9.
    // Reading the tree back below folds the pairs again and gives 7.
    EXPECT_EQ(actions, 9);
    // Ticking it again gives everything back.
    ClickBox(selectAll, TframePrivilages::colEnabled);
    TDatabaseItemList read;
    Frame.GetValuesFromInterface(read);
    EXPECT_EQ(read.Count(), 7); // one entry per tag
    for (int i = 0; i < read.Count(); ++i)
        EXPECT_TRUE(static_cast<TPrivilege *>(read.Items(i))->Enabled());
}

TEST_F(PrivilegeTree, AnActionInTwoPlacesChangesInBoth)
{
    TDatabaseItemList list;
    list.Add(Privilege(1002, false));
    Prepare(list, false);
    const std::vector<QModelIndex> parameters = NodesOf(1002);
    // Stops the test before parameters[1] is read, which would be out of range if the action stood
    // in one place.
    ASSERT_EQ(parameters.size(), 2u);
    // The access box is clicked on the second node and the read-only box on the first, so the
    // copying is checked in both directions.
    ClickBox(parameters[1], TframePrivilages::colEnabled);
    for (const QModelIndex &node : parameters) {
        EXPECT_TRUE(Frame.NodePrivilege(node)->Enabled());
        EXPECT_EQ(Cell(node, TframePrivilages::colEnabled), QStringLiteral("-1"));
    }
    ClickBox(parameters[0], TframePrivilages::colReadOnly);
    EXPECT_TRUE(Frame.NodePrivilege(parameters[1])->ReadOnly());
    // Writes into the list the tree was prepared from, where 1002 started with neither state; both
    // have to be found there now.
    Frame.GetValuesFromInterface(list);
    const TPrivilege *written = TPrivilege::Find(list, 1002);
    EXPECT_TRUE(written->Enabled());
    EXPECT_TRUE(written->ReadOnly());
}

TEST_F(PrivilegeTree, AReadOnlyTreeHasNoSelectAllAndIgnoresClicksAndSpace)
{
    TDatabaseItemList list;
    // The entry starts granted and not read-only, so a click that got through on either column
    // would show as a flipped state below.
    list.Add(Privilege(43001, true));
    Prepare(list, true);
    EXPECT_EQ(Frame.Nodes().front().data().toString(), QStringLiteral("Administracja"));
    const QModelIndex residents = NodesOf(43001).at(0);
    ClickBox(residents, TframePrivilages::colEnabled);
    ClickBox(residents, TframePrivilages::colReadOnly);
    // A key press goes to the current cell, so the access cell has to be made current first;
    // without it the space would prove nothing about that box.
    Frame.vstPriv()->setCurrentIndex(residents.siblingAtColumn(TframePrivilages::colEnabled));
    QTest::keyClick(Frame.vstPriv(), Qt::Key_Space);
    EXPECT_TRUE(Frame.NodePrivilege(residents)->Enabled());
    EXPECT_FALSE(Frame.NodePrivilege(residents)->ReadOnly());
    // A group that is not editable hides "Tylko odczyt".
    Frame.PrepareInterface(list, false, false);
    EXPECT_TRUE(Frame.vstPriv()->isColumnHidden(TframePrivilages::colReadOnly));
}

TEST_F(PrivilegeTree, AGroupSavedInTheEditorReadsBackWithTheSamePrivileges)
{
    TScreenRegistry screens = Screens();
    // The screens have to be registered before UserInsert, which opens the group form through
    // them.
    RegisterUserScreens(screens);
    std::unique_ptr<TUserGroup> group = Create<TUserGroup>();
    // The answer runs while the form is open inside UserInsert, so it has to be set up beforehand.
    // The null in front means that there is no condition to wait for; the test of a duplicate
    // login passes one there.
    TModalAnswers<TfrmUserGroup> answers({{nullptr, [this](TfrmUserGroup &aForm) {
                                               TframeUserGroup &frame = *aForm.frameUserGroup();
                                               EXPECT_FALSE(frame.cbUserReset()->isEnabled());
                                               frame.edName()->setText(QStringLiteral("Kasa"));
                                               TframePrivilages &tree = *frame.framePrivilages();
                                               bool pageTicked = false;
                                               for (const QModelIndex &node : tree.Nodes()) {
                                                   const int tag = tree.NodePrivilege(node)->PrivilegeTag();
                                                   // Column 2 is read-only and column 1 is access. This
                                                   // single toggle also reaches 43001, 43002 and both
                                                   // places of 1002, which explains the read-only
                                                   // values expected at the end.
                                                   if (tag == 43000)
                                                       tree.ToggleCheckBox(tree.vstPriv(), node, 2);
                                                   // 120 stands twice: ticking one ticks both.
                                                   if (tag == 43001 || (tag == 120 && !pageTicked))
                                                       tree.ToggleCheckBox(tree.vstPriv(), node, 1);
                                                   // Updated after the toggles, so the first node of
                                                   // 120 still finds it false and the second finds it
                                                   // true. A second toggle would clear both nodes
                                                   // again.
                                                   pageTicked = pageTicked || tag == 120;
                                               }
                                               // Saving ends the modal form; until it closes,
                                               // UserInsert does not return to the test.
                                               aForm.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
                                           }}});
    ASSERT_TRUE(group->UserInsert({Variant(-1)}, 100, 100));
    ASSERT_GT(group->Id(), 0);
    EXPECT_EQ(group->Name(), QStringLiteral("Kasa"));

    // A fresh object is filled from the database by id, so the comparison cannot be met by values
    // left in the object that was edited. It needs its data module set before reading.
    std::unique_ptr<TUserGroup> read = Create<TUserGroup>();
    read->SetdmMain(DataModule.get());
    ASSERT_TRUE(read->ReadFromDatabase(group->Id()));
    EXPECT_EQ(read->Name(), QStringLiteral("Kasa"));
    // One entry per place in the catalogue, the two of an action alike.
    EXPECT_EQ(read->Privileges().Count(), 9);
    EXPECT_TRUE(TPrivilege::PrivilegesIsEqual(read->Privileges(), group->Privileges()));
    // Find gives one entry per tag, so each entry is compared with the one found for its tag. For
    // 120 and 1002 this ties the second place to the first; for the other tags it compares an
    // entry with itself.
    for (int i = 0; i < read->Privileges().Count(); ++i) {
        const auto *privilege = static_cast<const TPrivilege *>(read->Privileges().Items(i));
        const TPrivilege *first = TPrivilege::Find(read->Privileges(), privilege->PrivilegeTag());
        EXPECT_EQ(privilege->Enabled(), first->Enabled()) << privilege->PrivilegeTag();
        EXPECT_EQ(privilege->ReadOnly(), first->ReadOnly()) << privilege->PrivilegeTag();
    }
    // The two ticks give access to 120 and 43001, and the read-only toggle on 43000 marks that
    // module, 43001, 43002 and 1002. So 43001 has both states, 43000 is read-only without access
    // of its own, and the untouched 110 has neither.
    const struct
    {
        int Tag;
        bool Enabled;
        bool ReadOnly;
    } expected[] = {{120, true, false},  {1002, false, true}, {43000, false, true},
                    {43001, true, true}, {110, false, false}, {43002, false, true}};
    for (const auto &[tag, enabled, readOnly] : expected) {
        const TPrivilege *privilege = TPrivilege::Find(read->Privileges(), tag);
        // Find returns null for a tag that is not in the list, so the test has to stop before the
        // pointer is used.
        ASSERT_NE(privilege, nullptr) << tag;
        EXPECT_EQ(privilege->Enabled(), enabled) << tag;
        EXPECT_EQ(privilege->ReadOnly(), readOnly) << tag;
    }
}

TEST_F(PrivilegeTree, EditingAGroupWithResetGivesItsUsersTheGroupsPrivileges)
{
    TScreenRegistry screens = Screens();
    RegisterUserScreens(screens);
    TDatabaseItemList all;
    TUser::AllUsersAndGroups(all, DataModule.get());
    const TDatabaseItem *clerk = nullptr;
    // The list mixes users and groups, and the cast lets through users alone, so a group of the
    // same name cannot be taken for the clerk. The pointer kept here refers to an entry of the
    // list, which has to stay alive as long as it is used.
    for (int i = 0; i < all.Count(); ++i)
        if (const auto *user = dynamic_cast<const TUser *>(all.Items(i));
            user && user->Name() == server::DemoClerk::Name)
            clerk = user;
    ASSERT_NE(clerk, nullptr);
    std::unique_ptr<TUserGroup> group = Create<TUserGroup>();
    group->SetdmMain(DataModule.get());
    ASSERT_TRUE(group->ReadFromDatabase(static_cast<const TUser *>(clerk)->GroupId()));
    // The form below flips the access box, so the test means something only if the group has this
    // access to begin with.
    ASSERT_TRUE(TPrivilege::Find(group->Privileges(), 43001)->Enabled());

    TModalAnswers<TfrmUserGroup> answers({{nullptr, [](TfrmUserGroup &aForm) {
                                               TframeUserGroup &frame = *aForm.frameUserGroup();
                                               EXPECT_TRUE(frame.cbUserReset()->isVisible());
                                               // Ticking this box is what carries the group's
                                               // privileges over to its users on saving; the checks
                                               // on the clerk below rest on it.
                                               frame.cbUserReset()->setChecked(true);
                                               TframePrivilages &tree = *frame.framePrivilages();
                                               // 43001 stands in one place, so the loop flips it
                                               // once, from granted to refused.
                                               for (const QModelIndex &node : tree.Nodes())
                                                   if (tree.NodePrivilege(node)->PrivilegeTag() == 43001)
                                                       tree.ToggleCheckBox(tree.vstPriv(), node, 1);
                                               aForm.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
                                           }}});
    ASSERT_TRUE(group->UserEdit({Variant(-1)}, -1, -1));
    EXPECT_FALSE(TPrivilege::Find(group->Privileges(), 43001)->Enabled());

    TDatabaseItemList clerkPrivileges;
    // Reads the clerk's privileges by id after the save, and not from the object loaded earlier,
    // which still holds the state from before the edit.
    ASSERT_TRUE(TPrivilege::ParentsPrivilagesForUser(clerk->Id(), clerkPrivileges, nullptr, DataModule.get()));
    const TPrivilege *residents = TPrivilege::Find(clerkPrivileges, 43001);
    ASSERT_NE(residents, nullptr);
    EXPECT_FALSE(residents->Enabled());
    // The reset copies the group's set and does not simply empty the user's: the neighbouring
    // action stays granted.
    EXPECT_TRUE(TPrivilege::Find(clerkPrivileges, 43002)->Enabled());
}

} // namespace
