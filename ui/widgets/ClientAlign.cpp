/*
 * Positions widgets by event filter instead of by layout. TClientAlign refits its child on each
 * resize of the parent; TPanelDragger turns mouse events on a handle into moves of a target, and
 * passes every move through KeepInsideParent. Their guarded pointers turn the work into nothing
 * once a widget is gone.
 */
#include "ui/widgets/ClientAlign.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

TClientAlign::TClientAlign(QWidget *aChild, QWidget *aParent, QMargins aMargins)
    : QObject(aChild), FChild(aChild), FParent(aParent), FMargins(aMargins)
{
    aParent->installEventFilter(this);
    Fit();
}

TClientAlign::~TClientAlign()
{
    if (FParent)
        FParent->removeEventFilter(this);
}

void TClientAlign::Fit()
{
    if (FChild && FParent)
        FChild->setGeometry(FParent->rect().marginsRemoved(FMargins));
}

bool TClientAlign::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == FParent && aEvent->type() == QEvent::Resize)
        Fit();
    // The event is only observed, so the parent still handles its own resize.
    return false;
}

TPanelDragger::TPanelDragger(QWidget *aHandle, QWidget *aTarget) : QObject(aHandle), FTarget(aTarget)
{
    aHandle->installEventFilter(this);
}

bool TPanelDragger::eventFilter(QObject *, QEvent *aEvent)
{
    if (!FTarget)
        return false;
    switch (aEvent->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(aEvent);
        if (mouse->button() != Qt::LeftButton)
            return false;
        FDragging = true;
        // The offset from target to mouse stays fixed during a drag. Pressing at global (500, 300)
        // with the target at (100, 50) keeps (400, 250); moving to (520, 310) then puts it at
        // (120, 60).
        FGrab = mouse->globalPosition().toPoint() - FTarget->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (!FDragging)
            return false;
        FTarget->move(static_cast<QMouseEvent *>(aEvent)->globalPosition().toPoint() - FGrab);
        KeepInsideParent(FTarget);
        return true;
    case QEvent::MouseButtonRelease:
        if (!FDragging)
            return false;
        FDragging = false;
        return true;
    default:
        return false;
    }
}

void KeepInsideParent(QWidget *aWidget)
{
    const QWidget *parent = aWidget ? aWidget->parentWidget() : nullptr;
    if (!parent)
        return;
    QRect r = aWidget->geometry();
    if (r.right() >= parent->width())
        r.moveRight(parent->width() - 1);
    if (r.bottom() >= parent->height())
        r.moveBottom(parent->height() - 1);
    // Left and top are corrected last, so they win when the widget is too large: 150 wide in a
    // parent of 100, it goes to left -50 and then to 0.
    if (r.left() < 0)
        r.moveLeft(0);
    if (r.top() < 0)
        r.moveTop(0);
    if (r.topLeft() != aWidget->pos())
        aWidget->move(r.topLeft());
}
