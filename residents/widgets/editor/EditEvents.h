#pragma once

// Two events of a line edit the editors handle the way their users know from forms: leaving the
// field (the focus moves to another control of the window) and Enter pressed in it. Each watcher is a child of the
// edit.
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <functional>

class TFocusOut final : public QObject
{
public:
    TFocusOut(QWidget *aWatched, std::function<void()> aLeft) : QObject(aWatched), FLeft(std::move(aLeft))
    {
        aWatched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        // Another window coming to the front, or a pop-up, leaves the field where it is.
        if (aEvent->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(aEvent)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                FLeft();
        }
        return QObject::eventFilter(aWatched, aEvent);
    }

private:
    std::function<void()> FLeft;
};

// Enter is taken: it does not reach the edit or its window's default button.
class TEnterKey final : public QObject
{
public:
    TEnterKey(QWidget *aWatched, std::function<void()> aPressed) : QObject(aWatched), FPressed(std::move(aPressed))
    {
        aWatched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        if (aEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(aEvent)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FPressed();
                return true;
            }
        }
        return QObject::eventFilter(aWatched, aEvent);
    }

private:
    std::function<void()> FPressed;
};
