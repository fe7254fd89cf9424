#pragma once

// Drives a modal editor window or wizard as a person would: each step runs inside the window's
// own loop, after everything the previous step set off (the close it asked for) has been handled.
// A window still open after the last step is a failure; it is then cancelled so that no test
// hangs.
#include <QList>

#include <functional>
#include <memory>

class TfrmBaseEditor;

class TModalScript
{
public:
    using TStep = std::function<void()>;

    // Installs the steps to start when aWindow has shown (its OnAfterShow).
    TModalScript(TfrmBaseEditor &aWindow, QList<TStep> aSteps);
    // Steps not yet run are dropped.
    ~TModalScript();
    TModalScript(const TModalScript &) = delete;
    TModalScript &operator=(const TModalScript &) = delete;

    // Whether every step ran.
    bool Finished() const;

    struct TState;

private:
    std::shared_ptr<TState> FState;
};
