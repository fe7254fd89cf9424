// The main window's "Grupy i użytkownicy": the dialog opens modally for the logged-in user and
// this program, with the normal cursor, and is gone once closed. The editors it opens stand above
// it as modal windows of their own, and it shows what they saved.
#include "tests/shell/main/MainWindowFixture.h"

#include "core/users/Users.h"
#include "server/demo/DemoSeed.h"
#include "shell/users/UsersGroupsFrame.h"
#include "shell/users/UsersGroupsFrm.h"
#include "shell/users/TUserEditorFrame.h"
#include "shell/users/TUserEditorFrm.h"
#include "shell/users/TUserGroupEditorFrame.h"
#include "shell/users/TUserGroupEditorFrm.h"
#include "shell/users/UserAdministration.h"
#include "tests/shell/users/UserEditorsFixture.h"
#include "ui/widgets/CopyMessageDialog.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Triggers the main window's users and groups action and drives the dialog, and the editors above
// it, from inside their modal event loops. Because trigger() returns only after the dialog has
// closed, whatever answers the windows is set up before it: a polling timer in the first test,
// TModalAnswers objects in the second. The answers note what they see in locals captured by
// reference, and the tests compare most of those notes after trigger() has returned.
class UsersGroupsAction : public MainWindowFixture
{
protected:
    // Searches every level of the tree for the exact caption. With several matches the first is
    // taken; with none the result is null, which the caller has to check.
    static QTreeWidgetItem *Node(const TframeUsersGroups &aPage, const QString &aCaption)
    {
        const QList<QTreeWidgetItem *> found =
            aPage.tviewUsers()->findItems(aCaption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // An editor stands as a window of its own above the dialog, not in the main window behind it.
    bool AboveTheDialog(const QWidget &aEditor) const
    {
        // Being visible is not enough: the editor must also be the modal widget that currently
        // takes the input. Modality leaves isEnabled() as it was, so a disabled main area would
        // mean that something had switched it off explicitly.
        return aEditor.isWindow() && aEditor.isVisible() && aEditor.window() != Window.get() &&
               QApplication::activeModalWidget() == &aEditor && Window->MainAreaPanel()->isEnabled();
    }
    // aForm must contain a QPushButton with this object name; it may sit at any depth, as
    // findChild searches recursively.
    static void Click(QWidget &aForm, const char *aName)
    {
        aForm.findChild<QPushButton *>(QLatin1String(aName))->click();
    }
};

TEST_F(UsersGroupsAction, OpensTheDialogForTheLoggedInUserAndFreesItAfterwards)
{
    Logins = {{server::DemoAccount::Login, server::DemoAccount::Password}};
    OpenWindow();
    ASSERT_TRUE(WaitLoggedIn());
    ASSERT_TRUE(Action("actFileUsersGroups")->isEnabled());

    // A QPointer turns null when its object is deleted, which lets the test ask after the close
    // whether the dialog was freed.
    QPointer<TfrmUsersGroups> shown;
    bool opened = false;
    bool normalCursor = false;
    bool forTheLoggedInUser = false;
    int applicationId = 0;
    QStringList groups;
    QTimer answer;
    answer.setInterval(5);
    // Ticks inside the dialog's own event loop. Until the dialog is the active modal widget a tick
    // does nothing and the next one tries again.
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        auto *dialog = qobject_cast<TfrmUsersGroups *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before anything else, so no later tick can answer the same dialog twice.
        answer.stop();
        shown = dialog;
        opened = true;
        // The last busy call must have been false, that is, the cursor was set back before the
        // dialog took input. An empty list counts as a failure, since last() needs an element.
        normalCursor = !Messages.BusyCalls.isEmpty() && !Messages.BusyCalls.last();
        const TframeUsersGroups &page = *dialog->frameUserGroups();
        // Compares the pointers, so an equal user held in another object would not pass; two null
        // pointers would not pass either.
        forTheLoggedInUser = page.CurrentUser() != nullptr && page.CurrentUser() == CurrentTUser();
        applicationId = page.ApplicationID();
        for (int i = 0; i < page.tviewUsers()->topLevelItemCount(); ++i)
            groups << page.tviewUsers()->topLevelItem(i)->text(0);
        // Comes last, because the click closes the dialog and the page must be read while it is
        // still open.
        dialog->btnOk()->click();
    });
    // Has to run before trigger(), which blocks until this timer's answer has closed the dialog.
    answer.start();
    Action("actFileUsersGroups")->trigger();

