// Who may do what on the server, asked as the demo clerk and as the administrator: the server
// checks the privileges it stores, whatever the client's screens let through.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/UserAccounts.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace server;

struct TReply
{
    int Status = 0;
    QJsonValue Element; // element 0 of "result"
    QByteArray Pragma;  // "dssession=..." as the client sends it back
};

class Privileges : public ::testing::Test
{
protected:
    Privileges()
    {
        registerDemoProcedures(Harness.Server());
        seedDemoDatabase(Harness.Server());
        seedDemoUserAccounts(Harness.Server(), DemoAccount::CompanyCode);
        Admin = Call("GET", "Connection", Basic(DemoAccount::Login, DemoAccount::Password)).Pragma;
        Clerk = Call("GET", "Connection", Basic(DemoClerk::Login, DemoClerk::Password)).Pragma;
    }

    static QByteArray Basic(const QString &aLogin, const QString &aPassword)
    {
        return BasicAuthorizationHeader(aLogin, aPassword);
    }
    static QByteArray As(const QByteArray &aPragma) { return "Pragma: " + aPragma; }

    TReply Call(const QByteArray &aVerb, const QByteArray &aMethod, const QByteArray &aAuth,
                const QByteArray &aBody = {})
    {
        TRawConnection connection(Harness.Server().port());
        connection.Send(aVerb + ' ' + Harness.Server().config().basePath + "THttpTessaria/" + aMethod +
                        " HTTP/1.1\r\nHost: x\r\n" + aAuth + "\r\nContent-Length: " + QByteArray::number(aBody.size()) +
                        "\r\n\r\n" + aBody);
        const QByteArray reply = connection.ReadReply();
        TReply result;
        result.Status = TRawConnection::Status(reply);
        result.Element = QJsonDocument::fromJson(TRawConnection::Body(reply)).object().value("result").toArray().at(0);
        const qsizetype pragma = reply.indexOf("\r\nPragma: dssession=");
        if (pragma >= 0)
            result.Pragma = reply.mid(pragma + 10, reply.indexOf(',', pragma) - pragma - 10);
        return result;
    }
    TReply Procedure(const QByteArray &aAuth, const char *aName, const QString &aParams)
    {
        const QJsonObject body{{"schema", "dbo"}, {"proc", QLatin1String(aName)}, {"params", aParams}};
        return Call("POST", "StoredProc", aAuth, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    qint64 UserId(const QString &aLogin)
    {
        return toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {aLogin}));
    }
    SessionInfo SessionOf(const QByteArray &aPragma)
    {
        for (const SessionInfo &session : Harness.Server().sessions().list())
            if ("dssession=" + session.id.toLatin1() == aPragma)
                return session;
        return {};
    }
    // The session names the "Sessions" list shows to the holder of aPragma.
    QStringList ListedSessions(const QByteArray &aPragma)
    {
        const TReply reply = Call("GET", "Sessions", As(aPragma));
        EXPECT_EQ(reply.Status, 200);
        TClientDataSet list;
        TDatasetSimpleObj::FromJson(reply.Element.toObject())->ToClientDataSet(list);
        QStringList names;
        for (list.First(); !list.Eof(); list.Next())
            names.append(list.FieldByName(QStringLiteral("SessionName")).AsString());
        return names;
    }

    TServerHarness Harness;
    QByteArray Admin;
    QByteArray Clerk;
};

TEST_F(Privileges, TheClerkNeitherSeesNorReadsTheAdministratorsSession)
{
    ASSERT_FALSE(Admin.isEmpty());
    ASSERT_FALSE(Clerk.isEmpty());
    const SessionInfo admin = SessionOf(Admin);
    const SessionInfo clerk = SessionOf(Clerk);
    EXPECT_EQ(ListedSessions(Clerk), QStringList{clerk.id});
    EXPECT_TRUE(ListedSessions(Admin).contains(clerk.id));
    EXPECT_TRUE(ListedSessions(Admin).contains(admin.id));

    EXPECT_EQ(Call("GET", "Session/" + QByteArray::number(admin.rowId), As(Clerk)).Status, 403);
    const TReply own = Call("GET", "Session/" + QByteArray::number(clerk.rowId), As(Clerk));
    EXPECT_EQ(own.Status, 200);
    EXPECT_TRUE(own.Element.toString().contains(clerk.id));
    EXPECT_TRUE(
        Call("GET", "Session/" + QByteArray::number(clerk.rowId), As(Admin)).Element.toString().contains(clerk.id));
}

