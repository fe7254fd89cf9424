/*
 * Feeds two card grids page by page from the server: the card list, with its alphabet filter,
 * search, column filters and sorting, and the choice list, which uses the search text alone. In
 * both classes BeforeDataSetRequery gets the row count and DataSetRequery opens the page, and both
 * steps take the same trimmed filter so that the count fits the pages. A text that cannot be sent
 * is stopped with a warning when the user searches, and counts as 0 rows in a requery.
 */
#include "cards/widgets/EmCardsPagination.h"

#include "cards/model/DBClassesEmCards.h"
#include "cards/model/EmCardListFilter.h"
#include "core/app/MainDM.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"
#include "residents/widgets/CitizenPagination.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"

#include <QLabel>

namespace {

// A search text that cannot be sent is refused with a warning; True when it can.
bool SearchSendable(const QString &aSearch)
{
    const QString refusal = CitizenSearchRefusal(aSearch);
    if (!refusal.isEmpty())
        UserMessages().ShowWarning(refusal);
    return refusal.isEmpty();
}

// The rows the server counts for the text (0 for one that cannot be sent: the page's read that
// follows says why), shown on the grid's count line.
int CountShown(TframeGridWithSearch *aGrid, TdmMain *dmMain, const QString &aText,
               int (*aCount)(TdmMain *, const QString &))
{
    // Without a grid or a data module the count is 0 and the count line is left as it was. aCount
    // is what tells the two lists apart.
    if (!aGrid || !dmMain)
        return 0;
    const int count = CitizenSearchRefusal(aText).isEmpty() ? aCount(dmMain, aText) : 0;
    aGrid->ShowTotalRecordCount(count);
    return count;
}

} // namespace

// ---- TEmCardPagination

QString TEmCardPagination::SortField() const
{
    // Empty while no column is sorted, which the grid reports as a negative index. The filter and
    // the sort text both take the field from here, so they refer to the same column.
    const TframeGridWithSearch *grid = GridWithSearch();
    return grid && grid->SortedColumn() >= 0 ? grid->Model().ColumnFieldName(grid->SortedColumn()) : QString();
}

QString TEmCardPagination::GetSortedColumn(bool aWithDirection) const
{
    const TframeGridWithSearch *grid = GridWithSearch();
    return EmCardSortText(SortField(), grid && grid->SortedDesc(), aWithDirection);
}

QString TEmCardPagination::CalcFilter()
{
    // With no grid to read from, the filter already set on the pagination is used.
    const TframeGridWithSearch *grid = GridWithSearch();
    if (!grid)
        return Filter();
    return EmCardListCondition(grid->AlphaFilter(), grid->SearchText(), SortField(), grid->FilterAsString());
}

void TEmCardPagination::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = CountShown(GridWithSearch(), dmMain(), Trim(CalcFilter()), &TDBEmCard::EmCardCount);
}

void TEmCardPagination::ShowSearchColumn()
{
    // The grid is not tested here; DataSetRequery calls this only after it has found one. With no
    // sorted column the label names "Nr Karty".
    TframeGridWithSearch *grid = GridWithSearch();
    const int column = grid->SortedColumn();
    QLabel *label = grid->SearchLabel();
    label->setText(QStringLiteral("Szukanie w kolumnie %1:")
                       .arg(column >= 0 ? grid->Model().ColumnTitle(column) : QStringLiteral("Nr Karty")));
    label->show();
}

void TEmCardPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (grid && dmMain() && Dataset()) {
        const QString condition = Trim(CalcFilter());
        // The order of the page comes from the grid's sorted column; aSort is only passed on to
        // the base class.
        const QString sortBy = GetSortedColumn(true);
        ShowSearchColumn();
        // A dataset that is not open yet has its grid loaded before the page is opened.
        if (!Dataset()->Active())
            grid->LoadGrid();
        (void)OpenPage(CitizenSearchRefusal(condition),
                       [&] { return EmCardPageText(condition, aPage, aPagination, sortBy); });
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

void TEmCardPagination::CustomSearch(QObject *Sender)
{
    // Stops before the base class starts the search. The raw search text is tested here, while a
    // requery tests the whole condition built from it.
    if (GridWithSearch() && !SearchSendable(GridWithSearch()->SearchText()))
        return;
    TGridServerPagination::CustomSearch(Sender);
}

QString TEmCardPagination::ProcedureName() const
{
    return QStringLiteral("SLS_viewEmCardSelectAllOrderByCardNumber");
}

// ---- TChoiceEmCardPagination

QString TChoiceEmCardPagination::CalcFilter()
{
    // Already trimmed, so the count and the page use it as it is.
    return GridWithSearch() ? Trim(GridWithSearch()->SearchText()) : QString();
}

void TChoiceEmCardPagination::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = CountShown(GridWithSearch(), dmMain(), CalcFilter(), &TDBEmCard::ChoiceEmCardCount);
}

void TChoiceEmCardPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (Dataset() && dmMain()) {
        // Closed before the new page is opened, and also when there is no grid, in which case no
        // page is opened here.
        dmMain()->DataSetClose(Dataset());
        if (grid) {
            const QString search = CalcFilter();
            // This list takes only a direction, not a column. Descending counts only while a
            // column is sorted, so an index of -1 gives ascending order whatever SortedDesc says.
            const bool desc = grid->SortedColumn() >= 0 && grid->SortedDesc();
            (void)OpenPage(CitizenSearchRefusal(search),
                           [&] { return EmCardFreePageText(search, aPage, aPagination, desc); });
        }
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

void TChoiceEmCardPagination::CustomSearch(QObject *Sender)
{
    if (GridWithSearch() && !SearchSendable(GridWithSearch()->SearchText()))
        return;
    TGridServerPagination::CustomSearch(Sender);
}

QString TChoiceEmCardPagination::ProcedureName() const
{
    return QStringLiteral("SLS_EmCard_Free");
}
