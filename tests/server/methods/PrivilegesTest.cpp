// Who may do what on the server, asked as the demo clerk and as the administrator: the server
// checks the privileges it stores, whatever the client's screens let through.
#include "server/methods/AccessTable.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/Privileges.h"
#include "tests/server/methods/DemoCalls.h"

namespace {

// Sends the same requests as the administrator, the clerk and a user without privileges, and
// compares the statuses and, where it matters, the stored data. Most tests are tables of requests:
// a refused row must give 403 to one user, while another user's 200 shows the request itself was
// sound. Procedure and Call go through the server's methods; Harness.Server() is used directly to
// prepare data or look behind the reply. Within a test the order counts, since passwords,
// registrations and deletions carry over to the later steps.
class Privileges : public TDemoCalls
{
};

TEST_F(Privileges, TheClerkNeitherSeesNorReadsTheAdministratorsSession)
{
    ASSERT_FALSE(Admin.isEmpty());
    ASSERT_FALSE(Clerk.isEmpty());
    const SessionInfo admin = SessionOf(Admin);
    // The two sessions are read up front because the clerk's list must equal exactly its own
    // handle, while the administrator's list is only checked to contain both, and may hold others.
    const SessionInfo clerk = SessionOf(Clerk);
    // Each session is listed by its close handle.
    EXPECT_EQ(ListedSessions(Clerk), QStringList{clerk.closeHandle});
    EXPECT_TRUE(ListedSessions(Admin).contains(clerk.closeHandle));
    EXPECT_TRUE(ListedSessions(Admin).contains(admin.closeHandle));

    EXPECT_EQ(Call("GET", "Session/" + QByteArray::number(admin.rowId), As(Clerk)).Status, 403);
    const TReply own = Call("GET", "Session/" + QByteArray::number(clerk.rowId), As(Clerk));
    EXPECT_EQ(own.Status, 200);
    EXPECT_TRUE(own.Element.toString().contains(clerk.closeHandle));
    // The close handle and the session id are different values: the administrator may see the
    // handle of another's session, but the reply must not carry its id.
    const QString read = Call("GET", "Session/" + QByteArray::number(clerk.rowId), As(Admin)).Element.toString();
    EXPECT_TRUE(read.contains(clerk.closeHandle));
    EXPECT_FALSE(read.contains(clerk.id));
}

TEST_F(Privileges, OnlyTheAdministratorResetsAnotherUsersPassword)
{
    // The refusals cover both ways to name the account, by login and by id, and also the change
    // that brings an old password along, so knowing a password does not replace the privilege.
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
    // A 403 alone would not show that nothing was written; had one of the three calls gone
    // through, this login would fail.
    EXPECT_EQ(Call("GET", "Connection", Basic(DemoAccount::Login, DemoAccount::Password)).Status, 200)
        << "the administrator's password is as it was";

    // The clerk's own password is the clerk's, and the administrator's to reset.
    EXPECT_EQ(Procedure(As(Clerk), "ADMIN_HTTPUserAndUser_Password_Change",
                        "@username=urzednik, @oldpassword=urzednik, @newpassword=Nowe1234")
                  .Element.toInteger(),
              1);
    // Signs in afresh with the new password, so the result 1 is checked against what was really
    // stored. The reset below needs no old password and is checked the same way.
    EXPECT_EQ(Call("GET", "Connection", Basic(DemoClerk::Login, QStringLiteral("Nowe1234"))).Status, 200);
    EXPECT_EQ(Procedure(As(Admin), "ADMIN_HTTPUserAndUser_Password_Reset", "@username=urzednik, @newpassword=Inne2345")
                  .Element.toInteger(),
              1);
    EXPECT_EQ(Call("GET", "Connection", Basic(DemoClerk::Login, QStringLiteral("Inne2345"))).Status, 200);
}

TEST_F(Privileges, UsersGroupsAndParametersAreTheAdministratorsTheClerkReadsItsOwnRecord)
{
    // The ids are looked up and put into the paths, so the same methods are asked once for the
    // administrator's record and once for the clerk's own.
    const QByteArray adminId = QByteArray::number(UserId(DemoAccount::Login));
    const QByteArray clerkId = QByteArray::number(UserId(DemoClerk::Login));
    const QByteArray group =
        R"({"UserGroup":{"FId":0,"fStringProperties":["G"],"fBooleanProperties":[true]},"Privileges":[]})";
    struct Row
    {
        QByteArray Verb;
        QByteArray Method;
        QByteArray Body;
        // The status for the clerk only; the administrator must get 200 for every row.
        int ClerkStatus;
    };
    // Data sets are asked both by path with GET and by JSON body with POST, as the privilege must
    // hold for either form. Where an id is joined into a body, the tail "\"}" closes the params
    // string and the object.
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
        // The clerk goes first, so that in the refused rows that write, such as the privilege
        // reset, the refusal is tested before the administrator's call changes anything.
        EXPECT_EQ(Call(row.Verb, row.Method, As(Clerk), row.Body).Status, row.ClerkStatus) << row.Method.constData();
        EXPECT_EQ(Call(row.Verb, row.Method, As(Admin), row.Body).Status, 200) << row.Method.constData();
    }
}

