// The editor window against the project's server: the modes, validation marks, the messages
// question, the write and its failure.
#include "tests/ui/EditorFixture.h"
#include "tests/ui/ModalScript.h"
#include "ui/editors/ControlErrorFrame.h"

#include "platform/dataset/DataSet.h"

#include <QLineEdit>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>

namespace {

using TEditorWindow = TEditorFixture;

// OK reports two different results: ShowModal() returns 2 to the caller, while the before-close
// handler is given mrNone.
TEST_F(TEditorWindow, PropertiesShowOnlyOkWhichClosesAsCancelWithoutWriting)
{
    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Anna"));
    MakeEditor();
    // The message is there so that the window has something it could ask about; with an empty list
    // the check for no questions would prove nothing.
    Editor->MessageAdd(vqmtWarning, QStringLiteral("Karta wygasa"));
    QList<TModalResult> beforeClose;
    Editor->OnBeforeClose = [&](QObject *, TModalResult aResult, bool &) { beforeClose << aResult; };
    Editor->Initialize(card.get(), femProperties, {});

    EXPECT_FALSE(Button("btnOk")->isHidden());
    EXPECT_TRUE(Button("btnOk")->isEnabled());
    EXPECT_TRUE(Button("bitbtnSave")->isHidden());
    EXPECT_TRUE(Button("bitbtnCancel")->isHidden());
    // Reading the text as well shows that the read-only field is still filled from the item.
    EXPECT_TRUE(Frame->edName->isReadOnly());
    EXPECT_EQ(Frame->edName->text(), "Anna");

    TModalScript script(*Editor, {[&]() { Click("btnOk"); }});
    EXPECT_EQ(Editor->ShowModal(), 2);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Writes(), 0);
    // Stricter than the check on writes: showing an item's properties does not read it again from
    // the server either.
    EXPECT_EQ(Server.Harness.RequestCount(), 0);
    // A read-only window never asks about its messages and reports a result of 0.
    EXPECT_TRUE(Server.Messages.Questions.isEmpty());
    EXPECT_EQ(beforeClose, QList<TModalResult>({mrNone}));
}

TEST_F(TEditorWindow, InsertClearsTheItemBeforeTheFramePreparesIt)
{
    // Both fields get old values first, so that empty ones afterwards can only come from the
    // clearing. The item itself is emptied, not just the controls, and the frame is then prepared
    // from it exactly once.
    std::unique_ptr<TTestCard> card = NewCard(QStringLiteral("Stare dane"));
    card->SetCode(QStringLiteral("X1"));
    MakeEditor();
    Editor->Initialize(card.get(), femInsert, {});
    EXPECT_EQ(card->Name(), QString());
    EXPECT_EQ(card->Code(), QString());
    EXPECT_EQ(Frame->edName->text(), QString());
    EXPECT_EQ(Frame->PrepareCount, 1);
    EXPECT_FALSE(Button("bitbtnSave")->isHidden());
    EXPECT_FALSE(Button("bitbtnCancel")->isHidden());
    EXPECT_TRUE(Button("btnOk")->isHidden());
}

TEST_F(TEditorWindow, HideBtnSaveKeepsSaveHiddenAndCancelShown)
{
    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Ewa"));
    MakeEditor();
    // Set before Initialize, which chooses the buttons for the mode. Edit mode would otherwise
    // offer Save beside Cancel.
    Editor->HideBtnSave = true;
    Editor->Initialize(card.get(), femEdit, {});
    EXPECT_TRUE(Button("bitbtnSave")->isHidden());
    EXPECT_FALSE(Button("bitbtnCancel")->isHidden());
}

