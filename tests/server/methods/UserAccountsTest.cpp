// The server's users, groups and module catalogue: the demo rows and the rules the procedures
// keep.
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/UserAccounts.h"
#include "server/store/PasswordHash.h"
#include "tests/support/DemoSnapshot.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace server;

// Checks the rules for user accounts at two levels. The fixture seeds a server object and calls
// its procedures and methods directly, without HTTP, reading the outcome from result tables, from
// integers (1 for done, 0 for refused) and from the database. The tests change that database as
// they go, so the order of the deletions inside a test matters, and they pick groups by row:
// administrators first, clerks second. The length test stands apart: it saves through a socket to
// a harness of its own and compares row counts before and after.
class UserAccounts : public ::testing::Test
{
protected:
    UserAccounts() { SeedDemoServer(Demo, TDemoParts::RecordsAndAccounts); }
    // Runs a procedure from its parameter text, such as "@id=5". aCaller is the user id the
    // procedure takes as its caller; it matters to the tests on deleting one's own account, and
    // the others leave it at 0.
    ProcResult Call(const QString &aName, const QString &aParams, qint64 aCaller = 0)
    {
        return Demo.procedures().call(
            {QStringLiteral("dbo"), aName, parseParamText(aParams), Demo.database(), aCaller});
    }
    qint64 UserId(const QString &aLogin)
    {
        return toInt64(Demo.database().scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {aLogin}));
    }
    // Calls the method's handler with an empty session and unwraps the first element of "result".
    // Qt's JSON classes return empty values for a missing key or index, so a reply of another
    // shape shows up as a size of 0, not as a crash.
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

    // Although declared last, it is constructed before the constructor's body runs, so the seeding
    // there already has a complete server. Each test gets its own object.
    server::Server Demo{TServerHarness::Config()};
};

TEST_F(UserAccounts, TheDemoHasAnAdministratorAndAClerkWithFewerPrivileges)
{
    // The constructor has already seeded the accounts, so this is the second attempt and must
    // return false. The counts that follow are taken after it and would also reveal doubled rows.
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
    // A wrong old password changes nothing and is answered with 0. The reset below asks for no old
    // password and finds the account by its login.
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
    // Together with the check above this shows both sides: the text is not in the column, yet the
    // stored value still verifies against it. It also confirms that the reset reached the row of
    // this clerk id.
    EXPECT_TRUE(verifyPassword(stored, QStringLiteral("Nowe1234")));
    const MethodCall call{
        "GET", QStringLiteral("GetObject"), {QStringLiteral("Users.TUser"), QString::number(clerk)}, {}, SessionInfo{},
        Demo};
    const QByteArray reply = Demo.method("GET", QStringLiteral("GetObject"))(call).body;
    EXPECT_FALSE(reply.contains("Nowe1234"));
    // Finding the login proves that the user's record really came back; without it, an empty or
    // failed reply would pass the check for the absent password.
    EXPECT_TRUE(reply.contains("urzednik"));
}

TEST_F(UserAccounts, AGroupWithMembersIsNotDeleted)
{
    const ResultTable groups = resultAsTable(Call(QStringLiteral("ADMIN_UserGroup_All"), QString()));
    // Row 1 is the clerks' group, whose member is the demo clerk.
    const qint64 clerks = toInt64(groups.rows[1][0]);
    EXPECT_EQ(resultAsInteger(Call(QStringLiteral("ADMIN_UserGroup_Delete"), QStringLiteral("@id=%1").arg(clerks))), 0);
    // Removing the member is what separates the two group deletions: the same call with the same
    // id gives 0 before it and 1 after it.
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
    // Passes the caller explicitly, since the outcome depends on whether he is the one being
    // deleted.
    const auto deleteUser = [this](qint64 aId, qint64 aCaller) {
        return resultAsInteger(
            Call(QStringLiteral("ADMIN_HTTPUserAndUser_Delete"), QStringLiteral("@id=%1").arg(aId), aCaller));
    };
    // The two refusals come first because they leave both accounts in place for the deletions that
    // follow.
    EXPECT_EQ(deleteUser(admin, admin), 0) << "the caller's own account";
    EXPECT_EQ(deleteUser(clerk, admin), 0) << "marked not removable";
    Demo.database().query(QStringLiteral("UPDATE user_profiles SET removable = 1 WHERE user_id = ?1"), {clerk});
    EXPECT_EQ(deleteUser(clerk, admin), 1);
    // The caller's id is that of the clerk deleted one step earlier. It is enough here that it
    // differs from the administrator's id.
    EXPECT_EQ(deleteUser(admin, clerk), 1) << "another caller may";
    // Both users are gone by now, so remaining members cannot be the reason for this 0; the
    // read-only mark is.
    EXPECT_EQ(
        resultAsInteger(Call(QStringLiteral("ADMIN_UserGroup_Delete"), QStringLiteral("@id=%1").arg(administrators))),
        0);
    const ResultTable after = resultAsTable(Call(QStringLiteral("ADMIN_UserGroup_All"), QString()));
    EXPECT_EQ(after.rows.size(), 2);
}

