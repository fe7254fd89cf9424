/*
 * Decides when an editor window may close while its browsers still have to shut down. CloseQuery
 * refuses the first pass and starts the browsers closing; BrowserClosed records each report and
 * returns true once the last awaited one is in, which tells the caller to run CloseQuery again.
 * That second pass skips validation and brings back the modal result saved in the first.
 */
#include "ui/editors/EditorCloseProtocol.h"

#include <algorithm>

void TEditorCloseProtocol::SetBrowserInUse(int aBrowser, bool aInUse)
{
    if (aBrowser >= 1 && aBrowser <= BrowserCount)
        FInUse[static_cast<size_t>(aBrowser - 1)] = aInUse;
}

bool TEditorCloseProtocol::BrowserInUse(int aBrowser) const
{
    return aBrowser >= 1 && aBrowser <= BrowserCount && FInUse[static_cast<size_t>(aBrowser - 1)];
}

bool TEditorCloseProtocol::BrowsersInvolved() const
{
    return FBrowsersAvailable && std::any_of(FInUse.begin(), FInUse.end(), [](bool inUse) { return inUse; });
}

bool TEditorCloseProtocol::AllBrowsersClosed() const
{
    for (int i = 0; i < BrowserCount; ++i)
        if (FInUse[static_cast<size_t>(i)] && !FCanClose[static_cast<size_t>(i)])
            return false;
    return true;
}

bool TEditorCloseProtocol::CloseQuery(TModalResult &aModalResult, const TQueryHooks &aHooks)
{
    if (!BrowsersInvolved()) {
        FSavedModalResult = aModalResult;
        return true;
    }
    if (!FContinueClose)
        return false;
    const bool closing = FState == TState::ClosingBrowsers || FState == TState::BrowsersClosed;
    if (!closing && aModalResult == mrOk && aHooks.Validate && !aHooks.Validate())
        return false;
    if (!AllBrowsersClosed()) {
        if (!closing) {
            FSavedModalResult = aModalResult;
            // BrowserClosed returns true only in this state, so it is set before the hook, during
            // which a report may already arrive.
            FState = TState::ClosingBrowsers;
            if (aHooks.CloseBrowsers)
                aHooks.CloseBrowsers();
        }
        return false;
    }
    // A saved mrNone, as CloseRefused leaves it, keeps the caller's own result.
    if (closing && FSavedModalResult != mrNone)
        aModalResult = FSavedModalResult;
    return true;
}

bool TEditorCloseProtocol::BrowserClosed(int aBrowser)
{
    if (aBrowser < 1 || aBrowser > BrowserCount)
        return false;
    FCanClose[static_cast<size_t>(aBrowser - 1)] = true;
    if (FState != TState::ClosingBrowsers || !AllBrowsersClosed())
        return false;
    FState = TState::BrowsersClosed;
    return true;
}

void TEditorCloseProtocol::CloseRefused()
{
    if (FState == TState::BrowsersClosed)
        FSavedModalResult = mrNone;
}
