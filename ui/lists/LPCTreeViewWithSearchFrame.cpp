/*
 * Puts a filter tree beside the searchable row list and turns a choice in it into one change step,
 * FilterChange, which records the active entry and calls the page's OnFilterChange. Tree nodes
 * carry the address of their entry and the entry points back through Node, so both sides must be
 * cleared together. A user's click arrives through FilterSelectionChanged, a choice made by code
 * through SelectFilterItem. FFilterChangeAttached is off while the tree is rebuilt, so that a
 * half-built tree reports nothing.
 */
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

#include "ui/lists/FrameGlossaryBaseTreeView.h"
#include "ui/widgets/DateTimePicker.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// The starting width asked for the filter tree; the rows are given four times as much, 692 to 173,
// and the splitter scales both to the room it has.
constexpr int FilterTreeWidth = 173;

// The filter that picks the printouts still waiting for the printer stands out.
const QString UnprintedFilterCaption = QStringLiteral("niewydrukowane/niewydane");

// The list kinds of paged lists that come with a filter tree.
bool KindHasFilter(int aKind)
{
    // Kinds 3, 4 and 16 fall between the accepted ranges and get no filter tree, nor does 0 or a
    // negative kind.
    return aKind == 1 || aKind == 2 || (aKind >= 5 && aKind <= 15) || aKind == 17;
}

// Descendants are collapsed too, so that opening the node later shows its children closed instead
// of the depth expandAll left behind.
void CollapseSubtree(QTreeWidgetItem &aNode)
{
    aNode.setExpanded(false);
    for (int i = 0; i < aNode.childCount(); ++i)
        CollapseSubtree(*aNode.child(i));
}

