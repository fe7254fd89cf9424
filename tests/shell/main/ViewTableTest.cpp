// The settings page's actions come from its registered action table: a view added to the table
// gets its action, its button and its place on the page with no change to the main window.
#include "tests/shell/main/MainWindowFixture.h"

#include "shell/settings/SettingsFrame.h"
#include "ui/widgets/CategoryButtons.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QAction>
#include <QPushButton>

namespace {

class ViewTable : public MainWindowFixture
{
};

} // namespace

TEST_F(ViewTable, AViewAddedToTheSettingsTableOpensFromItsButton)
{
    int shown = 0;
    QWidget *shownOn = nullptr;
    TdmMain *readThrough = nullptr;
    TScreenRegistry registry = Screens();
    // Gated by the sessions' privilege, which the user holds.
    registry.RegisterViewAction(SettingsViewTable, {QStringLiteral("actTestView"), 1005, QStringLiteral("Widok próbny"),
                                                    false, false, [&](QWidget &aPage, TdmMain &aModule) {
                                                        ++shown;
                                                        shownOn = &aPage;
                                                        readThrough = &aModule;
                                                    }});
    AddUser(QStringLiteral("kasia"), QStringLiteral("haslo"), QStringLiteral("Katarzyna Nowak"), {1000, 1005});
    Logins = {{QStringLiteral("kasia"), QStringLiteral("haslo")}};
    OpenWindow();
    ASSERT_TRUE(WaitLoggedIn());

    QAction *action = Action("actTestView");
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->text(), QStringLiteral("Widok próbny"));
    Action("actviewSettings")->trigger();
    auto *button = Window->SettingsCategories()->findChild<QPushButton *>(QStringLiteral("actTestViewButton"));
    ASSERT_NE(button, nullptr);
    const int before = shown;
    button->click();
    EXPECT_EQ(shown, before + 1);
    EXPECT_EQ(shownOn, Window->SettingsPage());
    EXPECT_EQ(readThrough, &Window->dmMain());
    EXPECT_EQ(CurrentPage(), QStringLiteral("tsheetSettings"));
    EXPECT_EQ(Window->SettingsCategories()->SelectedAction(), action);
}