TEST_F(TEditorWindow, AnInvalidFieldOnAnInactiveTabKeepsTheWindowOpenAndBringsTheUserToIt)
{
    std::unique_ptr<TTestCard> card = NewCard();
    MakeEditor();
    Editor->Initialize(card.get(), femInsert, {});
    // The name field sits on the page "tsDetails". Starting from the first page makes it invisible
    // to the user, so the refused Save has to switch pages to lead there.
    Frame->Tabs->setCurrentIndex(0);
    Frame->edCode->setText(QStringLiteral("K-7"));

    // The first step ends with the refused Save; the second runs in the same modal loop, looks at
    // the marks and leaves through Cancel.
    TModalScript script(*Editor, {
                                     [&]() { Click("bitbtnSave"); },
                                     [&]() {
                                         EXPECT_TRUE(Editor->IsInModalLoop());
                                         EXPECT_EQ(Frame->Tabs->currentWidget()->objectName(), "tsDetails");
                                         const TErrorFrame *mark = Frame->Errors().GetItem(Frame->edName);
                                         // Inside a lambda ASSERT_NE returns from that step only,
                                         // not from the test; it guards the uses of the pointer
                                         // below.
                                         ASSERT_NE(mark, nullptr);
                                         EXPECT_TRUE(mark->Visible());
                                         EXPECT_FALSE(mark->Frame()->isHidden());
                                         EXPECT_EQ(mark->Color(), QColor(Qt::red));
                                         // The mark is one pixel larger than the edit on each
                                         // side, in the coordinates of their common parent: an
                                         // edit at 10,10 sized 100 x 20 gets a frame at 9,9 sized
                                         // 102 x 22.
                                         EXPECT_EQ(mark->Frame()->geometry(),
                                                   Frame->edName->geometry().adjusted(-1, -1, 1, 1));
                                         // The hint is one string parted by bars. The balloon
                                         // shows the first part as its title and the second as its
                                         // text, as the checks below confirm.
                                         EXPECT_EQ(Frame->edName->toolTip(), "Nazwa|Pole nie może być puste.|0");
                                         // Called directly, so the test does not depend on the
                                         // mouse or on a hover delay.
                                         SharedBalloonHint().ShowFor(Frame->edName);
                                         EXPECT_EQ(SharedBalloonHint().Title(), "Nazwa");
                                         EXPECT_EQ(SharedBalloonHint().Text(), "Pole nie może być puste.");
                                         Click("bitbtnCancel");
                                     },
                                 });
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Writes(), 0);
}

TEST_F(TEditorWindow, ValidInputIsWrittenOnceAndTheServerKeepsIt)
{
    std::unique_ptr<TTestCard> card = NewCard();
    MakeEditor();
    Editor->Initialize(card.get(), femInsert, {});
    // The input is typed only once the window runs. Anything put into the card before Initialize
    // would be lost, because insert mode clears it.
    TModalScript script(*Editor, {[&]() {
        Frame->edName->setText(QStringLiteral("Józef Żółtek"));
        Frame->edCode->setText(QStringLiteral("Z-1"));
        Click("bitbtnSave");
    }});
    EXPECT_EQ(Editor->ShowModal(), mrOk);
    // Comparing with an empty list, instead of checking its size, prints the messages themselves
    // when the write fails.
    EXPECT_EQ(Server.Messages.Errors, QStringList());
    EXPECT_TRUE(Editor->WasSaveToDatabase());
    EXPECT_EQ(Writes(), 1);
    // The write has to give the new card its id. The test stops here without one, since ReadBack
    // needs it to find the card.
    ASSERT_GT(card->Id(), 0);
    // The Polish letters also check that the text survives the way to the server and back
    // unchanged.
    EXPECT_EQ(ReadBack(card->Id())->Name(), "Józef Żółtek");
    EXPECT_EQ(ReadBack(card->Id())->Code(), "Z-1");
}

