// The grid list with its filter tree and a paging driver: the tree narrows the rows on the client,
// hands a paged list's choice to the driver, and the driver marks the grid and its sort column.
#include "tests/ui/FilterEntry.h"
#include "ui/lists/FrameGridWithSearch.h"

#include "core/objects/BasicClasses.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/util/VQUtils.h"
#include "platform/strings/StringList.h"
#include "tests/ui/lists/GridListFixture.h"
#include "ui/lists/BasePagination.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/models/DataSetModel.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <memory>

namespace {

// A data object listing the filter entries it knows after its data changed.
class TListingItem : public TDatabaseItem
{
public:
    // Must be set before Filter is called, since calling an empty std::function throws.
    std::function<void(TFilterList &)> Lists;
    void Filter(TFilterList *AFilter) override { Lists(*AFilter); }
};

// The iterator visits a parent before its children, so the list follows the tree from top to
// bottom. A nested node is prefixed with its direct parent, as in "Pierwsze/Pierwsza". The cast is
// needed because the iterator takes a non-const tree; nothing is changed.
QStringList NodeTexts(const TFilterTreeView &aTree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(const_cast<TFilterTreeView *>(&aTree)); *it; ++it)
        texts << ((*it)->parent() ? (*it)->parent()->text(0) + u'/' : QString()) + (*it)->text(0);
    return texts;
}

// Takes the place of a paging driver: it marks the sort column as a real one would have to, but
// only notes the filter.
class TSortRecordingPagination : public TBasePagination
{
public:
    void CustomSort(int aColumn) override
    {
        // The direction is worked out before the column is stored, because it compares aColumn
        // with the previous one. The same column flips its direction and a different one starts
        // ascending; with the two lines swapped, each click would count as a repeat.
        GridWithSearch()->SetSortedDesc(GridWithSearch()->SortedColumn() == aColumn && !GridWithSearch()->SortedDesc());
        GridWithSearch()->SetSortedColumn(aColumn);
        DataSetRequery(1, 20, QString());
    }
    // The data set is left alone here, so a test can tell whether the frame itself filtered the
    // rows.
    void CustomFilter(QObject *, QTreeWidgetItem *) override { Filters << GridWithSearch()->FilterAsString(); }

    QStringList Filters;
};

class GridListFilter : public ::testing::Test, public TGridListFixture
{
protected:
    void SetUp() override
    {
        Products = OpenProducts();
        ASSERT_NE(Products, nullptr);
        Fields.Add(QStringLiteral("ID=Id,40"));
        Fields.Add(QStringLiteral("NAME=Nazwa,120"));
        // The third value groups the entries and the last is the id. Chosen entries of one group
        // are joined with "or", and the groups with "and".
        Filters.Add(FilterEntry("Wszystkie", "", 0, 1));
        Filters.Add(FilterEntry("Pierwsze", "ID <= 5", 0, 2));
        Filters.Add(FilterEntry("Ostatnie", "ID > 38", 0, 3));
        Filters.Add(FilterEntry("Bez 40", "ID <> 40", 1, 4));
    }

    // The frame is shown because Choose clicks at real positions in the tree.
    std::unique_ptr<TframeGridWithSearch> NewFrame(bool aMultiSelect = false)
    {
        auto frame = std::make_unique<TframeGridWithSearch>();
        frame->resize(900, 600);
        frame->Initialize({ObjectToParam(QStringLiteral("DataSet"), Products),
                           ObjectToParam(QStringLiteral("DisplayFields"), &Fields),
                           ObjectToParam(QStringLiteral("Filters"), &Filters),
                           BoolToParam(QStringLiteral("MultiSelect"), aMultiSelect)});
        frame->show();
        return frame;
    }
    // aNode counts top-level nodes only. With the Control key the node joins those already chosen;
    // without it, it replaces them.
    static void Choose(TFilterTreeView &aTree, int aNode, Qt::KeyboardModifiers aModifiers = {})
    {
        const QRect rect = aTree.visualItemRect(aTree.topLevelItem(aNode));
        QTest::mouseClick(aTree.viewport(), Qt::LeftButton, aModifiers, rect.center());
    }
    // Reads through the model, so it returns the rows the grid shows after filtering. Column 0 is
    // the ID because Fields lists it first.
    QList<int> Ids(const TframeGridWithSearch &aFrame) const
    {
        QList<int> ids;
        for (int row = 0; row < aFrame.Model().rowCount(); ++row)
            ids << aFrame.Model().DisplayText(row, 0).toInt();
        return ids;
    }

