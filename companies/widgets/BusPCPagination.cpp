/*
 * Counts the rows of the device and permission group lists and requests one page of them at a time
 * from the server. The base class runs the shared steps: it reads search, sort and filter from the
 * grid, refuses texts that can't travel in the request, and opens the page. The two derived
 * classes supply only the count query and the request text. BeforeDataSetRequery gives the total
 * and DataSetRequery loads the page, both using the same search check.
 */
#include "companies/widgets/BusPCPagination.h"

#include "companies/model/BusPC.h"
#include "companies/model/BusPCGroup.h"
#include "core/app/MainDM.h"
#include "core/util/PaginationRequest.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/models/DataSetModel.h"

namespace {

// The search box's text travels as one value of the page request, or not at all.
QString BusPCSearchRefusal(const QString &aSearch)
{
    // An empty result means the text may be sent; otherwise it is the message for the clerk.
    return IsSafePaginationValue(aSearch) ? QString()
                                          : QStringLiteral("Wyszukiwanego tekstu nie można przesłać do serwera.");
}

} // namespace

// Pages are counted from 1 and both row bounds are inclusive: page 3 of 50 rows gives (3 - 1) * 50
// + 1 = 101 to 150.
QString BusPCPageText(const QString &aSearch, int aPage, int aPagination, const QString &aSortBy, int aType,
                      const QString &aFilter)
{
    return QStringLiteral("@search=%1|@rowfrom=%2|@rowto=%3|@sortby=%4|@type=%5|@filter=%6")
        .arg(aSearch)
        .arg((aPage - 1) * aPagination + 1)
        .arg(aPage * aPagination)
        .arg(aSortBy)
        .arg(aType)
        .arg(aFilter);
}

QString BusPCGroupPageText(const QString &aSearch, int aPage, int aPagination, const QString &aSortBy)
{
    return QStringLiteral("@search=%1|@rowfrom=%2|@rowto=%3|@sortby=%4")
        .arg(aSearch)
        .arg((aPage - 1) * aPagination + 1)
        .arg(aPage * aPagination)
        .arg(aSortBy);
}

QString TBusPCPaginationBase::CalcFilter()
{
    // The grid's current filter wins; the stored one is used only while no grid is attached.
    return GridWithSearch() ? GridWithSearch()->FilterAsString() : Filter();
}

QString TBusPCPaginationBase::SortText() const
{
    const TframeGridWithSearch *grid = GridWithSearch();
    // A negative column means that nothing is sorted. This and a column without a field name both
    // give an empty sort text.
    if (!grid || grid->SortedColumn() < 0)
        return QString();
    const QString field = grid->Model().ColumnFieldName(grid->SortedColumn());
    if (field.isEmpty())
        return QString();
    return grid->SortedDesc() ? field + QStringLiteral(" DESC") : field;
}

QString TBusPCPaginationBase::GridSearch() const
{
    return GridWithSearch() ? GridWithSearch()->GetSearchText() : QString();
}

void TBusPCPaginationBase::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = 0;
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid)
        return;
    const QString search = GridSearch();
    // A refused search counts as zero rows without asking the server, and the grid shows that
    // zero. The refusal message itself is left to DataSetRequery.
    aRecordCount = dmMain() && BusPCSearchRefusal(search).isEmpty() ? CountRows(search) : 0;
    grid->ShowTotalRecordCount(aRecordCount);
}

void TBusPCPaginationBase::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    if (GridWithSearch() && dmMain() && Dataset()) {
        const QString search = GridSearch();
        QString refusal = BusPCSearchRefusal(search);
        // Checked only if the search passed, so one message is given and the search's comes first.
        if (refusal.isEmpty() && !IsSafePaginationValue(CalcFilter()))
            refusal = QStringLiteral("Wybranego filtra nie można przesłać do serwera.");
        // Closed before the refusal is considered, so a refused search doesn't leave the previous
        // page's rows open.
        dmMain()->DataSetClose(Dataset());
        // The sort comes from the grid through SortText; aSort goes only to the base call below,
        // which runs on every path, even after a refusal.
        if (OpenPage(refusal, [&] { return PageText(search, aPage, aPagination, SortText()); })) {
            // Sized to the page's contents: a layout the clerk saved over other rows (or none)
            // keeps its wider columns but cuts no text of these.
            GridWithSearch()->AutosizeGridColumns();
            GridWithSearch()->WidenColumnsToContents();
        }
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

int TBusPCPagination::CountRows(const QString &aSearch)
{
    // Type, search and filter must be the same as in PageText, or the total would not fit the
    // pages. FBusPCType is 0 until SetBusPCType is called, so set it before the first requery.
    return TDBBusPC::BusPCCount(dmMain(), FBusPCType, aSearch, CalcFilter());
}

QString TBusPCPagination::PageText(const QString &aSearch, int aPage, int aPagination, const QString &aSortBy)
{
    return BusPCPageText(aSearch, aPage, aPagination, aSortBy, FBusPCType, CalcFilter());
}

int TBusPCGroupPagination::CountRows(const QString &aSearch)
{
    return TDBBusPCGroup::BusPCGroupCount(dmMain(), aSearch, CalcFilter());
}

QString TBusPCGroupPagination::PageText(const QString &aSearch, int aPage, int aPagination, const QString &aSortBy)
{
    return BusPCGroupPageText(aSearch, aPage, aPagination, aSortBy);
}
