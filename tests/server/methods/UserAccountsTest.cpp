// The server's users, groups and module catalogue: the demo rows and the rules the procedures
// keep.
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/UserAccounts.h"
#include "server/store/PasswordHash.h"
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
    UserAccounts()
    {
        registerDemoProcedures(Demo);
        seedDemoDatabase(Demo);
        seedDemoUserAccounts(Demo, DemoAccount::CompanyCode);
    }
    ProcResult Call(const QString &aName, const QString &aParams)
    {
        return Demo.procedures().call({QStringLiteral("dbo"), aName, parseParamText(aParams), Demo.database(), 0});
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
    EXPECT_EQ(UserPrivileges(UserId(DemoAccount::Login)).size(), 22);
    EXPECT_EQ(UserPrivileges(UserId(DemoClerk::Login)).size(), 7);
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
                                   QStringLiteral("@username=urzednik, @newpassword=Nowe1"))),
              1);
    // Stored as its hash only.
    const QString stored =
        toText(Demo.database().scalar(QStringLiteral("SELECT password FROM users WHERE id = ?1"), {clerk}));
    EXPECT_FALSE(stored.contains(QStringLiteral("Nowe1")));
    EXPECT_TRUE(verifyPassword(stored, QStringLiteral("Nowe1")));
    const MethodCall call{
        "GET", QStringLiteral("GetObject"), {QStringLiteral("Users.TUser"), QString::number(clerk)}, {}, SessionInfo{},
        Demo};
    const QByteArray reply = Demo.method("GET", QStringLiteral("GetObject"))(call).body;
    EXPECT_FALSE(reply.contains("Nowe1"));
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

} // namespace
