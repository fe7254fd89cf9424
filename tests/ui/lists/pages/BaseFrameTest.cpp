// The page frame's category buttons and sheets.
#include "ui/lists/BaseFrame.h"
#include "ui/widgets/CategoryButtons.h"

#include <QAction>
#include <QStackedWidget>

#include <gtest/gtest.h>

TEST(BaseFrame, SheetsWithoutTabsBesideTheCategoryButtons)
{
    TframeBase page;
    EXPECT_EQ(page.CategoryButtons()->width(), TframeBase::CategoryButtonsWidth);
    EXPECT_EQ(page.DefaultSheet(), page.tsheetBase);
    // Three sheets exist from the start, so the glossary's index 2 is the last one and the sheet
    // added below lands at 3.
    EXPECT_EQ(page.PageControl()->count(), 3);
    EXPECT_EQ(page.PageControl()->indexOf(page.tsheetBaseGlossary), 2);
    EXPECT_EQ(page.tsheetBaseTreeView->objectName(), QStringLiteral("tsheetBaseTreeView"));
    QWidget *extra = page.AddSheet(QStringLiteral("tsheetReports"));
    EXPECT_EQ(page.PageControl()->indexOf(extra), 3);

    // The factory ignores the parent it is offered and returns a parentless widget. The parent
    // check therefore shows that CreateFrameInTabSheet itself puts the widget on the sheet, which
    // then owns it under Qt's rules. It stays hidden until someone shows it.
    QWidget *frame = page.CreateFrameInTabSheet(page.tsheetBaseGlossary, [](QWidget *) { return new QWidget; });
    EXPECT_EQ(frame->parentWidget(), page.tsheetBaseGlossary);
    EXPECT_TRUE(frame->isHidden());
}

TEST(BaseFrame, ExecuteFirstActionRunsTheFirstEnabledActionOfTheStartUpCategory)
{
    TframeBase page;
    QAction disabled(QStringLiteral("Zablokowana")), users(QStringLiteral("Użytkownicy")),
        groups(QStringLiteral("Grupy")), settings(QStringLiteral("Parametry"));
    disabled.setEnabled(false);
    int usersRuns = 0, groupsRuns = 0, settingsRuns = 0;
    QObject::connect(&users, &QAction::triggered, [&] { ++usersRuns; });
    QObject::connect(&groups, &QAction::triggered, [&] { ++groupsRuns; });
    QObject::connect(&settings, &QAction::triggered, [&] { ++settingsRuns; });
    TCategoryButtons &buttons = *page.CategoryButtons();
    const int first = buttons.AddCategory(QStringLiteral("Ustawienia"), Qt::white);
    buttons.AddButton(first, &settings);
    const int second = buttons.AddCategory(QStringLiteral("Administracja"), Qt::white);
    // The disabled action comes first, so running simply the first button of the category would
    // fail the test.
    buttons.AddButton(second, &disabled);
    buttons.AddButton(second, &users);
    buttons.AddButton(second, &groups);

    // Categories count from 0, so 1 means "Administracja", the second one added.
    page.ActiveCategoryOnStartup = 1;
    page.ExecuteFirstAction();
    EXPECT_EQ(usersRuns, 1);
    // Neither the other category nor the next enabled action in the same category may run.
    EXPECT_EQ(groupsRuns + settingsRuns, 0);
    EXPECT_EQ(buttons.SelectedAction(), &users);

    page.ActiveCategoryOnStartup = 5; // no such category: nothing runs, nothing stays selected
    page.ExecuteFirstAction();
    // The counters are not reset, so the 1 is the run from the first call; the second call added
    // nothing.
    EXPECT_EQ(usersRuns + groupsRuns + settingsRuns, 1);
    EXPECT_EQ(buttons.SelectedAction(), nullptr);
}
