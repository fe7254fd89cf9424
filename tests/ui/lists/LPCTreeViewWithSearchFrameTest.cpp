// The tree list with its filter tree: building the filter tree from the page's entries, the
// change step the page filters in, the search button that leaves the filtering to the page while a
// filter is chosen, and the from-date filter of the reports list.
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

#include "core/util/FormatSettings.h"
#include "tests/support/RecordingUserMessages.h"
#include "tests/ui/lists/LPCTreeFixture.h"
#include "ui/widgets/DateTimePicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class LPCTreeViewWithSearch : public ::testing::Test
{
protected:
    LPCTreeViewWithSearch()
    {
        Frame.OnFilterChange = [this]() {
            const TTreeViewFilterItem *active = Frame.ActiveFilterItem();
            Changes.append(active ? active->Caption : QStringLiteral("-"));
        };
    }

    // "Wszystkie"; "Wg stanu" (collapsed) with "niewydrukowane/niewydane" and "wydane" (which has
    // "dziś" under it); "Zaległe" with "ponad rok" under it, both with a filter function.
    void PrepareFilters()
    {
        TTreeViewFilterList &list = Frame.FilterList();
        AddFilter(list, "Wszystkie");
        TTreeViewFilterItem *byState = AddFilter(list, "Wg stanu");
        byState->Tag = FilterItemCollapsedTag;
        AddFilter(list, "niewydrukowane/niewydane", byState, true);
        TTreeViewFilterItem *issued = AddFilter(list, "wydane", byState, true);
        AddFilter(list, "dziś", issued, true);
        TTreeViewFilterItem *overdue = AddFilter(list, "Zaległe", nullptr, true);
        AddFilter(list, "ponad rok", overdue, true);
    }
    QTreeWidgetItem *Node(int aIndex) const { return Frame.FilterNode(aIndex); }

    TRecordingUserMessages Messages;
    TframeLPCTreeViewWithSearch Frame;
    QStringList Changes; // the active entry's caption at each OnFilterChange
};

TEST_F(LPCTreeViewWithSearch, BuildsTheFilterTreeFromTheEntries)
{
    PrepareFilters();
    Frame.FilterFullExpand = true;
    Frame.SetShowFilter(true);

    const QTreeWidget &tree = *Frame.FilterTree();
    EXPECT_FALSE(tree.isHidden());
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    QStringList order;
    for (int i = 0; QTreeWidgetItem *node = Node(i); ++i)
        order.append(node->text(0));
    EXPECT_EQ(order, (QStringList{"Wszystkie", "Wg stanu", "niewydrukowane/niewydane", "wydane", "dziś", "Zaległe",
                                  "ponad rok"}));
    for (const std::unique_ptr<TTreeViewFilterItem> &entry : Frame.FilterList()) {
        ASSERT_NE(entry->Node, nullptr);
        EXPECT_EQ(TframeLPCTreeViewWithSearch::FilterItemOf(entry->Node), entry.get());
        EXPECT_EQ(entry->Node->parent() ? TframeLPCTreeViewWithSearch::FilterItemOf(entry->Node->parent()) : nullptr,
                  entry->Parent());
    }
    EXPECT_EQ(Frame.FilterList()[1]->Items().size(), 2);

    // The first node chosen and the page told once; the entry with Tag 100 closed with its subtree,
    // the rest open.
    EXPECT_EQ(tree.currentItem(), Node(0));
    EXPECT_TRUE(Node(0)->isSelected());
    EXPECT_EQ(Changes, QStringList{"Wszystkie"});
    EXPECT_EQ(Frame.Selected(), QList<QTreeWidgetItem *>{Node(0)});
    EXPECT_FALSE(Node(1)->isExpanded());
    EXPECT_FALSE(Node(3)->isExpanded());
    EXPECT_TRUE(Node(5)->isExpanded());

    // Only the unprinted-printouts filter is painted red.
    for (int i = 0; QTreeWidgetItem *node = Node(i); ++i)
        EXPECT_EQ(node->foreground(0).color() == QColor(Qt::red), node->text(0) == "niewydrukowane/niewydane")
            << node->text(0).toStdString();
}

TEST_F(LPCTreeViewWithSearch, WithoutFullExpandOnlyTheTopLevelShows)
{
    PrepareFilters();
    // An entry whose parent stands later in the list goes to the top instead of getting lost.
    auto late = std::make_unique<TTreeViewFilterItem>();
    late->Caption = QStringLiteral("Późny");
    TTreeViewFilterItem *latePtr = late.get();
    Frame.FilterList().insert(Frame.FilterList().begin(), std::move(late));
    AddFilter(Frame.FilterList(), "Rodzic późnego");
    latePtr->SetParent(Frame.FilterList()[2].get());
    latePtr->SetParent(Frame.FilterList().back().get());
    EXPECT_EQ(Frame.FilterList()[2]->Items().size(), 2);
    EXPECT_EQ(Frame.FilterList().back()->Items(), QList<TTreeViewFilterItem *>{latePtr});

    Frame.SetShowFilter(true);
    EXPECT_FALSE(Frame.FilterList()[6]->Node->isExpanded());
    EXPECT_EQ(Frame.FilterTree()->topLevelItemCount(), 5);
    EXPECT_EQ(Frame.FilterTree()->topLevelItem(0)->text(0), "Późny");
    for (int i = 0; i < Frame.FilterTree()->topLevelItemCount(); ++i)
        EXPECT_FALSE(Frame.FilterTree()->topLevelItem(i)->isExpanded());
}

