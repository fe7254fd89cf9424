/*
 * Puts check boxes into a QTreeView from outside, by swapping its item delegate for the painting
 * and filtering the events of the tree and its viewport for the input. SetTreeView attaches both
 * and Release undoes them. The delegate and the event filter share CheckBoxRect, so the area that
 * reacts is the box that is drawn. A mouse toggle takes a press that arms a box and a release on
 * the same box; the cell's text is not changed here, since the host does that in OnToggleCheckBox
 * and the next paint reads the text anew.
 */
#include "ui/widgets/VirtualTreeViewCheckBoxDecorator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTreeView>

// Paints the cells of check-box columns; every other cell goes to the tree's own delegate.
class TCheckBoxDelegate final : public QStyledItemDelegate
{
public:
    TCheckBoxDelegate(TCheckBoxDecorator *aDecorator, QObject *aParent)
        : QStyledItemDelegate(aParent), FDecorator(aDecorator)
    {
    }

    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        bool value = false;
        // A cell of a check-box column whose text is no Boolean, an empty one for example, is
        // painted as ordinary text. If the saved delegate has been destroyed meanwhile, the
        // standard painting stands in for it.
        if (!FDecorator->IsCheckBoxColumn(aIndex.column()) ||
            !TCheckBoxDecorator::TryStrToBool(aIndex.data().toString(), value)) {
            if (FDecorator->FSavedDelegate)
                FDecorator->FSavedDelegate->paint(aPainter, aOption, aIndex);
            else
                QStyledItemDelegate::paint(aPainter, aOption, aIndex);
            return;
        }
        // The standard item painting is skipped for this cell, so its background and selection
        // colour have to be filled in here.
        aPainter->fillRect(aOption.rect, aOption.state & QStyle::State_Selected
                                             ? aOption.palette.brush(QPalette::Highlight)
                                             : aOption.palette.brush(QPalette::Base));
        QStyleOptionButton box;
        box.rect = FDecorator->CheckBoxRect(aIndex);
        box.state = QStyle::State_Enabled | (value ? QStyle::State_On : QStyle::State_Off);
        const QTreeView *tree = FDecorator->TreeView();
        if (!FDecorator->ColumnAllowsClick(aIndex.column())) {
            box.state &= ~QStyle::State_Enabled;
        } else {
            // The cursor position is global while box.rect is in viewport coordinates, so it is
            // mapped before the two are compared.
            const QPoint mouse = tree->viewport()->mapFromGlobal(QCursor::pos());
            if (box.rect.contains(mouse))
                box.state |= QStyle::State_MouseOver;
            if (FDecorator->FChecking && FDecorator->FPressIndex == aIndex &&
                (QApplication::mouseButtons() & Qt::LeftButton) && box.rect.contains(mouse))
                box.state |= QStyle::State_Sunken;
        }
        // The radio shape needs a column that takes clicks: Tag 2 in a column that refuses them is
        // drawn as a disabled check box.
        const bool radio =
            FDecorator->ColumnAllowsClick(aIndex.column()) &&
            tree->model()->headerData(aIndex.column(), Qt::Horizontal, TCheckBoxDecorator::ColumnTagRole).toInt() == 2;
        tree->style()->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &box,
                                     aPainter, tree);
    }

private:
    TCheckBoxDecorator *FDecorator;
};

TCheckBoxDecorator::TCheckBoxDecorator(QObject *aOwner) : QObject(aOwner) {}

TCheckBoxDecorator::~TCheckBoxDecorator()
{
    Release();
}

void TCheckBoxDecorator::SetTreeView(QTreeView *aTreeView)
{
    if (aTreeView == FTreeView)
        return;
    Release();
    FTreeView = aTreeView;
    if (!aTreeView)
        return;
    // Has to be read before setItemDelegate replaces it. A view does not own its delegate, so the
    // old one lives on and can be put back.
    FSavedDelegate = aTreeView->itemDelegate();
    // The tree is the parent, so the delegate goes with the tree if that is destroyed first; the
    // QPointer then reads null.
    FDelegate = new TCheckBoxDelegate(this, aTreeView);
    aTreeView->setItemDelegate(FDelegate);
    // Key presses arrive at the tree itself but mouse events at its viewport, so both are
    // filtered.
    aTreeView->installEventFilter(this);
    aTreeView->viewport()->installEventFilter(this);
    // Without tracking, moves with no button down would not arrive and the hover state could not
    // follow the mouse.
    aTreeView->viewport()->setMouseTracking(true);
}

// Can run with no tree, or after the tree was destroyed, because the members are QPointers and
// deleting null does nothing.
void TCheckBoxDecorator::Release()
{
    if (FTreeView) {
        FTreeView->removeEventFilter(this);
        FTreeView->viewport()->removeEventFilter(this);
        // A delegate that someone else set in the meantime is left in place.
        if (FTreeView->itemDelegate() == FDelegate)
            FTreeView->setItemDelegate(FSavedDelegate);
    }
    delete FDelegate.data();
    FTreeView = nullptr;
    FSavedDelegate = nullptr;
    FChecking = false;
}

