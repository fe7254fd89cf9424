#include "shell/main/TerminationSignal.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket the handler writes into; -1 while no bridge is installed.
std::atomic<int> WriteEnd{-1};

void OnTerminationSignal(int)
{
    // Only async-signal-safe calls here; errno as the interrupted code left it.
    const int savedErrno = errno;
    const int target = WriteEnd.load(std::memory_order_relaxed);
    if (target >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(target, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TTerminationSignal::TTerminationSignal(QObject *aParent) : QObject(aParent)
{
    if (WriteEnd.load() >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, FSockets) != 0)
        return;
    WriteEnd.store(FSockets[0]);
    struct sigaction action
    {
    };
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Calls the signal interrupts go on: the program's own work is not cut short by it.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &FPrevious) != 0) {
        WriteEnd.store(-1);
        ::close(FSockets[0]);
        ::close(FSockets[1]);
        FSockets[0] = FSockets[1] = -1;
        return;
    }
    FNotifier = new QSocketNotifier(FSockets[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignal::Drain);
}

TTerminationSignal::~TTerminationSignal()
{
    if (!FNotifier)
        return;
    ::sigaction(SIGTERM, &FPrevious, nullptr);
    WriteEnd.store(-1);
    delete FNotifier;
    ::close(FSockets[0]);
    ::close(FSockets[1]);
}

void TTerminationSignal::Drain()
{
    char bytes[64];
    while (::read(FSockets[1], bytes, sizeof bytes) > 0) {
    }
    emit Received();
}