TEST_F(Privileges, OnlyTheAdministratorResetsAnotherUsersPassword)
{
    const qint64 adminId = UserId(DemoAccount::Login);
    EXPECT_EQ(Procedure(As(Clerk), "ADMIN_HTTPUserAndUser_Password_Reset", "@username=admin, @newpassword=x").Status,
              403);
    EXPECT_EQ(Procedure(As(Clerk), "ADMIN_User_Password_Reset_ById",
                        QStringLiteral("@userID=%1, @newpassword=x").arg(adminId))
                  .Status,
              403);
    EXPECT_EQ(Procedure(As(Clerk), "ADMIN_User_Password_Change_ById",
                        QStringLiteral("@userID=%1, @oldpassword=admin, @newpassword=x").arg(adminId))
                  .Status,
              403);
    EXPECT_EQ(Call("GET", "Connection", Basic(DemoAccount::Login, DemoAccount::Password)).Status, 200)
        << "the administrator's password is as it was";

    // The clerk's own password is the clerk's, and the administrator's to reset.
    EXPECT_EQ(Procedure(As(Clerk), "ADMIN_HTTPUserAndUser_Password_Change",
                        "@username=urzednik, @oldpassword=urzednik, @newpassword=Nowe1")
                  .Element.toInteger(),
              1);
    EXPECT_EQ(Call("GET", "Connection", Basic(DemoClerk::Login, QStringLiteral("Nowe1"))).Status, 200);
    EXPECT_EQ(Procedure(As(Admin), "ADMIN_HTTPUserAndUser_Password_Reset", "@username=urzednik, @newpassword=Inne2")
                  .Element.toInteger(),
              1);
    EXPECT_EQ(Call("GET", "Connection", Basic(DemoClerk::Login, QStringLiteral("Inne2"))).Status, 200);
}

TEST_F(Privileges, UsersGroupsAndParametersAreTheAdministratorsTheClerkReadsItsOwnRecord)
{
    const QByteArray adminId = QByteArray::number(UserId(DemoAccount::Login));
    const QByteArray clerkId = QByteArray::number(UserId(DemoClerk::Login));
    const QByteArray group =
        R"({"UserGroup":{"FId":0,"fStringProperties":["G"],"fBooleanProperties":[true]},"Privileges":[]})";
    struct Row
    {
        QByteArray Verb;
        QByteArray Method;
        QByteArray Body;
        int ClerkStatus;
    };
    const Row rows[] = {
        {"GET", "GetObject/Users.TUser/" + adminId, {}, 403},
        {"GET", "GetObjectByStr/Users.TUser/admin", {}, 403},
        {"GET", "UserPrivilages/" + adminId, {}, 403},
        {"GET", "GetDataSet/dbo/ADMIN_User_Group_AllID/", {}, 403},
        {"POST", "GetDataSet", R"({"schemaname":"dbo","stroredprocname":"ADMIN_UserGroup_All","params":""})", 403},
        {"POST", "StoredProc",
         R"({"schema":"dbo","proc":"ADMIN_UserPrivilege_Reset","params":"@userid=)" + adminId + "\"}", 403},
        {"POST", "SetObject/Users.TUserGroup", group, 403},
        {"POST", "SetLPCParameter", R"({"LPCParameter":{"FId":0,"fStringProperties":["x",""]}})", 403},
        {"POST", "GetDataSet", R"({"schemaname":"dbo","stroredprocname":"LPC_Parameter_Get","params":"@Id=1"})", 403},
        {"GET", "GetObject/Users.TUser/" + clerkId, {}, 200},
        {"GET", "GetObjectByStr/Users.TUser/urzednik", {}, 200},
        {"GET", "UserPrivilages/" + clerkId, {}, 200},
        {"GET", "ModuleCatalogue", {}, 200},
        {"GET", "GetCurrentUserId/urzednik", {}, 200},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(Call(row.Verb, row.Method, As(Clerk), row.Body).Status, row.ClerkStatus) << row.Method.constData();
        EXPECT_EQ(Call(row.Verb, row.Method, As(Admin), row.Body).Status, 200) << row.Method.constData();
    }
}

} // namespace
