/*
 * Shows a list of filters as a tree and turns the selected nodes into one filter text for a data
 * set. The nodes only point at the TFilter entries, so the list must outlive them; MergeFilters
 * moves new entries into it. A choice by the user ends in FilterChange, which notes the chosen Id
 * in the list and emits FilterChanged, unless FChangeLock is raised while the code itself fills or
 * selects. FSelected remembers the nodes in the order of selection, and SelectedFilters hands them
 * to FilterAsString, which joins them by group.
 */
#include "ui/lists/FilterTreeView.h"

#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "platform/dataset/DataSet.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <map>

// Filters of one group are joined with "or", the groups with "and": a=1 and a=2 in group 1 with
// b=5 in group 3 give ((a=1) or (a=2)) and ((b=5)), and a super filter c=0 makes it (c=0) and
// (((a=1) or (a=2)) and ((b=5))). The pagination filter is added last.
QString FilterAsString(const std::vector<TSelectedFilter> &aSelected, const QString &aSuperFilter,
                       const QString &aFilterPagination)
{
    QString result;
    if (!aSelected.empty()) {
        // By group number: groups that nobody selected (skipped numbers) leave nothing behind.
        std::map<int, QString> groups;
        for (const TSelectedFilter &selected : aSelected) {
            if (!selected.Entry)
                continue;
            QString text = selected.Entry->Filter;
            if (text.isEmpty()) {
                // An empty filter adds nothing unless it is the first node's, where 1=1 lifts the
                // whole group's restriction even if other filters of the group are selected; the
                // other groups still apply.
                if (!selected.IsFirstNode)
                    continue;
                text = QStringLiteral("1=1");
            }
            QString &group = groups[selected.Entry->Group];
            if (group.isEmpty())
                group = QLatin1Char('(') + text + QLatin1Char(')');
            else
                group += QStringLiteral(" or (") + text + QLatin1Char(')');
        }
        QStringList parts;
        for (const auto &[number, group] : groups)
            parts << QLatin1Char('(') + group + QLatin1Char(')');
        result = parts.join(QStringLiteral(" and "));
        if (!aSuperFilter.isEmpty())
            result = result.isEmpty()
                         ? aSuperFilter
                         : QLatin1Char('(') + aSuperFilter + QStringLiteral(") and (") + result + QLatin1Char(')');
    } else {
        result = aSuperFilter;
    }
    if (!aFilterPagination.isEmpty())
        result = result.isEmpty() ? aFilterPagination : result + QStringLiteral(" and ") + aFilterPagination;
    return result;
}

void ApplyLocalFilter(TClientDataSet &aDataSet, const QString &aFilter, bool aPaged)
{
    aDataSet.SetFilter(aFilter);
    if (!aPaged)
        aDataSet.SetFiltered(true);
}

TFilterTreeView::TFilterTreeView(QWidget *aParent) : QTreeWidget(aParent)
{
    setObjectName(QStringLiteral("tviewFilter"));
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The chosen filters stay marked while the user works in the list beside the tree.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this]() { FilterChange(currentItem()); });
    // The captions show whole: the column fills the tree but never narrows below its longest shown
    // caption, which a narrow tree scrolls to.
    header()->setStretchLastSection(true);
    FMinimumColumn = header()->minimumSectionSize();
    const auto keepWhole = [this]() {
        header()->setMinimumSectionSize(std::max(FMinimumColumn, sizeHintForColumn(0)));
    };
    connect(this, &QTreeWidget::itemExpanded, this, keepWhole);
    connect(this, &QTreeWidget::itemCollapsed, this, keepWhole);
}

TFilterTreeView::~TFilterTreeView() = default;

TFilter *TFilterTreeView::Entry(const QTreeWidgetItem *aNode)
{
    return aNode ? reinterpret_cast<TFilter *>(aNode->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// Fills depth first, skipping empty slots. Selecting a default node raises a selection signal, so
// the callers hold FChangeLock while this runs.
void TFilterTreeView::AddFilterNodes(QTreeWidgetItem *aParent, const TFilterList &aFilters)
{
    for (const std::unique_ptr<TFilter> &entry : aFilters) {
        if (!entry)
            continue;
        auto *node = aParent ? new QTreeWidgetItem(aParent) : new QTreeWidgetItem(this);
        node->setText(0, entry->Caption);
        node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry.get())));
        if (entry->IsDefault)
            node->setSelected(true);
        AddFilterNodes(node, entry->Children());
    }
}

void TFilterTreeView::CollapseMarked(QTreeWidgetItem *aNode)
{
    if (const TFilter *entry = Entry(aNode); entry && entry->Children().IsCollapse)
        aNode->setExpanded(false);
    for (int i = 0; i < aNode->childCount(); ++i)
        CollapseMarked(aNode->child(i));
}

