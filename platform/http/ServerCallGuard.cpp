#include "platform/http/ServerCallGuard.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

namespace {

struct TKeptWork
{
    QPointer<const QObject> Context;
    bool HasContext = false;
    const void *Key = nullptr; // a timer whose ticks coalesce; nullptr: never coalesced
    std::function<void()> Work;
};

// Touched by the GUI thread only.
struct TGuardState
{
    int Depth = 0;
    bool Shown = false;
    bool DrainPosted = false;
    std::vector<TKeptWork> Kept;
    TServerWaitHook Hook;
};

TGuardState &GuardState()
{
    static TGuardState state;
    return state;
}

bool OnGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void RunKept(const TKeptWork &aItem)
{
    if (aItem.HasContext && !aItem.Context)
        return;
    try {
        aItem.Work();
    } catch (const std::exception &e) {
        // Nothing above the event loop could catch it; the remaining work still runs.
        qCCritical(lcHttp).noquote() << "Work deferred past a server call failed:" << e.what();
    }
}

void PostDrain();

// Runs the kept work once no call is in flight, then ends the wait the hook shows. Runs from the
// event loop, so it may also be reached during the next call's wait: then it leaves everything to
// that call's end.
void Drain()
{
    TGuardState &state = GuardState();
    state.DrainPosted = false;
    while (state.Depth == 0 && !state.Kept.empty()) {
        const TKeptWork item = std::move(state.Kept.front());
        state.Kept.erase(state.Kept.begin());
        RunKept(item);
    }
    if (state.Depth == 0 && state.Kept.empty() && state.Shown) {
        state.Shown = false;
        if (state.Hook)
            state.Hook(false);
    }
}

void PostDrain()
{
    TGuardState &state = GuardState();
    QCoreApplication *app = QCoreApplication::instance();
    if (state.DrainPosted || !app)
        return;
    state.DrainPosted = true;
    QMetaObject::invokeMethod(app, &Drain, Qt::QueuedConnection);
}

void Keep(const QObject *aContext, const void *aKey, std::function<void()> aWork)
{
    TGuardState &state = GuardState();
    // Work kept earlier runs first, even when its call has just ended and the drain is pending.
    if (!OnGuiThread() || (state.Depth == 0 && state.Kept.empty())) {
        aWork();
        return;
    }
    if (aKey &&
        std::any_of(state.Kept.begin(), state.Kept.end(), [aKey](const TKeptWork &aItem) { return aItem.Key == aKey; }))
        return;
    state.Kept.push_back(TKeptWork{aContext, aContext != nullptr, aKey, std::move(aWork)});
    if (state.Depth == 0)
        PostDrain();
}

} // namespace

bool ServerCallInFlight()
{
    return OnGuiThread() && GuardState().Depth > 0;
}

void RunWhenNoServerCall(const QObject *aContext, std::function<void()> aWork)
{
    Keep(aContext, nullptr, std::move(aWork));
}

void ConnectServerTimer(QTimer *aTimer, std::function<void()> aWork)
{
    QObject::connect(aTimer, &QTimer::timeout, aTimer,
                     [aTimer, work = std::move(aWork)]() { Keep(aTimer, aTimer, work); });
}

TServerWaitHook SetServerWaitHook(TServerWaitHook aHook)
{
    TGuardState &state = GuardState();
    if (state.Shown) {
        state.Shown = false;
        if (state.Hook)
            state.Hook(false);
    }
    TServerWaitHook previous = std::move(state.Hook);
    state.Hook = std::move(aHook);
    return previous;
}

TServerCallScope::TServerCallScope() : FNested(GuardState().Depth > 0)
{
    TGuardState &state = GuardState();
    ++state.Depth;
    if (!state.Shown) {
        state.Shown = true;
        if (state.Hook)
            state.Hook(true);
    }
}

TServerCallScope::~TServerCallScope()
{
    if (--GuardState().Depth == 0)
        PostDrain();
}
