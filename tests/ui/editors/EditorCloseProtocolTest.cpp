// The editor window's close as a state machine: one pass without browsers, two with them.
#include "ui/editors/EditorCloseProtocol.h"

#include <gtest/gtest.h>

namespace {

using TState = TEditorCloseProtocol::TState;

// Valid is the answer the validation hook will give; the two numbers show how often the protocol
// called each hook.
struct TCounters
{
    int Validations = 0;
    int BrowserCloses = 0;
    bool Valid = true;
};

// The hooks hold a reference, so the counters must outlive the query. The first hook answers
// whether the frame is valid, the second starts closing the browsers.
TEditorCloseProtocol::TQueryHooks HooksOf(TCounters &aCounters)
{
    return {[&aCounters]() {
                ++aCounters.Validations;
                return aCounters.Valid;
            },
            [&aCounters]() { ++aCounters.BrowserCloses; }};
}

TEST(EditorCloseProtocol, WithoutBrowsersTheQueryKeepsTheResultAndAllowsTheClose)
{
    for (const bool available : {false, true}) {
        TEditorCloseProtocol protocol;
        protocol.SetBrowsersAvailable(available);
        // Each round meets only one of the two conditions. Both are needed for a two-pass close,
        // so the query agrees at once and calls neither hook.
        protocol.SetBrowserInUse(1, !available); // in use but no browsers, or browsers but none in use
        TCounters counters;
        TModalResult result = mrOk;
        EXPECT_TRUE(protocol.CloseQuery(result, HooksOf(counters)));
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(protocol.SavedModalResult(), mrOk);
        EXPECT_EQ(counters.Validations, 0);
        EXPECT_EQ(counters.BrowserCloses, 0);
        EXPECT_EQ(protocol.State(), TState::Open);
    }
}

TEST(EditorCloseProtocol, WithTwoBrowsersTheWindowClosesInASecondPassAfterBothReported)
{
    TEditorCloseProtocol protocol;
    protocol.SetBrowsersAvailable(true);
    // Browser 2 is left out on purpose: the protocol must wait for the numbers in use, not for a
    // run from 1 upwards.
    protocol.SetBrowserInUse(1, true);
    protocol.SetBrowserInUse(3, true);
    TCounters counters;

    TModalResult result = mrOk;
    // The close is put off, not refused: the result is remembered and a single hook call covers
    // both browsers.
    EXPECT_FALSE(protocol.CloseQuery(result, HooksOf(counters)));
    EXPECT_EQ(protocol.State(), TState::ClosingBrowsers);
    EXPECT_EQ(counters.Validations, 1);
    EXPECT_EQ(counters.BrowserCloses, 1);

    // A repeated close while the browsers close asks nothing again.
    result = mrOk;
    EXPECT_FALSE(protocol.CloseQuery(result, HooksOf(counters)));
    EXPECT_EQ(counters.Validations, 1);
    EXPECT_EQ(counters.BrowserCloses, 1);

    // A report from an unused browser changes nothing. True comes only with the last one awaited,
    // here 3 after 1, and tells the caller to start the second pass.
    EXPECT_FALSE(protocol.BrowserClosed(2)); // not in use
    EXPECT_FALSE(protocol.BrowserClosed(1));
    EXPECT_TRUE(protocol.BrowserClosed(3));
    EXPECT_EQ(protocol.State(), TState::BrowsersClosed);

    // The second pass comes as a plain close: the first pass's result is put back.
    result = mrNone;
    // The result goes in as mrNone and comes out as mrOk. Validation stays at one call, since the
    // first pass has settled it.
    EXPECT_TRUE(protocol.CloseQuery(result, HooksOf(counters)));
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(counters.Validations, 1);
}

TEST(EditorCloseProtocol, ARefusingFrameOrAnInvalidFrameStopsTheFirstPass)
{
    TEditorCloseProtocol protocol;
    protocol.SetBrowsersAvailable(true);
    protocol.SetBrowserInUse(2, true);
    TCounters counters;
    // A failed validation ends the query before the browsers are touched, and the state stays Open
    // so the user can try again.
    counters.Valid = false;
    TModalResult result = mrOk;
    EXPECT_FALSE(protocol.CloseQuery(result, HooksOf(counters)));
    EXPECT_EQ(counters.BrowserCloses, 0);
    EXPECT_EQ(protocol.State(), TState::Open);

    // Cancel is not validated.
    result = mrCancel;
    // This is still false, but for another reason: the close has begun and waits for browser 2.
    // The one validation counted is from the mrOk attempt above.
    EXPECT_FALSE(protocol.CloseQuery(result, HooksOf(counters)));
    EXPECT_EQ(counters.Validations, 1);
    EXPECT_EQ(counters.BrowserCloses, 1);

    TEditorCloseProtocol refused;
    refused.SetBrowsersAvailable(true);
    refused.SetBrowserInUse(1, true);
    // A refusal set this way holds even for Cancel, which skips validation.
    refused.SetContinueClose(false);
    result = mrCancel;
    EXPECT_FALSE(refused.CloseQuery(result, HooksOf(counters)));
    EXPECT_EQ(refused.State(), TState::Open);
}

// Reporting the item as written moves the protocol to Written directly, with no close query before
// it.
TEST(EditorCloseProtocol, AWrittenItemIsFinal)
{
    TEditorCloseProtocol protocol;
    EXPECT_FALSE(protocol.WasSaveToDatabase());
    protocol.ItemWritten();
    EXPECT_TRUE(protocol.WasSaveToDatabase());
    EXPECT_EQ(protocol.State(), TState::Written);
}

} // namespace