// "TRUE" gives true, "0" false, "2.5" and "-1" true. For text such as "" or "yes" it returns false
// and leaves aValue untouched.
bool TCheckBoxDecorator::TryStrToBool(const QString &aText, bool &aValue)
{
    if (aText.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        aValue = true;
        return true;
    }
    if (aText.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        aValue = false;
        return true;
    }
    bool number = false;
    const double value = aText.toDouble(&number);
    if (number)
        aValue = value != 0;
    return number;
}

bool TCheckBoxDecorator::IsCheckBoxColumn(int aColumn) const
{
    // A header without the role gives an invalid QVariant, which reads as 0, so unmarked columns
    // are not check-box columns.
    return FTreeView && FTreeView->model() &&
           FTreeView->model()->headerData(aColumn, Qt::Horizontal, ColumnTagRole).toInt() >= 1;
}

bool TCheckBoxDecorator::ColumnAllowsClick(int aColumn) const
{
    const QVariant allow = FTreeView && FTreeView->model()
                               ? FTreeView->model()->headerData(aColumn, Qt::Horizontal, ColumnAllowClickRole)
                               : QVariant();
    // Clicks are allowed unless the header says otherwise.
    return !allow.isValid() || allow.toBool();
}

QRect TCheckBoxDecorator::CheckBoxRect(const QModelIndex &aIndex) const
{
    bool value = false;
    if (!FTreeView || !aIndex.isValid() || !IsCheckBoxColumn(aIndex.column()) ||
        !TryStrToBool(aIndex.data().toString(), value))
        return QRect();
    const QStyle *style = FTreeView->style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, FTreeView),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, FTreeView));
    QRect box(QPoint(), size);
    // With a 13 by 13 indicator in a cell at (0, 0) of 101 by 21, the centre is (50, 10) and the
    // box starts at (44, 4).
    box.moveCenter(FTreeView->visualRect(aIndex).center());
    return box;
}

bool TCheckBoxDecorator::OnCheckBox(const QModelIndex &aIndex, QPoint aPos) const
{
    // An invalid index or a cell without a box gives an empty rectangle, which contains no point.
    return CheckBoxRect(aIndex).contains(aPos);
}

void TCheckBoxDecorator::Repaint(const QModelIndex &aIndex)
{
    if (FTreeView && aIndex.isValid())
        FTreeView->viewport()->update(FTreeView->visualRect(aIndex));
}

// Returning true swallows the event, so the tree does not act on it as well; false lets it
// through.
bool TCheckBoxDecorator::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (!FTreeView)
        return false;
    if (aWatched == FTreeView && aEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(aEvent);
        const QModelIndex current = FTreeView->currentIndex();
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && current.isValid() &&
            IsCheckBoxColumn(current.column())) {
            if (OnToggleCheckBox)
                OnToggleCheckBox(FTreeView, current.siblingAtColumn(0), current.column());
            return true;
        }
        return false;
    }
    if (aWatched != FTreeView->viewport())
        return false;
    switch (aEvent->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(aEvent);
        // A cell being edited keeps its editor's focus inside the viewport.
        if (const QWidget *focus = QApplication::focusWidget(); focus && FTreeView->viewport()->isAncestorOf(focus))
            return false;
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = FTreeView->indexAt(pos);
        // OnCheckBox is asked first and is false for an invalid index, so the column is looked up
        // only for a real cell.
        FChecking = mouse->button() == Qt::LeftButton && OnCheckBox(index, pos) && ColumnAllowsClick(index.column());
        FPressIndex = FChecking ? index : QModelIndex();
        FHitIndex = index;
        FHitOnCheckBox = FChecking;
        if (FChecking) {
            // The tree never sees this press, so the current cell has to be moved here.
            FTreeView->setCurrentIndex(index);
            Repaint(index);
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(aEvent);
        if (mouse->buttons() & Qt::LeftButton)
            return false;
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = FTreeView->indexAt(pos);
        // The cell just left is repainted as well, otherwise its box would keep the hover look.
        Repaint(FHitIndex);
        Repaint(index);
        FHitIndex = index;
        FHitOnCheckBox = OnCheckBox(index, pos);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(aEvent);
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = FTreeView->indexAt(pos);
        // Sliding off the box, or to another row's box, before letting go cancels the toggle.
        const bool toggle = FChecking && mouse->button() == Qt::LeftButton && index.isValid() && index == FPressIndex &&
                            OnCheckBox(index, pos);
        const bool wasChecking = FChecking;
        // Cleared before the handler runs, so Checking() is already false there. The saved value
        // makes sure that a release is swallowed exactly when its press was.
        FChecking = false;
        Repaint(FPressIndex);
        Repaint(index);
        if (toggle && OnToggleCheckBox)
            OnToggleCheckBox(FTreeView, index.siblingAtColumn(0), index.column());
        return wasChecking;
    }
    case QEvent::MouseButtonDblClick:
        return FChecking;
    default:
        return false;
    }
}
