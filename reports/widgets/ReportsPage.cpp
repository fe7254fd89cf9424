#include "reports/widgets/ReportsPage.h"

#include "ui/lists/BaseLPCTreeViewFrame.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"
#include "ui/widgets/ScreenRegistry.h"

namespace {

void ShowDateFilterOnTheReportsPage(TframeLPCBaseTreeView &aFrame)
{
    const auto *page = dynamic_cast<const QObject *>(aFrame.Page());
    if (page && page->objectName() == QLatin1String("frameReports") &&
        !(page->parent() && page->parent()->objectName() == QLatin1String("tsheetReports")))
        aFrame.TreeViewFrame()->SetDateFilterVisible(true);
}

} // namespace

void RegisterReports(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterListFrameExtension(QStringLiteral("reports.DateFilter"), [](TframeLPCBaseTreeView &aFrame) {
        QObject::connect(&aFrame, &TframeLPCBaseTreeView::FirstShown, &aFrame,
                         [&aFrame]() { ShowDateFilterOnTheReportsPage(aFrame); });
    });
}
