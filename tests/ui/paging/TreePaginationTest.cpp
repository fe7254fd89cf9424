// A tree list's paging driver on the same pager as the grid's.
#include "platform/dataset/DataSet.h"
#include "tests/ui/paging/PagingFixture.h"
#include "ui/lists/TreeBasePagination.h"

namespace {

class TRecordingTreePagination : public TTreeBasePagination
{
public:
    // A fixed count: at 5 rows a page, 12 rows make 3 pages, the last with 2 rows.
    void BeforeDataSetRequery(int &aRecordCount) override { aRecordCount = 12; }
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override
    {
        Requests << PaginationPageRequest(aPage, aPagination, aSort, false, Filter(), QString());
    }
    QStringList Requests;
};

using TreePager = TPagingFixture;

TEST_F(TreePager, TheTreeDriverFetchesThroughThePager)
{
    // Declared before the pager, so the driver is destroyed after the pager bound to it.
    TRecordingTreePagination tree;
    TframePagination pager;
    BindPagination(pager, tree);
    // Binding works both ways: the driver also learns its pager.
    EXPECT_EQ(tree.Pagination(), &pager);
    pager.SetPagination(5);
    tree.SetFilter(QStringLiteral("(Deleted = 0)"));
    pager.RunRequery();
    EXPECT_EQ(pager.PageCount(), 3);
    pager.SetPage(3);
    // SetPage alone sends nothing, so the page has to be fetched explicitly. The list below holds
    // just two requests, one from RunRequery and one from here, and both carry the driver's
    // filter.
    pager.DoDataSetRequery();
    EXPECT_EQ(tree.Requests, (QStringList{"@rowfrom=1|@rowto=5|@sortby=|@filter=(Deleted = 0)|@search=",
                                          "@rowfrom=11|@rowto=15|@sortby=|@filter=(Deleted = 0)|@search="}));
    // Another data set starts without the former one's filter.
    TClientDataSet other;
    tree.SetDataset(&other);
    EXPECT_EQ(tree.Dataset(), &other);
    EXPECT_TRUE(tree.Filter().isEmpty());
}

} // namespace
