// "Dane urzędu": the owner company's own record shown in the company editor, "Zapisz" and
// "Anuluj" only after a change, "Zapisz" writing it to the server and reading it back; changes
// left by another settings page, another view, the window's close or the desktop's log-out ask
// "Zapisać zmiany?" first, as the editors do.
#include "core/app/Globals.h"
#include "core/users/CurrentUser.h"
#include "companies/model/Companies.h"
#include "server/demo/DemoSeed.h"
#include "server/store/Database.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "companies/widgets/EditorCompanyFrame.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/widgets/CategoryButtons.h"

namespace {

class OfficeDataView : public SettingsFixture
{
protected:
    QPushButton *Save() const { return Find<QPushButton>("btnSave"); }
    QPushButton *Cancel() const { return Find<QPushButton>("btnCancel"); }
    QLineEdit *Edit(const char *aName) const { return Find<QLineEdit>(aName); }
    QString Stored(const char *aColumn)
    {
        return server::toText(Harness.Server().database().scalar(
            QStringLiteral("SELECT %1 FROM companies WHERE is_owner = 1").arg(QLatin1String(aColumn))));
    }
};

TEST_F(OfficeDataView, SaveAndCancelWaitForAChangeAndSaveWritesTheOfficeAndReadsItBack)
{
    LogIn();
    Run("actGov");
    EXPECT_EQ(Settings()->PageControl()->currentWidget(), Settings()->tsheetGovParameters);
    ASSERT_NE(Settings()->frameCompany, nullptr);
    EXPECT_EQ(Find<QPlainTextEdit>("edName")->toPlainText(), server::DemoAccount::CompanyName);
    EXPECT_EQ(Edit("edNIP")->text(), QStringLiteral("9512345675"));
    EXPECT_FALSE(Save()->isEnabled());
    EXPECT_FALSE(Cancel()->isEnabled());

    // "Anuluj" shows the stored record again.
    Edit("edNIP")->setText(QStringLiteral("1111111111"));
    EXPECT_TRUE(Save()->isEnabled());
    EXPECT_TRUE(Cancel()->isEnabled());
    Cancel()->click();
    EXPECT_EQ(Edit("edNIP")->text(), QStringLiteral("9512345675"));
    EXPECT_FALSE(Save()->isEnabled());
    EXPECT_FALSE(Cancel()->isEnabled());

    Edit("edPhone1")->setText(QStringLiteral("22 765 43 21"));
    Edit("edShortName")->clear();
    Harness.ClearJournal();
    Save()->click();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(Stored("phone1"), QStringLiteral("22 765 43 21"));
    // An empty short name is stored as the name.
    EXPECT_EQ(Stored("short_name"), server::DemoAccount::CompanyName);
    EXPECT_EQ(Stored("code"), server::DemoAccount::CompanyCode);
    const QList<server::JournalEntry> journal = Harness.Journal();
    const auto count = std::count_if(journal.begin(), journal.end(), [](const server::JournalEntry &aEntry) {
        return aEntry.target.endsWith("/SetCompany");
    });
    EXPECT_EQ(count, 1);
    // Read back: the editor and the program's owner company show what the server holds.
    EXPECT_EQ(Edit("edPhone1")->text(), QStringLiteral("22 765 43 21"));
    EXPECT_EQ(GetOwnerCompanySlot()->Phone1(), QStringLiteral("22 765 43 21"));
    EXPECT_FALSE(Save()->isEnabled());
    EXPECT_FALSE(Cancel()->isEnabled());
}

TEST_F(OfficeDataView, AnEmptyNameIsRefusedAndNothingIsWritten)
{
    LogIn();
    Run("actGov");
    Find<QPlainTextEdit>("edName")->setPlainText(QStringLiteral("   "));
    Harness.ClearJournal();
    Save()->click();
    EXPECT_TRUE(Settings()->frameCompany->Errors().GetFrameVisible(Find<QPlainTextEdit>("edName")));
    EXPECT_EQ(Stored("name"), server::DemoAccount::CompanyName);
    EXPECT_TRUE(Save()->isEnabled()) << "the change is still there to be put right";
}

// Each way of leaving the typed data, with each answer: "Anuluj" keeps the page with the input
// and its button pressed, "Odrzuć" leaves it with nothing written, "Zapisz" writes before leaving
// and a refused save stays; the stored record is read back from the server every time.
TEST_F(OfficeDataView, ChangesLeftBehindAskWhetherToSaveThemFirst)
{
    enum class TWay
    {
        OtherSettingsPage,
        StartView,
        Close,
        SessionEnd,
    };
    const struct
    {
        const char *Name;
        TWay Way;
        TQuestionAnswer Answer;
        const char *Typed; // the phone typed (with an empty name the save is refused)
        bool EmptyName;
        bool Left;          // the page left (the window closed)
        const char *Stored; // the phone the server holds afterwards
    } cases[] = {
        {"page, Anuluj", TWay::OtherSettingsPage, TQuestionAnswer::Cancel, "22 111 11 11", false, false, ""},
        {"page, Odrzuć", TWay::OtherSettingsPage, TQuestionAnswer::No, "22 111 11 11", false, true, ""},
        {"page, Zapisz", TWay::OtherSettingsPage, TQuestionAnswer::Yes, "22 222 22 22", false, true, "22 222 22 22"},
        {"page, Zapisz refused", TWay::OtherSettingsPage, TQuestionAnswer::Yes, "22 333 33 33", true, false, ""},
        {"Start, Anuluj", TWay::StartView, TQuestionAnswer::Cancel, "22 444 44 44", false, false, ""},
        {"Start, Odrzuć", TWay::StartView, TQuestionAnswer::No, "22 444 44 44", false, true, ""},
        {"close, Anuluj", TWay::Close, TQuestionAnswer::Cancel, "22 555 55 55", false, false, ""},
        {"close, Zapisz refused", TWay::Close, TQuestionAnswer::Yes, "22 555 55 55", true, false, ""},
        {"close, Odrzuć", TWay::Close, TQuestionAnswer::No, "22 555 55 55", false, true, ""},
        {"close, Zapisz", TWay::Close, TQuestionAnswer::Yes, "22 666 66 66", false, true, "22 666 66 66"},
        {"log-out of the desktop, Anuluj", TWay::SessionEnd, TQuestionAnswer::Cancel, "22 777 77 77", false, false, ""},
        {"log-out of the desktop, Zapisz", TWay::SessionEnd, TQuestionAnswer::Yes, "22 888 88 88", false, true,
         "22 888 88 88"},
    };
    LogIn();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString before = Stored("phone1");
        Run("actGov");
        ASSERT_EQ(Settings()->PageControl()->currentWidget(), Settings()->tsheetGovParameters);
        Edit("edPhone1")->setText(QString::fromUtf8(c.Typed));
        if (c.EmptyName)
            Find<QPlainTextEdit>("edName")->setPlainText(QString());
        ASSERT_TRUE(Save()->isEnabled());
        Messages.Questions.clear();
        Messages.Errors.clear();
        Messages.ThreeWayAnswer = c.Answer;
        bool left = false;
        switch (c.Way) {
        case TWay::OtherSettingsPage: {
            auto *sessions =
                Window->SettingsCategories()->findChild<QPushButton *>(QStringLiteral("actSessionsButton"));
            ASSERT_NE(sessions, nullptr);
            sessions->click();
            left = Settings()->PageControl()->currentWidget() != Settings()->tsheetGovParameters;
            break;
        }
        case TWay::StartView:
            Action("actviewStart")->trigger();
            left = CurrentPage() == QStringLiteral("tsStart");
            break;
        case TWay::Close:
            left = Window->close();
            break;
        case TWay::SessionEnd:
            left = Window->CommitData(true);
            break;
        }
        EXPECT_EQ(Messages.Questions, QStringList{QStringLiteral("Zapisać zmiany?")});
        EXPECT_EQ(left, c.Left);
        EXPECT_EQ(Stored("phone1"), c.Stored[0] ? QString::fromUtf8(c.Stored) : before) << "read back";
        if (!c.Left) {
            // Still there as the clerk left it: the typing, "Zapisz" lit, the page's buttons pressed.
            EXPECT_EQ(CurrentPage(), QStringLiteral("tsheetSettings"));
            EXPECT_EQ(Settings()->PageControl()->currentWidget(), Settings()->tsheetGovParameters);
            EXPECT_EQ(Edit("edPhone1")->text(), QString::fromUtf8(c.Typed));
            EXPECT_TRUE(Save()->isEnabled());
            EXPECT_TRUE(Action("actviewSettings")->isChecked());
            EXPECT_EQ(Window->SettingsCategories()->SelectedAction(), Action("actGov"));
            EXPECT_TRUE(Window->isVisible());
            EXPECT_FALSE(Window->ApplicationTerminating());
            Cancel()->click();
            continue;
        }
        // Left: nothing more to ask, whatever comes next.
        Messages.Questions.clear();
        if (c.Way == TWay::SessionEnd) {
            EXPECT_FALSE(Save()->isEnabled());
            EXPECT_TRUE(Window->CommitData(true));
            EXPECT_TRUE(Messages.Questions.isEmpty());
        }
        if (c.Way == TWay::Close || c.Way == TWay::SessionEnd) {
            // The program has ended (or would): the next case starts it again, logging on anew.
            Window.reset();
            if (TDatabaseItem *user = CurrentUser())
                user->Clear();
            LogIn();
        }
    }
}