QTreeWidgetItem *TFilterTreeView::FindNode(const std::function<bool(const QTreeWidgetItem *)> &aMatch) const
{
    for (QTreeWidgetItemIterator it(const_cast<TFilterTreeView *>(this)); *it; ++it)
        if (aMatch(*it))
            return *it;
    return nullptr;
}

// A null list hides the tree, and a hidden tree takes no list, so it must be shown again before it
// can be filled.
void TFilterTreeView::FilterInicjalize(TFilterList *aFilters)
{
    if (!aFilters) {
        FFilters = nullptr;
        hide();
        return;
    }
    if (isHidden())
        return;
    FFilters = aFilters;
    QTreeWidgetItem *chosen = nullptr;
    {
        const QScopedValueRollback<int> detached(FChangeLock, FChangeLock + 1);
        setUpdatesEnabled(false);
        const auto resume = qScopeGuard([this]() { setUpdatesEnabled(true); });

        clear();
        // Clearing the tree resets its model, which does not report the old nodes as deselected,
        // so the remembered indexes have to be dropped by hand.
        FSelected.clear();
        AddFilterNodes(nullptr, *aFilters);
        expandAll();
        FSelectedChanged = true;
        if (aFilters->SelectId >= 0) {
            const int id = aFilters->SelectId;
            chosen = FindNode([id](const QTreeWidgetItem *aNode) {
                const TFilter *entry = Entry(aNode);
                return entry && entry->Id == id;
            });
            if (chosen)
                FSelectedChanged = false;
        }
        // A selection that can no longer be restored falls back to the first node.
        if (!chosen)
            chosen = topLevelItem(0);

        // The order matters: the list's own state covers the whole tree, then the marked nodes are
        // closed, and last the chosen node's parents are opened so that it shows whatever the
        // marks say.
        if (aFilters->IsCollapse)
            collapseAll();
        else
            expandAll();
        for (int i = 0; i < topLevelItemCount(); ++i)
            CollapseMarked(topLevelItem(i));

        if (chosen) {
            for (QTreeWidgetItem *parent = chosen->parent(); parent; parent = parent->parent())
                parent->setExpanded(true);
            chosen->setSelected(true);
            setCurrentItem(chosen, 0, QItemSelectionModel::NoUpdate);
            scrollToItem(chosen);
        }
    }
    show();
    header()->setMinimumSectionSize(std::max(FMinimumColumn, sizeHintForColumn(0)));
    FilterChange(currentItem());
}

// Follows the first entry of each level down the source while the tree has a node with the same
// Id, caption and filter. With A above B in the tree and A, B, C nested in the source, A and B are
// matched and C is added under B. When the whole path is already there, the source is just
// emptied.
void TFilterTreeView::MergeFilters(TFilterList &aSource)
{
    QTreeWidgetItem *matched = nullptr;
    TFilterList *level = &aSource;
    while (level->Count() > 0) {
        const TFilter *first = level->GetItem(0);
        QTreeWidgetItem *node = FindNode([first](const QTreeWidgetItem *aNode) {
            const TFilter *entry = Entry(aNode);
            return entry && entry->Id == first->Id && entry->Caption == first->Caption &&
                   entry->Filter == first->Filter;
        });
        if (!node)
            break;
        matched = node;
        level = &level->GetItem(0)->Children();
    }
    if (level->Count() == 0) {
        aSource.Clear();
        return;
    }
    TFilterList *owner = matched ? &Entry(matched)->Children() : FFilters;
    if (!owner)
        return;
    {
        const QScopedValueRollback<int> detached(FChangeLock, FChangeLock + 1);
        // The nodes refer to the entries themselves: moving them to their owner keeps them valid.
        AddFilterNodes(matched, *level);
        // The nodes are made before this loop, since AddFilterNodes skips the empty slots that it
        // leaves behind.
        for (int i = 0; i < level->Count(); ++i)
            if (std::unique_ptr<TFilter> entry = level->SetItem(i, nullptr))
                owner->Add(std::move(entry));
        if (matched)
            matched->setExpanded(true);
    }
    aSource.Clear();
}

