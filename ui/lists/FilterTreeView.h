#pragma once

#include <QPersistentModelIndex>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <vector>

class TClientDataSet;
class TFilter;
class TFilterList;

// One selected entry of a filter tree, in the order the user selected it.
struct TSelectedFilter
{
    const TFilter *Entry = nullptr;
    bool IsFirstNode = false; // the tree's first node: an empty filter there means "everything"
};

// The filter text of selected entries: entries of one Group are alternatives, groups must all hold,
// "((A) or (B)) and ((C))". The first node's empty filter counts as "1=1", other empty ones are
// left out. A super filter is AND-ed around the result (or stands alone), and the column search of
// a paged report list is AND-ed after it.
QString FilterAsString(const std::vector<TSelectedFilter> &aSelected, const QString &aSuperFilter,
                       const QString &aFilterPagination);

// Narrows the rows of a data set on the client through its filter evaluator; a paged list gets
// the text only (its driver sends it to the server). EDatabaseError for a text the evaluator
// cannot read, the data set's filter then as it was.
void ApplyLocalFilter(TClientDataSet &aDataSet, const QString &aFilter, bool aPaged);

// The filter tree of a list: one node per entry of a filter list (the entries stay the list's),
// several nodes selectable with Ctrl and Shift. A change of the selection updates the list's
// SelectId and reports the node (FilterChanged); the hosting list then filters.
// Where the chosen entry of a filter tree stands: the node's index among all nodes in tree order and
// its entry's Id (-1 and -1: nowhere). A list keeps it while it builds its tree again.
struct TFilterNodePlace
{
    int Index = -1;
    int Id = -1;
};

class TFilterTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TFilterTreeView(QWidget *aParent = nullptr);
    ~TFilterTreeView() override;
    Q_DISABLE_COPY(TFilterTreeView)

    // Without a list the tree is hidden. A shown tree is rebuilt from aFilters: entries marked
    // IsDefault selected, the entry of the list's SelectId (else the first node) chosen, opened to
    // and made current, collapsed as the lists say; then FilterChanged for the current node.
    // A hidden tree is left alone.
    void FilterInicjalize(TFilterList *aFilters);
    TFilterList *Filters() const { return FFilters; }
    // Extends the tree by the entries of aSource the tree lacks: level by level the first entry is
    // looked up among all nodes (same Id, Caption and Filter) and its children followed; the
    // entries of the first level without a match become new nodes under the last matched node
    // (the top level when none matched), owned by that node's children list (at the top level by
    // the tree's own list). aSource is left empty.
    void MergeFilters(TFilterList &aSource);
    // True after a rebuild that did not restore the selection from SelectId.
    bool SelectedChanged() const { return FSelectedChanged; }

    void FilterExpand() { expandAll(); }
    void FilterCollapse() { collapseAll(); }
    // The first node in tree order whose caption equals ACaption, case ignored, becomes the only
    // selected node; FilterChanged runs for it.
    void SelectFilterNode(const QString &ACaption);
    // The same with the caption compared exactly; the tree also takes the focus.
    void GetNodeByCaption(const QString &NodeCaption);

    // The chosen node's place: the current node when it is selected, else the first selected one;
    // with aFirstWhenNone the first node's when none is. Nowhere while the tree is hidden or empty.
    TFilterNodePlace ChosenPlace(bool aFirstWhenNone) const;
    // Chooses the node at aPlace again when its entry still has aPlace's Id, as the only selected
    // node; with aFilter FilterChanged runs for it. Whether the node was chosen.
    bool ChoosePlace(const TFilterNodePlace &aPlace, bool aFilter);

    // The entry a node stands for; nullptr for none.
    static TFilter *Entry(const QTreeWidgetItem *aNode);
    // The selected nodes' entries in selection order; nothing while the tree is hidden.
    std::vector<TSelectedFilter> SelectedFilters() const;
    QString FilterAsString(const QString &aSuperFilter, const QString &aFilterPagination = QString()) const;

Q_SIGNALS:
    // The filter-change handler of the hosting list (the node has an entry).
    void FilterChanged(QTreeWidgetItem *aNode);
    // A mouse press on the tree (a multi-select list then drops its own selection).
    void Pressed();

protected:
    void mousePressEvent(QMouseEvent *aEvent) override;
    void selectionChanged(const QItemSelection &aSelected, const QItemSelection &aDeselected) override;

private:
    void AddFilterNodes(QTreeWidgetItem *aParent, const TFilterList &aFilters);
    void CollapseMarked(QTreeWidgetItem *aNode);
    QTreeWidgetItem *FindNode(const std::function<bool(const QTreeWidgetItem *)> &aMatch) const;
    void SelectOnly(QTreeWidgetItem *aNode);
    void FilterChange(QTreeWidgetItem *aNode);

    TFilterList *FFilters = nullptr;
    bool FSelectedChanged = true;
    int FChangeLock = 0;                          // > 0: the change handler is detached
    int FMinimumColumn = 0;                       // the column's least width before any caption
    std::vector<QPersistentModelIndex> FSelected; // the selected nodes in selection order
};
