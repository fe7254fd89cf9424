#pragma once

#include "ui/widgets/ModalResult.h"

#include <array>
#include <functional>

// The close of an editor window as a state machine. Without browsers the close query only keeps
// the modal result and lets the close go on. With browsers in use the first pass keeps the modal
// result, hides the window and asks every browser to close; the window closes in a second pass,
// once the last browser has reported closing, with the modal result of the first pass. Once the
// item has been written, a later close does nothing more.
class TEditorCloseProtocol
{
public:
    enum class TState
    {
        Open,            // no close under way
        ClosingBrowsers, // first pass done, waiting for the browsers
        BrowsersClosed,  // every browser in use has closed: the second pass may run
        Written,         // the item was written; the close handler does nothing more
    };
    static constexpr int BrowserCount = 3;

    struct TQueryHooks
    {
        std::function<bool()> Validate;      // the frame's Validate
        std::function<void()> CloseBrowsers; // clear the map events, hide the window, ask each browser in use to close
    };

    TState State() const { return FState; }

    // Browsers take part only with an internet connection and without "NoChromiumOnStart.ini".
    void SetBrowsersAvailable(bool aAvailable) { FBrowsersAvailable = aAvailable; }
    // aBrowser 1..3.
    void SetBrowserInUse(int aBrowser, bool aInUse);
    bool BrowserInUse(int aBrowser) const;
    bool BrowsersInvolved() const;

    // The answer of the last before-close check (FContinueClose); true at first.
    bool ContinueClose() const { return FContinueClose; }
    void SetContinueClose(bool aValue) { FContinueClose = aValue; }

    // The close query: whether the window may close now. aModalResult may be put back to the one
    // kept in the first pass.
    bool CloseQuery(TModalResult &aModalResult, const TQueryHooks &aHooks);
    // Browser aBrowser reported closing; true when every browser in use has now closed, and the
    // window must run its second pass.
    bool BrowserClosed(int aBrowser);

    // The second pass's close handler kept the window open: the browsers stay closed, and a
    // later close goes through with its own modal result.
    void CloseRefused();

    bool WasSaveToDatabase() const { return FState == TState::Written; }
    void ItemWritten() { FState = TState::Written; }
    TModalResult SavedModalResult() const { return FSavedModalResult; }

private:
    bool AllBrowsersClosed() const;

    TState FState = TState::Open;
    bool FBrowsersAvailable = false;
    std::array<bool, BrowserCount> FInUse{};
    std::array<bool, BrowserCount> FCanClose{}; // FCanClose, FCanClose2, FCanClose3
    bool FContinueClose = true;
    TModalResult FSavedModalResult = mrNone;
};