// The lock is needed because the selection model selects before it moves the current node, so the
// signal would name the node being left. FilterChange then runs once, also when the node was
// already selected.
void TFilterTreeView::SelectOnly(QTreeWidgetItem *aNode)
{
    {
        const QScopedValueRollback<int> detached(FChangeLock, FChangeLock + 1);
        setCurrentItem(aNode, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    FilterChange(aNode);
}

// The current node counts only while selected; then comes the first selected node and, if asked,
// the top one. Index counts nodes depth first, collapsed ones included: in a tree of A with A1 and
// A2 below it, then B, the place of B is 3.
TFilterNodePlace TFilterTreeView::ChosenPlace(bool aFirstWhenNone) const
{
    if (isHidden())
        return {};
    const QTreeWidgetItem *chosen = currentItem() && currentItem()->isSelected() ? currentItem() : nullptr;
    if (!chosen && !selectedItems().isEmpty())
        chosen = selectedItems().first();
    if (!chosen && aFirstWhenNone)
        chosen = topLevelItem(0);
    if (!chosen)
        return {};
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<TFilterTreeView *>(this)); *it; ++it, ++index)
        if (*it == chosen) {
            const TFilter *entry = Entry(chosen);
            return {index, entry ? entry->Id : -1};
        }
    return {};
}

bool TFilterTreeView::ChoosePlace(const TFilterNodePlace &aPlace, bool aFilter)
{
    if (aPlace.Index < 0 || isHidden())
        return false;
    int index = 0;
    QTreeWidgetItemIterator it(this);
    for (; *it && index < aPlace.Index; ++it)
        ++index;
    // Index and Id must both fit, so a place whose node now has another Id is refused; an index
    // past the end finds no node and fails the same way.
    const TFilter *entry = *it ? Entry(*it) : nullptr;
    if (!entry || entry->Id != aPlace.Id)
        return false;
    QTreeWidgetItem *node = *it;
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    if (aFilter) {
        SelectOnly(node);
    } else {
        const QScopedValueRollback<int> detached(FChangeLock, FChangeLock + 1);
        setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (FFilters)
            FFilters->SelectId = entry->Id;
    }
    scrollToItem(node);
    return true;
}

// Takes the first match in tree order, ignoring case, while GetNodeByCaption wants the exact
// caption and also moves the focus; with no match both leave the selection alone.
void TFilterTreeView::SelectFilterNode(const QString &ACaption)
{
    if (QTreeWidgetItem *node = FindNode([&ACaption](const QTreeWidgetItem *aNode) {
            return aNode->text(0).compare(ACaption, Qt::CaseInsensitive) == 0;
        }))
        SelectOnly(node);
}

void TFilterTreeView::GetNodeByCaption(const QString &NodeCaption)
{
    if (QTreeWidgetItem *node =
            FindNode([&NodeCaption](const QTreeWidgetItem *aNode) { return aNode->text(0) == NodeCaption; })) {
        SelectOnly(node);
        setFocus();
    }
}

void TFilterTreeView::FilterChange(QTreeWidgetItem *aNode)
{
    if (FChangeLock > 0)
        return;
    const TFilter *entry = Entry(aNode);
    if (!entry)
        return;
    // Noted before the signal, so that a receiver that fills the tree again finds this node
    // chosen.
    if (FFilters)
        FFilters->SelectId = entry->Id;
    Q_EMIT FilterChanged(aNode);
}

// Gives the entries in the order they were selected; a hidden tree gives none, so FilterAsString
// then returns just the super and pagination filters.
std::vector<TSelectedFilter> TFilterTreeView::SelectedFilters() const
{
    std::vector<TSelectedFilter> selected;
    if (isHidden())
        return selected;
    const QTreeWidgetItem *first = topLevelItem(0);
    for (const QPersistentModelIndex &index : FSelected) {
        if (!index.isValid() || !selectionModel()->isSelected(index))
            continue;
        const QTreeWidgetItem *node = itemFromIndex(index);
        selected.push_back({Entry(node), node == first});
    }
    return selected;
}

QString TFilterTreeView::FilterAsString(const QString &aSuperFilter, const QString &aFilterPagination) const
{
    return ::FilterAsString(SelectedFilters(), aSuperFilter, aFilterPagination);
}

void TFilterTreeView::mousePressEvent(QMouseEvent *aEvent)
{
    Q_EMIT Pressed();
    QTreeWidget::mousePressEvent(aEvent);
}

// Picking C and then A keeps the order C, A, where the tree order would be A, C; a node deselected
// and picked again goes to the end.
void TFilterTreeView::selectionChanged(const QItemSelection &aSelected, const QItemSelection &aDeselected)
{
    for (const QModelIndex &index : aDeselected.indexes())
        if (index.column() == 0)
            FSelected.erase(std::remove(FSelected.begin(), FSelected.end(), QPersistentModelIndex(index)),
                            FSelected.end());
    for (const QModelIndex &index : aSelected.indexes())
        if (index.column() == 0 && std::find(FSelected.begin(), FSelected.end(), index) == FSelected.end())
            FSelected.emplace_back(index);
    QTreeWidget::selectionChanged(aSelected, aDeselected);
}
