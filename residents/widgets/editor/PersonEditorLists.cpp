/*
 * Turns a tree widget into a flat report list, whose grid lines come from a private delegate
 * installed with the columns, and makes the flat buttons for such a list's toolbar.
 */
#include "residents/widgets/editor/PersonEditorLists.h"

#include "ui/lists/FrameGlossaryBaseToolColumn.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The lines between the cells of a report list.
class TGridLinesDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        // The cell is painted first, or its background would cover the lines. Its top and left
        // lines come from the neighbouring cells.
        QStyledItemDelegate::paint(aPainter, aOption, aIndex);
        aPainter->save();
        aPainter->setPen(aOption.palette.color(QPalette::Midlight));
        aPainter->drawLine(aOption.rect.bottomLeft(), aOption.rect.bottomRight());
        aPainter->drawLine(aOption.rect.topRight(), aOption.rect.bottomRight());
        aPainter->restore();
    }
};

} // namespace

QToolButton *PersonEditorToolButton(const char *aName, int aImage, const QString &aHint)
{
    // Created without a parent: the caller must put it in a layout or widget that takes ownership.
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(aName));
    button->setAutoRaise(true);
    button->setToolTip(aHint);
    TGlossaryToolColumn::SetButtonImage(*button, aImage);
    return button;
}

void SetUpReportList(QTreeWidget *aList, const QStringList &aColumns)
{
    aList->setColumnCount(static_cast<int>(aColumns.size()));
    aList->setHeaderLabels(aColumns);
    aList->setSelectionBehavior(QAbstractItemView::SelectRows);
    aList->setSelectionMode(QAbstractItemView::SingleSelection);
    aList->setSortingEnabled(false);
    aList->header()->setSectionsClickable(false);
    // A view does not own its delegate, so the list is made its parent to delete it.
    aList->setItemDelegate(new TGridLinesDelegate(aList));
}

bool ReportListRowSelected(const QTreeWidget *aList)
{
    // An item can be current yet unselected, so both are asked; an empty list gives false.
    return aList->currentItem() && aList->currentItem()->isSelected();
}
