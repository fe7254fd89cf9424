// What a user may do decides what the main window offers: the gated actions, the desk's
// categories and the view switches, after a real login against the server.
#include "tests/shell/main/MainWindowFixture.h"

#include "core/app/Globals.h"
#include "core/objects/BasicClasses.h"

#include "ui/widgets/CategoryButtons.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

// Logs users with chosen privilege tags in against the test server and checks what the main window
// then enables, lists and marks as checked. Each test sets Logins before OpenWindow() and reads
// the actions only after WaitLoggedIn(), since the gating follows from the user who logged in.
// Tests that go further trigger actions or click desk buttons and compare the page, the current
// view action and the selected button, which have to agree.
class PrivilegeGating : public MainWindowFixture
{
protected:
    // Logs a user holding exactly aTags in.
    void LogInWith(const QList<int> &aTags, const QString &aLogin = QStringLiteral("kasia"))
    {
        // The account has to be on the server before the window opens, because the login made with
        // the entry in Logins needs it.
        AddUser(aLogin, QStringLiteral("haslo"), QStringLiteral("Katarzyna Nowak"), aTags);
        Logins = {{aLogin, QStringLiteral("haslo")}};
        OpenWindow();
        // ASSERT_TRUE returns without a value, so this helper has to stay void.
        ASSERT_TRUE(WaitLoggedIn());
        EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();
    }
    // Each category's caption followed by its buttons' captions.
    QStringList DeskCategories() const
    {
        QStringList shown;
        const TCategoryButtons *categories = Window->DeskCategories();
        for (int i = 0; i < categories->CategoryCount(); ++i) {
            // Two leading spaces tell a button from a category in the flat list: one category with
            // one button gives {"Karty i mieszkańcy", "  Mieszkańcy"}. A single comparison thus
            // covers captions, grouping and order.
            shown.append(categories->CategoryCaption(i));
            for (const QAction *action : categories->CategoryActions(i))
                shown.append(QStringLiteral("  ") + action->text());
        }
        return shown;
    }
};