TEST_F(LPCTreeViewWithSearch, ChangeStepKeepsTheSelectionAndTheActiveEntry)
{
    LoadRows(Frame, {"Alfa", "Beta", "Gamma"});
    PrepareFilters();
    Frame.FilterFullExpand = true;
    Frame.SetShowFilter(true);

    // A node without a filter function leaves no active index; one with a function gives its
    // place in the whole tree.
    Frame.SelectFilterNode(1);
    EXPECT_EQ(Frame.ActiveFilterItem()->Caption, "Wg stanu");
    EXPECT_EQ(Frame.ActiveFilterItemIndex(), -1);
    Frame.SelectFilterNode(3);
    EXPECT_EQ(Frame.ActiveFilterItem()->Caption, "wydane");
    EXPECT_EQ(Frame.ActiveFilterItemIndex(), 3);
    EXPECT_EQ(Frame.CountPanel()->text(), "Rekordów: 3");

    // Nodes added to the selection are listed in the order chosen; a plain choice starts again.
    Node(5)->setSelected(true);
    EXPECT_EQ(Changes.last(), "Zaległe");
    EXPECT_EQ(Frame.ActiveFilterItemIndex(), 5);
    EXPECT_EQ(Frame.Selected(), (QList<QTreeWidgetItem *>{Node(3), Node(5)}));
    Node(3)->setSelected(false);
    EXPECT_EQ(Frame.Selected(), QList<QTreeWidgetItem *>{Node(5)});
    Frame.SelectFilterNode(2);
    EXPECT_EQ(Frame.Selected(), QList<QTreeWidgetItem *>{Node(2)});
    EXPECT_EQ(Changes,
              (QStringList{"Wszystkie", "Wg stanu", "wydane", "Zaległe", "wydane", "niewydrukowane/niewydane"}));

    // Detached, choosing a node tells the page nothing.
    Frame.SetFilterChangeAttached(false);
    Frame.FilterTree()->setCurrentItem(Node(4));
    EXPECT_EQ(Changes.size(), 6);
    Frame.SetFilterChangeAttached(true);

    // Hiding the filter tree frees the entries and leaves no active entry.
    Frame.SetShowFilter(false);
    EXPECT_TRUE(Frame.FilterTree()->isHidden());
    EXPECT_TRUE(Frame.FilterList().empty());
    EXPECT_EQ(Frame.FilterTree()->topLevelItemCount(), 0);
    EXPECT_EQ(Frame.ActiveFilterItem(), nullptr);
    EXPECT_EQ(Frame.ActiveFilterItemIndex(), -1);
    EXPECT_TRUE(Frame.Selected().isEmpty());
}

TEST_F(LPCTreeViewWithSearch, PagedListsKeepNoSelectionListAndNoCount)
{
    struct TCase
    {
        int Kind;
        bool Shown;
    };
    const TCase cases[] = {{0, false}, {1, true},  {2, true},   {3, false}, {4, false}, {5, true},
                           {10, true}, {15, true}, {16, false}, {17, true}, {18, false}};
    for (const TCase &c : cases) {
        Frame.SetShowFilter(false);
        PrepareFilters();
        Frame.PagShowFilter(c.Kind);
        EXPECT_TRUE(Frame.IsPagination);
        EXPECT_EQ(!Frame.FilterTree()->isHidden(), c.Shown) << c.Kind;
        EXPECT_EQ(Frame.FilterList().empty(), !c.Shown) << c.Kind;
        if (!c.Shown) {
            EXPECT_EQ(Frame.ActiveFilterItemIndex(), -1) << c.Kind;
        }
    }

    PrepareFilters();
    Frame.PagShowFilter(1);
    LoadRows(Frame, {"Alfa", "Beta"});
    Frame.CountPanel()->setText(QStringLiteral("Rekordów: 1200"));
    Frame.SelectFilterNode(5);
    EXPECT_EQ(Frame.ActiveFilterItemIndex(), 5);
    EXPECT_TRUE(Frame.Selected().isEmpty());
    EXPECT_EQ(Frame.CountPanel()->text(), "Rekordów: 1200");
}

