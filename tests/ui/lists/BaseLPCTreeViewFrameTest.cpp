// The tree browse frame of the list pages: every button goes to the page's GUI communication
// object, and what it answers decides whether the owning page reads the list again, whether
// only the edited row is refreshed, and which buttons are available.
#include "ui/lists/BaseLPCTreeViewFrame.h"

#include "platform/exceptions/Exceptions.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/RecordingUserMessages.h"
#include "tests/ui/TestCard.h"
#include "tests/ui/lists/BaseLPCTreeViewFixture.h"
#include "ui/widgets/DateTimePicker.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Presses the tree browse frame's buttons or calls its methods directly, then compares one journal
// with the expected calls. The communication object and the page both write into that journal, so
// the order between them is checked as well as the calls themselves. A test first sets the answers
// the two will give, then acts, and clears the journal before the next round. Row navigation,
// menus and button states are read from the widgets instead, since they leave no mark in the
// journal.
TEST_F(BaseLPCTreeView, WithoutAGUICommunicationObjectOperationsRefuseAndExtraButtonsDoNothing)
{
    // The frame took ownership of the object it was given, so the fixture's raw Communication
    // pointer must not be used after this.
    Frame.SetGUICommunication(nullptr);
    const std::function<void()> refusing[] = {
        [this]() { Frame.InsertNew(); },
        [this]() { Frame.EditItem(); },
        [this]() { Frame.EditClick(); },
        [this]() { Frame.ShowItemPropertyClick(); },
        [this]() { Frame.DeleteClick(); },
        [this]() { Frame.MultiInsert(); },
        [this]() { Frame.MultiEdit(); },
        [this]() { Frame.ListDblClick(); },
        [this]() { Frame.SetInsertNewAvailability(); },
        [this]() { Frame.SetEditItemAvailability(); },
        [this]() { Frame.SetShowItemPropertyAvailability(); },
        [this]() { Frame.SetDeleteAvailability(); },
        [this]() { Frame.SetHistoryAvailability(); },
    };
    int index = 0;
    for (const std::function<void()> &operation : refusing) {
        try {
            // Raised before the call, so a failure message counts from 1: InsertNew is operation 1
            // and SetHistoryAvailability is 13.
            ++index;
            operation();
            // Reached only when the operation returned without throwing. The failure is recorded
            // and the loop goes on to the remaining operations.
            ADD_FAILURE() << "no refusal from operation " << index;
        } catch (const Exception &e) {
            // The refusal names the frame's class. An exception of another type is not caught here
            // and fails the test.
            EXPECT_EQ(e.Message(), "Nieznana klasa GUIComunication (TframeLPCBaseTreeView)!");
        }
    }
    for (QToolButton *button : {Frame.toolbtnOther, Frame.toolbtnOther2, Frame.toolbtnOther3})
        EXPECT_NO_THROW(button->click());
    EXPECT_TRUE(Journal.isEmpty());
    // DeleteClick is among the refused operations, so the object is checked before the user is
    // asked to confirm.
    EXPECT_TRUE(Messages.Questions.isEmpty());
}

TEST_F(BaseLPCTreeView, TheObjectIsPreparedBeforeEachCall)
{
    // One click is enough to make the frame fill in the object; the pointers compared below must
    // be the very objects the frame works with, not equal copies.
    Frame.tbtnProperies->click();
    EXPECT_EQ(Communication->DataBaseItem(), Item.get());
    EXPECT_EQ(Communication->ActiveCompany(), &Frame.ActiveCompany());
    EXPECT_EQ(Frame.ActiveCompany().ClassName(), "TCompany");
    EXPECT_EQ(Communication->BaseLPCTreeViewFrame(), &Frame);
    // True for a std::function that holds a target; the fixture gave the frame an empty lambda,
    // which counts as one.
    EXPECT_TRUE(Communication->InitializeDatabaseItemProc());
    EXPECT_EQ(Journal, QStringList{"ShowItemProperty"});
}

