// What the server answers about a user beyond the account, computed from what it stores: the
// user's own person record and its company, the privilege reset of a user, the software version
// an account runs.
#include "core/users/DBClassesUsers.h"
#include "server/methods/UserAccountLinks.h"
#include "tests/support/DataModuleFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

class UserServerAnswers : public ::testing::Test, public TDataModuleFixture
{
protected:
    UserServerAnswers()
    {
        SeedDemo();
        ClerkId = static_cast<int>(UserIdOf(server::DemoClerk::Login));
    }

    qint64 UserIdOf(const QString &aLogin)
    {
        return server::toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {aLogin}));
    }
    // A person as the program stores one: integer 3 its company, 5 its type, 6 the user it belongs to.
    qint64 StorePerson(int aCompanyId, int aType, int aUserPositionId)
    {
        const QJsonObject person{{"FId", 0},
                                 {"fStringProperties", QJsonArray{QString(), "Anna", "Nowak"}},
                                 {"fIntegerProperties", QJsonArray{0, 0, 0, aCompanyId, 0, aType, aUserPositionId, 0}}};
        return Harness.Server().objects().save(QStringLiteral("Person.TPerson"), person, Harness.Server().nowMs());
    }
    std::unique_ptr<TUser> Clerk()
    {
        std::unique_ptr<TUser> clerk = NewUser(server::DemoClerk::Login, server::DemoClerk::Password);
        clerk->SetId(ClerkId);
        return clerk;
    }

    int ClerkId = 0;
};

} // namespace

TEST_F(UserServerAnswers, TheUsersPersonAndItsCompanyComeFromTheStoredPersons)
{
    const int adminId = static_cast<int>(UserIdOf(server::DemoAccount::Login));
    StorePerson(3, 60, 0); // a resident, nobody's record
    const qint64 clerksPerson = StorePerson(17, 50, ClerkId);
    StorePerson(4, 50, adminId + ClerkId + 1); // someone else's

    EXPECT_EQ(TUser::PersonIDFromUserId(DataModule.get(), ClerkId), clerksPerson);
    EXPECT_EQ(TUser::PersonsCompanyIDFromUserId(DataModule.get(), ClerkId), 17);
    EXPECT_EQ(TUser::PersonIDFromUserId(DataModule.get(), adminId), 0) << "the administrator has no person";
    EXPECT_EQ(TUser::PersonsCompanyIDFromUserId(DataModule.get(), adminId), 0);

    // Linking the administrator's person later is seen at once.
    const qint64 adminsPerson = StorePerson(8, 50, adminId);
    EXPECT_EQ(TUser::PersonIDFromUserId(DataModule.get(), adminId), adminsPerson);
    EXPECT_EQ(TUser::PersonsCompanyIDFromUserId(DataModule.get(), adminId), 8);
}

TEST_F(UserServerAnswers, PrivilegesOfAUserThatDoesNotExistCannotBeReset)
{
    EXPECT_FALSE(TDBPrivilegeActions::ResetUserPrivilages(ClerkId + 1000, DataModule.get()));
    EXPECT_TRUE(TDBPrivilegeActions::ResetUserPrivilages(ClerkId, DataModule.get()));
}

TEST_F(UserServerAnswers, TheSoftwareVersionIsRecordedAndCheckedPerAccount)
{
    std::unique_ptr<TUser> clerk = Clerk();
    // Recorded for an account that exists only.
    ASSERT_TRUE(clerk->UpdateSoftwareVer(QStringLiteral("2024-05-10 12:00")));
    EXPECT_EQ(server::toText(Harness.Server().database().scalar(
                  QStringLiteral("SELECT last_software_date FROM account_software WHERE user_id = ?1"), {ClerkId})),
              QStringLiteral("2024-05-10 12:00"));
    std::unique_ptr<TUser> nobody = Clerk();
    nobody->SetId(ClerkId + 1000);
    EXPECT_FALSE(nobody->UpdateSoftwareVer(QStringLiteral("2024-05-10 12:00")));

    // Any version while the server names no oldest one; then not older than that.
    EXPECT_TRUE(clerk->SoftVersion_Enabled(QStringLiteral("2020-01-01")));
    server::setOldestSoftwareVersion(Harness.Server(), 9, QStringLiteral("2024-03-01"));
    server::setOldestSoftwareVersion(Harness.Server(), 4, QStringLiteral("2030-01-01")); // another program
    const std::pair<const char *, bool> versions[] = {
        {"2024-05-10", true}, {"2024-03-01", true}, {"2024-02-29", false}, {"2023-12-31", false}, {"", false},
    };
    for (const auto &[version, allowed] : versions)
        EXPECT_EQ(clerk->SoftVersion_Enabled(QString::fromLatin1(version)), allowed) << version;
    EXPECT_FALSE(nobody->SoftVersion_Enabled(QStringLiteral("2024-05-10")));

    // A disabled account runs no version.
    Harness.Server().database().query(QStringLiteral("UPDATE users SET enabled = 0 WHERE id = ?1"), {ClerkId});
    EXPECT_FALSE(clerk->SoftVersion_Enabled(QStringLiteral("2024-05-10")));
}
