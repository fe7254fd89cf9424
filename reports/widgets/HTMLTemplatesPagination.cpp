/*
 * Fills the settings list of message templates one server page at a time. One method sets the
 * total, the other reopens the shared dataset with a request built from the grid's search box,
 * sorted column and filter. Both pass the search text through SearchForServer, so the total and
 * the page rows are sought with the same text.
 */
#include "reports/widgets/HTMLTemplatesPagination.h"

#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"
#include "reports/model/DBHTMLTemplates.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/models/DataSetModel.h"

#include <QScopeGuard>

QString THTMLTemplatesPagination::SearchForServer(const QString &aSearch)
{
    QString search = aSearch;
    search.remove(QLatin1Char('|')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return Trim(search);
}

// Rows count from 1: page 3 of 50 asks for rows 101 to 150, and page 4 goes on at 151.
QString THTMLTemplatesPagination::PageText(const QString &aSearch, int aPage, int aPagination, const QString &aSort,
                                           const QString &aFilter)
{
    return QStringLiteral("@search=%1|@rowfrom=%2|@rowto=%3|@sortby=%4|@filter=%5")
        .arg(SearchForServer(aSearch))
        .arg(aPagination * (aPage - 1) + 1)
        .arg(aPage * aPagination)
        .arg(aSort, aFilter);
}

QString THTMLTemplatesPagination::SearchBoxText() const
{
    return GridWithSearch() ? GridWithSearch()->GetSearchText() : QString();
}

// Empty when no column is sorted or the sorted one has no field name.
QString THTMLTemplatesPagination::SortText() const
{
    const TframeGridWithSearch *grid = GridWithSearch();
    if (!grid || grid->SortedColumn() < 0)
        return QString();
    const QString field = grid->Model().ColumnFieldName(grid->SortedColumn());
    if (field.isEmpty())
        return QString();
    return grid->SortedDesc() ? field + QStringLiteral(" DESC") : field;
}

void THTMLTemplatesPagination::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = 0;
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid)
        return;
    aRecordCount = TDBHTMLTemplate::Count(dmMain(), SearchForServer(SearchBoxText()));
    grid->ShowTotalRecordCount(aRecordCount);
}

// The sort in the request is read from the grid; aSort is just handed on to the base class.
void THTMLTemplatesPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (grid && dmMain() && Dataset()) {
        const QString text = PageText(SearchBoxText(), aPage, aPagination, SortText(), grid->FilterAsString());
        Dataset()->DisableControls();
        {
            // The controls are enabled again even if the open throws, and before the columns are
            // resized below.
            const auto resume = qScopeGuard([this] { Dataset()->EnableControls(); });
            dmMain()->DataSetClose(Dataset());
            (void)dmMain()->DataSetOpen(Dataset(), text, QStringLiteral("dbo"), ProcedureName(), true);
        }
        if (grid->DataSet() != Dataset())
            grid->SetDataSet(Dataset());
        grid->AutosizeGridColumns();
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}