TEST_F(Privileges, EveryRegisteredMethodProcedureAndClassIsInThePrivilegeTable)
{
    addDemoUser(Harness.Server(), QStringLiteral("kto"), QStringLiteral("kto"), QStringLiteral("Kto"), {});
    // The starting point: with nothing unlisted now, whatever the next check reports comes from
    // the three probes alone.
    EXPECT_EQ(unlistedRegistrations(Harness.Server()), QStringList());

    // A new domain's class, procedure or method without an entry is an open door the walk finds.
    Harness.Server().objects().registerClass(QStringLiteral("Probe.TProbe"));
    Harness.Server().procedures().add(QStringLiteral("PROBE_Run"), [](const ProcCall &) { return ProcResult(1); });
    Harness.Server().addMethod("GET", QStringLiteral("Probe"), [](const MethodCall &) { return resultReply(1); });
    // The order of the expected list is method, procedure, class, not the order of registration.
    // Method and procedure names come back in lower case, the class name as it was given.
    EXPECT_EQ(unlistedRegistrations(Harness.Server()),
              (QStringList{QStringLiteral("method GET probe"), QStringLiteral("procedure probe_run"),
                           QStringLiteral("class Probe.TProbe")}));
    // Until then each is refused, to the administrator too.
    EXPECT_EQ(Call("GET", "Probe", As(Admin)).Status, 403);
    // A registration without an entry is closed, not open: holding every privilege does not help,
    // because there is no gate to pass.
    EXPECT_EQ(Procedure(As(Admin), "PROBE_Run", {}).Status, 403);
    EXPECT_EQ(Call("POST", "SetObject/Probe.TProbe", As(Admin), R"({"FId":0})").Status, 403);

    Harness.Server().access().listClass(
        QStringLiteral("Probe.TProbe"),
        {Gate::everyone(), Gate::privilege(ResidentsTag), Gate::privilege(ResidentsTag)});
    // One entry for each probe, each with its own gate. The class takes three gates, and SetObject
    // falls under one of the two that ask for ResidentsTag, as the refusal of Nobody below shows.
    Harness.Server().access().listProcedure(QStringLiteral("PROBE_Run"), Gate::privilege(ResidentsTag));
    Harness.Server().access().listMethod("GET", QStringLiteral("Probe"), Gate::everyone());
    EXPECT_EQ(unlistedRegistrations(Harness.Server()), QStringList());
    // Nobody passes the method's gate for everyone but not the procedure's, so the two entries are
    // seen to work independently.
    EXPECT_EQ(Call("GET", "Probe", As(Nobody)).Status, 200);
    EXPECT_EQ(Procedure(As(Nobody), "PROBE_Run", {}).Status, 403);
    EXPECT_EQ(Procedure(As(Clerk), "PROBE_Run", {}).Status, 200);
    EXPECT_EQ(Call("POST", "SetObject/Probe.TProbe", As(Nobody), R"({"FId":0})").Status, 403);
    EXPECT_EQ(Call("POST", "SetObject/Probe.TProbe", As(Clerk), R"({"FId":0})").Status, 200);
}