TEST_F(LPCTreeViewWithSearch, SearchButtonLeavesTheFilteringToThePageWhileAFilterIsChosen)
{
    LoadRows(Frame, {"Alfa", "Beta", "Alfabet"});
    Frame.SearchEdit()->setText(QStringLiteral("alf"));

    // No filter tree: the frame searches itself.
    Frame.SearchButton()->click();
    EXPECT_EQ(ShownRows(Frame), (QStringList{"Alfa", "Alfabet"}));
    EXPECT_TRUE(Changes.isEmpty());

    // A chosen filter node: only the page's change handler runs, the rows stay as they are.
    Frame.SearchEdit()->setText(QStringLiteral("beta"));
    PrepareFilters();
    Frame.SetShowFilter(true);
    Frame.SelectFilterNode(5);
    Changes.clear();
    Frame.SearchButton()->click();
    EXPECT_EQ(Changes, QStringList{"Zaległe"});
    EXPECT_EQ(ShownRows(Frame), (QStringList{"Alfa", "Alfabet"}));

    // Enter in the search box is the same button.
    QTest::keyClick(Frame.SearchEdit(), Qt::Key_Return);
    EXPECT_EQ(Changes, (QStringList{"Zaległe", "Zaległe"}));

    // With nothing chosen in the filter tree the frame searches again.
    Frame.FilterTree()->clearSelection();
    Changes.clear();
    Frame.SearchClick();
    EXPECT_EQ(ShownRows(Frame), QStringList{"Beta"});
    EXPECT_EQ(Frame.CountPanel()->text(), "Rekordów: 1");
}

TEST_F(LPCTreeViewWithSearch, DateFilterHidesOlderRowsAndRowsWithoutADate)
{
    TFormatSettings &settings = FormatSettings();
    const TFormatSettings saved = settings;
    settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.DateSeparator = QLatin1Char('.');

    // The picker starts at today, unchecked and hidden with its label.
    EXPECT_FALSE(Frame.DateFilter()->Checked());
    EXPECT_EQ(Frame.DateFilter()->DateTime().ToQDate(), QDate::currentDate());
    EXPECT_TRUE(Frame.DateFilter()->isHidden());
    EXPECT_TRUE(Frame.findChild<QLabel *>(QStringLiteral("lDate"))->isHidden());
    EXPECT_EQ(Frame.findChild<QLabel *>(QStringLiteral("lDate"))->text(), "Data>=");

    LoadRows(Frame, {"Zestawienie 15.02.2026", "Zestawienie 01.03.2026", "Spis 20.03.2026", "Bez daty w tytule",
                     "Wykaz01.04.2026"});
    Frame.DateFilter()->SetDateTime(TDateTime::EncodeDate(2026, 3, 1));
    Frame.DateFilter()->SetChecked(true);

    struct TCase
    {
        bool Visible;
        const char *Search;
        QStringList Shown;
    };
    const TCase cases[] = {
        // A checked picker that is not shown filters nothing.
        {false,
         "",
         {"Zestawienie 15.02.2026", "Zestawienie 01.03.2026", "Spis 20.03.2026", "Bez daty w tytule",
          "Wykaz01.04.2026"}},
        {true, "", {"Zestawienie 01.03.2026", "Spis 20.03.2026", "Wykaz01.04.2026"}},
        {true, "zest", {"Zestawienie 01.03.2026"}},
        // The date is not searched, and the name keeps its last letter.
        {true, "2026", {}},
        {true, "wykaz", {"Wykaz01.04.2026"}},
    };
    for (const TCase &c : cases) {
        Frame.SetDateFilterVisible(c.Visible);
        Frame.SearchEdit()->setText(QString::fromUtf8(c.Search));
        EXPECT_NO_THROW(Frame.SearchClick());
        EXPECT_EQ(ShownRows(Frame), c.Shown) << c.Visible << " " << c.Search;
        // The page's own filtering asks the same test.
        for (int row = 0; row < Frame.Model().rowCount(); ++row)
            EXPECT_EQ(Frame.IsNodeVisible(Frame.Model().NodeData(Frame.Model().index(row, 0))),
                      c.Shown.contains(Frame.Model().Text(Frame.Model().index(row, 0), 0)));
    }
    settings = saved;
}

TEST_F(LPCTreeViewWithSearch, ClickOnANodeNotYetTakenIntoAccountRunsTheChangeStepWhileDetached)
{
    PrepareFilters();
    Frame.SetShowFilter(true);
    Frame.resize(800, 400);
    Frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame));
    Frame.SetFilterChangeAttached(false);
    Changes.clear();

    QTreeWidget &tree = *Frame.FilterTree();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(Node(5)).center());
    EXPECT_EQ(Changes, QStringList{"Zaległe"});
    EXPECT_EQ(Frame.Selected(), QList<QTreeWidgetItem *>{Node(5)});
    // Already counted: a second click changes nothing.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(Node(5)).center());
    EXPECT_EQ(Changes.size(), 1);

    // Attached, the click goes through the selection change alone.
    Frame.SetFilterChangeAttached(true);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(Node(0)).center());
    EXPECT_EQ(Changes, (QStringList{"Zaległe", "Wszystkie"}));
}

} // namespace