    TClientDataSet *Products = nullptr;
    TStringList Fields;
    TFilterList Filters;
};

TEST_F(GridListFilter, TheTreeNarrowsTheRowsOnTheClient)
{
    const auto frame = NewFrame();
    TFilterTreeView &tree = *frame->FilterTree();
    ASSERT_TRUE(tree.isVisible());
    EXPECT_EQ(frame->FilterAsString(), "((1=1))");
    EXPECT_EQ(frame->Model().rowCount(), ProductCount);

    Choose(tree, 1);
    Choose(tree, 2, Qt::ControlModifier);
    Choose(tree, 3, Qt::ControlModifier);
    EXPECT_EQ(frame->FilterAsString(), "((ID <= 5) or (ID > 38)) and ((ID <> 40))");
    // The first group lets through 1 to 5 and 39 to 41, and the second group then removes 40.
    EXPECT_EQ(Ids(*frame), (QList<int>{1, 2, 3, 4, 5, 39, 41}));
    // The id of the entry chosen last, "Bez 40".
    EXPECT_EQ(Filters.SelectId, 4);

    frame->SetSuperFilter(QStringLiteral("ID < 40"));
    // The extra condition is added to the tree's choice and does not replace it: 41 drops out, and
    // 40 was already excluded.
    EXPECT_EQ(Ids(*frame), (QList<int>{1, 2, 3, 4, 5, 39}));
}

TEST_F(GridListFilter, APagedListHandsTheTreeToItsDriverAndAPressDropsTheSelection)
{
    // Multiple selection is switched on so that all rows can be selected before the press.
    const auto frame = NewFrame(true);
    TSortRecordingPagination driver;
    BindGridPagination(*frame, driver);
    EXPECT_TRUE(frame->PaginationInUse);

    frame->Grid()->SelectAllRows();
    ASSERT_EQ(frame->SelectedCount(), ProductCount);
    Choose(*frame->FilterTree(), 1);
    EXPECT_EQ(frame->SelectedCount(), 0);
    // One press reaches the driver once, with the finished filter text.
    EXPECT_EQ(driver.Filters, QStringList{"((ID <= 5))"});
    EXPECT_NE(Products->Filter(), "((ID <= 5))") << "the server filters a paged list";
    // The recording driver fetches nothing, so a lower count would mean that the frame had
    // narrowed the rows itself.
    EXPECT_EQ(frame->Model().rowCount(), ProductCount);
}

TEST_F(GridListFilter, TheDriverMarksTheSortColumnForTheTitleGlyph)
{
    const auto frame = NewFrame();
    TSortRecordingPagination driver;
    BindGridPagination(*frame, driver);
    // The field's tag carries the sort mark that the title glyph uses.
    const TField &name = Products->FieldByName(QStringLiteral("NAME"));
    const QHeaderView *header = frame->Grid()->horizontalHeader();
    // If the column was not sorted before, the first click makes it ascending with tag 2, the
    // second descending with tag 1, and the third ascending again.
    for (const int tag : {2, 1, 2}) {
        // Twenty pixels into the section keeps the press away from its edge, where the header
        // would start a resize.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2));
        EXPECT_EQ(name.Tag(), tag);
    }
    EXPECT_TRUE(Products->IndexName().isEmpty()) << "the rows stay in the server's order";
}

} // namespace