TEST_F(Privileges, TheGenericObjectMethodsAnswerOnlyThoseWhoHoldTheClassesPrivileges)
{
    const QByteArray person = QByteArray::number(FirstPersonId());
    ASSERT_NE(person, "0");
    // The stored text is posted back unchanged in the SetObject row, so the clerk's save is a
    // complete, valid person.
    const QByteArray storedPerson =
        Call("GET", "GetObject/Person.TPerson/" + person, As(Admin)).Element.toString().toUtf8();
    ASSERT_FALSE(storedPerson.isEmpty());
    // An entry that is not readonly, so a refused deletion cannot be put down to the entry's own
    // lock.
    const QByteArray entry = QByteArray::number(toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT MAX(id) FROM basic_params WHERE kind = 37 AND readonly = 0"))));
    const QByteArray adminId = QByteArray::number(UserId(DemoAccount::Login));
    const QByteArray set = R"({"FId":561,"fStringProperties":["Bramka SMS","<lpc_config/>"]})";
    struct Row
    {
        // The verb does not tell reading from writing: DelObject removes an object and comes by
        // GET. The gate must go by method, class and procedure.
        QByteArray Verb;
        QByteArray Method;
        QByteArray Body;
        bool Clerk; // the clerk may (it holds "Mieszkańcy", not "Parametry" nor the settings)
    };
    // The clerk's rows are run in this order, so the person's deletion has to stay after the rows
    // that read and save that person.
    const Row rows[] = {
        {"POST", "SetObject/LPCParameterClasses.TLPCParameter", set, false},
        {"GET", "DelObject/LPCParameterClasses.TLPCParameter/561", {}, false},
        {"POST", "StoredProc", R"({"schema":"dbo","proc":"LPC_LPCParameter_Delete","params":"@Id=561"})", false},
        {"POST", "StoredProc", R"({"schema":"dbo","proc":"LPC_Parameter_Get","params":"@Id=561"})", false},
        {"GET", "GetObject/Person.TPerson/" + person, {}, true},
        {"GET", "GetObjectByStr/Person.TPerson/" + person, {}, true},
        {"GET", "GetDataSet/dbo/PLAN_DRIVER_GetHistory/@ID=" + person, {}, true},
        {"POST", "SetObject/Person.TPerson", storedPerson, true},
        {"POST", "StoredProc", R"({"schema":"dbo","proc":"PLAN_Person_Delete","params":"@Id=)" + person + "\"}", true},
        {"GET", "DelObject/BasicParam.TBasicParam/" + entry, {}, false},
        {"POST", "SetBasicParamList", R"({"Kind":37,"Items":[],"Deleted":[{"FId":)" + entry + "}]}", false},
        {"POST", "StoredProc",
         R"({"schema":"dbo","proc":"ADMIN_HTTPUser_UpdateSoftware","params":"@id=)" + adminId +
             R"(, @LastSoftwareDate=2020-01-01"})",
         false},
        {"GET", "UnknownMethod", {}, false},
        {"POST", "SetObject/Unit.TUnlisted", R"({"FId":0})", false},
    };
    for (const Row &row : rows) {
        // Taken before each row, so a refused request that still wrote something is pinned to the
        // row that did it.
        const QString before = Snapshot();
        const int nobody = Call(row.Verb, row.Method, As(Nobody), row.Body).Status;
        // 404 is accepted only for the method that does not exist. The class that does not exist
        // must give 403, like one that is merely closed.
        EXPECT_TRUE(nobody == 403 || (nobody == 404 && row.Method == "UnknownMethod")) << row.Method.constData();
        EXPECT_EQ(Snapshot(), before) << row.Method.constData();
        if (!row.Clerk) {
            // Compared with the status Nobody got, so a clerk without the right privilege learns
            // no more than a user with none.
            EXPECT_EQ(Call(row.Verb, row.Method, As(Clerk), row.Body).Status, nobody) << row.Method.constData();
            EXPECT_EQ(Snapshot(), before) << row.Method.constData();
        }
    }
    // The clerk's own desk: persons are read, saved and removed, the list row with the object.
    for (const Row &row : rows) {
        if (row.Clerk) {
            EXPECT_EQ(Call(row.Verb, row.Method, As(Clerk), row.Body).Status, 200) << row.Method.constData();
        }
    }
    // SELECT 1 gives no row, read as null, once the person is gone from the table the lists use;
    // the next check asks for the object itself, which must read as empty.
    EXPECT_TRUE(isNull(Harness.Server().database().scalar(QStringLiteral("SELECT 1 FROM persons WHERE id = ?1"),
                                                          {person.toLongLong()})));
    EXPECT_EQ(Call("GET", "GetObject/Person.TPerson/" + person, As(Clerk)).Element.toString(), QString());
}

