#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

// Keeps a child filling its parent (less the margins) as the parent resizes, without taking part
// in the parent's layout: a window docked into a panel. A child of the docked widget, so it goes
// with it; delete it to let the widget go its own way again.
class TClientAlign final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TClientAlign)

public:
    TClientAlign(QWidget *aChild, QWidget *aParent, QMargins aMargins = QMargins());
    ~TClientAlign() override;

    void Fit();

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QPointer<QWidget> FChild;
    QPointer<QWidget> FParent;
    QMargins FMargins;
};

// Lets the user drag aTarget by pressing the left button on aHandle; aTarget stays inside its
// parent. A child of aHandle.
class TPanelDragger final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TPanelDragger)

public:
    TPanelDragger(QWidget *aHandle, QWidget *aTarget);

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QPointer<QWidget> FTarget;
    QPoint FGrab;
    bool FDragging = false;
};

// Moves aWidget back inside its parent: left and top not below 0, right and bottom edges not
// beyond the parent's width and height.
void KeepInsideParent(QWidget *aWidget);