TEST_F(BaseLPCTreeView, InsertReloadsAndChoosesTheFilterThePageAsksFor)
{
    UseFilters();

    // Refused: nothing is read again.
    Communication->InsertAnswer = false;
    Frame.tbtnInsert->click();
    EXPECT_EQ(Journal, QStringList{"InsertNew"});

    // Two steps from the first filter: the third at the top level ("dziś" under "Aktywne" is
    // passed over), chosen after the reload put the first one back.
    Journal.clear();
    Communication->InsertAnswer = true;
    Communication->ActiveFilterAfterInsert = 2;
    EXPECT_TRUE(Frame.InsertNew());
    // The reload fires the filter event for the first filter, then the requested step fires a
    // second one. Were the order reversed, the reload would undo the choice.
    EXPECT_EQ(Journal, (QStringList{"InsertNew", "Reload(1,1)", "Filter(Wszystkie)", "Filter(Archiwalne)"}));
    EXPECT_EQ(Tree().ActiveFilterItem()->Caption, "Archiwalne");
    EXPECT_EQ(Tree().FilterTree()->currentItem(), Tree().FilterTree()->topLevelItem(2));
    // This index counts nested filters too: Wszystkie 0, Aktywne 1, dziś 2, Archiwalne 3. Among
    // the top-level nodes alone the same filter is number 2.
    EXPECT_EQ(Tree().ActiveFilterItemIndex(), 3);

    // A negative number leaves the filter the reload chose; one past the last filter as well.
    for (const int steps : {-1, 4}) {
        // Four top-level filters can be reached with 0 to 3 steps, so 4 is the first number past
        // the end. The single Filter entry shows that no second choice was made.
        Journal.clear();
        Communication->ActiveFilterAfterInsert = steps;
        EXPECT_TRUE(Frame.InsertNew());
        EXPECT_EQ(Journal, (QStringList{"InsertNew", "Reload(1,1)", "Filter(Wszystkie)"})) << steps;
    }
}

TEST_F(BaseLPCTreeView, EditRefreshesTheRowOrReloadsTheList)
{
    struct TCase
    {
        bool EditAnswer;
        bool ReloadItemAnswer;
        bool ReloadListAfterEdit;
        QStringList Expected;
    };
    // A refused edit stops before ReloadItem even though the page would have found the row. In the
    // last case the row is refreshed and the list is read again as well, because the object asks
    // for it.
    const TCase cases[] = {
        {false, true, true, {"EditItem"}},
        {true, true, false, {"EditItem", "ReloadItem"}},
        // The server returned no row for the edited record: the whole list is read again.
        {true, false, false, {"EditItem", "ReloadItem", "Reload(1,0)"}},
        {true, true, true, {"EditItem", "ReloadItem", "Reload(1,0)"}},
    };
    for (const TCase &c : cases) {
        Journal.clear();
        // A leftover tag that is not zero shows that the frame resets it: the edit must see 0. The
        // one-element list also proves that the editor was called once.
        Item->SetTag(7);
        Communication->ItemTags.clear();
        Communication->EditAnswer = c.EditAnswer;
        Communication->ReloadListAfterEdit = c.ReloadListAfterEdit;
        Page.ReloadItemAnswer = c.ReloadItemAnswer;
        Frame.tbtnEdit->click();
        EXPECT_EQ(Journal, c.Expected) << c.EditAnswer << c.ReloadItemAnswer << c.ReloadListAfterEdit;
        EXPECT_EQ(Communication->ItemTags, QList<int>{0});
    }

    // The editor asks to be opened again: the edit is repeated until it stops asking.
    Journal.clear();
    Communication->ReloadListAfterEdit = false;
    Page.ReloadItemAnswer = true;
    // The cases above have already raised this counter, so it starts again from zero. EditAnswer
    // is still true from the last case.
    Communication->EditCalls = 0;
    Communication->RepeatEditTimes = 3;
    Frame.EditClick();
    // Three repeats mean three edits in all, not one and three more, and the row is refreshed
    // after each of them.
    EXPECT_EQ(Journal, (QStringList{"EditItem", "ReloadItem", "EditItem", "ReloadItem", "EditItem", "ReloadItem"}));
}

TEST_F(BaseLPCTreeView, DeleteAsksFirst)
{
    struct TCase
    {
        bool Yes;
        bool Deleted;
        QStringList Expected;
    };
    // The first case would allow the deletion, so its empty journal comes from the user's refusal
    // alone.
    const TCase cases[] = {
        {false, true, {}},
        {true, false, {"Delete"}},
        {true, true, {"Delete", "Reload(1,0)"}},
    };
    for (const TCase &c : cases) {
        Journal.clear();
        Messages.Questions.clear();
        Messages.Answer = c.Yes;
        Communication->DeleteAnswer = c.Deleted;
        Frame.tbtnDelete->click();
        // The question is put exactly once in each case, whatever the answer; the recorder keeps
        // adding to its list, hence the clearing above.
        EXPECT_EQ(Messages.Questions, QStringList{"Czy na pewno usunąć wpis?"});
        EXPECT_EQ(Journal, c.Expected) << c.Yes << c.Deleted;
    }
}

