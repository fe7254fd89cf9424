// Closing the main window while an editor is shown: a docked editor is cancelled and the window
// stays; over a floating editor the window closes at once. An editor with changes asks first
// whether to save them, and one that stays keeps the window open.
#include "tests/shell/main/MainWindowFixture.h"

#include "tests/ui/TestCard.h"
#include "tests/ui/TestCardFrame.h"
#include "ui/editors/BaseEditorForm.h"

#include <QLineEdit>
#include <QTimer>

namespace {

// Each test starts with the administrator logged in and the first activation finished, so a close
// meets a fully started window.
class MainWindowClose : public MainWindowFixture
{
protected:
    MainWindowClose()
    {
        RegisterTestCard();
        Logins = {{QStringLiteral("admin"), QStringLiteral("admin")}};
        OpenWindow();
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor.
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
            // The zero timer puts the close off until ShowModal's loop is running; closing
            // straight from OnAfterShow would come before it. ShowModal blocks, so the captured
            // reference is still alive when the timer fires.
            QTimer::singleShot(0, Window.get(), [this, &aClosedAccepted]() { aClosedAccepted = Window->close(); });
        };
        return editor.ShowModal();
    }
};

// What one run leaves behind for the checks, filled partly inside the editor's loop and partly
// after it. The defaults stand for a run in which nothing happened.
struct TChangedClose
{
    int Result = mrNone;
    bool Closed = false;
    bool EditorStayed = false;
    int CardId = 0;
};

TEST_F(MainWindowClose, AChangedEditorAsksWhetherToSaveAndOneThatStaysKeepsTheWindowOpen)
{
    struct TCase
    {
        const char *Name;
        bool Docked;
        const char *TypedName; // empty: the name stays empty, so the save is refused
        TQuestionAnswer Answer;
        // Expected both as the answer of Window->close() and as the window's
        // ApplicationTerminating() afterwards.
        bool Closed;
        // True when the close left the editor in its loop. The callback then cancels it, which is
        // why these rows expect mrCancel whatever the answer was.
        bool Stayed;
        TModalResult Result;
    };
    // Closed and Stayed are separate because both can be false: in "docked, Zapisz" the card is
    // saved and the editor ends with mrOk, yet the window stays. In "Zapisz refused" the answer is
    // Yes but the name is empty, so nothing is saved, both stay, and the callback's cancel gives
    // mrCancel.
    const TCase cases[] = {
        {"Anuluj", false, "Nowak", TQuestionAnswer::Cancel, false, true, mrCancel},
        {"Odrzuć", false, "Nowak", TQuestionAnswer::No, true, false, mrCancel},
        {"Zapisz", false, "Nowak", TQuestionAnswer::Yes, true, false, mrOk},
        {"Zapisz refused", false, "", TQuestionAnswer::Yes, false, true, mrCancel},
        {"docked, Zapisz", true, "Nowak", TQuestionAnswer::Yes, false, false, mrOk},
        {"docked, Anuluj", true, "Nowak", TQuestionAnswer::Cancel, false, true, mrCancel},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Messages lives through all the cases, and the check below wants exactly one question
        // from each.
        Messages.Questions.clear();
        Messages.ThreeWayAnswer = c.Answer;
        TChangedClose run;
        {
            // The block destroys the editor, then the card it was given, before the window may be
            // reset further down.
            std::unique_ptr<TTestCard> card = Create<TTestCard>();
            TfrmBaseEditor editor;
            auto *frame = new TTestCardFrame;
            editor.SetFrame(frame);
            editor.MainFormDock = c.Docked;
            editor.Initialize(card.get(), femInsert, {});
            editor.OnAfterShow = [&](QObject *) {
                QTimer::singleShot(0, Window.get(), [&]() {
                    // Typing before the close gives the editor its unsaved changes; each case
                    // counts on the question they raise.
                    frame->edCode->setText(QStringLiteral("K-1"));
                    frame->edName->setText(QString::fromUtf8(c.TypedName));
                    run.Closed = Window->close();
                    // An editor left to the program's end goes with it.
                    run.EditorStayed = editor.IsInModalLoop() && !Window->ApplicationTerminating();
                    // An editor that stayed is still in its loop, so without this cancel ShowModal
                    // would not return and the test would hang.
                    if (run.EditorStayed) {
                        EXPECT_EQ(frame->edCode->text(), QStringLiteral("K-1")) << "the input is kept";
                        editor.SetModalResult(mrCancel);
                    }
                });
            };
            run.Result = editor.ShowModal();
            // Read after the editor has ended but before the block destroys the card.
            run.CardId = card->Id();
        }
        EXPECT_EQ(Messages.Questions, QStringList{QStringLiteral("Zapisać zmiany?")});
        EXPECT_EQ(run.Closed, c.Closed);
        EXPECT_EQ(run.EditorStayed, c.Stayed);
        EXPECT_EQ(run.Result, c.Result);
        EXPECT_EQ(Window->isVisible(), !c.Closed);
        EXPECT_EQ(Window->ApplicationTerminating(), c.Closed);
        // The card is new, so its id is above 0 only once it has been written.
        EXPECT_EQ(run.CardId > 0, c.Result == mrOk) << "written only when saved";
        if (c.Closed) {
            // The program has ended: the next case starts it again.
            Window.reset();
            // The earlier login was taken out of the list when it was used, so the new window
            // needs its own.
            Logins = {{QStringLiteral("admin"), QStringLiteral("admin")}};
            OpenWindow();
            ASSERT_TRUE(WaitLoggedIn());
        }
    }
}

TEST_F(MainWindowClose, ADockedEditorIsCancelledAndTheWindowStays)
{
    // Starts as the opposite of the expected answer, so a close that never ran fails the test. The
    // floating test below starts from false for the same reason.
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
    // Drops the requests of the log-in, so that only those sent from here on are searched.
    Harness.ClearJournal();
    EXPECT_TRUE(Window->close());
    // The window is destroyed before the journal is read, so requests sent by its destruction
    // count too.
    Window.reset();
    bool closedSession = false;
    for (const server::JournalEntry &entry : Harness.Journal())
        closedSession = closedSession || entry.target.contains("CloseSession/");
    EXPECT_TRUE(closedSession);
}

} // namespace
