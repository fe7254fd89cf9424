/*
 * Loads the report definitions' list one page at a time from the server. BeforeDataSetRequery asks
 * for the number of matching records and DataSetRequery fetches the rows of one page. Both take
 * the search text and the filter from the grid and pass them through the same two functions, which
 * keeps the count and the pages on the same set of records. A change to either condition must
 * therefore reach both calls.
 */
#include "reports/widgets/ReportDefPagination.h"

#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"
#include "reports/model/ReportDefClasses.h"
#include "residents/widgets/desk/DeskViews.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/models/DataSetModel.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QJsonArray>
#include <QScopeGuard>

namespace {

constexpr int ListedReportType = 15;

// The marks are removed before trimming, so blanks that stood next to them go too: "ab |" becomes
// "ab".
QString ReportDefSearchForServer(const QString &aSearch)
{
    QString search = aSearch;
    search.remove(QLatin1Char('|')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return Trim(search);
}

} // namespace

// A grid filter of "(A=1)" gives "(A=1)AND(ReportType_ID=15)".
QString TReportDefPagination::CalcFilterText(const QString &aGridFilter)
{
    QString filter = aGridFilter;
    if (!filter.isEmpty())
        filter += QStringLiteral("AND");
    return filter + QStringLiteral("(ReportType_ID=%1)").arg(ListedReportType);
}

QString TReportDefPagination::CalcFilter()
{
    return CalcFilterText(GridWithSearch() ? GridWithSearch()->FilterAsString() : QString());
}

QStringList TReportDefPagination::PageParams(const QString &aSearch, int aPage, int aPagination, const QString &aSort,
                                             const QString &aFilter)
{
    // Pages count from 1 and both row limits are inclusive: page 3 of 50 asks for rows 101 to 150.
    return {QStringLiteral("@search=") + ReportDefSearchForServer(aSearch),
            QStringLiteral("@countonly=0"),
            QStringLiteral("@rowfrom=%1").arg(aPagination * (aPage - 1) + 1),
            QStringLiteral("@rowto=%1").arg(aPage * aPagination),
            QStringLiteral("@sortby=") + aSort,
            QStringLiteral("@filter=") + aFilter};
}

QString TReportDefPagination::SearchBoxText() const
{
    return GridWithSearch() ? GridWithSearch()->GetSearchText() : QString();
}

// Empty when no column is sorted or the sorted one has no field; otherwise the field name, with "
// DESC" for descending order.
QString TReportDefPagination::SortText() const
{
    const TframeGridWithSearch *grid = GridWithSearch();
    if (!grid || grid->SortedColumn() < 0)
        return QString();
    const QString field = grid->Model().ColumnFieldName(grid->SortedColumn());
    if (field.isEmpty())
        return QString();
    return grid->SortedDesc() ? field + QStringLiteral(" DESC") : field;
}

void TReportDefPagination::BeforeDataSetRequery(int &aRecordCount)
{
    // Set first, so that the caller gets 0 and no leftover number when there is no grid.
    aRecordCount = 0;
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid)
        return;
    aRecordCount = TDBReportDefActions::Count(dmMain(), ReportDefSearchForServer(SearchBoxText()),
                                              CalcFilterText(grid->FilterAsString()));
    grid->ShowTotalRecordCount(aRecordCount);
}

void TReportDefPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (grid && dmMain() && Dataset()) {
        // The order comes from the grid's sorted column; aSort is only handed on to the base
        // class.
        const QStringList params =
            PageParams(SearchBoxText(), aPage, aPagination, SortText(), CalcFilterText(grid->FilterAsString()));
        Dataset()->DisableControls();
        {
            // Turns the controls on again even if loading throws. The inner block ends before the
            // grid is bound and its columns are sized, so both work on an enabled dataset.
            const auto resume = qScopeGuard([this] { Dataset()->EnableControls(); });
            (void)dmMain()->DataSetFromJSON(*Dataset(), ProcedureName(), QJsonArray::fromStringList(params));
        }
        // A later page refills the same dataset, so the grid is bound again only when it holds
        // another one.
        if (grid->DataSet() != Dataset())
            grid->SetDataSet(Dataset());
        grid->AutosizeGridColumns();
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

void RegisterReportDefList(TScreenRegistry &aRegistry)
{
    // Registers two factories, so each call makes a new prototype or a new driver that the caller
    // owns.
    aRegistry.RegisterNamedList(DeskReportsList, {[] { return std::unique_ptr<TDatabaseItem>(Create<TReportDef>()); },
                                                  []() -> std::unique_ptr<TBasePagination> {
                                                      return std::make_unique<TReportDefPagination>();
                                                  }});
}
