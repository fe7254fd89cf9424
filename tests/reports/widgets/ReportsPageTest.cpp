// What the reports add to the tree browse frames of the list pages: the reports page shows the
// from-date filter of its tree list.
#include "reports/widgets/ReportsPage.h"

#include "tests/ui/lists/BaseLPCTreeViewFixture.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/ScreenRegistry.h"

#include <gtest/gtest.h>

namespace {

class TReportsRegistered
{
protected:
    TReportsRegistered()
    {
        TScreenRegistry screens = Screens();
        RegisterReports(screens);
    }
};

class ReportsPage : public TReportsRegistered, public BaseLPCTreeView
{
};

} // namespace

// The reports page shows the from-date filter; the one placed on the reports tab does not.
TEST_F(ReportsPage, ShowsTheDateFilterOfItsTreeList)
{
    struct TCase
    {
        const char *PageName;
        const char *OwnerName;
        bool Shown;
    };
    const TCase cases[] = {
        {"frameReports", "frmMain", true},
        {"frameReports", "tsheetReports", false},
        {"frameSettings", "frmMain", false},
    };
    for (const TCase &c : cases) {
        QObject owner;
        owner.setObjectName(QString::fromLatin1(c.OwnerName));
        TframeLPCBaseTreeView frame;
        TTestListPage page(frame, Journal);
        page.setObjectName(QString::fromLatin1(c.PageName));
        page.setParent(&owner);
        frame.SetPage(&page);
        frame.show();
        EXPECT_EQ(!frame.TreeViewFrame()->DateFilter()->isHidden(), c.Shown) << c.PageName << " " << c.OwnerName;
        page.setParent(nullptr);
    }
}
