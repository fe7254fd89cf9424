#pragma once

// The tree list of the list pages: the tree list with a filter tree on its right (each entry may
// carry a filter function the page applies), an optional from-date filter in the search bar,
// multi-selection of rows and the record count. The page fills FilterList before showing the
// filter tree and applies the chosen filter in OnFilterChange.
#include "ui/lists/TreeViewWithSearch.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TDateTimePicker;

class TTreeViewFilterItem;
// Whether the list item at aItemIndex (its place in the page's item list) passes the entry.
using TTreeViewFilterFunction = std::function<bool(int aItemIndex, TTreeViewFilterItem *aItem)>;
// Whether the row aNode passes the entry for the office aGovId.
using TTreeViewFilterFunctionNew =
    std::function<bool(const QModelIndex &aNode, TTreeViewFilterItem *aItem, int aGovId)>;

// One entry of the filter tree.
class TTreeViewFilterItem
{
public:
    TTreeViewFilterItem() = default;
    explicit TTreeViewFilterItem(TTreeViewFilterItem *aParent);
    TTreeViewFilterItem(const TTreeViewFilterItem &) = delete;
    TTreeViewFilterItem &operator=(const TTreeViewFilterItem &) = delete;

    int Id = 0, Tag = 0, Group = 0, LegalBasisId = 0;
    QString Caption, Filter;
    TTreeViewFilterFunction FilterFunction;
    TTreeViewFilterFunctionNew FilterFunctionNew;

    TTreeViewFilterItem *Parent() const { return FParent; }
    // Also appends this entry to the parent's Items.
    void SetParent(TTreeViewFilterItem *aParent);
    // The child entries (not owned).
    const QList<TTreeViewFilterItem *> &Items() const { return FItems; }
    // Either kind of filter function.
    bool HasFilterFunction() const;

    QTreeWidgetItem *Node = nullptr; // the filter-tree node showing the entry

private:
    TTreeViewFilterItem *FParent = nullptr;
    QList<TTreeViewFilterItem *> FItems;
};
using TTreeViewFilterList = std::vector<std::unique_ptr<TTreeViewFilterItem>>;

// Entries with this Tag start collapsed with their subtrees.
inline constexpr int FilterItemCollapsedTag = 100;

class TframeLPCTreeViewWithSearch : public TframeTreeViewWithSearch
{
    Q_OBJECT

public:
    explicit TframeLPCTreeViewWithSearch(QWidget *aParent = nullptr);
    ~TframeLPCTreeViewWithSearch() override;

    TTreeViewFilterList &FilterList() { return FFilterList; } // owns its entries
    bool ShowFilter() const { return FShowFilter; }
    // True: shows the filter tree and builds it from FilterList; False: hides it and empties
    // FilterList (no active entry then).
    void SetShowFilter(bool aValue);
    bool FilterFullExpand = false;
    TTreeViewFilterItem *ActiveFilterItem() const { return FActiveFilterItem; }
    // The absolute index (tree order) of the selected filter node whose entry has a filter
    // function; -1 when none.
    int ActiveFilterItemIndex() const { return FActiveFilterItemIndex; }
    void SetActiveFilterItemIndex(int aValue) { FActiveFilterItemIndex = aValue; }
    std::function<void()> OnFilterChange; // the page applies its filter
    // The selected filter nodes, in selection order.
    const QList<QTreeWidgetItem *> &Selected() const { return FSelected; }
    bool Multiselect() const;
    void SetMultiselect(bool aValue);
    // The server pages the list: filter changes neither keep the selected-node list nor count rows.
    bool IsPagination = false;
    QTreeWidget *FilterTree() const { return tviewFilter; }
    TDateTimePicker *DateFilter() const { return dtdateFilter; }
    // Shows or hides the date label and picker.
    void SetDateFilterVisible(bool aValue);
    // The filter tree of a paged list of this kind: shown (and built) for the kinds that filter,
    // hidden (FilterList emptied) for the others.
    void PagShowFilter(int aKind);
    // The filter node with this absolute index (tree order, 0 = first) selected and focused, and
    // the change step run for it (what the page does after a reload).
    void SelectFilterNode(int aAbsoluteIndex);
    // aNode selected and focused alone, then the change step run for it.
    void SelectFilterItem(QTreeWidgetItem *aNode);
    // The search button's work (filter node selected: only the change handler; else the search).
    void SearchClick();

    // The change step of the filter tree for aNode (nullptr without one): the selected-node list,
    // the active entry, OnFilterChange, the count line.
    void FilterChange(QTreeWidgetItem *aNode);
    // While detached, selecting filter nodes runs no change step (a page rebuilding its list
    // detaches it); a click on a node not yet taken into account still runs it.
    bool FilterChangeAttached() const { return FFilterChangeAttached; }
    void SetFilterChangeAttached(bool aValue) { FFilterChangeAttached = aValue; }
    // The node with this absolute index; nullptr when there is none. And the reverse (-1).
    QTreeWidgetItem *FilterNode(int aAbsoluteIndex) const;
    int FilterNodeIndex(const QTreeWidgetItem *aNode) const;
    // The entry a filter node shows.
    static TTreeViewFilterItem *FilterItemOf(const QTreeWidgetItem *aNode);

protected:
    TSearchDateFilter CurrentDateFilter() const override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void BuildFilterForm();
    void BuildFilterTree();
    void ClearFilterTree();
    void FilterSelectionChanged();
    void RowDoubleClicked(const QModelIndex &aIndex);

    QSplitter *FSplitter = nullptr;
    QTreeWidget *tviewFilter = nullptr;
    QLabel *lDate = nullptr;
    TDateTimePicker *dtdateFilter = nullptr;

    TTreeViewFilterList FFilterList;
    bool FShowFilter = false;
    TTreeViewFilterItem *FActiveFilterItem = nullptr;
    int FActiveFilterItemIndex = -1;
    QList<QTreeWidgetItem *> FSelected;
    // The filter nodes selected when the change step last looked (tells which node changed).
    QList<QTreeWidgetItem *> FLastSelection;
    bool FFilterChangeAttached = true;
};
