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
#include <QScopeGuard>

namespace {

const QString Schema = QStringLiteral("dbo");

// Why the search text cannot be sent, said once; True when it can.
bool SearchSendable(const QString &aSearch, bool aWarn)
{
    const QString refusal = CitizenSearchRefusal(aSearch);
    if (!refusal.isEmpty() && aWarn)
        UserMessages().ShowWarning(refusal);
    return refusal.isEmpty();
}

} // namespace

// ---- TEmCardPagination

QString TEmCardPagination::SortField() const
{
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
    const TframeGridWithSearch *grid = GridWithSearch();
    if (!grid)
        return Filter();
    return EmCardListCondition(grid->AlphaFilter(), grid->SearchText(), SortField(), grid->FilterAsString());
}

void TEmCardPagination::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = 0;
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid || !dmMain())
        return;
    const QString condition = Trim(CalcFilter());
    // A refused search text is said once, by the page's read that follows.
    if (SearchSendable(condition, false))
        aRecordCount = TDBEmCard::EmCardCount(dmMain(), condition);
    grid->ShowTotalRecordCount(aRecordCount);
}

void TEmCardPagination::ShowSearchColumn()
{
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
        const QString sortBy = GetSortedColumn(true);
        ShowSearchColumn();
        if (!Dataset()->Active())
            grid->LoadGrid();
        bool opened = false;
        if (!SearchSendable(condition, true)) {
            dmMain()->DataSetClose(Dataset());
        } else {
            Dataset()->DisableControls();
            const auto resume = qScopeGuard([this] { Dataset()->EnableControls(); });
            opened = dmMain()->DataSetOpen(Dataset(), EmCardPageText(condition, aPage, aPagination, sortBy), Schema,
                                           ProcedureName(), true);
        }
        if (grid->DataSet() != Dataset())
            grid->SetDataSet(Dataset());
        if (!opened)
            DisableListButtons();
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

void TEmCardPagination::CustomSearch(QObject *Sender)
{
    if (GridWithSearch() && !SearchSendable(GridWithSearch()->SearchText(), true))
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
    return GridWithSearch() ? Trim(GridWithSearch()->SearchText()) : QString();
}

void TChoiceEmCardPagination::BeforeDataSetRequery(int &aRecordCount)
{
    aRecordCount = 0;
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid || !dmMain())
        return;
    const QString search = CalcFilter();
    if (SearchSendable(search, false))
        aRecordCount = TDBEmCard::ChoiceEmCardCount(dmMain(), search);
    grid->ShowTotalRecordCount(aRecordCount);
}

void TChoiceEmCardPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (Dataset()) {
        Dataset()->DisableControls();
        const auto resume = qScopeGuard([this] { Dataset()->EnableControls(); });
        if (dmMain())
            dmMain()->DataSetClose(Dataset());
        if (grid && dmMain()) {
            const QString search = CalcFilter();
            const bool desc = grid->SortedColumn() >= 0 && grid->SortedDesc();
            if (SearchSendable(search, true))
                (void)dmMain()->DataSetOpen(Dataset(), EmCardFreePageText(search, aPage, aPagination, desc), Schema,
                                            ProcedureName(), true);
            if (grid->DataSet() != Dataset())
                grid->SetDataSet(Dataset());
        }
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

void TChoiceEmCardPagination::CustomSearch(QObject *Sender)
{
    if (GridWithSearch() && !SearchSendable(GridWithSearch()->SearchText(), true))
        return;
    TGridServerPagination::CustomSearch(Sender);
}

QString TChoiceEmCardPagination::ProcedureName() const
{
    return QStringLiteral("SLS_EmCard_Free");
}
