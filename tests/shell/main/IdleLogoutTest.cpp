// The idle log-out on the test's clock: the countdown, the log-out with its server session, the
// editors it cancels, the settings the session kept, the login dialog one tick later, and the view
// the next user gets.
#include "tests/shell/main/MainWindowFixture.h"

#include "core/objects/BasicClasses.h"

#include "core/app/Globals.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/config/VQParams.h"
#include "core/users/CurrentUser.h"
#include "tests/ui/TestCard.h"
#include "tests/ui/TestCardFrame.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/CategoryButtons.h"

#include <QAction>
#include <QStackedWidget>
#include <QTimer>

namespace {

class IdleLogout : public MainWindowFixture
{
protected:
    IdleLogout()
    {
        RegisterTestCard();
        AddUser(QStringLiteral("ewa"), QStringLiteral("haslo"), QStringLiteral("Ewa Wiśniewska"), {43001});
        Logins = {{QStringLiteral("admin"), QStringLiteral("admin")}, {QStringLiteral("ewa"), QStringLiteral("haslo")}};
        OpenWindow();
        EXPECT_TRUE(WaitLoggedIn());
        AppParams()->SetAutoLogoffAfterSeconds(3);
    }
    bool Requested(const QByteArray &aPart) const
    {
        for (const server::JournalEntry &entry : Harness.Journal())
            if (entry.target.contains(aPart))
                return true;
        return false;
    }
};

TEST_F(IdleLogout, TheCountdownFallsAndInputResetsIt)
{
    // The test ticks the idle timer itself: the window's 10 ms timer could tick twice between two
    // looks at the status bar on a slow machine and skip a figure.
    auto *idleTimer = Window->findChild<QTimer *>(QStringLiteral("tmrIdle"));
    ASSERT_NE(idleTimer, nullptr);
    ASSERT_TRUE(idleTimer->isActive());
    idleTimer->setInterval(std::chrono::hours(1));
    const auto tick = [idleTimer]() { ASSERT_TRUE(QMetaObject::invokeMethod(idleTimer, "timeout")); };

    Clock.Advance(1);
    tick();
    EXPECT_EQ(Window->MessageStatusText(), QStringLiteral("Czas do automatycznego wylogowania: 02"));
    // Input a moment ago: the idle time starts again from this tick.
    IdleTime->Idle = std::chrono::milliseconds(500);
    Clock.Advance(1);
    tick();
    EXPECT_EQ(Window->MessageStatusText(), QStringLiteral("Czas do automatycznego wylogowania: 01"));
    tick();
    EXPECT_EQ(Window->MessageStatusText(), QStringLiteral("Czas do automatycznego wylogowania: 03"));
    EXPECT_GT(CurrentUser()->Id(), 0);
}

TEST_F(IdleLogout, LogsOutCancelsEditorsAndTheNextUserStartsOnTheStartPage)
{
    Action("actviewVQ")->trigger();
    ASSERT_EQ(CurrentPage(), QStringLiteral("tsCitizenCard"));
    Harness.ClearJournal();
    // What the session keeps of the office's settings (the person attribute configuration).
    SetSessionPersonAttributeConfig(std::shared_ptr<const TBasicPersistent>(Create<TTestCard>()));

    std::unique_ptr<TTestCard> card = Create<TTestCard>();
    TfrmBaseEditor editor;
    editor.SetFrame(new TTestCardFrame);
    editor.Initialize(card.get(), femEdit, {});
    // Three idle seconds pass while the editor floats over the main area.
    editor.OnAfterShow = [this](QObject *) { QTimer::singleShot(0, Window.get(), [this]() { Clock.Advance(3); }); };
    const int result = editor.ShowModal();
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(editor.AutoLogout());

    ASSERT_TRUE(WaitUntil([this]() { return LoginDialogsShown == 2 && Logins.isEmpty(); }));
    EXPECT_TRUE(Requested("CloseSession/"));
    EXPECT_EQ(Terminations, 0);
    EXPECT_FALSE(SessionPersonAttributeConfig());
    ASSERT_TRUE(WaitUntil([this]() { return CurrentUserLogin() == QStringLiteral("ewa"); }));
    EXPECT_EQ(Window->UserStatusText(), QStringLiteral("Użytkownik: Ewa Wiśniewska"));
    // The desk the administrator left is not hers.
    EXPECT_FALSE(Action("actviewVQ")->isEnabled());
    EXPECT_EQ(CurrentPage(), QStringLiteral("tsStart"));
    EXPECT_EQ(CurrentViewAction(), Action("actviewStart"));
}

TEST_F(IdleLogout, TheSameUserLoggingInAgainGetsTheViewItLeft)
{
    Logins = {{QStringLiteral("admin"), QStringLiteral("admin")}};
    Action("actviewVQ")->trigger();
    Action("actPersonGroup")->trigger();
    ASSERT_EQ(CurrentViewAction(), Action("actPersonGroup"));
    Clock.Advance(3);
    ASSERT_TRUE(WaitUntil([this]() { return LoginDialogsShown == 2 && CurrentUser()->Id() > 0; }));
    ASSERT_TRUE(WaitUntil([this]() { return CurrentViewAction() == Action("actPersonGroup"); }));
    EXPECT_EQ(CurrentPage(), QStringLiteral("tsCitizenCard"));
    EXPECT_EQ(Window->DeskCategories()->SelectedAction(), Action("actPersonGroup"));
    // The reason of the log-out gives way to the countdown once the user is back.
    EXPECT_TRUE(WaitUntil([this]() {
        return Window->MessageStatusText().startsWith(QStringLiteral("Czas do automatycznego wylogowania: "));
    }));
}

// Another user (the demo's clerk, who may use the desk) starts on the start page, and the desk
// she opens is empty: the residents' list the administrator left is not shown to her.
TEST_F(IdleLogout, AnotherUserFindsTheDeskEmpty)
{
    Logins = {{QStringLiteral("urzednik"), QStringLiteral("urzednik")}};
    // The sheet the desk page shows: its list's, or "tsInit" while no view is chosen.
    const auto deskSheet = [this]() {
        const auto *outer = Window->findChild<QStackedWidget *>(QStringLiteral("pcCitizenCard"));
        const QWidget *page = outer ? outer->currentWidget() : nullptr;
        const auto *inner = page ? page->findChild<QStackedWidget *>(QStringLiteral("pcCitizenCard")) : nullptr;
        return inner && inner->currentWidget() ? inner->currentWidget()->objectName() : QString();
    };
    Action("actviewVQ")->trigger();
    Action("actPerson")->trigger();
    ASSERT_NE(deskSheet(), QStringLiteral("tsInit"));
    Clock.Advance(3);
    ASSERT_TRUE(WaitUntil([this]() { return CurrentUserLogin() == QStringLiteral("urzednik"); }));
    ASSERT_TRUE(WaitUntil([this]() { return CurrentViewAction() == Action("actviewStart"); }));
    EXPECT_EQ(CurrentPage(), QStringLiteral("tsStart"));
    ASSERT_TRUE(Action("actviewVQ")->isEnabled());
    Action("actviewVQ")->trigger();
    EXPECT_EQ(CurrentPage(), QStringLiteral("tsCitizenCard"));
    EXPECT_EQ(deskSheet(), QStringLiteral("tsInit"));
}

TEST_F(IdleLogout, TheReasonStaysInTheStatusBarUntilTheNextLogin)
{
    Logins.clear(); // the login dialog is cancelled: the program ends
    Clock.Advance(3);
    ASSERT_TRUE(WaitUntil([this]() { return Terminations == 1; }));
    EXPECT_EQ(Window->MessageStatusText(), QStringLiteral("Automatyczne wylogowanie."));
    EXPECT_EQ(CurrentUser()->Id(), 0);
    EXPECT_EQ(Window->UserStatusText(), QStringLiteral("Użytkownik: "));
    EXPECT_FALSE(Action("actFileLogout")->isEnabled());
    EXPECT_TRUE(Requested("CloseSession/"));
}

} // namespace
