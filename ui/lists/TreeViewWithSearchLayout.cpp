// The tree list's column layout as the user settings keep it per main-window action: positions,
// widths and the sort column with the header's direction.
#include "ui/lists/TreeViewWithSearch.h"

#include <QAction>
#include <QHeaderView>
#include <QTreeView>

void TframeTreeViewWithSearch::ReadLayout()
{
    // ITreeLayout is a private base, so the conversion works just inside the class's own members;
    // the shared reader gets the frame through it and calls back the methods below. Without an
    // action it gets nullopt as the name.
    ReadTreeLayout(static_cast<ITreeLayout &>(*this),
                   Action() ? std::optional<QString>(Action()->objectName()) : std::nullopt);
}

void TframeTreeViewWithSearch::WriteLayout()
{
    WriteTreeLayout(static_cast<ITreeLayout &>(*this),
                    Action() ? std::optional<QString>(Action()->objectName()) : std::nullopt);
}

TControlPath TframeTreeViewWithSearch::ControlPath() const
{
    TControlPath path;
    // The climb starts at the tree's own parent and prepends, so the outermost name stands first.
    // Widgets without an object name are left out: a named window, an unnamed panel and a named
    // frame give two entries. Renaming one of these widgets changes the path.
    for (const QWidget *parent = vstData->parentWidget(); parent; parent = parent->parentWidget())
        if (!parent->objectName().isEmpty())
            path.Parents.prepend(parent->objectName());
    path.Name = vstData->objectName();
    return path;
}

bool TframeTreeViewWithSearch::HasNodes() const
{
    return FModel->rowCount() > 0;
}

int TframeTreeViewWithSearch::ColumnCount() const
{
    return FModel->columnCount();
}

QString TframeTreeViewWithSearch::ColumnCaption(int AIndex) const
{
    return FModel->headerData(AIndex, Qt::Horizontal).toString();
}

int TframeTreeViewWithSearch::ColumnPosition(int AIndex) const
{
    return vstData->header()->visualIndex(AIndex);
}

void TframeTreeViewWithSearch::SetColumnPosition(int AIndex, int APosition)
{
    // moveSection takes places on the screen while AIndex is the model's column, hence the
    // translation. A move shifts the sections between the two places, so a later call can displace
    // a column set earlier.
    vstData->header()->moveSection(vstData->header()->visualIndex(AIndex), APosition);
}

int TframeTreeViewWithSearch::ColumnWidth(int AIndex) const
{
    return vstData->isColumnHidden(AIndex) ? 0 : vstData->header()->sectionSize(AIndex);
}

void TframeTreeViewWithSearch::SetColumnWidth(int AIndex, int AWidth)
{
    vstData->header()->resizeSection(AIndex, AWidth);
}

int TframeTreeViewWithSearch::SortColumn() const
{
    return FSortColumn;
}

// The layout keeps the order the user sees; the header's direction (the one of the next click)
// is its opposite.
int TframeTreeViewWithSearch::SortDirection() const
{
    // With the next click set to ascending, the rows now stand descending, and that is kept as 1;
    // SetSortDirection reads 1 back the same way.
    return FSortDirection == Qt::AscendingOrder ? 1 : 0;
}

void TframeTreeViewWithSearch::SetSortColumn(int AIndex)
{
    FSortColumn = AIndex;
}

void TframeTreeViewWithSearch::SetSortDirection(int ADirection)
{
    FSortDirection = ADirection == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
}

void TframeTreeViewWithSearch::SortTree()
{
    // -1 means that no sort column is set, and the rows keep their order.
    if (FSortColumn < 0)
        return;
    // FSortDirection belongs to the next click, so the rows get its opposite, and the field itself
    // stays as it is. Ascending in the field sorts descending here, and the next header click then
    // turns the order round.
    const Qt::SortOrder shown = FSortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    FModel->sort(FSortColumn, shown);
    vstData->header()->setSortIndicator(FSortColumn, shown);
}

void TframeTreeViewWithSearch::BeginUpdate()
{
    vstData->setUpdatesEnabled(false);
}

void TframeTreeViewWithSearch::EndUpdate()
{
    vstData->setUpdatesEnabled(true);
}

void TframeTreeViewWithSearch::FocusFirstVisibleNode()
{
    // Looks at top-level rows alone; when all of them are hidden or the tree is empty, the focus
    // stays where it was.
    for (int row = 0; row < FModel->rowCount(); ++row)
        if (!vstData->isRowHidden(row, QModelIndex())) {
            FocusRow(FModel->index(row, 0));
            return;
        }
}

int TframeTreeViewWithSearch::ColumnInfoCount() const
{
    return static_cast<int>(FCols.size());
}

void TframeTreeViewWithSearch::SetColumnInfoSorted(int AIndex, int ASorted)
{
    if (AIndex >= 0 && AIndex < FCols.size())
        FCols[AIndex].Sorted = static_cast<quint8>(ASorted);
}
