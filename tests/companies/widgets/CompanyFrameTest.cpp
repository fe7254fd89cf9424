// The company tree a list page keeps on its second sheet, and its registration.
#include "companies/widgets/CompanyFrame.h"

#include "ui/lists/FrameGlossaryBaseTreeView.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

#include <gtest/gtest.h>

TEST(CompanyFrame, TreeBrowseFrameHostingATreeListWithFilter)
{
    TframeCompany company;
    ASSERT_NE(company.TreeFrame(), nullptr);
    EXPECT_EQ(company.GlossaryFrame()->TreeFrame(), company.TreeFrame());
    EXPECT_TRUE(company.isAncestorOf(company.TreeFrame()));
    TTreeNodeDataList rows;
    rows.push_back(std::make_unique<TUserNodeData>(7));
    company.TreeFrame()->Model().AppendTopLevel(std::move(rows));
    company.Finalize();
    EXPECT_EQ(company.TreeFrame()->Model().rowCount(), 0);
}