TEST_F(Privileges, TheGatewaySecretsReachOnlyTheHoldersOfParameters)
{
    const QString stored = StoredParameterSet(561);
    ASSERT_TRUE(stored.contains(QStringLiteral("serverSMS_password")));
    QString withSecret = stored;
    // QString::replace leaves the text as it is when the pattern is not found, so each replacement
    // works only while the stored value is empty and the markup is exactly this.
    withSecret.replace(QStringLiteral("<name>serverSMS_password</name><value></value>"),
                       QStringLiteral("<name>serverSMS_password</name><value>tajne-haslo</value>"));
    withSecret.replace(QStringLiteral("<name>serverSMS_key</name><value></value>"),
                       QStringLiteral("<name>serverSMS_key</name><value>tajny-klucz</value>"));
    withSecret.replace(QStringLiteral("<name>serverSMS_login</name><value></value>"),
                       QStringLiteral("<name>serverSMS_login</name><value>bramka-login</value>"));
    withSecret.replace(QStringLiteral("<name>serverSMS_apiUrl</name><value></value>"),
                       QStringLiteral("<name>serverSMS_apiUrl</name><value>https://bramka.example/api</value>"));
    // Fails if none of the four was replaced. That each single value got in is shown further down,
    // where the administrator must read all four.
    ASSERT_NE(withSecret, stored);
    Harness.Server().objects().save(QStringLiteral("LPCParameterClasses.TLPCParameter"),
                                    QJsonDocument::fromJson(withSecret.toUtf8()).object(), 0);

    // Both ways to read an object are tried, since a value left out of one reply could still leave
    // by the other.
    for (const QByteArray &method : {QByteArray("GetObject/LPCParameterClasses.TLPCParameter/561"),
                                     QByteArray("GetObjectByStr/LPCParameterClasses.TLPCParameter/561")}) {
        const QString clerk = Call("GET", method, As(Clerk)).Element.toString();
        // The set is cut and not refused: the clerk still needs its other items, so an empty or
        // missing reply would be wrong too.
        EXPECT_TRUE(clerk.contains(QStringLiteral("serverSMS_apiResource"))) << "the rest of the set is read";
        EXPECT_TRUE(clerk.contains(QStringLiteral("Gmina Demo")));
        EXPECT_FALSE(clerk.contains(QStringLiteral("tajne-haslo")));
        EXPECT_FALSE(clerk.contains(QStringLiteral("tajny-klucz")));
        EXPECT_FALSE(clerk.contains(QStringLiteral("bramka-login")));
        EXPECT_FALSE(clerk.contains(QStringLiteral("bramka.example")));
        const QString admin = Call("GET", method, As(Admin)).Element.toString();
        EXPECT_TRUE(admin.contains(QStringLiteral("tajne-haslo")));
        EXPECT_TRUE(admin.contains(QStringLiteral("tajny-klucz")));
        EXPECT_TRUE(admin.contains(QStringLiteral("bramka-login")));
        EXPECT_TRUE(admin.contains(QStringLiteral("bramka.example")));
    }
    // No user's record carries a password, hashed or not.
    const QString user = Call("GET", "GetObject/Users.TUser/" + QByteArray::number(UserId(DemoClerk::Login)), As(Admin))
                             .Element.toString();
    const QString hash = toText(Harness.Server().database().scalar(
        QStringLiteral("SELECT password FROM users WHERE login = ?1"), {DemoClerk::Login}));
    // Without this an empty reply would pass the check for the hash below.
    EXPECT_FALSE(user.isEmpty());
    EXPECT_FALSE(user.contains(hash));
}

