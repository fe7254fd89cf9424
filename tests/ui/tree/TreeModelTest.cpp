// The tree lists' item model: Qt's model tester watches it through loading, lazy children on
// expand, collapse, sorting, reloading a row and removing rows; the model frees what it drops.
#include "ui/models/TreeModel.h"

#include <QAbstractItemModelTester>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Counts the row objects alive, to show the model frees those it drops.
class TCountedRow : public TUserNodeData
{
public:
    // The counter is kept by reference, so it must outlive every row built on it, including those
    // the model still owns at teardown.
    TCountedRow(int aId, const QString &aName, int &aAlive) : TUserNodeData(aId), FAlive(aAlive)
    {
        // One text per column, in the order of the fixture's captions: the name in column 0, the
        // id as text in column 1.
        Data = {aName, QString::number(aId)};
        ++FAlive;
    }
    // The destructor is virtual in the base, so the count also falls when a row is deleted through
    // a base pointer.
    ~TCountedRow() override { --FAlive; }

private:
    int &FAlive;
};

class TreeModel : public ::testing::Test
{
protected:
    TreeModel()
    {
        TArrayOfColumnInfo columns(2);
        columns[0].Caption = QStringLiteral("Nazwa");
        columns[1].Caption = QStringLiteral("Id");
        columns[1].Alignment = Qt::AlignRight;
        Model.SetColumns(columns);
        // Child ids derive from the parent's: row 1 gets 12 "Beta" and then 11 "Alfa". Beta comes
        // first, so an ascending sort has something to swap among the children.
        Model.SetChildrenLoader([this](const QModelIndex &aParent) {
            ++Loads;
            const int id = Model.NodeData(aParent)->ID;
            Model.AppendChildren(aParent,
                                 Rows({{id * 10 + 2, QStringLiteral("Beta")}, {id * 10 + 1, QStringLiteral("Alfa")}}));
        });
        View.setModel(&Model);
        // This connection takes View.expand() to LoadChildren and from there to the loader above,
        // where Loads counts each call.
        QObject::connect(&View, &QTreeView::expanded, &Model, &TTreeModel::LoadChildren);
        // The tester's own fetchMore calls run inside its handling of an insertion; the view's are
        // the ones under test.
        Tester.setUseFetchMore(false);
    }

    // Builds the objects in the given order and hands their ownership to the caller; each one
    // raises Alive by one until it is freed.
    TTreeNodeDataList Rows(const QList<std::pair<int, QString>> &aRows)
    {
        TTreeNodeDataList rows;
        for (const auto &[id, name] : aRows)
            rows.push_back(std::make_unique<TCountedRow>(id, name, Alive));
        return rows;
    }

    // The order of these members matters. Alive comes before Model, so rows freed by the model's
    // destructor still have a counter to lower; Tester and View come after it, so they are gone
    // before the model they watch.
    int Alive = 0;
    int Loads = 0;
    TTreeModel Model;
    // Fatal mode aborts the run at the first broken model rule, so every change made in the tests
    // is checked even where no expectation follows it.
    QAbstractItemModelTester Tester{&Model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QTreeView View;
};

} // namespace