TEST_F(UserAccounts, TheUsersListCarriesEachUsersLogin)
{
    const ResultTable all = resultAsTable(Call(QStringLiteral("ADMIN_User_Group_AllID"), QString()));
    // Column 5 is read by index below, so a narrower table has to end the test here.
    ASSERT_EQ(all.columns.size(), 6);
    EXPECT_EQ(all.columns[5].name, QStringLiteral("LOGIN"));
    QStringList logins;
    // A null id marks a group row, written as "-". The expected list therefore reads group,
    // administrator, group, clerk: each group is followed by its own user.
    for (const auto &row : all.rows)
        logins << (isNull(row[0]) ? QStringLiteral("-") : toText(row[5]));
    EXPECT_EQ(logins, (QStringList{QStringLiteral("-"), DemoAccount::Login, QStringLiteral("-"), DemoClerk::Login}));
}

// A save over the socket as the administrator's editors send it: the reply's status.
int PostObject(TServerHarness &aHarness, const QString &aClass, const QJsonObject &aBody)
{
    TRawConnection connection(aHarness.Server().port());
    const QByteArray body = QJsonDocument(aBody).toJson(QJsonDocument::Compact);
    connection.Send(
        "POST " + aHarness.Server().config().basePath + "THttpTessaria/SetObject/" + aClass.toLatin1() +
        " HTTP/1.1\r\n" + BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Waits up to 30 seconds for the answer; some callers send bodies of more than 8 MB.
    return TRawConnection::Status(connection.ReadReply(std::chrono::seconds(30)));
}

TEST(UserAccountLengths, OverLongGroupNamesLoginsAndUserNamesAreRefused)
{
    TServerHarness harness;
    server::registerUserAccounts(harness.Server());
    Database &db = harness.Server().database();
    // FId 0 stands for a new record: an accepted save adds one row, as the counts at the end show.
    const auto group = [](const QString &aName) {
        return QJsonObject{{"UserGroup", QJsonObject{{"FId", 0},
                                                     {"fStringProperties", QJsonArray{aName}},
                                                     {"fBooleanProperties", QJsonArray{true}}}},
                           {"Privileges", QJsonArray{}}};
    };
    // The properties are matched by position, with the name first and the login second. The other
    // values are the same in every case, so the length of these two decides the outcome.
    const auto user = [](const QString &aName, const QString &aLogin) {
        return QJsonObject{{"User", QJsonObject{{"FId", 0},
                                                {"fStringProperties",
                                                 QJsonArray{aName, aLogin, QString(), QStringLiteral("Haslo-123!"),
                                                            QStringLiteral("a@b.pl"), QString()}},
                                                {"fIntegerProperties", QJsonArray{0, 0, 0}},
                                                {"fBooleanProperties", QJsonArray{true, true, false}},
                                                {"fDateTimeProperties", QJsonArray{0, 0, 0, 0}}}},
                           {"Privileges", QJsonArray{}}};
    };
    // A table name cannot be bound as a parameter, so it is put into the statement's text; the
    // callers pass fixed names.
    const auto count = [&db](const char *aTable) {
        return toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(aTable))));
    };
    // Starting counts, so the checks do not depend on which rows the harness already holds.
    const qint64 groups = count("user_groups");
    const qint64 users = count("users");
    // 8,388,608 characters, and as many bytes in UTF-8 because 'x' is ASCII.
    const QString huge(8 * 1024 * 1024, QLatin1Char('x'));
    // Each limit is tried one character above it and far above it: 50 for group and user names,
    // 100 for logins. The names use Ż and ł, which take two bytes each in UTF-8. A name of 50 such
    // letters is 100 bytes and is still accepted below, so the limit counts characters, not bytes.
    const struct
    {
        const char *What;
        QString Class;
        QJsonObject Body;
    } refused[] = {
        {"a group name of 51 characters", "Users.TUserGroup", group(QString(51, QChar(u'Ż')))},
        {"a group name of 8 MB", "Users.TUserGroup", group(huge)},
        {"a login of 101 characters", "Users.TUser", user(QStringLiteral("Jan"), QString(101, QLatin1Char('l')))},
        {"a login of 8 MB", "Users.TUser", user(QStringLiteral("Jan"), huge)},
        {"a user name of 51 characters", "Users.TUser", user(QString(51, QChar(u'ł')), QStringLiteral("jan"))},
        {"a user name of 8 MB", "Users.TUser", user(huge, QStringLiteral("jan"))},
    };
    for (const auto &entry : refused) {
        SCOPED_TRACE(entry.What);
        EXPECT_EQ(PostObject(harness, entry.Class, entry.Body), 400);
    }
    // A 400 alone would not rule out a row written before the refusal, so the tables are counted
    // again.
    EXPECT_EQ(count("user_groups"), groups);
    EXPECT_EQ(count("users"), users);
    // At the limits they are taken.
    EXPECT_EQ(PostObject(harness, QStringLiteral("Users.TUserGroup"), group(QString(50, QChar(u'Ż')))), 200);
    // Puts both fields at their limit in one save: a name of 50 letters and a login of 100.
    EXPECT_EQ(PostObject(harness, QStringLiteral("Users.TUser"),
                         user(QString(50, QChar(u'ł')), QString(100, QLatin1Char('l')))),
              200);
    // One accepted save per table, so each count rises by exactly one, and the six refused ones
    // have left nothing behind.
    EXPECT_EQ(count("user_groups"), groups + 1);
    EXPECT_EQ(count("users"), users + 1);
}

} // namespace