TEST_F(Privileges, APasswordChangeNeedsTheOldPasswordAndFollowsTheStoredRule)
{
    // A rejected change answers 0 in the result and an accepted one 1, so the cases compare the
    // number and not the status.
    const auto change = [this](const QString &aOld, const QString &aNew) {
        return Procedure(As(Clerk), "ADMIN_HTTPUserAndUser_Password_Change",
                         QStringLiteral("@username=urzednik, @oldpassword=%1, @newpassword=%2").arg(aOld, aNew))
            .Element.toInteger();
    };
    // The pattern of the password set: at least one digit.
    putLpcParameter(Harness.Server(), 224, QStringLiteral("Hasła"),
                    lpcDocument(QStringLiteral("TPasswordEditor"), QStringLiteral("Hasła"),
                                lpcItem("string", 100, QStringLiteral("RegularExpression"), QStringLiteral("[0-9]")) +
                                    lpcItem("string", 101, QStringLiteral("Description"), QStringLiteral("Cyfra"))));
    struct Case
    {
        const char *Old;
        const char *New;
        qint64 Result;
    };
    // All cases act on one account in turn. The refused ones must leave the old password valid for
    // the case that succeeds, and the last starts from the password that case has set. "Zółw123"
    // has its digit and so fits the stored pattern; it is the letters that are refused.
    const Case cases[] = {
        {"zle", "Dobre1", 0},                                 // a wrong old password
        {"", "Dobre1", 0},                                    // none
        {"urzednik", "bezcyfry", 0},                          // against the stored pattern
        {"urzednik", "Zółw123", 0},                           // a Polish letter
        {"urzednik", "   ", 0},                               // blank
        {"urzednik", "Dobre1", 1},   {"Dobre1", "Dobre1", 0}, // the same again
    };
    for (const Case &c : cases)
        EXPECT_EQ(change(QString::fromUtf8(c.Old), QString::fromUtf8(c.New)), c.Result) << c.New;
    EXPECT_EQ(Call("GET", "Connection", Basic(DemoClerk::Login, QStringLiteral("Dobre1"))).Status, 200);

    // A reset without the old password is the administrator's, for one's own account too.
    EXPECT_EQ(
        Procedure(As(Clerk), "ADMIN_HTTPUserAndUser_Password_Reset", "@username=urzednik, @newpassword=Obce2").Status,
        403);
    // The administrator may skip the old password but not the stored rule: the new one has no
    // digit, so the result is 0 and the login below still takes the earlier password.
    EXPECT_EQ(Procedure(As(Admin), "ADMIN_HTTPUserAndUser_Password_Reset", "@username=urzednik, @newpassword=bezcyfry")
                  .Element.toInteger(),
              0);
    EXPECT_EQ(Call("GET", "Connection", Basic(DemoClerk::Login, QStringLiteral("Dobre1"))).Status, 200);
}

TEST_F(Privileges, APrivilegeIsFoundThroughItsIndexAndOnlyEnabledAndForItsOwnUser)
{
    Database &db = Harness.Server().database();
    const qint64 clerk = UserId(DemoClerk::Login);
    const qint64 nobody = UserId(QStringLiteral("nikt"));
    ASSERT_GT(clerk, 0);
    ASSERT_GT(nobody, 0);
    // Writes the row directly, so texts can be stored that are not JSON. The index covers a value
    // computed from the row, so each insert evaluates it, and a broken text must not make the
    // insert fail either.
    const auto store = [&db](qint64 aUser, const char *aJson) {
        db.query(QStringLiteral("INSERT INTO privileges (user_id, json) VALUES (?1, ?2)"),
                 {aUser, QString::fromLatin1(aJson)});
    };
    // Switched off; another user's; and texts a faulty write could leave, which hold nothing and
    // must not stop the check of the user's other privileges.
    store(nobody, R"({"fIntegerProperties":[0,0,47001],"fBooleanProperties":[false,false]})");
    store(clerk, R"({"fIntegerProperties":[0,0,47002],"fBooleanProperties":[true,false]})");
    store(nobody, "");
    store(nobody, "{not json");
    store(nobody, R"({"fIntegerProperties":[0,0,47003],"fBooleanProperties":[true,false]})");
    const struct
    {
        qint64 User;
        int Tag;
        // The tag is the third integer and the first boolean says whether it is on. So 47001 is
        // off for nobody, 47002 is held by the clerk alone, and 47003 is found although two
        // unreadable rows of the same user were stored before it. Tag 0 and user 0 hold nothing.
        bool Holds;
    } cases[] = {{nobody, 47001, false}, {nobody, 47002, false}, {clerk, 47002, true}, {nobody, 47003, true},
                 {clerk, 47003, false},  {nobody, 0, false},     {0, 47003, false}};
    for (const auto &c : cases)
        EXPECT_EQ(holdsPrivilege(db, c.User, c.Tag), c.Holds) << c.User << " " << c.Tag;

    // Asked on every request: the row is found through the index, not by reading every privilege.
    QStringList plan;
    // The fourth column of EXPLAIN QUERY PLAN, index 3, is the readable detail of the step.
    for (const SqlRow &row :
         db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + holdsPrivilegeQuery(), {clerk, qint64(47002)}).Rows)
        plan.append(toText(row.value(3)));
    // Exactly one step, with both columns used. SQLite takes an index on an expression only if the
    // query writes the same expression, so a change to either one alone turns this into a wider
    // search and fails here.
    EXPECT_EQ(plan.join(QLatin1Char('\n')),
              QStringLiteral("SEARCH privileges USING INDEX privileges_by_user_and_tag (user_id=? AND <expr>=?)"));
}

} // namespace