TEST_F(TEditorWindow, WithMessagesSaveAsksOnceNoWritesNothingYesWritesOnceAndASecondCloseNothingMore)
{
    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Adam"));
    MakeEditor();
    Editor->Initialize(card.get(), femEdit, {});
    // Added after Initialize, so it is in the window's list when Save is pressed.
    Editor->MessageAdd(vqmtTips, QStringLiteral("Sprawdź kod karty"));
    const QString question = QStringLiteral("Zignoruj ostrzeżenia lub podpowiedzi?");

    {
        // The inner block ends this script before another one is attached to the same window
        // below.
        TModalScript script(*Editor, {
                                         [&]() {
                                             // The answer has to be set before the click, because
                                             // the question is asked and answered while the click
                                             // is handled.
                                             Server.Messages.Answer = false;
                                             Click("bitbtnSave");
                                         },
                                         [&]() {
                                             EXPECT_TRUE(Editor->IsInModalLoop());
                                             // One question and no write so far: "no" leaves the
                                             // window open with nothing sent. The second Save asks
                                             // again, which makes two questions and one write in
                                             // the end.
                                             EXPECT_EQ(Server.Messages.Questions, QStringList{question});
                                             EXPECT_EQ(Writes(), 0);
                                             Server.Messages.Answer = true;
                                             Click("bitbtnSave");
                                         },
                                     });
        EXPECT_EQ(Editor->ShowModal(), mrOk);
        EXPECT_EQ(Server.Messages.Questions, QStringList({question, question}));
        EXPECT_EQ(Writes(), 1);
    }

    // The same window is run a second time with its message still added. Save closes it with mrOk,
    // but the totals stay at one write and two questions.
    TModalScript again(*Editor, {[&]() { Click("bitbtnSave"); }});
    EXPECT_EQ(Editor->ShowModal(), mrOk);
    EXPECT_EQ(Writes(), 1);
    EXPECT_EQ(Server.Messages.Questions.size(), 2);
}

TEST_F(TEditorWindow, AFailedWriteKeepsTheWindowOpenAndNeverReturnsOk)
{
    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Olga"));
    MakeEditor();
    Editor->Initialize(card.get(), femEdit, {});
    int writeErrors = 0;
    // The handler is given the very card being edited, not a copy of it.
    Editor->OnDatabaseItemWriteError = [&](QObject *, TDatabaseItem *aItem) {
        EXPECT_EQ(aItem, card.get());
        ++writeErrors;
    };
    // Added after the card has been stored, so the 500 answer meets the SetObject request that
    // Save sends and not the preparation.
    Server.Harness.AddFault(server::Fault::respond("POST", "SetObject", 500, "Internal Server Error"));

    TModalScript script(*Editor, {
                                     [&]() { Click("bitbtnSave"); },
                                     [&]() {
                                         EXPECT_TRUE(Editor->IsInModalLoop());
                                         EXPECT_EQ(writeErrors, 1);
                                         EXPECT_FALSE(Editor->WasSaveToDatabase());
                                         Click("bitbtnCancel");
                                     },
                                 });
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    // Writes() counts requests, so the one that failed is included. One also means that the window
    // did not try again by itself.
    EXPECT_EQ(Writes(), 1);
    EXPECT_EQ(ReadBack(card->Id())->Name(), "Olga");
}

TEST_F(TEditorWindow, WithoutSaveToDatabaseOkCopiesTheValuesAndCallsNoServer)
{
    std::unique_ptr<TTestCard> card = NewCard();
    MakeEditor();
    // In this mode the window only fills the caller's object and leaves storing it to the caller.
    Editor->SaveToDatabase = false;
    Editor->Initialize(card.get(), femInsert, {});
    int afterWrite = 0;
    // The handler runs although nothing is sent, so code relying on it also works for windows that
    // do not save.
    Editor->OnAfterDatabaseItemWrite = [&]() { ++afterWrite; };
    TModalScript script(*Editor, {[&]() {
        Frame->edName->setText(QStringLiteral("Bez zapisu"));
        Click("bitbtnSave");
    }});
    EXPECT_EQ(Editor->ShowModal(), mrOk);
    EXPECT_EQ(afterWrite, 1);
    EXPECT_EQ(card->Name(), "Bez zapisu");
    EXPECT_EQ(Server.Harness.RequestCount(), 0);
}

