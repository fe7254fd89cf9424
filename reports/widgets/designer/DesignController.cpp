#include "reports/widgets/designer/DesignSurface.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

// The designer's selection and its editing: what a click hits, moving and sizing the selected
// elements with the mouse or the arrow keys. The page and its elements paint in DesignSurface.cpp.

namespace {

// How near the lower right corner a press sizes the element instead of moving it.
constexpr int DesignResizeGrip = 6;

// The move (or growth) that keeps aRect inside a parent of aParent's size: a step towards the
// outside stops at the edge, and an element already outside may still move back in.
int ClampDesignStep(int aStep, int aLow, int aHigh, int aLimit)
{
    if (aStep < 0)
        return std::max(aStep, std::min(0, -aLow));
    if (aStep > 0)
        return std::min(aStep, std::max(0, aLimit - aHigh));
    return 0;
}

// aStep narrowed for one element at aRect in a parent of aParent's size: a move keeps it inside, a
// growth from the lower right corner too, and a shrinking leaves it at least one pixel.
QPoint ClampDesignStep(QPoint aStep, const QRect &aRect, QSize aParent, bool aResize)
{
    const int dx = aStep.x();
    const int dy = aStep.y();
    if (aResize)
        return {dx < 0 ? std::max(dx, 1 - aRect.width())
                       : ClampDesignStep(dx, aRect.left(), aRect.left() + aRect.width(), aParent.width()),
                dy < 0 ? std::max(dy, 1 - aRect.height())
                       : ClampDesignStep(dy, aRect.top(), aRect.top() + aRect.height(), aParent.height())};
    return {ClampDesignStep(dx, aRect.left(), aRect.left() + aRect.width(), aParent.width()),
            ClampDesignStep(dy, aRect.top(), aRect.top() + aRect.height(), aParent.height())};
}

} // namespace

TVQDesignController::TVQDesignController(QObject *aParent) : QObject(aParent) {}

void TVQDesignController::SetSurface(TDesignSurfacePanel *aSurface)
{
    FSurface = aSurface;
    Attach(aSurface);
}

void TVQDesignController::Attach(QWidget *aWidget)
{
    if (aWidget)
        aWidget->installEventFilter(this);
}

void TVQDesignController::SetReadOnly(bool aValue)
{
    FReadOnly = aValue;
    if (aValue)
        ClearSelection();
}

void TVQDesignController::ClearSelection()
{
    if (FSelection.isEmpty())
        return;
    const TDesignSurfacePanel::THold hold(FSurface);
    for (TDesignElement *element : std::as_const(FSelection))
        element->SetSelected(false);
    FSelection.clear();
    emit SelectionChanged();
}

void TVQDesignController::Select(TDesignElement *aElement, bool aAdd)
{
    const TDesignSurfacePanel::THold hold(FSurface);
    if (!aAdd) {
        for (TDesignElement *element : std::as_const(FSelection))
            if (element != aElement)
                element->SetSelected(false);
        FSelection.clear();
    }
    if (aElement && !FSelection.contains(aElement)) {
        FSelection.append(aElement);
        aElement->SetSelected(true);
    }
    emit SelectionChanged();
}

void TVQDesignController::SelectAll()
{
    if (!FSurface || FReadOnly)
        return;
    const TDesignSurfacePanel::THold hold(FSurface);
    for (const std::unique_ptr<TDesignElement> &band : FSurface->Bands())
        for (const std::unique_ptr<TExtPanel> &view : band->Views()) {
            if (view->Locked() || FSelection.contains(view.get()))
                continue;
            FSelection.append(view.get());
            view->SetSelected(true);
        }
    emit SelectionChanged();
}

void TVQDesignController::MoveSelection(int aDx, int aDy, bool aResize)
{
    if (FSelection.isEmpty() || FReadOnly)
        return;
    // One step for the whole selection, the smallest that keeps every element inside its parent.
    QPoint step(aDx, aDy);
    for (TDesignElement *element : std::as_const(FSelection))
        step = ClampDesignStep(step, element->Geometry(), element->ParentSize(), aResize);
    aDx = step.x();
    aDy = step.y();
    if (aDx == 0 && aDy == 0)
        return;
    const TDesignSurfacePanel::THold hold(FSurface);
    for (TDesignElement *element : std::as_const(FSelection)) {
        QRectF rect = element->DesignRect();
        const double zoom = element->Zoom();
        if (aResize) {
            rect.setWidth(rect.width() + aDx / zoom);
            rect.setHeight(rect.height() + aDy / zoom);
        } else {
            rect.translate(aDx / zoom, aDy / zoom);
        }
        element->SetDesignRect(rect);
    }
    emit Changed();
}

