// The tree list's own insert, edit and delete over the server's places: the bound object stands
// for a place and changes the server's table; the tree follows.
#include "ui/lists/TreeViewWithSearch.h"

#include "core/objects/BasicClasses.h"
#include "core/objects/MetaClass.h"
#include "tests/support/RecordingUserMessages.h"
#include "tests/ui/tree/TreeListFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// A place on the server, changed straight in the server's table.
class TTreeTestPlace : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TTreeTestPlace)

public:
    using TDatabaseItem::DeleteFromDatabase;
    using TDatabaseItem::ReadFromDatabase;

    // Stands in for a confirmed insert dialog: the place is written with the id and name the test
    // chose, and the item takes that id, by which the new row can be found after the reload.
    bool UserInsert(const TVariantArray &, int, int) override
    {
        Db->query(QStringLiteral("INSERT INTO places VALUES (?1, 0, ?2, 10)"), {qint64(NewId), NewName});
        SetId(NewId);
        return true;
    }
    // Touches no table: it notes which id was asked for and takes it over, so a test can check
    // that the focused row's record was meant.
    bool ReadFromDatabase(int Id) override
    {
        Read.append(Id);
        SetId(Id);
        return true;
    }
    // Accept plays the user's answer: true for a saved edit, false for a cancelled one.
    bool UserEdit(const TVariantArray &, int, int) override { return Accept; }
    // Takes the place and its direct children, so no village is left pointing at a parent that is
    // gone.
    bool DeleteFromDatabase(int Id, TdmMain *) override
    {
        Db->query(QStringLiteral("DELETE FROM places WHERE id = ?1 OR parent_id = ?1"), {qint64(Id)});
        return true;
    }

    // Not owned; the fixture points it at the harness server's database before any test body runs.
    server::Database *Db = nullptr;
    int NewId = 0;
    QString NewName;
    QList<int> Read;
    bool Accept = true;

protected:
    TTreeTestPlace() = default;
};

IMPLEMENT_PERSISTENT_CLASS(TTreeTestPlace, TDatabaseItem, "UiTest")

class TreeListItems : public ::testing::Test, public TTreeListFixture
{
protected:
    TreeListItems()
    {
        Place->Db = &Harness.Server().database();
        Frame.SetDatabaseItem(Place.get());
        LoadFrame(Frame);
    }

    // Declared before Frame, which gets only a raw pointer to it, so the item is destroyed after
    // the frame.
    std::unique_ptr<TTreeTestPlace> Place = Create<TTreeTestPlace>();
    TframeTreeViewWithSearch Frame;
};

} // namespace

TEST_F(TreeListItems, AnInsertedRecordIsFocusedAfterTheReload)
{
    Place->NewId = 40;
    Place->NewName = QStringLiteral("Nowa Wieś");
    Frame.InsertItem();
    EXPECT_EQ(Frame.CountPanel()->text(), QStringLiteral("Rekordów: 4"));
    EXPECT_EQ(Frame.SelectedItemId(), 40);

    // A record the reloaded list does not show: nothing new is focused.
    Frame.FirstItem();
    Place->NewId = 41;
    Place->NewName = QStringLiteral("Ukryta");
    // The insert itself succeeds, but the trigger at once moves the place under parent 999, which
    // no place has, so the reload cannot show it and the count stays at 4.
    Place->Db->exec(QStringLiteral("CREATE TRIGGER hide AFTER INSERT ON places BEGIN "
                                   "UPDATE places SET parent_id = 999 WHERE id = NEW.id; END"));
    Frame.InsertItem();
    EXPECT_EQ(Frame.CountPanel()->text(), QStringLiteral("Rekordów: 4"));
    EXPECT_NE(Frame.SelectedItemId(), 41);
}

TEST_F(TreeListItems, AnEditReachesTheFocusedRowWithoutAReload)
{
    int loads = 0;
    // A copy, taken before the member is replaced, lets the counting wrapper pass each call on to
    // the fixture's loader instead of to itself.
    const TListNotifyEvent load = Frame.LoadItems;
    Frame.LoadItems = [&](QObject *aSender) {
        ++loads;
        load(aSender);
    };
    // Carries the edited item over to its row. The cast needs rows that are TUserNodeData, and
    // Data[0] is the text of the first column.
    Frame.DatabaseItemToHelper = [](TDatabaseItem *aItem, TTreeNodeData *aRow) {
        static_cast<TUserNodeData *>(aRow)->Data[0] = QStringLiteral("Poprawione %1").arg(aItem->Id());
    };
    Frame.FocusRow(Frame.Model().index(1, 0));
    Frame.Edititem();
    // Row 1 holds the place with id 2, and that one record is read, once.
    EXPECT_EQ(Place->Read, QList<int>{2});
    EXPECT_EQ(Frame.Model().index(1, 0).data().toString(), QStringLiteral("Poprawione 2"));
    EXPECT_EQ(loads, 0);

    // Had the helper run after this refusal, row 0 would read "Poprawione 1".
    Place->Accept = false;
    Frame.FocusRow(Frame.Model().index(0, 0));
    Frame.Edititem();
    EXPECT_EQ(Frame.Model().index(0, 0).data().toString(), QStringLiteral("Borki")) << "a cancelled edit";
}

TEST_F(TreeListItems, DeleteAsksFirst)
{
    TRecordingUserMessages messages;
    // Row 2 is Anielin, id 3.
    Frame.FocusRow(Frame.Model().index(2, 0));
    messages.Answer = false;
    Frame.DeleteItem();
    EXPECT_EQ(messages.Questions, QStringList{QStringLiteral("Usunąć wpis?")});
    EXPECT_EQ(Frame.Model().rowCount(), 3);

    messages.Answer = true;
    // The focus is not set again: after the refused question the same row must still be the
    // focused one.
    Frame.DeleteItem();
    EXPECT_EQ(Frame.Model().rowCount(), 2);
    EXPECT_EQ(Frame.CountPanel()->text(), QStringLiteral("Rekordów: 2"));
    EXPECT_FALSE(Frame.Model().FindId(3).isValid());
}