TEST_F(TEditorWindow, AnAutomaticLogoutEndsTheWindowWithCancelWithoutSaving)
{
    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Piotr"));
    MakeEditor();
    Editor->Initialize(card.get(), femEdit, {});
    TModalScript script(*Editor, {[&]() {
        // The field is changed first, so that any saving on the way out would show up as a write.
        Frame->edName->setText(QStringLiteral("Zmienione"));
        // No button is pressed: setting the flag is enough to end the running modal loop, and the
        // result is mrCancel.
        Editor->SetAutoLogout(true);
    }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_EQ(Writes(), 0);
}

TEST_F(TEditorWindow, TheFramesBeforeCloseAnswerCanKeepTheWindowOpen)
{
    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Irena"));
    MakeEditor();
    Editor->Initialize(card.get(), femEdit, {});
    bool allow = false;
    QList<TModalResult> asked;
    // This is the frame's own handler, separate from the window's OnBeforeClose. It captures allow
    // by reference, so the first Cancel is turned down and the second, after the step has set it
    // to true, goes through. Each attempt asks again, hence two entries in asked.
    Frame->OnBeforeClose = [&](QObject *, TModalResult aResult, bool &AContinueClose) {
        asked << aResult;
        AContinueClose = allow;
    };
    TModalScript script(*Editor, {
                                     [&]() { Click("bitbtnCancel"); },
                                     [&]() {
                                         EXPECT_TRUE(Editor->IsInModalLoop());
                                         allow = true;
                                         Click("bitbtnCancel");
                                     },
                                 });
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_EQ(asked, QList<TModalResult>({mrCancel, mrCancel}));
}

TEST_F(TEditorWindow, NextRecordReadsTheItemFromTheServerAndShowsItReadOnly)
{
    std::unique_ptr<TTestCard> first = StoredCard(QStringLiteral("Pierwsza"));
    std::unique_ptr<TTestCard> second = StoredCard(QStringLiteral("Druga"));
    TClientDataSet list;
    // The list holds ids only. Everything else the window shows after a move therefore has to be
    // read from the server.
    list.FieldDefs().Add(QStringLiteral("id"), TFieldType::ftInteger);
    list.CreateDataSet();
    for (const int id : {first->Id(), second->Id()}) {
        list.Append();
        list.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        list.Post();
    }
    // After the last Post the list stands on the second card; the window takes its place in the
    // list from the current row.
    list.First();
    // A separate object, because moving through the list overwrites the item being shown; first
    // and second stay as they were stored.
    std::unique_ptr<TTestCard> shown = Create<TTestCard>();
    shown->Assign(first.get());
    MakeEditor();
    Editor->Initialize(shown.get(), false, {}, &list);
    auto *prev = Editor->findChild<QToolButton *>(QStringLiteral("btnPrevItemOnList"));
    auto *next = Editor->findChild<QToolButton *>(QStringLiteral("btnNextItemOnList"));
    EXPECT_FALSE(prev->isHidden());
    // On the first of two rows there is nothing before it, so the button is shown but disabled.
    // After one step the two buttons change roles.
    EXPECT_FALSE(prev->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    next->click();
    EXPECT_EQ(shown->Id(), second->Id());
    EXPECT_EQ(Frame->edName->text(), "Druga");
    // The window was opened with false as its read-only argument, yet the record reached by the
    // button is read-only.
    EXPECT_TRUE(Frame->edName->isReadOnly());
    EXPECT_TRUE(prev->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    // One read for one move; opening the window on the first card adds none.
    EXPECT_EQ(Server.Requests("GetObject").size(), 1);
}

} // namespace

namespace {

// The frame's modified flag: a preparation fills the controls without modifying it and clears it
// again; the user's change sets it once; the window makes "Zapisz" available again from it unless
// it is read-only or the frame asked for its buttons off.
TEST_F(TEditorWindow, TheFramesModifiedFlagFollowsTheUserAndGivesBackSave)
{
    struct TCase
    {
        const char *Name;
        bool ReadOnly;
        bool FrameDisabledButtons;
        bool SaveAfterChange;
    };
    const TCase cases[] = {
        {"editable", false, false, true},
        {"read-only", true, false, false},
        {"buttons off by the frame", false, true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Anna"));
        MakeEditor();
        QList<bool> signalled;
        // Connected before Initialize, so a signal sent while the frame is being filled would be
        // recorded too and would break the comparison with a single true below.
        QObject::connect(Frame, &TframeBaseEditor::ModifiedChanged,
                         [&signalled](bool aModified) { signalled << aModified; });
        Editor->Initialize(card.get(), c.ReadOnly, {}, nullptr);
        auto *name = Frame->findChild<QLineEdit *>(QStringLiteral("edName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Anna"));
        EXPECT_FALSE(Frame->Modified()) << "filling is no change";
        // Save is taken away in two ways. Switched off through the window, it comes back with the
        // first change; switched off on the frame's behalf, it stays off.
        if (c.FrameDisabledButtons)
            Editor->DisableFormButtons(Frame, true);
        else
            Editor->SetButtonsEnabled(false);

        // setText also works on a read-only edit, so the flag is set in all three cases, and only
        // the state of Save tells them apart. Two changes give one signal.
        name->setText(QStringLiteral("Anna Maria"));
        name->setText(QStringLiteral("Anna Maria Nowak"));
        EXPECT_TRUE(Frame->Modified());
        EXPECT_EQ(signalled, QList<bool>{true}) << "once, however many changes";
        EXPECT_EQ(Button("bitbtnSave")->isEnabled(), c.SaveAfterChange);

        // Preparing again clears the flag and signals false, so the full record is true, then
        // false.
        Frame->PrepareInterface(card.get(), c.ReadOnly, {});
        EXPECT_FALSE(Frame->Modified());
        EXPECT_EQ(signalled, (QList<bool>{true, false}));
        // The window belongs to the fixture, while the card and the signal list belong to this
        // round of the loop; it has to go before they do.
        Editor.reset();
    }
}

// Escape cancels an unchanged window at once; with changes it asks "Zapisać zmiany?": "Zapisz"
// writes, "Odrzuć" drops the changes, "Anuluj" leaves the window with the user's input.
TEST_F(TEditorWindow, EscapeAsksAboutChangesAndFollowsTheAnswer)
{
    struct TCase
    {
        const char *Name;
        bool Change;
        TQuestionAnswer Answer;
        TModalResult Result;
        int Questions;
        const char *Stored;
    };
    // The first row answers Yes although no question is expected, so a wrongly asked one would
    // show both in the count and in the result. In the last row mrCancel comes from the Cancel
    // button pressed in the second step, not from Escape.
    const TCase cases[] = {
        {"unchanged", false, TQuestionAnswer::Yes, mrCancel, 0, "Olga"},
        {"Zapisz", true, TQuestionAnswer::Yes, mrOk, 1, "Olga Nowak"},
        {"Odrzuć", true, TQuestionAnswer::No, mrCancel, 1, "Olga"},
        {"Anuluj", true, TQuestionAnswer::Cancel, mrCancel, 1, "Olga"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Olga"));
        MakeEditor();
        Editor->Initialize(card.get(), femEdit, {});
        // The server fixture and its recorded questions live through all the rounds, so each round
        // starts its count anew.
        Server.Messages.Questions.clear();
        Server.Messages.ThreeWayAnswer = c.Answer;
        bool stayed = false;
        TModalScript script(*Editor, {
                                         [&]() {
                                             if (c.Change)
                                                 Frame->edName->setText(QStringLiteral("Olga Nowak"));
                                             QTest::keyClick(Editor.get(), Qt::Key_Escape);
                                         },
                                         [&]() {
                                             // After "Anuluj" the window is still open with the input.
                                             stayed = Editor->IsInModalLoop();
                                             // In the other three cases Escape has already closed
                                             // the window, and the step must not touch it.
                                             if (!stayed)
                                                 return;
                                             EXPECT_EQ(Frame->edName->text(), QStringLiteral("Olga Nowak"));
                                             // The Cancel button drops the changes without asking:
                                             // the number of questions stays at one.
                                             Click("bitbtnCancel");
                                         },
                                     });
        EXPECT_EQ(Editor->ShowModal(), c.Result);
        EXPECT_EQ(stayed, c.Answer == TQuestionAnswer::Cancel && c.Change);
        EXPECT_EQ(Server.Messages.Questions.size(), c.Questions);
        if (c.Questions > 0) {
            EXPECT_EQ(Server.Messages.Questions.front(), QStringLiteral("Zapisać zmiany?"));
        }
        EXPECT_EQ(ReadBack(card->Id())->Name(), QString::fromUtf8(c.Stored));
        Editor.reset();
    }
}

} // namespace
