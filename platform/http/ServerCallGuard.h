#pragma once

#include <functional>

class QObject;
class QTimer;

// What the GUI thread knows while it waits for a server call (TransferRunner.h): that a call is in
// flight, the work that must not start another call before it has ended, and the hook that shows
// the wait. The GUI thread keeps running timers and queued work during a wait, but a second call
// cannot start then: such work is kept and run once the call has ended. GUI thread only, except
// where a function says otherwise.

// True while the GUI thread waits for the reply of a server call.
bool ServerCallInFlight();

// Runs aWork at once when no server call is in flight (or when called off the GUI thread, which no
// wait holds up). Otherwise keeps it and runs it from the GUI thread's event loop after the call
// has ended, in the order kept; work whose aContext is destroyed meanwhile is dropped with it
// (nullptr: kept whatever happens). Work run later must catch its own errors, as any slot must.
void RunWhenNoServerCall(const QObject *aContext, std::function<void()> aWork);

// Connects aTimer's timeout to aWork for a timer whose work talks to the server: a tick during a
// call waits until the call has ended, and the ticks that fall into one wait run aWork once.
void ConnectServerTimer(QTimer *aTimer, std::function<void()> aWork);

// Told true when the GUI thread starts waiting for the server, and false once its event loop is
// back from the last call (a handler's run of calls is one wait, not a flicker per call). The
// program shows and hides the busy cursor with it. Returns the previous hook; replacing a hook
// that was told true tells it false first.
using TServerWaitHook = std::function<void(bool aWaiting)>;
TServerWaitHook SetServerWaitHook(TServerWaitHook aHook);

// One server call's wait on the GUI thread, for the transfer runner: the outermost scope marks the
// call in flight and shows the wait; its end lets the kept work run.
class TServerCallScope
{
public:
    TServerCallScope();
    ~TServerCallScope();
    TServerCallScope(const TServerCallScope &) = delete;
    TServerCallScope &operator=(const TServerCallScope &) = delete;

    // True when another call was already waiting: an event handled during its wait called the
    // server without RunWhenNoServerCall.
    bool Nested() const { return FNested; }

private:
    bool FNested;
};
