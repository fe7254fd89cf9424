#include "ui/lists/LPCTreeViewWithSearchFrame.h"

TTreeViewFilterItem::TTreeViewFilterItem(TTreeViewFilterItem *aParent)
{
    SetParent(aParent);
}

void TTreeViewFilterItem::SetParent(TTreeViewFilterItem *aParent)
{
    FParent = aParent;
    if (aParent)
        aParent->FItems.append(this);
}

bool TTreeViewFilterItem::HasFilterFunction() const
{
    return FilterFunction || FilterFunctionNew;
}

TframeLPCTreeViewWithSearch::TframeLPCTreeViewWithSearch(QWidget *aParent) : TframeTreeViewWithSearch(aParent) {}
TframeLPCTreeViewWithSearch::~TframeLPCTreeViewWithSearch() = default;
void TframeLPCTreeViewWithSearch::SetShowFilter(bool aValue)
{
    FShowFilter = aValue;
}
bool TframeLPCTreeViewWithSearch::Multiselect() const
{
    return false;
}
void TframeLPCTreeViewWithSearch::SetMultiselect(bool) {}
void TframeLPCTreeViewWithSearch::SetDateFilterVisible(bool) {}
void TframeLPCTreeViewWithSearch::PagShowFilter(int) {}
void TframeLPCTreeViewWithSearch::SelectFilterNode(int) {}
void TframeLPCTreeViewWithSearch::SelectFilterItem(QTreeWidgetItem *) {}
void TframeLPCTreeViewWithSearch::SearchClick() {}
void TframeLPCTreeViewWithSearch::FilterChange(QTreeWidgetItem *) {}
QTreeWidgetItem *TframeLPCTreeViewWithSearch::FilterNode(int) const
{
    return nullptr;
}
int TframeLPCTreeViewWithSearch::FilterNodeIndex(const QTreeWidgetItem *) const
{
    return -1;
}
TTreeViewFilterItem *TframeLPCTreeViewWithSearch::FilterItemOf(const QTreeWidgetItem *)
{
    return nullptr;
}
TSearchDateFilter TframeLPCTreeViewWithSearch::CurrentDateFilter() const
{
    return {};
}
bool TframeLPCTreeViewWithSearch::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    return TframeTreeViewWithSearch::eventFilter(aWatched, aEvent);
}