// Calls aVisit for every node of the tree in tree order until it answers false.
void VisitNodes(const QTreeWidget &aTree, const std::function<bool(QTreeWidgetItem *)> &aVisit)
{
    // A node is visited before its children, and this order defines the absolute index: with A
    // holding A1 and A2, followed by B, the places are A 0, A1 1, A2 2, B 3. A false answer passes
    // up through the recursion and ends the whole walk.
    std::function<bool(QTreeWidgetItem *)> visit = [&](QTreeWidgetItem *aNode) {
        if (!aVisit(aNode))
            return false;
        for (int i = 0; i < aNode->childCount(); ++i)
            if (!visit(aNode->child(i)))
                return false;
        return true;
    };
    for (int i = 0; i < aTree.topLevelItemCount(); ++i)
        if (!visit(aTree.topLevelItem(i)))
            return;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Filter entries

TTreeViewFilterItem::TTreeViewFilterItem(TTreeViewFilterItem *aParent)
{
    SetParent(aParent);
}

// The entry leaves the old parent's list before it joins the new one, so it is listed under one
// parent at most. Setting the same parent again moves it behind its siblings; nullptr makes it a
// top entry.
void TTreeViewFilterItem::SetParent(TTreeViewFilterItem *aParent)
{
    if (FParent)
        FParent->FItems.removeAll(this);
    FParent = aParent;
    if (aParent)
        aParent->FItems.append(this);
}

bool TTreeViewFilterItem::HasFilterFunction() const
{
    return FilterFunction || FilterFunctionNew;
}

// ---------------------------------------------------------------------------------------------
// The frame

TframeLPCTreeViewWithSearch::TframeLPCTreeViewWithSearch(QWidget *aParent) : TframeTreeViewWithSearch(aParent)
{
    BuildFilterForm();
}

// The entries in FFilterList are freed right after this body, while the tree widget lives on until
// the QWidget base deletes its children.
TframeLPCTreeViewWithSearch::~TframeLPCTreeViewWithSearch()
{
    // The nodes point at the entries: they go first, and no change step may run meanwhile.
    tviewFilter->viewport()->removeEventFilter(this);
    tviewFilter->disconnect(this);
    tviewFilter->clear();
}

// Rearranges widgets the base constructor has already made: the search edit, its button and the
// tree view must exist by now.
void TframeLPCTreeViewWithSearch::BuildFilterForm()
{
    lDate = new QLabel(QStringLiteral("Data>="), this);
    lDate->setObjectName(QStringLiteral("lDate"));
    dtdateFilter = new TDateTimePicker(this, dtkDate);
    dtdateFilter->setObjectName(QStringLiteral("dtdateFilter"));
    dtdateFilter->SetShowCheckbox(true);
    dtdateFilter->SetDateTime(Date());
    // Unticked, the picker does not narrow the list even once it is shown; the user has to tick it
    // first.
    dtdateFilter->SetChecked(false);
    // Both widgets go in just before the search edit: with the stretch at 0 and the edit at 1, the
    // label lands at 1, the picker at 2 and the edit moves to 3.
    if (auto *top = qobject_cast<QBoxLayout *>(SearchEdit()->parentWidget()->layout())) {
        const int at = top->indexOf(SearchEdit());
        top->insertWidget(at, lDate);
        top->insertWidget(at + 1, dtdateFilter);
    }
    SetDateFilterVisible(false);

    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setObjectName(QStringLiteral("splFilter"));
    FSplitter->setChildrenCollapsible(false);
    // replaceWidget hands back the layout item that held the tree, and the caller owns it, hence
    // the delete; the tree itself survives. The swap has to come before the splitter adopts the
    // tree, because reparenting takes the tree out of the layout and would leave nothing to
    // replace.
    delete layout()->replaceWidget(Tree(), FSplitter);
    tviewFilter = new QTreeWidget(FSplitter);
    tviewFilter->setObjectName(QStringLiteral("tviewFilter"));
    tviewFilter->setHeaderHidden(true);
    tviewFilter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tviewFilter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FSplitter->addWidget(Tree());
    // The filter tree is in the splitter already, through its parent; adding it again moves it
    // behind the rows, to the right.
    FSplitter->addWidget(tviewFilter);
    FSplitter->setStretchFactor(0, 1);
    FSplitter->setStretchFactor(1, 0);
    FSplitter->setSizes({FilterTreeWidth * 4, FilterTreeWidth});
    tviewFilter->hide();
    // Mouse events of an item view go to its viewport, so the filter is installed there and not on
    // the tree itself.
    tviewFilter->viewport()->installEventFilter(this);

    connect(tviewFilter, &QTreeWidget::itemSelectionChanged, this,
            &TframeLPCTreeViewWithSearch::FilterSelectionChanged);
    // The search button filters through the page while a filter node is chosen.
    SearchButton()->disconnect(this);
    // The base class linked the button to its own Search, which would run beside SearchClick if
    // the link stayed.
    connect(SearchButton(), &QToolButton::clicked, this, &TframeLPCTreeViewWithSearch::SearchClick);
    connect(Tree(), &QTreeView::doubleClicked, this, &TframeLPCTreeViewWithSearch::RowDoubleClicked);
}

bool TframeLPCTreeViewWithSearch::Multiselect() const
{
    return Tree()->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TframeLPCTreeViewWithSearch::SetMultiselect(bool aValue)
{
    Tree()->setSelectionMode(aValue ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TframeLPCTreeViewWithSearch::SetDateFilterVisible(bool aValue)
{
    lDate->setVisible(aValue);
    dtdateFilter->setVisible(aValue);
}

TSearchDateFilter TframeLPCTreeViewWithSearch::CurrentDateFilter() const
{
    // isVisibleTo asks whether the picker was hidden within this frame, not whether the window is
    // on screen, so the answer is the same before the page is shown. A ticked but hidden picker
    // does not filter.
    return {dtdateFilter->Checked() && dtdateFilter->isVisibleTo(this), dtdateFilter->DateTime()};
}

void TframeLPCTreeViewWithSearch::SearchClick()
{
    if (tviewFilter->isVisibleTo(this)) {
        QTreeWidgetItem *node = tviewFilter->currentItem();
        // Ctrl+click can leave the focus on a node it has just deselected; the first selected node
        // then stands in. With none selected the plain search runs.
        if (!node || !node->isSelected()) {
            const QList<QTreeWidgetItem *> selected = tviewFilter->selectedItems();
            node = selected.isEmpty() ? nullptr : selected.first();
        }
        if (node) {
            FilterChange(node);
            return;
        }
    }
    Search();
}

// Climbs to the nearest enclosing page and presses its edit button, so that opening a row obeys
// the same enabling as the button. The climb ends at that page even when the button is disabled.
void TframeLPCTreeViewWithSearch::RowDoubleClicked(const QModelIndex &aIndex)
{
    if (!aIndex.isValid())
        return;
    for (QWidget *owner = parentWidget(); owner; owner = owner->parentWidget())
        if (auto *page = qobject_cast<TframeGlossaryBaseTreeView *>(owner)) {
            if (page->tbtnEdit->isEnabled())
                page->tbtnEdit->click();
            return;
        }
}

// ---------------------------------------------------------------------------------------------
// The filter tree

void TframeLPCTreeViewWithSearch::SetShowFilter(bool aValue)
{
    FShowFilter = aValue;
    tviewFilter->setVisible(aValue);
    if (aValue) {
        BuildFilterTree();
        return;
    }
    // Nodes go before the entries they point at; the other order would leave them holding
    // addresses of freed entries.
    ClearFilterTree();
    FFilterList.clear();
    FActiveFilterItem = nullptr;
    // ClearFilterTree leaves the index alone, so it is reset here.
    FActiveFilterItemIndex = -1;
}

void TframeLPCTreeViewWithSearch::PagShowFilter(int aKind)
{
    // Set before the tree is built, because the build ends in FilterChange, which reads it.
    IsPagination = true;
    SetShowFilter(KindHasFilter(aKind));
}

void TframeLPCTreeViewWithSearch::ClearFilterTree()
{
    // Clearing can report a selection change while nodes are being deleted. The former state is
    // put back afterwards, so a step the caller had detached stays detached.
    const bool attached = std::exchange(FFilterChangeAttached, false);
    tviewFilter->clear();
    FFilterChangeAttached = attached;
    // These lists, like Node in each entry, hold plain pointers to nodes that clear() has just
    // deleted.
    FSelected.clear();
    FLastSelection.clear();
    FActiveFilterItem = nullptr;
    for (const std::unique_ptr<TTreeViewFilterItem> &entry : FFilterList)
        entry->Node = nullptr;
}

void TframeLPCTreeViewWithSearch::BuildFilterTree()
{
    // Selecting the first node below must not run the page's filter yet. The step is attached at
    // the end whatever its state was before the build.
    FFilterChangeAttached = false;
    tviewFilter->setUpdatesEnabled(false);
    ClearFilterTree();
    for (const std::unique_ptr<TTreeViewFilterItem> &entry : FFilterList) {
        // A parent standing later in the list has no node yet: the entry then goes to the top.
        QTreeWidgetItem *parentNode = entry->Parent() ? entry->Parent()->Node : nullptr;
        auto *node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(tviewFilter);
        node->setText(0, entry->Caption);
        // FilterItemOf turns this number back into the pointer. The address holds while the entry
        // is in FFilterList, even if the vector grows, since the vector moves the unique_ptr and
        // not the entry.
        node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry.get())));
        if (entry->Caption == UnprintedFilterCaption)
            node->setForeground(0, Qt::red);
        entry->Node = node;
    }
    if (FilterFullExpand)
        tviewFilter->expandAll();
    QTreeWidgetItem *first = tviewFilter->topLevelItem(0);
    if (first)
        tviewFilter->setCurrentItem(first, 0, QItemSelectionModel::ClearAndSelect);
    // Has to follow expandAll, which would open these subtrees again.
    for (const std::unique_ptr<TTreeViewFilterItem> &entry : FFilterList)
        if (entry->Tag == FilterItemCollapsedTag && entry->Node)
            CollapseSubtree(*entry->Node);
    FLastSelection = tviewFilter->selectedItems();
    FFilterChangeAttached = true;
    // One change step for the finished tree; with an empty list it runs with nullptr, so the page
    // still hears of it.
    FilterChange(first);
    if (first)
        tviewFilter->scrollToItem(first);
    tviewFilter->setUpdatesEnabled(true);
}

TTreeViewFilterItem *TframeLPCTreeViewWithSearch::FilterItemOf(const QTreeWidgetItem *aNode)
{
    // A node that carries no entry gives 0 and therefore nullptr as well.
    return aNode ? reinterpret_cast<TTreeViewFilterItem *>(aNode->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem *TframeLPCTreeViewWithSearch::FilterNode(int aAbsoluteIndex) const
{
    QTreeWidgetItem *found = nullptr;
    int index = 0;
    if (aAbsoluteIndex >= 0)
        VisitNodes(*tviewFilter, [&](QTreeWidgetItem *aNode) {
            // Nodes inside collapsed parents count too, so index 2 is the third node of the whole
            // tree, not the third one on screen.
            if (index++ == aAbsoluteIndex)
                found = aNode;
            return !found;
        });
    return found;
}

int TframeLPCTreeViewWithSearch::FilterNodeIndex(const QTreeWidgetItem *aNode) const
{
    int found = -1;
    int index = 0;
    if (aNode)
        VisitNodes(*tviewFilter, [&](QTreeWidgetItem *aVisited) {
            if (aVisited == aNode)
                found = index;
            // The place is noted before the counter moves on, so the first node answers 0.
            ++index;
            return found < 0;
        });
    return found;
}

void TframeLPCTreeViewWithSearch::SelectFilterNode(int aAbsoluteIndex)
{
    SelectFilterItem(FilterNode(aAbsoluteIndex));
}

void TframeLPCTreeViewWithSearch::SelectFilterItem(QTreeWidgetItem *aNode)
{
    if (!aNode)
        return;
    {
        // Keeps the selection signal from running the step by itself. The call below then runs it
        // once, even when aNode was already selected and no signal would have come.
        const QSignalBlocker quiet(tviewFilter);
        tviewFilter->setCurrentItem(aNode, 0, QItemSelectionModel::ClearAndSelect);
    }
    // With signals blocked FilterSelectionChanged did not run, so its basis for comparison is
    // renewed here.
    FLastSelection = tviewFilter->selectedItems();
    tviewFilter->scrollToItem(aNode);
    FilterChange(aNode);
}

// Which node the user's selection change concerned: a newly selected one (the focused one first),
// else one that lost its selection, else the focused node.
void TframeLPCTreeViewWithSearch::FilterSelectionChanged()
{
    const QList<QTreeWidgetItem *> now = tviewFilter->selectedItems();
    QTreeWidgetItem *current = tviewFilter->currentItem();
    QTreeWidgetItem *changed = nullptr;
    // With A selected, Ctrl+click on B gives A and B, and B is new. A plain click on B gives B
    // alone, and B is still the one reported, not the lost A. Ctrl+click on A when both are
    // selected leaves B, so the second loop reports A.
    for (QTreeWidgetItem *node : now)
        if (!FLastSelection.contains(node) && (!changed || node == current))
            changed = node;
    if (!changed)
        for (QTreeWidgetItem *node : FLastSelection)
            if (!now.contains(node) && (!changed || node == current))
                changed = node;
    if (!changed)
        changed = current;
    // Renewed even while the step is detached, so that old changes are not mistaken for the next
    // one.
    FLastSelection = now;
    if (FFilterChangeAttached)
        FilterChange(changed);
}

void TframeLPCTreeViewWithSearch::FilterChange(QTreeWidgetItem *aNode)
{
    // Appending nodes as they are chosen keeps the order of selection; a node that has just been
    // deselected is not added and falls to the sweep below.
    if (!IsPagination) {
        if (aNode && aNode->isSelected() && !FSelected.contains(aNode))
            FSelected.append(aNode);
        // A plain click drops the others from the selection without telling about each of them.
        FSelected.removeIf([](const QTreeWidgetItem *aListed) { return !aListed->isSelected(); });
    }
    if (FShowFilter) {
        FActiveFilterItem = FilterItemOf(aNode);
        // An entry without a filter function, such as a mere heading, becomes the active entry but
        // leaves the index at -1.
        FActiveFilterItemIndex =
            FActiveFilterItem && FActiveFilterItem->HasFilterFunction() ? FilterNodeIndex(aNode) : -1;
    }
    // The active entry, its index and the selected list are settled first, because the page's
    // handler may read them.
    if (OnFilterChange)
        OnFilterChange();
    // Counting waits for the handler, which may hide or show rows.
    if (!IsPagination) {
        if (FShowFilter)
            UpdateCount();
        else
            FActiveFilterItemIndex = -1;
    }
}

bool TframeLPCTreeViewWithSearch::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // Enter opens the row as its double click does.
    if (aWatched == Tree() && aEvent->type() == QEvent::KeyPress) {
        // Enter on the numeric keypad arrives with KeypadModifier, so that bit is masked out.
        // Shift+Enter passes on to the base class, which uses it to switch between row and cell
        // selection.
        const auto &key = static_cast<const QKeyEvent &>(*aEvent);
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
            (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            RowDoubleClicked(Tree()->currentIndex());
            return true;
        }
    }
    // With the change step detached (the page is rebuilding), a click still takes a node the
    // filter has not counted yet into account.
    if (aWatched == tviewFilter->viewport() && aEvent->type() == QEvent::MouseButtonRelease &&
        (!FFilterChangeAttached || tviewFilter->signalsBlocked())) {
        const auto &mouse = static_cast<const QMouseEvent &>(*aEvent);
        // The position is relative to the viewport, as itemAt expects; below the last node it
        // finds nullptr.
        QTreeWidgetItem *node = tviewFilter->itemAt(mouse.position().toPoint());
        if (node && (!node->isSelected() || !FSelected.contains(node)))
            FilterChange(node);
    }
    return TframeTreeViewWithSearch::eventFilter(aWatched, aEvent);
}