// After the data changed, a host that builds the filters rebuilds the whole tree and the node the
// user stood on stays chosen.
TEST_F(GridListFilter, ARebuildByTheHostKeepsTheChosenNode)
{
    const auto frame = NewFrame();
    TFilterTreeView &tree = *frame->FilterTree();
    Choose(tree, 2);
    QVariantList asked;
    // Stands for the host: it notes how many parameters it got, replaces the entries and returns
    // true. "Ostatnie" is added as a new object with its old caption, condition and id.
    frame->RebuildFilterProc = [&asked](TFilterList *aFilters, const TVariantArray &aParams) {
        asked << int(aParams.size());
        aFilters->Clear();
        aFilters->Add(FilterEntry("Wszystkie", "", 0, 1));
        aFilters->Add(FilterEntry("Nowe", "ID > 30", 0, 7));
        aFilters->Add(FilterEntry("Ostatnie", "ID > 38", 0, 3));
        return true;
    };
    frame->RebuildItemFilter(nullptr, &Filters);
    // One element means the host was called once, and it was given two parameters.
    EXPECT_EQ(asked, QVariantList{2});
    EXPECT_EQ(NodeTexts(tree), (QStringList{"Wszystkie", "Nowe", "Ostatnie"}));
    ASSERT_NE(tree.currentItem(), nullptr);
    EXPECT_EQ(tree.currentItem()->text(0), "Ostatnie");
    // The filter still comes from the chosen node, not from the first one in the rebuilt list.
    EXPECT_EQ(frame->FilterAsString(), "((ID > 38))");
}

// Without such a host the data object lists its entries; the tree gains the ones it lacks under
// the deepest node that matches, and nothing when every level matches.
TEST_F(GridListFilter, ARebuildWithoutAHostAddsTheEntriesTheTreeLacks)
{
    // Each case lists what the data object reports and the tree expected afterwards; the name
    // appears in failure messages.
    const struct
    {
        const char *Name;
        std::function<void(TFilterList &)> Lists;
        QStringList Nodes;
    } cases[] = {
        {"a new top entry",
         [](TFilterList &aList) { aList.Add(FilterEntry("Tanie", "PRICE < 5", 2, 9)); },
         {"Wszystkie", "Pierwsze", "Ostatnie", "Bez 40", "Tanie"}},
        {"a new child of a known entry",
         [](TFilterList &aList) {
             // The known parent is repeated with the values it already has, so that it matches and
             // only its child is new.
             auto known = FilterEntry("Pierwsze", "ID <= 5", 0, 2);
             known->Children().Add(FilterEntry("Pierwsza", "ID = 1", 0, 11));
             // The child has to be added first, because known is empty after the move.
             aList.Add(std::move(known));
         },
         {"Wszystkie", "Pierwsze", "Pierwsze/Pierwsza", "Ostatnie", "Bez 40"}},
        {"nothing new",
         [](TFilterList &aList) { aList.Add(FilterEntry("Ostatnie", "ID > 38", 0, 3)); },
         {"Wszystkie", "Pierwsze", "Ostatnie", "Bez 40"}},
    };
    for (const auto &entry : cases) {
        // Each round starts from the same four entries, as a rebuild may have added to the list.
        Filters.Clear();
        Filters.Add(FilterEntry("Wszystkie", "", 0, 1));
        Filters.Add(FilterEntry("Pierwsze", "ID <= 5", 0, 2));
        Filters.Add(FilterEntry("Ostatnie", "ID > 38", 0, 3));
        Filters.Add(FilterEntry("Bez 40", "ID <> 40", 1, 4));
        const auto frame = NewFrame();
        TListingItem item;
        item.Lists = entry.Lists;
        // RebuildFilterProc is not set on this frame, so the entries come from the item's Filter.
        frame->RebuildItemFilter(&item, &Filters);
        EXPECT_EQ(NodeTexts(*frame->FilterTree()), entry.Nodes) << entry.Name;
        // The new entries belong to the lists, so choosing them filters.
        for (QTreeWidgetItemIterator it(frame->FilterTree()); *it; ++it)
            EXPECT_NE(TFilterTreeView::Entry(*it), nullptr) << entry.Name;
    }
}