TEST_F(TreeModel, ChildrenLoadOnFirstExpandAndStayThrough)
{
    // The true marks both rows as having children still to load; Bemowo is appended without it and
    // so shows no expand button.
    Model.AppendTopLevel(Rows({{1, QStringLiteral("Wola")}, {2, QStringLiteral("Ursus")}}), true);
    Model.AppendTopLevel(Rows({{3, QStringLiteral("Bemowo")}}));
    const QModelIndex wola = Model.index(0, 0);
    EXPECT_TRUE(Model.hasChildren(wola)) << "the expand button shows before the children are there";
    EXPECT_EQ(Model.rowCount(wola), 0);
    EXPECT_FALSE(Model.hasChildren(Model.index(2, 0)));
    EXPECT_EQ(Loads, 0);

    View.expand(wola);
    EXPECT_EQ(Loads, 1);
    ASSERT_EQ(Model.rowCount(wola), 2);
    // The loader's order is kept until a sort: Beta is row 0 and Alfa row 1.
    EXPECT_EQ(Model.index(1, 0, wola).data().toString(), QStringLiteral("Alfa"));
    // The role may combine several flags, so the right-alignment bit is masked out before
    // comparing.
    EXPECT_EQ(Model.index(1, 1, wola).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    View.collapse(wola);
    View.expand(wola);
    EXPECT_EQ(Loads, 1) << "a second expand asks nobody";
    EXPECT_EQ(Model.FindId(11), Model.index(1, 0, wola));
    EXPECT_FALSE(Model.FindId(21).isValid()) << "Ursus's children are not loaded";
    // Three top-level rows and Wola's two children; Ursus has added none.
    EXPECT_EQ(Alive, 5);

    Model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(Model.index(0, 0).data().toString(), QStringLiteral("Bemowo"));
    // The sort gives Bemowo, Ursus, Wola. The plain index taken earlier does not follow a moved
    // row, so Wola is looked up again at row 2.
    const QModelIndex sortedWola = Model.index(2, 0);
    EXPECT_EQ(Model.index(0, 0, sortedWola).data().toString(), QStringLiteral("Alfa"));
    EXPECT_TRUE(View.isExpanded(sortedWola)) << "the view keeps the expanded row through the sort";
}

TEST_F(TreeModel, ReloadReplacesOneRowAndItsChildren)
{
    Model.AppendTopLevel(Rows({{1, QStringLiteral("Wola")}, {2, QStringLiteral("Ursus")}}), true);
    const QModelIndex ursus = Model.index(1, 0);
    View.expand(ursus);
    // Points at Beta, id 22. A persistent index stays valid only while its row exists, so it tells
    // whether the children survived each of the two replacements.
    const QPersistentModelIndex kept(Model.index(0, 0, ursus));

    auto reloaded = std::make_unique<TCountedRow>(2, QStringLiteral("Ursus-Północ"), Alive);
    Model.ReplaceData(ursus, std::move(reloaded));
    EXPECT_EQ(Model.index(1, 0).data().toString(), QStringLiteral("Ursus-Północ"));
    // Two top-level rows and Ursus's two children make 4. The new object raised that to 5, and
    // freeing the one it replaced brings it back.
    EXPECT_EQ(Alive, 4) << "the former row object is freed";
    EXPECT_TRUE(kept.isValid());

    Model.ReplaceChildren(ursus, Rows({{29, QStringLiteral("Gołąbki")}}));
    EXPECT_FALSE(kept.isValid());
    EXPECT_EQ(Model.rowCount(ursus), 1);
    // Both former children go and one comes: 4 - 2 + 1 = 3.
    EXPECT_EQ(Alive, 3);
    EXPECT_FALSE(Model.ChildrenPending(ursus));
    // Wola was never expanded, so replacing another row's children must leave its own still to be
    // loaded.
    EXPECT_TRUE(Model.ChildrenPending(Model.index(0, 0)));
}

TEST_F(TreeModel, RemovalFreesTheSubtreeAndRenumbersTheRest)
{
    Model.AppendTopLevel(
        Rows({{1, QStringLiteral("Wola")}, {2, QStringLiteral("Ursus")}, {3, QStringLiteral("Bemowo")}}), true);
    View.expandAll();
    // Three rows with two loaded children each: 3 + 3 * 2.
    ASSERT_EQ(Alive, 9);
    const QPersistentModelIndex bemowo(Model.index(2, 0));
    Model.RemoveNode(Model.index(1, 1, Model.index(0, 0))); // a child, by a cell of its row
    EXPECT_EQ(Alive, 8);
    Model.RemoveNode(Model.index(1, 0));
    // Ursus goes together with its two children: 8 - 3 = 5.
    EXPECT_EQ(Alive, 5);
    // Bemowo moves up from row 2 to row 1, and the persistent index has to be moved with it.
    EXPECT_EQ(bemowo.row(), 1);
    EXPECT_EQ(Model.NodeData(bemowo)->ID, 3);
    // The child's parent index must carry the new row number too; one remembered from before the
    // removal would still say 2.
    EXPECT_EQ(Model.parent(Model.index(0, 0, bemowo)), QModelIndex(bemowo));
    Model.Clear();
    EXPECT_EQ(Alive, 0);
    EXPECT_EQ(Model.rowCount(), 0);
}

TEST_F(TreeModel, ACompareHandlerDecidesTheOrder)
{
    // The ids tell the two orders apart: descending as texts they run 9, 100, 10, as numbers 100,
    // 10, 9.
    Model.AppendTopLevel(Rows({{10, QStringLiteral("b")}, {9, QStringLiteral("a")}, {100, QStringLiteral("c")}}));
    Model.SetCompareHandler(
        [](const TTreeNodeData &aLeft, const TTreeNodeData &aRight, int) { return aLeft.ID - aRight.ID; });
    // The handler compares in ascending sense only; turning the result round for a descending sort
    // is left to the model.
    Model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(Model.NodeData(Model.index(0, 0))->ID, 100);
    EXPECT_EQ(Model.NodeData(Model.index(2, 0))->ID, 9);
    Model.SetTextHandler(
        [](const TTreeNodeData &aData, int aColumn) { return QStringLiteral("%1:%2").arg(aColumn).arg(aData.ID); });
    // The handler's text takes the place of the row's own, which for this cell is "100".
    EXPECT_EQ(Model.index(0, 1).data().toString(), QStringLiteral("1:100"));
}

TEST_F(TreeModel, AChildWithoutObjectStandsInUntilAnOpenRowIsRefilled)
{
    // What a list page does: each row gets an empty child for its expand button; opening the row
    // empties it and puts in what was read.
    Model.AppendTopLevel(Rows({{1, QStringLiteral("Wola")}, {2, QStringLiteral("Ursus")}}));
    for (int row = 0; row < 2; ++row)
        Model.AppendExpandMarker(Model.index(row, 0));
    const QModelIndex wola = Model.index(0, 0);
    const QModelIndex marker = Model.index(0, 0, wola);
    EXPECT_TRUE(Model.hasChildren(wola));
    EXPECT_EQ(Model.NodeData(marker), nullptr);
    EXPECT_EQ(marker.data().toString(), QString());
    EXPECT_FALSE(Model.FindId(0).isValid()) << "a child without an object has no Id";
    Model.sort(0, Qt::DescendingOrder);
    // Descending by name keeps Wola above Ursus, and its single marker must still be under it.
    EXPECT_EQ(Model.NodeData(Model.index(0, 0))->ID, 1);
    EXPECT_EQ(Model.rowCount(Model.index(0, 0)), 1);

    const QModelIndex open = Model.index(0, 0);
    View.expand(open);
    // Expanding still calls LoadChildren, but the marker already counts as a child, so the loader
    // is not asked.
    EXPECT_EQ(Loads, 0) << "a row with a child is not pending";
    Model.ReplaceChildren(open, {});
    // Emptying the row does not make it pending again, or it would still report children here.
    EXPECT_FALSE(Model.hasChildren(open));
    Model.AppendChildren(open, Rows({{11, QStringLiteral("Alfa")}, {12, QStringLiteral("Beta")}}));
    EXPECT_EQ(Model.rowCount(open), 2);
    EXPECT_TRUE(View.isExpanded(open));
    // Two top-level rows and two children; the markers own no object and were never counted.
    EXPECT_EQ(Alive, 4);
}
