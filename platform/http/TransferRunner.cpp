#include "platform/http/TransferRunner.h"

#include "platform/http/ServerCallGuard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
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

THttpResponse PerformOnWorker(TCurlTransport &aTransport, const THttpRequest &aRequest)
{
    THttpResponse response;
    std::exception_ptr failure;
    std::atomic<bool> finished = false;
    QEventLoop loop;
    SetGuiExchangeRunning(true);
    std::thread worker;
    try {
        worker = std::thread([&]() {
            try {
                response = aTransport.Perform(aRequest);
            } catch (...) {
                failure = std::current_exception();
            }
            SetGuiExchangeRunning(false);
            finished = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (...) {
        SetGuiExchangeRunning(false);
        throw;
    }
    // The loop also ends when the application is told to quit, and a quitting application's
    // loops end at once (-1): the reply is then awaited without events. The caller gets its
    // answer either way, and the worker never outlives the request and transport it uses.
    while (!finished && loop.exec(QEventLoop::ExcludeUserInputEvents) >= 0) {
    }
    worker.join();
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
