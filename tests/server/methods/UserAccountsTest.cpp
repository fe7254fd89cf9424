// The server's users, groups and module catalogue: the demo rows and the rules the procedures
// keep.
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/UserAccounts.h"
#include "server/store/PasswordHash.h"
#include "tests/support/DemoSnapshot.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace server;

class UserAccounts : public ::testing::Test
{
protected:
    UserAccounts() { SeedDemoServer(Demo, TDemoParts::RecordsAndAccounts); }
    ProcResult Call(const QString &aName, const QString &aParams, qint64 aCaller = 0)
    {
        return Demo.procedures().call(
            {QStringLiteral("dbo"), aName, parseParamText(aParams), Demo.database(), aCaller});
    }
    qint64 UserId(const QString &aLogin)
    {
        return toInt64(Demo.database().scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {aLogin}));
    }
    QJsonArray UserPrivileges(qint64 aId)
    {
        const MethodCall call{"GET", QStringLiteral("UserPrivilages"), {QString::number(aId)}, {}, SessionInfo{}, Demo};
        const QJsonObject reply =
            QJsonDocument::fromJson(Demo.method("GET", QStringLiteral("UserPrivilages"))(call).body).object();
        return reply.value(QLatin1String("result"))
            .toArray()
            .at(0)
            .toObject()
            .value(QLatin1String("Privilages"))
            .toArray();
    }

    server::Server Demo{TServerHarness::Config()};
};

TEST_F(UserAccounts, TheDemoHasAnAdministratorAndAClerkWithFewerPrivileges)
{
    EXPECT_FALSE(seedDemoUserAccounts(Demo, DemoAccount::CompanyCode)) << "seeding twice adds nothing";
    EXPECT_EQ(UserPrivileges(UserId(DemoAccount::Login)).size(), 23);
    // The clerk's desk, and the report generator where the clerk prints the residents' letters.
    EXPECT_EQ(UserPrivileges(UserId(DemoClerk::Login)).size(), 8);
    const ResultTable groups = resultAsTable(Call(QStringLiteral("ADMIN_UserGroup_All"), QString()));
    ASSERT_EQ(groups.rows.size(), 2);
    EXPECT_EQ(toText(groups.rows[0][1]), QStringLiteral("Administratorzy"));
    EXPECT_EQ(toInt64(groups.rows[0][4]), 1); // read-only
    const ResultTable all = resultAsTable(Call(QStringLiteral("ADMIN_User_Group_AllID"), QString()));
    EXPECT_TRUE(isNull(all.rows.first()[0])) << "a group row comes first, without an id";
}

TEST_F(UserAccounts, PasswordsAreCheckedAndNeverSentBack)
{
    const qint64 clerk = UserId(DemoClerk::Login);
    EXPECT_EQ(resultAsInteger(Call(QStringLiteral("ADMIN_User_Password_Change_ById"),
                                   QStringLiteral("@userID=%1, @oldpassword=zle, @newpassword=n").arg(clerk))),
              0);
    EXPECT_EQ(resultAsInteger(Call(QStringLiteral("ADMIN_HTTPUserAndUser_Password_Reset"),
                                   QStringLiteral("@username=urzednik, @newpassword=Nowe1234"))),
              1);
    // Stored as its hash only.
    const QString stored =
        toText(Demo.database().scalar(QStringLiteral("SELECT password FROM users WHERE id = ?1"), {clerk}));
    EXPECT_FALSE(stored.contains(QStringLiteral("Nowe1234")));
    EXPECT_TRUE(verifyPassword(stored, QStringLiteral("Nowe1234")));
    const MethodCall call{
        "GET", QStringLiteral("GetObject"), {QStringLiteral("Users.TUser"), QString::number(clerk)}, {}, SessionInfo{},
        Demo};
    const QByteArray reply = Demo.method("GET", QStringLiteral("GetObject"))(call).body;
    EXPECT_FALSE(reply.contains("Nowe1234"));
    EXPECT_TRUE(reply.contains("urzednik"));
}

TEST_F(UserAccounts, AGroupWithMembersIsNotDeleted)
{
    const ResultTable groups = resultAsTable(Call(QStringLiteral("ADMIN_UserGroup_All"), QString()));
    const qint64 clerks = toInt64(groups.rows[1][0]);
    EXPECT_EQ(resultAsInteger(Call(QStringLiteral("ADMIN_UserGroup_Delete"), QStringLiteral("@id=%1").arg(clerks))), 0);
    EXPECT_EQ(resultAsInteger(Call(QStringLiteral("ADMIN_HTTPUserAndUser_Delete"),
                                   QStringLiteral("@id=%1").arg(UserId(DemoClerk::Login)))),
              1);
    EXPECT_EQ(resultAsInteger(Call(QStringLiteral("ADMIN_UserGroup_Delete"), QStringLiteral("@id=%1").arg(clerks))), 1);
}

TEST_F(UserAccounts, TheCallersOwnAccountUnremovableUsersAndReadOnlyGroupsStay)
{
    const qint64 admin = UserId(DemoAccount::Login);
    const qint64 clerk = UserId(DemoClerk::Login);
    const ResultTable groups = resultAsTable(Call(QStringLiteral("ADMIN_UserGroup_All"), QString()));
    const qint64 administrators = toInt64(groups.rows[0][0]);
    // The administrators' group is read-only; it keeps even when its last member has gone.
    Demo.database().query(QStringLiteral("UPDATE user_profiles SET removable = 0 WHERE user_id = ?1"), {clerk});
    const auto deleteUser = [this](qint64 aId, qint64 aCaller) {
        return resultAsInteger(
            Call(QStringLiteral("ADMIN_HTTPUserAndUser_Delete"), QStringLiteral("@id=%1").arg(aId), aCaller));
    };
    EXPECT_EQ(deleteUser(admin, admin), 0) << "the caller's own account";
    EXPECT_EQ(deleteUser(clerk, admin), 0) << "marked not removable";
    Demo.database().query(QStringLiteral("UPDATE user_profiles SET removable = 1 WHERE user_id = ?1"), {clerk});
    EXPECT_EQ(deleteUser(clerk, admin), 1);
    EXPECT_EQ(deleteUser(admin, clerk), 1) << "another caller may";
    EXPECT_EQ(
        resultAsInteger(Call(QStringLiteral("ADMIN_UserGroup_Delete"), QStringLiteral("@id=%1").arg(administrators))),
        0);
    const ResultTable after = resultAsTable(Call(QStringLiteral("ADMIN_UserGroup_All"), QString()));
    EXPECT_EQ(after.rows.size(), 2);
}

TEST_F(UserAccounts, TheUsersListCarriesEachUsersLogin)
{
    const ResultTable all = resultAsTable(Call(QStringLiteral("ADMIN_User_Group_AllID"), QString()));
    ASSERT_EQ(all.columns.size(), 6);
    EXPECT_EQ(all.columns[5].name, QStringLiteral("LOGIN"));
    QStringList logins;
    for (const auto &row : all.rows)
        logins << (isNull(row[0]) ? QStringLiteral("-") : toText(row[5]));
    EXPECT_EQ(logins, (QStringList{QStringLiteral("-"), DemoAccount::Login, QStringLiteral("-"), DemoClerk::Login}));
}

} // namespace
