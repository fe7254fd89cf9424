#pragma once

// What the editor benchmarks time up to: a window shown and the first paint of a widget in it.
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace bench {

// Notes the first paint of the widget it watches.
class TPaintWatch : public QObject
{
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        if (aEvent->type() == QEvent::Paint)
            Painted = true;
        return QObject::eventFilter(aWatched, aEvent);
    }
};

// Shows aWindow and runs its events until aWatched (the window or a widget in it) has painted.
inline void ShowUntilPainted(QWidget &aWindow, QWidget &aWatched)
{
    TPaintWatch paint;
    aWatched.installEventFilter(&paint);
    aWindow.show();
    while (!paint.Painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    aWatched.removeEventFilter(&paint);
}

} // namespace bench