    ASSERT_TRUE(opened);
    EXPECT_TRUE(forTheLoggedInUser);
    EXPECT_TRUE(normalCursor);
    EXPECT_EQ(applicationId, 9);
    // The test server's own user "jan" belongs to no group.
    EXPECT_EQ(groups, (QStringList{TframeUsersGroups::NoGroupCaption, QStringLiteral("Administratorzy"),
                                   QStringLiteral("Urzędnicy")}));
    EXPECT_TRUE(shown.isNull()) << "freed after it closed";
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

// Edit, Escape, edit and save a group; add a user, whose new password shows once: every editor
// takes the input above the dialog, and the dialog, still open, shows each result.
TEST_F(UsersGroupsAction, EditorsOpenAboveTheDialogAndTheDialogShowsWhatTheySaved)
{
    Logins = {{server::DemoAccount::Login, server::DemoAccount::Password}};
    OpenWindow();
    ASSERT_TRUE(WaitLoggedIn());
    TScreenRegistry screens = Screens();
    RegisterUserScreens(screens);

    QStringList groupEditors;
    // Tells the first editor from the second. The second answer waits until this pointer is null,
    // the form is a different one, or the form is no longer visible, so it cannot act on an editor
    // that is still closing.
    QPointer<TfrmUserGroup> escaped;
    // One answer for each opening of the group editor: the first cancels and has no condition to
    // wait for, the second saves.
    TModalAnswers<TfrmUserGroup> groupEditor(
        {{nullptr,
          [&](TfrmUserGroup &aForm) {
              groupEditors << (AboveTheDialog(aForm) ? QStringLiteral("above") : QStringLiteral("behind"));
              // Escape closes the editor, not the dialog under it.
              escaped = &aForm;
              // The pointer is set before the key is sent, because the form may be closing once
              // the key has been handled.
              QTest::keyClick(&aForm, Qt::Key_Escape);
          }},
         // The second editor, once the first has gone as the Escape asked.
         {[&](TfrmUserGroup &aForm) { return escaped.isNull() || escaped.data() != &aForm || !aForm.isVisible(); },
          [&](TfrmUserGroup &aForm) {
              groupEditors << (AboveTheDialog(aForm) ? QStringLiteral("above") : QStringLiteral("behind"));
              // The new name differs from "Urzędnicy", so the caption read later in the dialog
              // shows whether the save reached the tree.
              aForm.frameUserGroup()->edName()->setText(QStringLiteral("Urzędnicy miejscy"));
              Click(aForm, "bitbtnSave");
          }}});
    QStringList userEditors;
    TModalAnswers<TfrmUser> userEditor({{nullptr, [&](TfrmUser &aForm) {
                                             userEditors << (AboveTheDialog(aForm) ? QStringLiteral("above")
                                                                                   : QStringLiteral("behind"));
                                             TframeUser &frame = *aForm.frameUser();
                                             frame.edName()->setText(QStringLiteral("Ewa Nowa"));
                                             frame.edLogin()->setText(QStringLiteral("ewanowa"));
                                             frame.cbEnable()->setChecked(true);
                                             Click(aForm, "bitbtnSave");
                                         }}});
    QStringList passwords;
    TModalAnswers<TfrmCopyMessageDlg> passwordBox({{nullptr, [&](TfrmCopyMessageDlg &aBox) {
                                                        // The text is copied before the click on the next
                                                        // line, which dismisses the box.
                                                        passwords << aBox.Memo()->toPlainText();
                                                        aBox.Buttons().front()->click();
                                                    }}});
    QStringList shownInDialog;
    // Each check is joined to the earlier ones, so a single moment with the dialog hidden keeps
    // this false to the end.
    bool dialogStayed = true;
    TModalAnswers<TfrmUsersGroups> dialog(
        {{nullptr, [&](TfrmUsersGroups &aDialog) {
              TframeUsersGroups &page = *aDialog.frameUserGroups();
              QTreeWidgetItem *clerks = Node(page, QStringLiteral("Urzędnicy"));
              ASSERT_NE(clerks, nullptr);
              // The edit button works on the current item, so the group is selected first.
              page.tviewUsers()->setCurrentItem(clerks);
              // Relies on the click returning only after its editor has closed; the visibility
              // check and the second click then follow in order.
              page.toolbtnEdit()->click(); // Escape
              dialogStayed = dialogStayed && aDialog.isVisible();
              page.toolbtnEdit()->click(); // saved
              dialogStayed = dialogStayed && aDialog.isVisible();
              // Asks the tree for its current item again instead of using clerks, as saving may
              // have rebuilt the nodes. No current item gives an empty string, which fails the
              // comparison below.
              shownInDialog << (page.tviewUsers()->currentItem() ? page.tviewUsers()->currentItem()->text(0)
                                                                 : QString());
              // The user editor and then the password box are answered while this call runs, so
              // the new user can be read from the tree straight afterwards.
              page.AddUser();
              dialogStayed = dialogStayed && aDialog.isVisible();
              shownInDialog << (page.tviewUsers()->currentItem() ? page.tviewUsers()->currentItem()->text(0)
                                                                 : QString());
              // Ends the dialog's event loop and so lets the trigger() below return.
              aDialog.btnOk()->click();
          }}});
    Action("actFileUsersGroups")->trigger();

    // Two entries also prove that the editor opened exactly twice, once for each click.
    EXPECT_EQ(groupEditors, (QStringList{QStringLiteral("above"), QStringLiteral("above")}));
    EXPECT_EQ(userEditors, QStringList{QStringLiteral("above")});
    EXPECT_TRUE(dialogStayed);
    EXPECT_EQ(shownInDialog, (QStringList{QStringLiteral("Urzędnicy miejscy"), QStringLiteral("Ewa Nowa")}));
    // Must stop the test on a mismatch, because front() below needs an element.
    ASSERT_EQ(passwords.size(), 1);
    // Only the fixed beginning is compared; the password after it is not known to the test.
    EXPECT_TRUE(passwords.front().startsWith(QStringLiteral("Hasło nowego użytkownika: ")))
        << passwords.front().toStdString();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

} // namespace
