#include "platform/http/TransferRunner.h"

#include "platform/http/ServerCallGuard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <thread>

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

namespace {

// Whether the exchange of the GUI thread's outermost call is still running on its worker.
struct TGuiExchange
{
    std::mutex Lock;
    std::condition_variable Ended;
    bool Running = false;
};

TGuiExchange &GuiExchange()
{
    static TGuiExchange exchange;
    return exchange;
}

void SetGuiExchangeRunning(bool aRunning)
{
    {
        std::lock_guard lock(GuiExchange().Lock);
        GuiExchange().Running = aRunning;
    }
    GuiExchange().Ended.notify_all();
}

bool WaitsResponsively()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // A program without windows has nothing to paint, and its own handlers (a daemon's sockets)
    // must not run in the middle of one of its calls.
    return app && !QCoreApplication::closingDown() && app->inherits("QGuiApplication") &&
           QThread::currentThread() == app->thread();
}

// The one thread that carries out the GUI thread's exchanges, one at a time, started with the
// first of them and kept until the application object ends: a thread started for each exchange
// cost more than a small request's whole round trip. It ends with the application, before the
// libraries' own clean-up at exit (OpenSSL's frees what each living thread holds of it only when
// the thread ends first).
class TExchangeThread
{
public:
    ~TExchangeThread() { Stop(); }

    // Hands aJob to the thread (none may be waiting); raises when the thread cannot be started.
    void Start(std::function<void()> aJob)
    {
        std::lock_guard lock(FLock);
        if (!FThread.joinable()) {
            FThread = std::thread(&TExchangeThread::Run, this);
            qAddPostRoutine(&TExchangeThread::StopShared);
        }
        FJob = std::move(aJob);
        FWake.notify_one();
    }

    // Lets the thread end once it is idle and waits for it; the next exchange starts it again.
    void Stop()
    {
        {
            std::lock_guard lock(FLock);
            FQuit = true;
        }
        FWake.notify_one();
        if (FThread.joinable())
            FThread.join();
        std::lock_guard lock(FLock);
        FQuit = false;
    }

    static TExchangeThread &Shared()
    {
        static TExchangeThread thread;
        return thread;
    }

private:
    static void StopShared() { Shared().Stop(); }

    void Run()
    {
        // The name top, gdb and the tests know it by.
        pthread_setname_np(pthread_self(), "server-calls");
        std::unique_lock lock(FLock);
        for (;;) {
            FWake.wait(lock, [this]() { return FJob || FQuit; });
            if (!FJob)
                return;
            const std::function<void()> job = std::move(FJob);
            FJob = nullptr;
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex FLock;
    std::condition_variable FWake;
    std::function<void()> FJob;
    bool FQuit = false;
    std::thread FThread;
};

THttpResponse PerformOnWorker(TCurlTransport &aTransport, const THttpRequest &aRequest)
{
    THttpResponse response;
    std::exception_ptr failure;
    std::atomic<bool> finished = false;
    // Set by the exchange thread once it has done with this frame (the loop, the reply).
    std::mutex releasedLock;
    std::condition_variable releasedChanged;
    bool released = false;
    QEventLoop loop;
    SetGuiExchangeRunning(true);
    try {
        TExchangeThread::Shared().Start([&]() {
            try {
                response = aTransport.Perform(aRequest);
            } catch (...) {
                failure = std::current_exception();
            }
            SetGuiExchangeRunning(false);
            finished = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            // Told under the lock: the waiting frame (and this condition with it) can only end
            // once the lock is given up, after the last touch of it here.
            std::lock_guard lock(releasedLock);
            released = true;
            releasedChanged.notify_one();
        });
    } catch (...) {
        SetGuiExchangeRunning(false);
        throw;
    }
    // The loop also ends when the application is told to quit, and a quitting application's
    // loops end at once (-1): the reply is then awaited without events. The caller gets its
    // answer either way, and the exchange never outlives the request and transport it uses.
    while (!finished && loop.exec(QEventLoop::ExcludeUserInputEvents) >= 0) {
    }
    {
        std::unique_lock lock(releasedLock);
        releasedChanged.wait(lock, [&]() { return released; });
    }
    if (failure)
        std::rethrow_exception(failure);
    return response;
}

// A call started by an event handled during another call's wait. Sent alongside, it would reach
// the server while the first is unanswered (and might share its connection); it waits for that
// exchange and runs without events, so no third call can start meanwhile.
THttpResponse PerformAfterRunningExchange(TCurlTransport &aTransport, const THttpRequest &aRequest)
{
    qCWarning(lcHttp).noquote() << "A server call was started while another one waited; it is sent after that reply:"
                                << aRequest.Url;
    {
        std::unique_lock lock(GuiExchange().Lock);
        GuiExchange().Ended.wait(lock, []() { return !GuiExchange().Running; });
    }
    return aTransport.Perform(aRequest);
}

} // namespace

THttpResponse RunTransfer(TCurlTransport &aTransport, const THttpRequest &aRequest)
{
    if (!WaitsResponsively())
        return aTransport.Perform(aRequest);
    const TServerCallScope call;
    if (call.Nested())
        return PerformAfterRunningExchange(aTransport, aRequest);
    return PerformOnWorker(aTransport, aRequest);
}
