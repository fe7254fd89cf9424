/*
 * Checks the user item THttpUser in memory and the few calls around it that could go to a server.
 * The first tests need only the registered classes: they create items, set properties and read
 * back slot counts, lengths, the owner's id and the administrator rule. The last test adds a data
 * module with a test server and uses the server's journal to tell calls answered locally from the
 * privilege check, which sends a request. That test stops its server at the end, so anything that
 * needs an answer has to come before.
 */
#include "core/objects/ClassRegistry.h"
#include "core/users/HTTPUser.h"

#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

namespace {

class HTTPUser : public ::testing::Test
{
protected:
    // Runs before each test, since Create and FindClass below work on the registered classes.
    void SetUp() override { RegisterHTTPUserClasses(); }
};

} // namespace

TEST_F(HTTPUser, HasTheSlotsOfItsColumnsPlusTheWriteOnlyOnes)
{
    auto user = Create<THttpUser>();
    EXPECT_EQ(user->GetPropertyArrayLength(diptBoolean), 3);
    EXPECT_EQ(user->GetPropertyArrayLength(diptDateTime), 3);
    EXPECT_EQ(user->GetPropertyArrayLength(diptInteger), 4);
    EXPECT_EQ(user->GetPropertyArrayLength(diptString), 5);
    EXPECT_EQ(user->GetStringLength(THttpUser::strLogin), 250);
    EXPECT_EQ(user->GetStringLength(THttpUser::strPassword), 0);
    EXPECT_FALSE(user->Changed());
    EXPECT_EQ(user->Id(), 0);
    EXPECT_FALSE(user->InsertWithUser());
    user->SetSendPassword(true);
    EXPECT_TRUE(user->InsertWithUser()); // one slot, two names
    // The setter cuts to the length declared for the slot: 300 characters go in and 250 come out.
    user->SetLogin(QString(300, QLatin1Char('x')));
    EXPECT_EQ(user->Login().size(), 250);
    user->Clear();
    EXPECT_FALSE(user->Changed());
    // Comparing addresses shows that the registered name leads to the very same class object, not
    // to an equal one.
    EXPECT_EQ(&FindClass("HTTPUser.THttpUser"), &THttpUser::StaticClass());
}

TEST_F(HTTPUser, MadeForACompanyCarriesItsId)
{
    auto company = Create<THttpUser>(); // any item stands in for the owning company
    company->SetId(42);
    auto user = Create<THttpUser>(company.get());
    // The user takes 42 from its owner, and this does not mark it as changed.
    EXPECT_EQ(user->Company_ID(), 42);
    EXPECT_EQ(user->Owner(), company.get());
    EXPECT_FALSE(user->Changed());
}

TEST_F(HTTPUser, IsAdminOnlyForTheActiveUnblockedPortalAdministrator)
{
    struct Row
    {
        const char *login;
        bool activated;
        bool blocked;
        bool admin;
    };
    // Only the first row meets the whole rule. Each other row breaks one part of it: the case of
    // the login, the activation, the block, and the login itself.
    const Row rows[] = {
        {"QWRTZB", true, false, true}, {"qwrtzb", true, false, false}, {"QWRTZB", false, false, false},
        {"QWRTZB", true, true, false}, {"ADMIN", true, false, false},
    };
    for (const Row &row : rows) {
        auto user = Create<THttpUser>();
        user->SetLogin(QString::fromLatin1(row.login));
        user->SetActivated(row.activated);
        user->SetBlocked(row.blocked);
        EXPECT_EQ(user->IsAdmin(), row.admin) << row.login << row.activated << row.blocked;
    }
}

TEST_F(HTTPUser, ClassOperationsAnswerLocallyAndThePrivilegeAsksTheServer)
{
    // Local to this test because the other tests of the fixture need no server.
    TDataModuleFixture fixture;
    auto user = Create<THttpUser>();
    // The journal may already hold requests from the setup, so the check compares sizes and does
    // not expect an empty journal.
    const int before = fixture.Harness.Journal().size();
    EXPECT_EQ(THttpUser::IdFromLogin("jan", fixture.DataModule.get()), 0);
    EXPECT_FALSE(THttpUser::UniqueLogin("jan", fixture.DataModule.get()));
    EXPECT_FALSE(THttpUser::Active("jan", fixture.DataModule.get()));
    EXPECT_FALSE(THttpUser::IsActive("jan", fixture.DataModule.get()));
    EXPECT_FALSE(THttpUser::PasswordReset("jan", "x", fixture.DataModule.get(), true));
    EXPECT_FALSE(user->CheckHttpUserUnique("jan"));
    EXPECT_EQ(fixture.Harness.Journal().size(), before); // nothing was asked

    // Stored directly in the server's database, past the client. Only tag 12 is granted, so the
    // question about 13 must come back false.
    fixture.Harness.Server().database().exec(
        QStringLiteral("INSERT INTO http_user_privileges (login, tag) VALUES ('kierowca', 12)"));
    EXPECT_TRUE(TDBHttpUser::PrivilegeEnabled("kierowca", 12, fixture.DataModule.get()));
    EXPECT_FALSE(TDBHttpUser::PrivilegeEnabled("kierowca", 13, fixture.DataModule.get()));
    const QList<server::JournalEntry> calls = fixture.Requests("StoredFunc");
    // Stops the test here if nothing was sent, because last() must not be called on an empty list.
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.last().body.contains("@login=kierowca")) << calls.last().body.toStdString();
    // A failing server answers false rather than raising.
    fixture.Harness.Server().stopListening();
    // The row for tag 12 is still stored, so this false comes from the failed call and not from a
    // missing privilege.
    EXPECT_FALSE(TDBHttpUser::PrivilegeEnabled("kierowca", 12, fixture.DataModule.get()));
}