TEST_F(BaseLPCTreeView, OtherButtonsPropertiesRefreshAndMultiRecordOperations)
{
    // Only the second extra button and the properties button are told to reload. In the journal a
    // Reload therefore follows those two and the refresh button, but not the first or third extra
    // button.
    Communication->ReloadListAfterOtherButton2 = true;
    Communication->ReloadListAfterShowItemProperty = true;
    Frame.toolbtnOther->click();
    Frame.toolbtnOther2->click();
    Frame.toolbtnOther3->click();
    Frame.tbtnProperies->click();
    Frame.tbtnRefresh->click();
    EXPECT_EQ(Journal, (QStringList{"OtherButtonClick", "OtherButton2Click", "Reload(1,0)", "OtherButton3Click",
                                    "ShowItemProperty", "Reload(1,0)", "Reload(1,0)"}));
    // The widget two levels above the button must be left enabled once the refresh is over.
    EXPECT_TRUE(Frame.tbtnRefresh->parentWidget()->parentWidget()->isEnabled());

    // Several records at once: the item carries Tag -1 during the call, 0 afterwards.
    Journal.clear();
    Communication->ItemTags.clear();
    Frame.MultiInsert();
    // A refused edit leaves no reload in the journal, and it lets the next call show that the tag
    // is put back after a refusal too.
    Communication->EditAnswer = false;
    Frame.MultiEdit();
    Frame.ListDblClick();
    EXPECT_EQ(Journal, (QStringList{"InsertNew", "Reload(1,0)", "EditItem", "ListDblClick"}));
    // One tag for each recorded call: MultiInsert and MultiEdit ran with -1, and the double click
    // that followed already saw 0.
    EXPECT_EQ(Communication->ItemTags, (QList<int>{-1, -1, 0}));
    EXPECT_EQ(Item->Tag(), 0);
}

TEST_F(BaseLPCTreeView, AvailabilityFollowsTheObjectsAnswers)
{
    struct TCase
    {
        bool CanInsert, CanEdit, CanDelete, CanShowProperty, HistoryEnabled;
    };
    // The mixed rows give neighbouring buttons different answers, so a button tied to the wrong
    // answer would be noticed.
    const TCase cases[] = {
        {true, true, true, true, true},   {false, false, false, false, false}, {true, false, true, false, true},
        {false, true, false, true, true}, {true, true, true, true, false},
    };
    for (const TCase &c : cases) {
        Communication->CanInsert = c.CanInsert;
        Communication->CanEdit = c.CanEdit;
        Communication->CanDelete = c.CanDelete;
        Communication->CanShowProperty = c.CanShowProperty;
        Frame.HistoryEnabled = c.HistoryEnabled;
        // The answers have to be set first: these calls ask the object and pass the result on to
        // the buttons.
        Frame.SetInsertNewAvailability();
        Frame.SetEditItemAvailability();
        Frame.SetShowItemPropertyAvailability();
        Frame.SetDeleteAvailability();
        Frame.SetHistoryAvailability();
        EXPECT_EQ(Frame.tbtnInsert->isEnabled(), c.CanInsert);
        EXPECT_EQ(Frame.tbtnEdit->isEnabled(), c.CanEdit);
        EXPECT_EQ(Frame.tbtnDelete->isEnabled(), c.CanDelete);
        EXPECT_EQ(Frame.tbtnProperies->isEnabled(), c.CanShowProperty);
        // History needs both conditions. The third case enables history but not properties, the
        // last one properties but not history, and the button is off in both.
        EXPECT_EQ(Frame.tbtnHistory->isEnabled(), c.CanShowProperty && c.HistoryEnabled);
    }
}

TEST_F(BaseLPCTreeView, DoubleClickOnARowEditsOnlyWhileEditIsAvailable)
{
    LoadRows(Tree(), {"Alfa", "Beta"});
    Frame.resize(800, 400);
    Frame.show();
    // The row's rectangle is needed for the click, so the window must be on screen and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame));
    QTreeView &view = *Tree().Tree();
    // visualRect gives viewport coordinates, which is why the click below goes to the viewport and
    // not to the view.
    const QPoint onBeta = view.visualRect(Tree().Model().index(1, 0)).center();

    for (const bool canEdit : {false, true}) {
        Journal.clear();
        Communication->CanEdit = canEdit;
        // The double click follows the availability set here, so a changed answer must be passed
        // on before clicking.
        Frame.SetEditItemAvailability();
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, onBeta);
        EXPECT_EQ(Journal, canEdit ? (QStringList{"EditItem", "ReloadItem"}) : QStringList()) << canEdit;
    }
}

