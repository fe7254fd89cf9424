// Closing the main window while an editor is shown: a docked editor is cancelled and the window
// stays; over a floating editor the window closes at once.
#include "tests/shell/main/MainWindowFixture.h"

#include "tests/ui/TestCard.h"
#include "tests/ui/TestCardFrame.h"
#include "ui/editors/BaseEditorForm.h"

#include <QTimer>

namespace {

class MainWindowClose : public MainWindowFixture
{
protected:
    MainWindowClose()
    {
        RegisterTestCard();
        Logins = {{QStringLiteral("admin"), QStringLiteral("admin")}};
        OpenWindow();
        EXPECT_TRUE(WaitLoggedIn());
    }

    // Shows an editor (docked or floating) and closes the main window from inside its loop.
    int ShowEditorAndClose(bool aDocked, bool &aClosedAccepted)
    {
        std::unique_ptr<TTestCard> card = Create<TTestCard>();
        TfrmBaseEditor editor;
        editor.SetFrame(new TTestCardFrame);
        editor.MainFormDock = aDocked;
        editor.Initialize(card.get(), femEdit, {});
        editor.OnAfterShow = [this, &aClosedAccepted](QObject *) {
            QTimer::singleShot(0, Window.get(), [this, &aClosedAccepted]() { aClosedAccepted = Window->close(); });
        };
        return editor.ShowModal();
    }
};

TEST_F(MainWindowClose, ADockedEditorIsCancelledAndTheWindowStays)
{
    bool closed = true;
    EXPECT_EQ(ShowEditorAndClose(true, closed), mrCancel);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Window->ApplicationTerminating());
    EXPECT_TRUE(Window->MainAreaPanel()->isEnabled()) << "the main area is back";
}

TEST_F(MainWindowClose, OverAFloatingEditorTheWindowCloses)
{
    bool closed = false;
    EXPECT_EQ(ShowEditorAndClose(false, closed), mrCancel);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_TRUE(Window->ApplicationTerminating());
}

TEST_F(MainWindowClose, WithoutAnEditorTheWindowClosesAndTheSessionEnds)
{
    Harness.ClearJournal();
    EXPECT_TRUE(Window->close());
    Window.reset();
    bool closedSession = false;
    for (const server::JournalEntry &entry : Harness.Journal())
        closedSession = closedSession || entry.target.contains("CloseSession/");
    EXPECT_TRUE(closedSession);
}

} // namespace
