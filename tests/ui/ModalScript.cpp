/*
 * Plays a list of steps inside an editor window's event loop. Showing the window posts the first
 * turn; a turn runs at most one step and posts the next through the application's event queue. The
 * posted calls hold weak pointers to the shared state, so destroying the script ends the chain.
 */
#include "tests/ui/ModalScript.h"

#include "platform/http/ServerCallGuard.h"
#include "ui/editors/BaseEditorForm.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

struct TModalScript::TState
{
    QPointer<TfrmBaseEditor> Window;
    QList<TStep> Steps;
    int Next = 0;
    bool Started = false;
    bool Done = false;
};

namespace {

void RunNext(const std::weak_ptr<TModalScript::TState> &aWeak);

void PostNext(const std::weak_ptr<TModalScript::TState> &aWeak)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [aWeak]() { RunNext(aWeak); }, Qt::QueuedConnection);
}

void RunNext(const std::weak_ptr<TModalScript::TState> &aWeak)
{
    const std::shared_ptr<TModalScript::TState> state = aWeak.lock();
    // The state has expired when the script is gone, and the window pointer turns null when the
    // window is deleted. Either way the remaining steps are dropped.
    if (!state || state->Done || !state->Window)
        return;
    // A person's next action waits for the server call under way, as the program holds input.
    if (ServerCallInFlight()) {
        RunWhenNoServerCall(nullptr, [aWeak]() { RunNext(aWeak); });
        return;
    }
    // While a close is being handled the turn is put off by another pass through the queue, so no
    // step acts on a closing window.
    if (state->Window->IsClosing()) {
        PostNext(aWeak);
        return;
    }
    if (state->Next < state->Steps.size()) {
        // The following step is posted once this one returns: a step that opens another modal
        // window returns only when that window has closed.
        const TModalScript::TStep step = state->Steps[state->Next++];
        step();
        PostNext(aWeak);
        return;
    }
    if (state->Window->IsInModalLoop()) {
        ADD_FAILURE() << "the window is still open after the last step";
        state->Done = true;
        state->Window->SetModalResult(mrCancel);
    }
}

} // namespace

TModalScript::TModalScript(TfrmBaseEditor &aWindow, QList<TStep> aSteps) : FState(std::make_shared<TState>())
{
    FState->Window = &aWindow;
    FState->Steps = std::move(aSteps);
    std::weak_ptr<TState> weak = FState;
    aWindow.OnAfterShow = [weak](QObject *) {
        const std::shared_ptr<TState> state = weak.lock();
        // The window may be shown again; Started keeps a second chain from running the same steps
        // alongside the first.
        if (state && !state->Started) {
            state->Started = true;
            PostNext(weak);
        }
    };
}

TModalScript::~TModalScript()
{
    // A turn in progress holds a strong reference and can outlive the script, so it needs this
    // flag to stop.
    FState->Done = true;
    if (FState->Window)
        FState->Window->OnAfterShow = nullptr;
}

// Next is raised before its step is called, so this is already true while the last step runs.
bool TModalScript::Finished() const
{
    return FState->Next == FState->Steps.size();
}