void TVQDesignController::DragTo(QPoint aGlobal)
{
    // Back to where the press found the selection, then the whole way at once, so that the parent's
    // edge is where the drag stops whatever the mouse did on its way.
    const TDesignSurfacePanel::THold hold(FSurface);
    QPoint step = aGlobal - FPressGlobal;
    for (int i = 0; i < FSelection.size() && i < FPressRects.size(); ++i)
        step = ClampDesignStep(step, FPressRects[i], FSelection[i]->ParentSize(), FResizing);
    const int dx = step.x();
    const int dy = step.y();
    bool moved = false;
    for (int i = 0; i < FSelection.size() && i < FPressRects.size(); ++i) {
        TDesignElement *element = FSelection[i];
        const QRect r = FPressRects[i];
        const QRect target =
            FResizing ? QRect(r.topLeft(), QSize(r.width() + dx, r.height() + dy)) : r.translated(dx, dy);
        if (target == element->Geometry())
            continue;
        // Unchanged sides keep their exact unscaled value.
        const double zoom = element->Zoom();
        QRectF rect = element->DesignRect();
        const QRect now = element->Geometry();
        rect.translate(FResizing ? 0 : (target.left() - now.left()) / zoom,
                       FResizing ? 0 : (target.top() - now.top()) / zoom);
        if (FResizing) {
            rect.setWidth(rect.width() + (target.width() - now.width()) / zoom);
            rect.setHeight(rect.height() + (target.height() - now.height()) / zoom);
        }
        element->SetDesignRect(rect);
        moved = true;
    }
    // Once for the whole selection: the status bar and the rulers follow the first element.
    if (moved)
        emit Changed();
}

bool TVQDesignController::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    switch (aEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(aEvent);
        if (mouse->button() != Qt::LeftButton)
            return true;
        FMouseDown = true;
        const bool onPage = FSurface && aWatched == FSurface;
        if (FFocusTarget && onPage)
            FFocusTarget->setFocus(Qt::MouseFocusReason);
        // On the page, the element drawn under the mouse.
        TDesignElement *element = onPage ? FSurface->ElementAt(mouse->position().toPoint()) : nullptr;
        if (FReadOnly || !element || element->Locked()) {
            ClearSelection();
            return onPage;
        }
        if (mouse->modifiers() & Qt::ShiftModifier) {
            if (FSelection.contains(element)) {
                element->SetSelected(false);
                FSelection.removeAll(element);
                emit SelectionChanged();
            } else {
                Select(element, true);
            }
        } else if (!FSelection.contains(element)) {
            Select(element, false);
        }
        FPressGlobal = mouse->globalPosition().toPoint();
        FPressRects.clear();
        for (TDesignElement *selected : std::as_const(FSelection))
            FPressRects.append(selected->Geometry());
        const QPoint local = mouse->position().toPoint() - element->SurfaceRect().topLeft();
        const QSize size = element->Geometry().size();
        FResizing = FSelection.contains(element) && local.x() >= size.width() - DesignResizeGrip &&
                    local.y() >= size.height() - DesignResizeGrip;
        if (FResizing) {
            // Sizing from the corner takes only the element under the mouse.
            Select(element, false);
            FPressRects = {element->Geometry()};
        }
        return true;
    }
    case QEvent::MouseMove: {
        if (!FMouseDown || aWatched != FSurface)
            return FMouseDown;
        if (!FReadOnly && !FSelection.isEmpty())
            DragTo(static_cast<QMouseEvent *>(aEvent)->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!FMouseDown)
            return false;
        FMouseDown = false;
        FResizing = false;
        return true;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(aEvent);
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        int dx = 0;
        int dy = 0;
        switch (key->key()) {
        case Qt::Key_Left:
            dx = -1;
            break;
        case Qt::Key_Right:
            dx = 1;
            break;
        case Qt::Key_Up:
            dy = -1;
            break;
        case Qt::Key_Down:
            dy = 1;
            break;
        case Qt::Key_A:
            if (mods == Qt::ControlModifier) {
                SelectAll();
                return true;
            }
            return false;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
        case Qt::Key_Escape:
            return true;
        case Qt::Key_X:
        case Qt::Key_V:
        case Qt::Key_C:
            return mods == Qt::ControlModifier;
        default:
            return false;
        }
        if (mods == Qt::ControlModifier)
            MoveSelection(dx, dy, false);
        else if (mods == Qt::ShiftModifier)
            MoveSelection(dx, dy, true);
        else
            return false;
        return true;
    }
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}
