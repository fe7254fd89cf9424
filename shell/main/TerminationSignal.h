#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// SIGTERM (the update service ending the program, a desktop's log-out) as a Qt signal on the GUI
// thread: the handler only writes a byte into a socket pair, whose other end a socket notifier
// reads, since no Qt call is safe inside a signal handler. One bridge at a time; its end puts the
// signal's previous disposition back.
class TTerminationSignal final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TTerminationSignal)

public:
    explicit TTerminationSignal(QObject *aParent = nullptr);
    ~TTerminationSignal() override;

    // False when the socket pair or the handler could not be set up (SIGTERM then ends the
    // program as it would without the bridge).
    bool Installed() const { return FNotifier != nullptr; }

signals:
    // A SIGTERM arrived (several arriving at once are told once).
    void Received();

private:
    void Drain();

    int FSockets[2] = {-1, -1};
    // What SIGTERM did before the bridge.
    struct sigaction FPrevious
    {
    };
    QSocketNotifier *FNotifier = nullptr;
};
