#pragma once
// Answers a modal window a test opens: the step runs once on the first modal window of the given
// type that shows (and, given a readiness test, for which it holds: a window still open once
// something it did is over), from inside that window's own loop. A step that fails fatally (an
// ASSERT returns from it before it closed the window) closes the window, so that the test ends
// with its failure instead of waiting for a window nobody closes.
#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

template <class T> class TOnModal
{
public:
    explicit TOnModal(std::function<void(T &)> aStep, std::function<bool(T &)> aReady = {})
        : FStep(std::move(aStep)), FReady(std::move(aReady))
    {
        FPoll.setInterval(10);
        QObject::connect(&FPoll, &QTimer::timeout, [this]() {
            auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!window || (FReady && !FReady(*window)))
                return;
            FPoll.stop();
            const QPointer<T> shown(window);
            FStep(*window);
            Ran = true;
            if (::testing::Test::HasFatalFailure() && shown && shown->isVisible())
                shown->close();
        });
        FPoll.start();
    }
    bool Ran = false;

private:
    std::function<void(T &)> FStep;
    std::function<bool(T &)> FReady;
    QTimer FPoll;
};