// Nothing typed, a desktop's session manager that may not ask, or the user logged out (as the
// editors', the changes go unasked): no question, then or after the next log-on.
TEST_F(OfficeDataView, UnchangedDataOrALogOutLeaveWithoutAQuestion)
{
    LogIn();
    Run("actGov");
    Run("actSessions");
    Run("actGov");
    Edit("edPhone1")->setText(QStringLiteral("22 999 99 99"));
    EXPECT_TRUE(Window->CommitData(false));
    Logins = {{QStringLiteral("admin"), QStringLiteral("admin")}};
    Window->LogoutUser(false);
    EXPECT_EQ(CurrentPage(), QStringLiteral("tsStart"));
    ASSERT_TRUE(WaitLoggedIn());
    // Back on the office's data as stored; other pages open unasked.
    ASSERT_TRUE(
        WaitUntil([this]() { return Settings()->PageControl()->currentWidget() == Settings()->tsheetGovParameters; }));
    EXPECT_NE(Edit("edPhone1")->text(), QStringLiteral("22 999 99 99"));
    Run("actSessions");
    Action("actviewStart")->trigger();
    EXPECT_TRUE(Window->close());
    EXPECT_TRUE(Messages.Questions.isEmpty()) << Messages.Questions.join(' ').toStdString();
    EXPECT_NE(Stored("phone1"), QStringLiteral("22 999 99 99"));
}

} // namespace