TEST_F(BaseLPCTreeView, EnterOnARowEditsAsTheDoubleClickDoes)
{
    LoadRows(Tree(), {"Alfa", "Beta"});
    QTreeView &view = *Tree().Tree();
    // Enter acts on the current row, so it is set from code. The key goes straight to the view and
    // needs no position, so the frame is not shown.
    view.setCurrentIndex(Tree().Model().index(1, 0));
    for (const bool canEdit : {false, true}) {
        Journal.clear();
        Communication->CanEdit = canEdit;
        Frame.SetEditItemAvailability();
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_EQ(Journal, canEdit ? (QStringList{"EditItem", "ReloadItem"}) : QStringList()) << canEdit;
    }
}

TEST_F(BaseLPCTreeView, NavigationMovesAmongTheVisibleRows)
{
    LoadRows(Tree(), {"Alfa", "Beta", "Gamma", "Delta", "Epsilon"});
    QTreeView &view = *Tree().Tree();
    // Rows 0, 2 and 4 are hidden, which leaves Beta and Delta. There is a hidden row before the
    // first, between the two and after the last.
    view.setRowHidden(0, QModelIndex(), true);
    view.setRowHidden(2, QModelIndex(), true);
    view.setRowHidden(4, QModelIndex(), true);
    const auto focused = [this]() { return Tree().Model().Text(Tree().FocusedRow(), 0); };
    // Gives four digits in the order first, prior, next, last, with 1 for an enabled button. On
    // the first visible row this is "0011", on the last "1100".
    const auto buttons = [this]() {
        return QString::fromLatin1("%1%2%3%4")
            .arg(Frame.tbtnFirst->isEnabled())
            .arg(Frame.tbtnPrior->isEnabled())
            .arg(Frame.tbtnNext->isEnabled())
            .arg(Frame.tbtnLast->isEnabled());
    };

    Frame.FirstClick();
    EXPECT_EQ(focused(), "Beta");
    EXPECT_EQ(buttons(), "0011");
    Frame.NextClick();
    // Gamma lies between but is hidden, so one step goes from row 1 to row 3.
    EXPECT_EQ(focused(), "Delta");
    EXPECT_EQ(buttons(), "1100");
    // No visible row after the last: nothing moves.
    Frame.NextClick();
    Frame.LastClick();
    EXPECT_EQ(focused(), "Delta");
    Frame.PriorClick();
    EXPECT_EQ(focused(), "Beta");
    Frame.LastClick();
    EXPECT_EQ(focused(), "Delta");

    // Epsilon becomes the last visible row, so the moves have to look at visibility at the time of
    // the click.
    view.setRowHidden(4, QModelIndex(), false);
    Frame.FirstClick();
    Frame.LastClick();
    EXPECT_EQ(focused(), "Epsilon");
    EXPECT_EQ(buttons(), "1100");
}

TEST_F(BaseLPCTreeView, InsertAndEditMenus)
{
    QStringList chosen;
    Frame.AddInsertMenuPosition(QStringLiteral("Nowy"), [&]() { chosen.append(QStringLiteral("Nowy")); });
    Frame.AddInsertMenuPosition(QStringLiteral("Podrzędny"), [&]() { chosen.append(QStringLiteral("Podrzędny")); });
    Frame.AddEditMenuPosition(QStringLiteral("Zmień"), [&]() { chosen.append(QStringLiteral("Zmień")); });
    // The button gets its menu from the first position added; no test code creates one.
    ASSERT_NE(Frame.tbtnInsert->menu(), nullptr);
    ASSERT_NE(Frame.tbtnEdit->menu(), nullptr);
    EXPECT_EQ(Frame.tbtnInsert->menu()->actions().size(), 2);
    // Positions keep the order in which they were added, so index 1 is "Podrzędny".
    Frame.tbtnInsert->menu()->actions()[1]->trigger();
    Frame.tbtnEdit->menu()->actions()[0]->trigger();
    EXPECT_EQ(chosen, (QStringList{"Podrzędny", "Zmień"}));

    // This one call removes both menus, the edit button's as well.
    Frame.ClearInsertMenu();
    EXPECT_EQ(Frame.tbtnInsert->menu(), nullptr);
    EXPECT_EQ(Frame.tbtnEdit->menu(), nullptr);
    EXPECT_EQ(Frame.tbtnInsert->width(), 32);
    // Without a menu the button inserts again.
    Frame.tbtnInsert->click();
    // Only the first entry is compared, as a successful insert may be followed by a reload.
    EXPECT_EQ(Journal.first(), "InsertNew");
}

} // namespace
