// Floating and docked editors on a host window standing in for the main window.
#include "platform/exceptions/Exceptions.h"
#include "tests/ui/EditorFixture.h"
#include "tests/ui/EditorTestHost.h"
#include "tests/ui/ModalScript.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The host is shown and its minimum size noted before any editor appears, so the tests can compare
// against an untouched state. The editor is initialized but not shown; each test picks the mode
// first and then calls ShowModal.
class TEditorShowModes : public TEditorFixture
{
protected:
    TEditorShowModes()
    {
        Host.show();
        HostMinimum = Host.minimumSize();
        Card = StoredCard(QStringLiteral("Marta"));
        MakeEditor();
        Editor->Initialize(Card.get(), femEdit, {});
    }
    TEditorTestHost Host;
    QSize HostMinimum;
    std::unique_ptr<TTestCard> Card;
};

TEST_F(TEditorShowModes, FloatingPanelIsCentredKeepsTheHostFromShrinkingAndEverythingIsRestoredAfterwards)
{
    QWidget *panel = Host.FloatingEditorPanel();
    const QSize editorSize = Editor->size();
    TModalScript script(*Editor, {[&]() {
        EXPECT_FALSE(panel->isHidden());
        // The panel is 10 pixels larger than the editor in each direction: an editor of 400 by 300
        // gives a panel of 410 by 310.
        EXPECT_EQ(panel->size(), editorSize + QSize(10, 10));
        const QWidget *client = Host.Client();
        // Division is done in floating point and then rounded. A client 801 wide with a panel of
        // 410 leaves 391, half of which is 195.5, so the panel stands at 196; integer division
        // would give 195.
        EXPECT_EQ(panel->pos(), QPoint(qRound((client->width() - panel->width()) / 2.0),
                                       qRound((client->height() - panel->height()) / 2.0)));
        EXPECT_EQ(Editor->parentWidget(), panel);
        EXPECT_FALSE(Editor->isWindow());
        // Disabling the main area keeps the user from working behind the editor, which is a child
        // of the panel here and not a window of its own.
        EXPECT_FALSE(Host.MainAreaPanel()->isEnabled());
        EXPECT_EQ(Host.FloatingEditorCaption()->text(), "Edycja...");
        EXPECT_GE(Host.minimumWidth(), panel->width());
        EXPECT_GE(Host.minimumHeight(), panel->height());
        // Qt does not let a widget be resized below its minimum size, so the raised minimum is
        // what keeps the panel fully inside the host.
        Host.resize(200, 150);
        EXPECT_GE(Host.width(), panel->width());
        EXPECT_GE(Host.height(), panel->height());
        Click("bitbtnCancel");
    }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Host.windowTitle(), "Tessaria");
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(Host.MainAreaPanel()->isEnabled());
    EXPECT_EQ(Host.minimumSize(), HostMinimum);
    // The editor must leave the panel again, because a Qt parent deletes its children and the host
    // would otherwise own it.
    EXPECT_EQ(Editor->parentWidget(), nullptr);
}

TEST_F(TEditorShowModes, ASavedFloatingEditorRestoresTheHostToo)
{
    TModalScript script(*Editor, {[&]() {
        Frame->edName->setText(QStringLiteral("Marta Nowak"));
        // The host remembers the focused widget even while it is not the active window.
        Frame->edName->setFocus(Qt::OtherFocusReason);
        // Checked first so that the later test of focusWidget means something: the host really did
        // remember a widget inside the editor.
        ASSERT_EQ(Host.focusWidget(), Frame->edName);
        Click("bitbtnSave");
    }});
    EXPECT_EQ(Editor->ShowModal(), mrOk);
    // Nothing of the editor stays remembered by the host, which would outlive it.
    EXPECT_TRUE(!Host.focusWidget() || !Editor->isAncestorOf(Host.focusWidget()));
    EXPECT_EQ(Writes(), 1);
    EXPECT_TRUE(Host.FloatingEditorPanel()->isHidden());
    EXPECT_TRUE(Host.MainAreaPanel()->isEnabled());
    EXPECT_EQ(Host.minimumSize(), HostMinimum);
}

// The list behind the editor had the keyboard: the editor takes it on opening, so Escape typed at
// once closes an editor without changes, floating or docked.
TEST_F(TEditorShowModes, AnEditorShownInTheHostTakesTheKeyboardFromTheListBehindIt)
{
    // A plain line edit plays the list. All that matters is that it lies in the main area and
    // holds the focus before the editor opens.
    auto *list = new QLineEdit(Host.MainAreaPanel());
    list->show();
    list->setFocus(Qt::OtherFocusReason);
    // The same editor is shown twice, floating and then docked, so the first cancel must leave it
    // fit to be opened again.
    for (const bool docked : {false, true}) {
        SCOPED_TRACE(docked ? "docked" : "floating");
        Editor->MainFormDock = docked;
        QWidget *focused = nullptr;
        TModalScript script(*Editor, {[&]() {
            focused = QApplication::focusWidget();
            ASSERT_TRUE(focused && Editor->isAncestorOf(focused));
            // The key goes to the widget that has the focus, not to the editor, so this also
            // depends on the focus having moved into it.
            QTest::keyClick(focused, Qt::Key_Escape);
        }});
        EXPECT_EQ(Editor->ShowModal(), mrCancel);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(Writes(), 0);
    }
}

TEST_F(TEditorShowModes, DockedEditorTakesTheCaptionAndClosingTheHostCancelsItButKeepsTheHostOpen)
{
    Editor->MainFormDock = true;
    // Starts as true so that the check after ShowModal fails if the step never reached
    // Host.close().
    bool hostClosed = true;
    TModalScript script(*Editor, {[&]() {
        EXPECT_EQ(Host.windowTitle(), "Edycja...");
        EXPECT_EQ(Editor->parentWidget(), Host.Client());
        EXPECT_EQ(Editor->geometry(), Host.Client()->rect());
        // An unsaved change is in place when the host is closed; it is dropped and no write is
        // made.
        Frame->edName->setText(QStringLiteral("Porzucone"));
        hostClosed = Host.close();
    }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_FALSE(hostClosed);
    EXPECT_TRUE(Host.isVisible());
    EXPECT_EQ(Host.windowTitle(), "Tessaria");
    // The close handler that turned the host's close into a cancel must be gone, or the host would
    // go on calling it after the editor has finished.
    EXPECT_FALSE(Host.MainFormCloseHandler());
    EXPECT_EQ(Writes(), 0);
}

// The same close as in the test above, but with Terminating set the host no longer refuses: the
// editor is cancelled and the host goes too.
TEST_F(TEditorShowModes, WhileTheProgramEndsClosingTheHostWithADockedEditorClosesBoth)
{
    Editor->MainFormDock = true;
    bool hostClosed = false;
    TModalScript script(*Editor, {[&]() {
        Host.Terminating = true;
        hostClosed = Host.close();
    }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_TRUE(hostClosed);
    EXPECT_EQ(Writes(), 0);
}

TEST_F(TEditorShowModes, TheRestoreRunsWhenShowingFails)
{
    // The exception comes after the host has been prepared, so ShowModal has to undo that work and
    // still let the exception through.
    Editor->OnAfterShow = [](QObject *) { throw Exception(QStringLiteral("Nie udało się pokazać")); };
    EXPECT_THROW(Editor->ShowModal(), Exception);
    EXPECT_EQ(Host.windowTitle(), "Tessaria");
    EXPECT_TRUE(Host.FloatingEditorPanel()->isHidden());
    EXPECT_TRUE(Host.MainAreaPanel()->isEnabled());
    EXPECT_EQ(Host.minimumSize(), HostMinimum);
    EXPECT_EQ(Editor->parentWidget(), nullptr);

    // The handler that throws is still assigned, so the docked mode fails at the same point and
    // must take back its caption and close handler.
    Editor->MainFormDock = true;
    EXPECT_THROW(Editor->ShowModal(), Exception);
    EXPECT_FALSE(Host.MainFormCloseHandler());
    EXPECT_EQ(Host.windowTitle(), "Tessaria");
}

TEST_F(TEditorShowModes, OldStyleShowsAnOrdinaryWindowEvenWithAMainWindow)
{
    Editor->ShowModalOldStyle = true;
    TModalScript script(*Editor, {[&]() {
        EXPECT_TRUE(Editor->isWindow());
        EXPECT_TRUE(Host.MainAreaPanel()->isEnabled());
        EXPECT_TRUE(Host.FloatingEditorPanel()->isHidden());
        Click("bitbtnCancel");
    }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
}

// A wizard's first step is loaded once the window shows and makes it larger: the window is centred
// over the window it was opened from at the size it ends with, not grown from a corner placed for
// the smaller size.
TEST_F(TEditorShowModes, AnOldStyleWindowGrownWhileShowingIsCentredAtItsFinalSize)
{
    Host.setGeometry(40, 30, 700, 500);
    Editor->ShowModalOldStyle = true;
    // Deliberately smaller than the final 520 by 380. Growing from a corner placed for this size
    // would move the centre by 160 and 140 pixels, a distance of 300 where only 2 is allowed.
    Editor->resize(200, 100);
    TModalScript script(*Editor, {[&]() {
        EXPECT_EQ(Editor->size(), QSize(520, 380));
        // Frame geometry includes the title bar and borders, so the outer rectangles of the two
        // windows are compared.
        const QPoint offset = Editor->frameGeometry().center() - Host.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        Click("bitbtnCancel");
    }});
    // The step loaded after showing, ahead of the script's own hook.
    Editor->OnAfterShow = [this, scriptStart = Editor->OnAfterShow](QObject *aSender) {
        // The resize has to come before scriptStart, which is the hook the script had installed;
        // without that call the script's steps would not be started.
        Editor->resize(520, 380);
        scriptStart(aSender);
    };
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_TRUE(script.Finished());
}

TEST_F(TEditorShowModes, MaximizeFillsTheMainAreaWithTheFloatingPanel)
{
    TModalScript script(*Editor, {[&]() {
        Frame->Maximize();
        // The panel's position is measured in its own parent, so a maximized panel starts at 0,0
        // and takes the whole size of the main area, not the editor's size plus 10.
        EXPECT_EQ(Host.FloatingEditorPanel()->geometry(), QRect(QPoint(0, 0), Host.MainAreaPanel()->size()));
        Click("bitbtnCancel");
    }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
}

} // namespace
