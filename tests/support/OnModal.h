#pragma once
// Answers a modal window a test opens: the step runs once on the first modal window of the given
// type that shows, from inside that window's own loop.
#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

template <class T> class TOnModal
{
public:
    explicit TOnModal(std::function<void(T &)> aStep) : FStep(std::move(aStep))
    {
        FPoll.setInterval(10);
        QObject::connect(&FPoll, &QTimer::timeout, [this]() {
            auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!window)
                return;
            FPoll.stop();
            FStep(*window);
            Ran = true;
        });
        FPoll.start();
    }
    bool Ran = false;

private:
    std::function<void(T &)> FStep;
    QTimer FPoll;
};
