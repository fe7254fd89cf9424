/*
 * Registers the reports' screens with the application's registry: a list frame extension, the
 * message template editor and list, the report definition screens, and the GUI communication of
 * generated reports. The registry is given factories and callbacks, so the screens themselves are
 * made later, when these are called.
 */
#include "reports/widgets/ReportsPage.h"

#include "reports/model/HTMLTemplates.h"
#include "reports/widgets/HTMLTemplateEditor.h"
#include "reports/widgets/HTMLTemplatesPagination.h"
#include "reports/widgets/ReportActions.h"
#include "reports/widgets/ReportDefPagination.h"
#include "reports/widgets/ReportsGeneratedReportsGUICommunication.h"
#include "ui/lists/BaseLPCTreeViewFrame.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"
#include "ui/widgets/ScreenRegistry.h"

namespace {

void ShowDateFilterOnTheReportsPage(TframeLPCBaseTreeView &aFrame)
{
    // A page that is not a QObject gives null and gets no filter. A page named "frameReports" gets
    // it unless its direct parent is "tsheetReports"; a page without a parent gets it too.
    const auto *page = dynamic_cast<const QObject *>(aFrame.Page());
    if (page && page->objectName() == QLatin1String("frameReports") &&
        !(page->parent() && page->parent()->objectName() == QLatin1String("tsheetReports")))
        aFrame.TreeViewFrame()->SetDateFilterVisible(true);
}

} // namespace

void RegisterReports(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterListFrameExtension(QStringLiteral("reports.DateFilter"), [](TframeLPCBaseTreeView &aFrame) {
        // The page's name and parent are looked at on first showing, not when the extension runs.
        // The frame is also the connection's context, so the captured reference is not used after
        // the frame is gone.
        QObject::connect(&aFrame, &TframeLPCBaseTreeView::FirstShown, &aFrame,
                         [&aFrame]() { ShowDateFilterOnTheReportsPage(aFrame); });
    });
    aRegistry.RegisterEditor(QStringLiteral("THTMLTemplate"), [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop,
                                                                 int ALeft, const TVariantArray &AParams) {
        // The cast is unchecked and relies on the editor being called for the class name it is
        // registered under.
        return ShowHTMLTemplateEditor(static_cast<THTMLTemplate &>(aItem), aScreen, AParams, ATop, ALeft);
    });
    // The settings page's list of message templates.
    aRegistry.RegisterNamedList(
        QStringLiteral("Szablony wiadomości"),
        {[] { return std::unique_ptr<TDatabaseItem>(Create<THTMLTemplate>()); },
         []() -> std::unique_ptr<TBasePagination> { return std::make_unique<THTMLTemplatesPagination>(); }});
    RegisterReportDefScreens(aRegistry);
    RegisterReportDefList(aRegistry);
    // The generated reports' list of the report configuration step.
    aRegistry.RegisterGUICommunication(ReportsGeneratedReportsCommunication, [] {
        return std::unique_ptr<TBaseGUICommunication>(std::make_unique<TReportsGeneratedReportsGUICommunication>());
    });
}
