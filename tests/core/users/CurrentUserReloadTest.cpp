// The current user read again after a login: a read the server fails ends the login with its
// message, never a user without name and privileges.
#include "core/users/CurrentUserReload.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using server::Fault;

// Fixture with the demo account logged in as the current user. The data is seeded before the
// logon, which is answered from it.
class CurrentUserReload : public ::testing::Test, public TDataModuleFixture
{
protected:
    // ASSERT_TRUE cannot stand in a constructor because it returns from the function, so a failed
    // logon is only recorded here and the test body still runs.
    CurrentUserReload()
    {
        SeedDemo();
        TUser *user = CurrentTUser();
        user->Clear();
        user->SetLogin(server::DemoAccount::Login);
        QString message;
        EXPECT_TRUE(user->Logon(server::DemoAccount::Password, message)) << message.toStdString();
    }
};

TEST_F(CurrentUserReload, TheUserComesWithItsPrivilegesAndKeepsItsPassword)
{
    ASSERT_TRUE(ReloadCurrentUser());
    const TUser *user = CurrentTUser();
    EXPECT_EQ(user->GroupName(), QStringLiteral("Administratorzy"));
    EXPECT_TRUE(user->ActionEnabled(120));
    EXPECT_EQ(user->Password(), server::DemoAccount::Password);
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(CurrentUserReload, AReadTheServerFailsEndsTheLoginWithItsMessage)
{
    // Each row breaks the server in its own way. The last one lets the read of the user through
    // and drops only the privileges, so a user read halfway must count as a failure too.
    const struct
    {
        const char *Name;
        std::function<void(TServerHarness &)> Misbehave;
    } rows[] = {
        {"refused", [](TServerHarness &h) { h.Server().stopListening(); }},
        {"dropped", [](TServerHarness &h) { h.AddFault(Fault::closeWithoutReply("GET", "Users.TUser")); }},
        {"error status",
         [](TServerHarness &h) { h.AddFault(Fault::respond("GET", "Users.TUser", 500, "Internal Server Error")); }},
        {"privileges dropped", [](TServerHarness &h) { h.AddFault(Fault::resetAfterBody("GET", "UserPrivilages")); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // The list collects messages across rows. Without this the exact comparison below would
        // fail from the second row on.
        Messages.Errors.clear();
        row.Misbehave(Harness);
        EXPECT_FALSE(ReloadCurrentUser());
        // Needed after the first row, which stopped the server. Otherwise the later rows would
        // fail on the refused connection and not on their own fault.
        Harness.Server().resumeListening();
        EXPECT_EQ(Messages.Errors, QStringList{CurrentUserReadErrorMessage});
        EXPECT_EQ(CurrentTUser()->Password(), server::DemoAccount::Password) << "the session's password stays";
    }
    // With no fault left the same user reloads, so the failed reads have not spoilt the login
    // data.
    Messages.Errors.clear();
    EXPECT_TRUE(ReloadCurrentUser());
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(CurrentUserReload, WithoutACurrentUserThereIsNothingToStandOn)
{
    SetCurrentUser(nullptr);
    EXPECT_FALSE(ReloadCurrentUser());
    EXPECT_EQ(Messages.Errors, QStringList{CurrentUserReadErrorMessage});
}

} // namespace