TEST_F(PrivilegeGating, DeskAndResidentsOnlyGiveOneCategoryWithOneButton)
{
    LogInWith({43000, 43001});
    EXPECT_EQ(DeskCategories(), (QStringList{QStringLiteral("Karty i mieszkańcy"), QStringLiteral("  Mieszkańcy")}));
    EXPECT_EQ(Window->DeskCategories()->CategoryColour(0), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_TRUE(Action("actviewVQ")->isEnabled());
    EXPECT_FALSE(Action("actviewSettings")->isEnabled());
    EXPECT_FALSE(Action("actFileUsersGroups")->isEnabled());
    EXPECT_TRUE(Action("actFileLogout")->isEnabled()) << "actions without a tag are never gated";
    EXPECT_EQ(Window->SettingsCategories()->CategoryCount(), 0);

    Action("actviewVQ")->trigger();
    EXPECT_EQ(CurrentPage(), QStringLiteral("tsCitizenCard"));
    EXPECT_TRUE(Action("actviewVQ")->isChecked());
    EXPECT_FALSE(Action("actviewStart")->isChecked());
    // The button is found by its object name, the action's name followed by "Button".
    auto *button = Window->DeskCategories()->findChild<QPushButton *>(QStringLiteral("actPersonButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(CurrentViewAction(), Action("actPerson"));
    EXPECT_EQ(Window->DeskCategories()->SelectedAction(), Action("actPerson"));
}

TEST_F(PrivilegeGating, ViewsWithoutAnEnabledActionAreDisabled)
{
    struct TCase
    {
        QList<int> Tags;
        bool Desk;
        bool Settings;
    };
    // Desk is expected only in the last row, which holds 43000 as well as 43001; 1000 alone leaves
    // the settings switch disabled until 1005 joins it.
    const TCase cases[] = {
        {{1000}, false, false},  // the settings view granted, but none of its actions
        {{43001}, false, false}, // residents without the desk itself
        {{1000, 1005, 43000, 43001}, true, true},
    };
    // Gives each round an account of its own, user1 to user3, so no round meets the tags of an
    // earlier one.
    int user = 0;
    for (const TCase &c : cases) {
        LogInWith(c.Tags, QStringLiteral("user%1").arg(++user));
        EXPECT_EQ(Action("actviewVQ")->isEnabled(), c.Desk) << c.Tags.size();
        EXPECT_EQ(Action("actviewSettings")->isEnabled(), c.Settings) << c.Tags.size();
        // The current user outlives the window, so it is cleared separately, once the window that
        // shows it has gone and before the next login.
        Window.reset();
        CurrentUser()->Clear();
    }
}

TEST_F(PrivilegeGating, TheAdministratorSeesEveryCategoryAndTheSettingsFirstView)
{
    Logins = {{QStringLiteral("admin"), QStringLiteral("admin")}};
    OpenWindow();
    ASSERT_TRUE(WaitLoggedIn());
    EXPECT_EQ(Window->UserStatusText(), QStringLiteral("Użytkownik: Administrator"));
    QStringList captions;
    for (int i = 0; i < Window->DeskCategories()->CategoryCount(); ++i)
        captions.append(Window->DeskCategories()->CategoryCaption(i));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Karty i mieszkańcy"), QStringLiteral("Urządzenia weryfikujące"),
                                     QStringLiteral("Program lojalnościowy"), QStringLiteral("Raporty")}));
    const std::vector<QAction *> cards = Window->DeskCategories()->CategoryActions(0);
    EXPECT_EQ(cards.front()->text(), QStringLiteral("Mieszkańcy"));

    Action("actviewSettings")->trigger();
    EXPECT_EQ(CurrentPage(), QStringLiteral("tsheetSettings"));
    EXPECT_EQ(CurrentViewAction(), Action("actSessions")) << "the first enabled settings action runs";
    EXPECT_EQ(Window->SettingsCategories()->SelectedAction(), Action("actSessions"));
    // The view switches exclude one another: the sum must be exactly 1, so both a leftover check
    // mark and a missing one fail.
    int checked = 0;
    for (const char *view : {"actviewStart", "actviewSettings", "actviewVQ"})
        checked += Action(view)->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
}

TEST_F(PrivilegeGating, AViewThatRunsOnlyWhenNotCurrentIsNotBuiltTwice)
{
    Logins = {{QStringLiteral("admin"), QStringLiteral("admin")}};
    OpenWindow();
    ASSERT_TRUE(WaitLoggedIn());
    Action("actviewVQ")->trigger();
    int brackets = 0;
    // Counts the triggers that really arrive. The final 2 shows that the second run was asked for
    // and skipped its work, not that the action stayed silent.
    const QMetaObject::Connection counting =
        QObject::connect(Action("actPersonGroup"), &QAction::triggered, [&brackets]() { ++brackets; });
    // Drops the calls left from the login and the view switch, so firstRun measures this one run.
    Messages.BusyCalls.clear();
    Action("actPersonGroup")->trigger();
    const qsizetype firstRun = Messages.BusyCalls.size();
    EXPECT_GT(firstRun, 0);
    Action("actPersonGroup")->trigger();
    EXPECT_EQ(Messages.BusyCalls.size(), firstRun) << "the second run rebuilds nothing";
    Action("actPerson")->trigger();
    // Taken after the first run, so only what the second run adds can make the count grow.
    const qsizetype afterPerson = Messages.BusyCalls.size();
    Action("actPerson")->trigger();
    EXPECT_GT(Messages.BusyCalls.size(), afterPerson) << "the residents' list is rebuilt every time";
    // The lambda holds a reference to the local counter, while the action belongs to a window that
    // outlives this function's body.
    QObject::disconnect(counting);
    EXPECT_EQ(brackets, 2);
}

} // namespace
