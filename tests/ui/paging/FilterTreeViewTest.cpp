// The filter tree: selections with Ctrl and Shift, the filter text they make, rebuilding the tree
// from a filter list, and narrowing a data set on the client with that text.
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "tests/ui/FilterEntry.h"
#include "ui/lists/FilterTreeView.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

class FilterTree : public ::testing::Test
{
protected:
    FilterTree()
    {
        Filters.Add(FilterEntry("Wszystkie", "", 0, 1));
        Filters.Add(FilterEntry("A", "A", 0, 2));
        Filters.Add(FilterEntry("B", "B", 0, 3));
        Filters.Add(FilterEntry("C", "C", 1, 4));
        Filters.Add(FilterEntry("D", "D", 2, 5));
        Filters.Add(FilterEntry("Pusty", "", 1, 6));
        Tree.resize(200, 400);
        Tree.show();
    }
    QTreeWidgetItem *Node(const QString &aCaption) const
    {
        const QList<QTreeWidgetItem *> found = Tree.findItems(aCaption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void Click(const QString &aCaption, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
    {
        QTreeWidgetItem *node = Node(aCaption);
        ASSERT_TRUE(node) << aCaption.toStdString();
        QTest::mouseClick(Tree.viewport(), Qt::LeftButton, aModifiers, Tree.visualItemRect(node).center());
    }
    QStringList Selected() const
    {
        QStringList captions;
        for (const TSelectedFilter &selected : Tree.SelectedFilters())
            captions << selected.Entry->Caption;
        return captions;
    }

    TFilterList Filters;
    TFilterTreeView Tree;
};

TEST_F(FilterTree, SelectionsMakeTheFilterText)
{
    Tree.FilterInicjalize(&Filters);
    const struct
    {
        QList<QPair<const char *, Qt::KeyboardModifiers>> Clicks;
        const char *SuperFilter;
        const char *Expected;
    } cases[] = {
        {{{"Wszystkie", Qt::NoModifier}}, "", "((1=1))"},
        {{{"Wszystkie", Qt::NoModifier}}, "X=1", "(X=1) and (((1=1)))"},
        {{{"A", Qt::NoModifier}, {"B", Qt::ControlModifier}, {"C", Qt::ControlModifier}}, "", "((A) or (B)) and ((C))"},
        // In the order the user picked them.
        {{{"B", Qt::NoModifier}, {"A", Qt::ControlModifier}}, "", "((B) or (A))"},
        // Shift picks the range between.
        {{{"A", Qt::NoModifier}, {"C", Qt::ShiftModifier}}, "", "((A) or (B)) and ((C))"},
        // Group 1 has no choice: no empty brackets for it.
        {{{"A", Qt::NoModifier}, {"D", Qt::ControlModifier}}, "", "((A)) and ((D))"},
        // An empty filter of another node than the first stands for nothing.
        {{{"Pusty", Qt::NoModifier}, {"D", Qt::ControlModifier}}, "", "((D))"},
        {{{"Pusty", Qt::NoModifier}}, "X=1", "X=1"},
        // Ctrl on a chosen node takes it out again.
        {{{"A", Qt::NoModifier}, {"C", Qt::ControlModifier}, {"A", Qt::ControlModifier}}, "", "((C))"},
    };
    for (const auto &c : cases) {
        for (const auto &[caption, modifiers] : c.Clicks)
            Click(QString::fromUtf8(caption), modifiers);
        EXPECT_EQ(Tree.FilterAsString(QString::fromUtf8(c.SuperFilter)), QString::fromUtf8(c.Expected))
            << c.Expected << " got " << Tree.FilterAsString(QString::fromUtf8(c.SuperFilter)).toStdString();
    }
}

TEST_F(FilterTree, SuperFilterAndColumnSearchWithoutSelections)
{
    const TFilter a, b;
    const struct
    {
        bool Select;
        const char *Super;
        const char *Pagination;
        const char *Expected;
    } cases[] = {
        {false, "", "", ""},
        {false, "X=1", "", "X=1"},
        {false, "X=1", "(PRICE>'5')", "X=1 and (PRICE>'5')"},
        {false, "", "(PRICE>'5')", "(PRICE>'5')"},
        {true, "X=1", "(PRICE>'5')", "(X=1) and (((1=1))) and (PRICE>'5')"},
    };
    TFilter first;
    for (const auto &c : cases) {
        std::vector<TSelectedFilter> selected;
        if (c.Select)
            selected.push_back({&first, true});
        EXPECT_EQ(FilterAsString(selected, QString::fromUtf8(c.Super), QString::fromUtf8(c.Pagination)),
                  QString::fromUtf8(c.Expected));
    }
    // A hidden tree has no selection to offer.
    Tree.FilterInicjalize(&Filters);
    Click("A");
    Tree.hide();
    EXPECT_EQ(Tree.FilterAsString("X=1"), "X=1");
}

TEST_F(FilterTree, BuildingSelectsDefaultsAndRestoresTheLastChoice)
{
    Filters[2]->IsDefault = true; // B
    auto parent = FilterEntry("Rodzic", "P", 3, 7);
    parent->Children().Add(FilterEntry("Dziecko", "E", 3, 8));
    parent->Children().IsCollapse = true;
    Filters.Add(std::move(parent));
    QSignalSpy changed(&Tree, &TFilterTreeView::FilterChanged);

    // No choice to restore: the first node is chosen besides the default entries.
    Tree.FilterInicjalize(&Filters);
    EXPECT_EQ(Selected(), (QStringList{"B", "Wszystkie"}));
    EXPECT_EQ(Tree.currentItem(), Node("Wszystkie"));
    EXPECT_TRUE(Tree.SelectedChanged());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QTreeWidgetItem *>(), Node("Wszystkie"));
    EXPECT_EQ(Filters.SelectId, 1);
    EXPECT_FALSE(Node("Rodzic")->isExpanded());

    // The user's last choice comes back after a rebuild.
    Click("C");
    EXPECT_EQ(Filters.SelectId, 4);
    Tree.FilterInicjalize(&Filters);
    EXPECT_EQ(Selected(), (QStringList{"B", "C"}));
    EXPECT_EQ(Tree.currentItem(), Node("C"));
    EXPECT_FALSE(Tree.SelectedChanged());

    // A child's choice opens its collapsed parent.
    Filters.SelectId = 8;
    Tree.FilterInicjalize(&Filters);
    EXPECT_TRUE(Node("Rodzic")->isExpanded());
    EXPECT_EQ(Tree.currentItem(), Node("Dziecko"));

    // A choice that is gone falls back to the first node.
    Filters.SelectId = 99;
    Tree.FilterInicjalize(&Filters);
    EXPECT_EQ(Tree.currentItem(), Node("Wszystkie"));
    EXPECT_TRUE(Tree.SelectedChanged());

    // The whole list collapsed.
    Filters.IsCollapse = true;
    Tree.FilterInicjalize(&Filters);
    EXPECT_FALSE(Node("Rodzic")->isExpanded());

    // Without a list the tree goes away, and a hidden tree is not rebuilt.
    Tree.FilterInicjalize(nullptr);
    EXPECT_TRUE(Tree.isHidden());
    Tree.FilterInicjalize(&Filters);
    EXPECT_TRUE(Tree.isHidden());
    EXPECT_EQ(Tree.topLevelItemCount(), 7);
}

TEST_F(FilterTree, NodesFoundByCaption)
{
    Tree.FilterInicjalize(&Filters);
    QSignalSpy changed(&Tree, &TFilterTreeView::FilterChanged);
    Tree.SelectFilterNode("pusty");
    EXPECT_EQ(Selected(), QStringList{"Pusty"});
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(Filters.SelectId, 6);
    // Exact captions only.
    Tree.GetNodeByCaption("a");
    EXPECT_EQ(Selected(), QStringList{"Pusty"});
    Tree.GetNodeByCaption("A");
    EXPECT_EQ(Selected(), QStringList{"A"});
    EXPECT_EQ(changed.size(), 2);
    // A node already chosen runs the handler again.
    Tree.GetNodeByCaption("A");
    EXPECT_EQ(changed.size(), 3);
}

TEST_F(FilterTree, ALongCaptionShowsWholeInANarrowTree)
{
    const QString caption = QStringLiteral("Mieszkańcy z ważną kartą i ulgą przyznaną w bieżącym roku");
    auto parent = FilterEntry("Grupy", "", 0, 7);
    parent->Children().Add(FilterEntry(caption.toUtf8().constData(), "G", 3, 8));
    Filters.Add(std::move(parent));
    Filters.IsCollapse = false;
    Tree.resize(120, 300);
    Tree.FilterInicjalize(&Filters);
    QApplication::processEvents();
    QTreeWidgetItem *node = Node(caption);
    ASSERT_TRUE(node);
    const QRect shown = Tree.visualItemRect(node);
    EXPECT_GE(shown.width(), Tree.fontMetrics().horizontalAdvance(caption));
    EXPECT_GT(Tree.horizontalScrollBar()->maximum(), 0) << "the narrow tree scrolls to the rest";

    // Wide enough, the column fills the tree.
    Tree.resize(900, 300);
    QApplication::processEvents();
    EXPECT_GE(Tree.columnWidth(0), Tree.viewport()->width());
}

// Inside a list that is not on screen yet, the tree counts as shown unless it was hidden.
TEST_F(FilterTree, ATreeInAListNotYetShownIsBuilt)
{
    QWidget list;
    auto *tree = new TFilterTreeView(&list);
    tree->FilterInicjalize(&Filters);
    EXPECT_EQ(tree->topLevelItemCount(), 6);
    tree->setVisible(false);
    tree->FilterInicjalize(&Filters);
    tree->setVisible(true);
    Filters.Add(FilterEntry("E", "E", 3, 9));
    tree->FilterInicjalize(&Filters);
    EXPECT_EQ(tree->topLevelItemCount(), 7);
    EXPECT_EQ(tree->FilterAsString(QString()), "((1=1))");
}

// Companies: ID, NAME, CompanyReg_ID (NULL for some), Deleted.
void FillCompanies(TClientDataSet &aDataSet)
{
    aDataSet.FieldDefs().Add("ID", TFieldType::ftInteger);
    aDataSet.FieldDefs().Add("NAME", TFieldType::ftString, 40);
    aDataSet.FieldDefs().Add("CompanyReg_ID", TFieldType::ftInteger);
    aDataSet.FieldDefs().Add("Deleted", TFieldType::ftInteger);
    aDataSet.CreateDataSet();
    const struct
    {
        int Id;
        const char *Name;
        int Reg; // 0: NULL
        int Deleted;
    } rows[] = {{1, "Alfa", 5, 0},  {2, "Beta", 5, 1},    {3, "Gamma", 0, 0},
                {4, "Delta", 7, 0}, {5, "Epsilon", 0, 1}, {6, "Zeta", 5, 0}};
    for (const auto &row : rows) {
        aDataSet.Append();
        aDataSet.FieldByName("ID").SetAsInteger(row.Id);
        aDataSet.FieldByName("NAME").SetAsString(QString::fromUtf8(row.Name));
        if (row.Reg != 0)
            aDataSet.FieldByName("CompanyReg_ID").SetAsInteger(row.Reg);
        aDataSet.FieldByName("Deleted").SetAsInteger(row.Deleted);
        aDataSet.Post();
    }
}

QStringList Names(TClientDataSet &aDataSet)
{
    QStringList names;
    for (aDataSet.First(); !aDataSet.Eof(); aDataSet.Next())
        names << aDataSet.FieldByName("NAME").AsString();
    return names;
}

TEST_F(FilterTree, LocalFilterKeepsExactlyTheMatchingRows)
{
    TClientDataSet companies;
    FillCompanies(companies);
    const QStringList kept{"Alfa", "Gamma", "Zeta"};
    ApplyLocalFilter(companies, "((CompanyReg_ID = 5) or (CompanyReg_ID is null)) and (Deleted = 0)", false);
    EXPECT_TRUE(companies.Filtered());
    EXPECT_EQ(Names(companies), kept);

    // The same from the tree: two alternatives of one group and a second group.
    TFilterList filters;
    filters.Add(FilterEntry("Wszystkie", "", 0, 1));
    filters.Add(FilterEntry("Firma 5", "CompanyReg_ID = 5", 0, 2));
    filters.Add(FilterEntry("Bez firmy", "CompanyReg_ID is null", 0, 3));
    filters.Add(FilterEntry("Aktywne", "Deleted = 0", 1, 4));
    Tree.FilterInicjalize(&filters);
    Click("Firma 5");
    Click("Bez firmy", Qt::ControlModifier);
    Click("Aktywne", Qt::ControlModifier);
    const QString text = Tree.FilterAsString(QString());
    EXPECT_EQ(text, "((CompanyReg_ID = 5) or (CompanyReg_ID is null)) and ((Deleted = 0))");
    ApplyLocalFilter(companies, text, false);
    EXPECT_EQ(Names(companies), kept);

    // A text the evaluator cannot read leaves the rows as they were.
    EXPECT_THROW(ApplyLocalFilter(companies, "((NoSuchColumn = 1)", false), EDatabaseError);
    EXPECT_EQ(Names(companies), kept);

    // A paged list keeps every row of its page: the server filters.
    TClientDataSet page;
    FillCompanies(page);
    ApplyLocalFilter(page, text, true);
    EXPECT_EQ(page.Filter(), text);
    EXPECT_FALSE(page.Filtered());
    EXPECT_EQ(Names(page).size(), 6);
}

} // namespace
