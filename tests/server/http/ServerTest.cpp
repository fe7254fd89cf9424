/*
 * Feeds hand-built requests straight into the server's handle() and checks the status, reason,
 * session header and JSON body that come back, so that log-on, sessions, privileges, objects,
 * stored procedures and data sets are tested without a socket. The fixture holds one server with
 * one user and one class open to everyone; its helpers build the request and the credentials, and
 * pick the session or the result out of the outcome. Within a test the server keeps its state
 * between requests, so the order of the steps matters: sessions opened, rows saved and privileges
 * granted stay for what follows. The checks on kept answers and on mount points build servers of
 * their own, as they need another database or base path.
 */
#include "core/users/Session.h"
#include "platform/dataset/Base64.h"
#include "platform/dataset/DataSet.h"
#include "platform/datetime/DateTime.h"
#include "platform/strings/CodePages.h"
#include "server/demo/DemoSeed.h"
#include "server/store/ObjectJson.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

#include <gtest/gtest.h>

namespace {

using server::IncomingRequest;
using server::Outcome;

// The request pipeline without sockets.
class ServerPipeline : public ::testing::Test
{
protected:
    ServerPipeline()
    {
        // The name and the password hold Polish letters on purpose, so that each log-on with them
        // also depends on the code page of the credentials.
        UserId = Server.addUser(QStringLiteral("żółw"), QStringLiteral("hasło"));
        // The tests' own class, open to every user who logged on.
        Server.access().listClass(QStringLiteral("Place.TPlace"),
                                  {server::Gate::everyone(), server::Gate::everyone(), server::Gate::everyone()});
    }

    // aMethodPath is what follows Base, so a caller can name a method of THttpTessaria as well as
    // a path beside it, such as "CloseSession/".
    Outcome Send(const QByteArray &aVerb, const QByteArray &aMethodPath, const QByteArray &aAuth,
                 const QByteArray &aBody = {})
    {
        IncomingRequest request;
        request.verb = aVerb;
        request.target = Base + aMethodPath;
        if (aAuth.startsWith("dssession="))
            request.headers.append({"Pragma", aAuth});
        else if (!aAuth.isEmpty())
            request.headers.append({"Authorization", aAuth});
        request.body = aBody;
        return Server.handle(request);
    }
    static QByteArray Basic(const QString &aUser, const QString &aPassword)
    {
        // The joined text is turned into ISO 8859-2 before Base64, as the server expects it. The
        // choice shows in the bytes: "ż" is the one byte BF there but C5 BC in UTF-8, and a log-on
        // sent as UTF-8 is refused.
        return "Basic " + EncodeIso8859_2(aUser + QLatin1Char(':') + aPassword).toBase64();
    }
    QByteArray Login() { return Basic(QStringLiteral("żółw"), QStringLiteral("hasło")); }
    static QByteArray SessionOf(const Outcome &aOutcome) { return aOutcome.pragma->split(',').first(); }
    // Replies wrap their value as {"result":[value]}. A body without that array gives an undefined
    // value, which reads as 0 or as an empty string.
    static QJsonValue Element(const Outcome &aOutcome)
    {
        return QJsonDocument::fromJson(aOutcome.reply.body).object().value("result").toArray().at(0);
    }

    server::Server Server{TServerHarness::Config()};
    // Must agree with the base path in the harness's configuration: a path outside the server's
    // own mount point is answered with 404.
    QByteArray Base = "/isapissl/DEMODEMO/VQISAPI225.dll/datasnap/vq/";
    // The id that addUser gave, used to grant privileges and to compare with what GetCurrentUserId
    // answers.
    qint64 UserId = 0;
};

TEST_F(ServerPipeline, AuthenticationAndSessions)
{
    struct Row
    {
        QByteArray Auth;
        int Status;
        QByteArray Reason;
    };
    // The status is 403 throughout, so the reason is what tells bad or absent credentials
    // ("Forbidden") from a session the server does not know ("Session has expired").
    const Row refused[] = {
        {Basic(QStringLiteral("żółw"), QStringLiteral("złe")), 403, "Forbidden"},
        {"Basic " + QByteArray("żółw:hasło").toBase64(), 403, "Forbidden"}, // UTF-8 is not the code page
        {"Basic !!!", 403, "Forbidden"},
        {{}, 403, "Forbidden"},
        {"dssession=1.2.3", 403, "Session has expired"},
    };
    for (const Row &row : refused) {
        const Outcome outcome = Send("GET", "THttpTessaria/Connection", row.Auth);
        EXPECT_EQ(outcome.reply.status, row.Status) << row.Auth.constData();
        EXPECT_EQ(outcome.reply.reason, row.Reason);
        EXPECT_FALSE(outcome.pragma) << "no session for a refused request";
    }

    // The credentials are sent once to open a session; the second request shows that its token
    // alone is then enough.
    const Outcome first = Send("GET", "THttpTessaria/Connection", Login());
    ASSERT_EQ(first.reply.status, 200);
    ASSERT_TRUE(first.pragma);
    EXPECT_TRUE(first.pragma->startsWith("dssession=")) << first.pragma->constData();
    EXPECT_TRUE(first.pragma->contains(",dssessionexpires="));
    const QByteArray session = SessionOf(first);
    const Outcome second = Send("GET", "THttpTessaria/Connection", session);
    EXPECT_EQ(second.reply.status, 200);
    EXPECT_EQ(SessionOf(second), session) << "refreshed, not replaced";

    // The session opened above still counts, so with a limit of one even the right password is
    // turned away, with 406 and not the 403 of a wrong one.
    Server.sessions().setMaxPerUser(1);
    EXPECT_EQ(Send("GET", "THttpTessaria/Connection", Login()).reply.status, 406);
    EXPECT_EQ(Send("GET", "THttpTessaria/Connection", Login()).reply.reason, "Not Acceptable");

    // The limit of one still stands below. The last log-on succeeds because an expired session no
    // longer takes up the user's place.
    Server.sessions().expireAll();
    const Outcome expired = Send("GET", "THttpTessaria/Connection", session);
    EXPECT_EQ(expired.reply.status, 403);
    EXPECT_EQ(expired.reply.reason, "Session has expired");
    EXPECT_EQ(Send("GET", "THttpTessaria/Connection", Login()).reply.status, 200) << "the slot is free again";
}

// Whether a session's user is still enabled, and whether the user holds a privilege, is decided
// on every request; the answers are kept only while nothing has changed the database since, so
// that a privilege taken away, or a user disabled by an administrator, is refused on the very next
// request: in memory and on a file (where the checks read on connections of their own).
TEST(ServerKeptChecks, AChangedUserOrPrivilegeIsDecidedAnewOnTheNextRequest)
{
    for (const bool onFile : {true, false}) {
        // Declared before the server, so it is destroyed after it: the folder is removed once the
        // server has let go of its database file.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        server::ServerConfig config = TServerHarness::Config();
        if (onFile)
            config.databaseFile = folder.filePath(QStringLiteral("server.sqlite"));
        server::Server server(config);
        const qint64 clerk = server.addUser(QStringLiteral("urzednik"), QStringLiteral("haslo"));
        const qint64 other = server.addUser(QStringLiteral("inny"), QStringLiteral("haslo"));
        server::Database &db = server.database();
        const auto send = [&](const QByteArray &aMethodPath, const QByteArray &aAuth) {
            IncomingRequest request;
            request.verb = "GET";
            request.target = config.basePath + "THttpTessaria/" + aMethodPath;
            request.headers.append({aAuth.startsWith("dssession=") ? "Pragma" : "Authorization", aAuth});
            return server.handle(request);
        };
        // Plain ASCII has the same bytes in UTF-8 and ISO 8859-2, so no conversion is needed here.
        const QByteArray logOn = "Basic " + QByteArray("urzednik:haslo").toBase64();
        const Outcome first = send("Connection", logOn);
        ASSERT_EQ(first.reply.status, 200);
        // The rows send this token and not the credentials, so they test what is decided for a
        // session already open, without a new log-on in between.
        const QByteArray session = first.pragma->split(',').first();
        const QByteArray othersPrivileges = "UserPrivilages/" + QByteArray::number(other);

        // The rows build on one another and must stay in this order. The privilege granted in the
        // second is deleted in the third; disabling the other user in the fourth leaves the
        // clerk's session at 200; disabling the clerk in the fifth ends it, and enabling the clerk
        // in the sixth does not bring it back.
        const struct
        {
            const char *What;
            std::function<void()> Change;
            QByteArray Path;
            int Status;
        } rows[] = {
            {"another user's privileges, without the privilege", {}, othersPrivileges, 403},
            {"once granted", [&]() { server::grantPrivileges(db, clerk, {server::UsersAndGroupsTag}); },
             othersPrivileges, 200},
            {"once taken away",
             [&]() { db.query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {clerk}); },
             othersPrivileges, 403},
            {"another user disabled",
             [&]() { db.query(QStringLiteral("UPDATE users SET enabled = 0 WHERE id = ?1"), {other}); }, "Connection",
             200},
            {"the user disabled in a transaction",
             [&]() {
                 // A change made inside a transaction has to outdate the kept answers as well as
                 // one made by a single statement. Without the commit the update would not last.
                 server::Transaction together(db);
                 db.query(QStringLiteral("UPDATE users SET enabled = 0 WHERE id = ?1"), {clerk});
                 together.commit();
             },
             "Connection", 403},
            {"enabled again: the session has ended",
             [&]() { db.query(QStringLiteral("UPDATE users SET enabled = 1 WHERE id = ?1"), {clerk}); }, "Connection",
             403},
        };
        for (const auto &row : rows) {
            // The answer before the change is asked twice, so that it is kept.
            (void)send("Connection", session);
            (void)send(row.Path, session);
            // The first row changes nothing, and calling an empty std::function would throw.
            if (row.Change)
                row.Change();
            EXPECT_EQ(send(row.Path, session).reply.status, row.Status) << row.What << ", on file: " << onFile;
        }
        // The old token was refused just before, so it was the session that ended and not the
        // user's right to log on.
        EXPECT_EQ(send("Connection", logOn).reply.status, 200) << "enabled, the user logs on again";
    }
}

TEST_F(ServerPipeline, CloseSessionActsOnThePragmaOutsideTheMethodPath)
{
    const QByteArray session = SessionOf(Send("GET", "THttpTessaria/Connection", Login()));
    ASSERT_EQ(Server.sessions().list().size(), 1);
    const Outcome closed = Send("GET", "CloseSession/", session);
    EXPECT_EQ(closed.reply.status, 200);
    EXPECT_TRUE(Server.sessions().list().isEmpty());
    EXPECT_EQ(Send("GET", "THttpTessaria/Connection", session).reply.status, 403);
    EXPECT_EQ(Send("GET", "CloseSession/", {}).reply.status, 200) << "nothing to close is no error";
}

TEST_F(ServerPipeline, MountPointsAtAnyPrefix)
{
    server::ServerConfig config;
    config.basePath = "/any/where/";
    server::Server other(TServerHarness::Config(config));
    other.addUser("a", "b");
    // The class name is written in lower case here and still found. The same valid credentials
    // serve for the two requests below, so their 404 comes from the path: first another mount
    // point, then another class under the right one.
    IncomingRequest request{"GET", "/any/where/thttptessaria/Connection", {{"Authorization", Basic("a", "b")}}, {}};
    EXPECT_EQ(other.handle(request).reply.status, 200);
    request.target = "/isapissl/DEMODEMO/VQISAPI225.dll/datasnap/vq/THttpTessaria/Connection";
    EXPECT_EQ(other.handle(request).reply.status, 404);
    request.target = "/any/where/THttpTransServMethods/Upload";
    EXPECT_EQ(other.handle(request).reply.status, 404);
}

TEST_F(ServerPipeline, MethodsByVerbAndDecodedArguments)
{
    const QByteArray auth = Login();
    // A name the server does not know gives 404, while a known method called with the wrong verb
    // gives 405.
    EXPECT_EQ(Send("GET", "THttpTessaria/NoSuchMethod", auth).reply.status, 404);
    EXPECT_EQ(Send("POST", "THttpTessaria/Connection", auth).reply.status, 405);
    EXPECT_EQ(Send("GET", "THttpTessaria/SetObject/A.TB", auth).reply.status, 405);

    // The argument is "żółw" as percent-encoded UTF-8, unlike the credentials, which travel in ISO
    // 8859-2. A login nobody has, as in the next request, gives 0 and no error.
    const Outcome userId = Send("GET", "THttpTessaria/GetCurrentUserId/%C5%BC%C3%B3%C5%82w", auth);
    EXPECT_EQ(Element(userId).toInteger(), UserId);
    EXPECT_EQ(Element(Send("GET", "THttpTessaria/GetCurrentUserId/kto%C5%9B", auth)).toInteger(), 0);

    // The slash and the space in the first string are there for the lookup below: "a%2Fb%20c"
    // reaches the method as one argument only if the path is split at its slashes before it is
    // decoded.
    const QByteArray json = R"({"FId":-1,"fStringProperties":["a/b c","Łódź"]})";
    const Outcome saved = Send("POST", "THttpTessaria/SetObject/Place.TPlace", auth, json);
    EXPECT_EQ(Element(saved).toInteger(), 1);
    const Outcome found = Send("GET", "THttpTessaria/GetObjectByStr/Place.TPlace/a%2Fb%20c", auth);
    // An object comes back as a string that itself holds JSON, so it is parsed a second time after
    // Element has read the reply.
    const QJsonObject object = QJsonDocument::fromJson(Element(found).toString().toUtf8()).object();
    EXPECT_EQ(object.value("FId").toInteger(), 1);
    // The saved JSON held no creation date, so the server must have set one.
    EXPECT_GT(object.value("FCreated").toInteger(), 0);
    EXPECT_EQ(object.value("fStringProperties").toArray(), QJsonArray({"a/b c", QStringLiteral("Łódź")}));
    // The same object is found by its second string too, and with the class name in lower case.
    EXPECT_EQ(Element(Send("GET", "THttpTessaria/GetObjectByStr/place.tplace/%C5%81%C3%B3d%C5%BA", auth)),
              Element(found));

    // The body is valid JSON but an array where an object is needed, which ends in 500.
    EXPECT_EQ(Send("POST", "THttpTessaria/SetObject/Place.TPlace", auth, "[1]").reply.status, 500);
}

TEST_F(ServerPipeline, AnUnsetCreationDateIsStampedWhateverFormTheClientSendsItIn)
{
    const QByteArray auth = Login();
    // The clock is fixed for the first save and moved on for the later ones, so a date stamped
    // anew (1710000000000) can be told from the one stamped when the object was created
    // (1700000000000).
    Server.setFixedNow(1700000000000);
    ASSERT_EQ(Element(Send("POST", "THttpTessaria/SetObject/Place.TPlace", auth, R"({"FId":-1})")).toInteger(), 1);
    Server.setFixedNow(1710000000000);
    // The program's own unset date (the zero date), an older client's 0, and a real date.
    const struct
    {
        qint64 Sent;
        qint64 Stored;
    } rows[] = {{TDateTime().ToUnixMSec(), 1710000000000}, {0, 1710000000000}, {1600000000000, 1600000000000}};
    for (const auto &row : rows) {
        // FId 1 saves over the object made above, so the rows check one object three times. The
        // first two dates count as unset and become the current time; the third, 1600000000000, is
        // kept as sent.
        const QByteArray json = QJsonDocument(QJsonObject{{"FId", 1}, {"FCreated", row.Sent}}).toJson();
        ASSERT_EQ(Element(Send("POST", "THttpTessaria/SetObject/Place.TPlace", auth, json)).toInteger(), 1);
        const QJsonObject object =
            QJsonDocument::fromJson(
                Element(Send("GET", "THttpTessaria/GetObject/Place.TPlace/1", auth)).toString().toUtf8())
                .object();
        EXPECT_EQ(object.value("FCreated").toInteger(), row.Stored) << row.Sent;
    }
}

TEST_F(ServerPipeline, StoredProceduresAndTheirFailures)
{
    const QByteArray auth = Login();
    // A user without the privilege is refused a save of Person.TPerson, so it is granted before
    // the first request.
    server::grantPrivileges(Server.database(), UserId, {server::ResidentsTag});
    // The generic delete removes the row of its table, "Person" being the objects of TPerson.
    const QByteArray person = R"({"FId":0,"fStringProperties":["Jan","Kowalski"]})";
    // FId 0 is taken for a new object here, just as -1 is elsewhere; the id used from here on is
    // the one the server answers with.
    const qint64 personId = Element(Send("POST", "THttpTessaria/SetObject/Person.TPerson", auth, person)).toInteger();
    ASSERT_GT(personId, 0);
    const QByteArray deletePerson =
        QStringLiteral(R"({"schema":"dbo","proc":"PER_Person_Delete","params":"@Id=%1"})").arg(personId).toUtf8();
    EXPECT_EQ(Element(Send("POST", "THttpTessaria/StoredProc", auth, deletePerson)).toInteger(), 1);
    // Reading an object that is gone gives an empty string, not an error.
    EXPECT_TRUE(
        Element(Send("GET", QByteArray("THttpTessaria/GetObject/Person.TPerson/") + QByteArray::number(personId), auth))
            .toString()
            .isEmpty());
    EXPECT_EQ(Element(Send("POST", "THttpTessaria/StoredProc", auth, deletePerson)).toInteger(), 0) << "nothing left";
    // A delete procedure of a table the server does not have is as unknown as any other name.
    for (const char *name : {"PLAN_Nothing_Delete", "X_Delete", "_Delete"}) {
        // The names end like a delete procedure but lead to no table, the last having nothing
        // before "_Delete". The error names the procedure with its schema, as for "Nope" below.
        const Outcome missing =
            Send("POST", "THttpTessaria/StoredProc", auth,
                 QStringLiteral(R"({"schema":"dbo","proc":"%1","params":"@Id=1"})").arg(name).toUtf8());
        EXPECT_EQ(missing.reply.status, 500) << name;
        EXPECT_EQ(QJsonDocument::fromJson(missing.reply.body).object().value("error").toString(),
                  QStringLiteral("Could not find stored procedure 'dbo.%1'.").arg(name));
    }

    const Outcome unknown =
        Send("POST", "THttpTessaria/StoredProc", auth, R"({"schema":"dbo","proc":"Nope","params":""})");
    EXPECT_EQ(unknown.reply.status, 500);
    EXPECT_EQ(QJsonDocument::fromJson(unknown.reply.body).object().value("error").toString(),
              "Could not find stored procedure 'dbo.Nope'.");
    EXPECT_TRUE(unknown.pragma) << "the session stays valid after a failed call";

    server::registerDemoProcedures(Server);
    server::seedDemoDatabase(Server);
    // The seeded data is looked up in two steps: the code "demo" gives the id 1, and that id gives
    // the company's name. StoredFunc answers with text, hence "1" and not a number.
    const Outcome companyId =
        Send("POST", "THttpTessaria/StoredFunc", auth,
             R"({"schema":"dbo","proc":"ADMIN_CompanyIdFromCompanyCode","params":"@CompanyCode=demo"})");
    EXPECT_EQ(Element(companyId).toString(), "1");
    const Outcome name = Send("POST", "THttpTessaria/StoredFunc", auth,
                              R"({"schema":"dbo","proc":"ADMIN_CompanyNameFromId","params":"@Id=1"})");
    EXPECT_EQ(Element(name).toString(), server::DemoAccount::CompanyName);
    EXPECT_FALSE(server::seedDemoDatabase(Server)) << "seeding twice does nothing";
}

TEST_F(ServerPipeline, SessionObjectsCarryEveryArray)
{
    const QByteArray auth = Login();
    Send("GET", "THttpTessaria/Connection", auth);
    // Each request that sends credentials opens another session, so the list grows with the calls
    // below. The test relies on its first entry staying the one opened here.
    const qint64 rowId = Server.sessions().list().first().rowId;
    const QJsonObject session =
        QJsonDocument::fromJson(
            Element(Send("GET", "THttpTessaria/Session/" + QByteArray::number(rowId), auth)).toString().toUtf8())
            .object();
    // A missing key is not an array either, so this also fails when an array is left out for being
    // empty.
    for (const char *key :
         {"fByteProperties", "fInt64Properties", "fCurrencyProperties", "fFloatProperties", "fVariantProperties",
          "fDateTimeProperties", "fIntegerProperties", "fBooleanProperties", "fStringProperties", "fStringLengths"})
        EXPECT_TRUE(session.value(key).isArray()) << key;
    // Laid out as the program's session class reads it.
    const QJsonArray strings = session.value("fStringProperties").toArray();
    // The positions come from the client's own THTTPSession, so the server's layout and the one
    // the client reads cannot drift apart unnoticed.
    EXPECT_EQ(strings.at(THTTPSession::strUserName).toString(), QStringLiteral("żółw"));
    EXPECT_EQ(strings.at(THTTPSession::strSessionName).toString(), Server.sessions().list().first().closeHandle);
    EXPECT_EQ(Element(Send("GET", "THttpTessaria/Session/999", auth)).toString(), QString());
    const QJsonObject sessions = Element(Send("GET", "THttpTessaria/Sessions", auth)).toObject();
    EXPECT_FALSE(sessions.value("FData").toString().isEmpty());
    EXPECT_EQ(sessions.value("FCols").toArray().size(), 5);
}

TEST_F(ServerPipeline, DataSetRepliesCarryMoneyAsBcdInThePlatformsLayout)
{
    using server::FieldKind;
    // The fares are kept as text because 123456789012345.6789 has 19 digits, more than a double
    // can hold exactly.
    Server.database().query(QStringLiteral("CREATE TABLE fares (id INTEGER, fare TEXT, note TEXT)"));
    Server.database().query(QStringLiteral("INSERT INTO fares VALUES (1, '123456789012345.6789', 'Ulga 50%'), "
                                           "(2, '-0.0001', NULL)"));
    Server.procedures().add(QStringLiteral("TEST_Fares"), [](const server::ProcCall &call) -> server::ProcResult {
        return server::tableFromSql(call.db, QStringLiteral("SELECT id, fare, note FROM fares ORDER BY id"), {},
                                    {{QStringLiteral("ID"), FieldKind::Integer},
                                     {QStringLiteral("FARE"), FieldKind::Currency},
                                     {QStringLiteral("NOTE"), FieldKind::Memo}});
    });
    // The user here has been granted nothing, so the procedure is opened to everyone before it is
    // called.
    Server.access().listProcedure(QStringLiteral("TEST_Fares"), server::Gate::everyone());
    // The key "stroredprocname" is part of the request format as the server reads it; its spelling
    // must stay.
    const QJsonObject reply = Element(Send("POST", "THttpTessaria/GetDataSet", Login(),
                                           R"({"params":"","schemaname":"dbo","stroredprocname":"TEST_Fares"})"))
                                  .toObject();
    const QByteArray packet = DecodePacketBase64(QByteArrayView(reply.value("FData").toString().toLatin1()));
    // Stops the test on a short packet, as the next line reads four bytes from offset 8.
    ASSERT_GT(packet.size(), 24);
    EXPECT_EQ(qFromLittleEndian<qint32>(packet.constData() + 8), 24);
    // Money as the server's driver sends it: BCD (type 5) of 19 digits, descriptor size 12.
    EXPECT_TRUE(packet.contains(QByteArray("\x04"
                                           "FARE\x0C\x00\x05\x00",
                                           9)));
    // The lengths, 9 above and 23 here, are given because the bytes include zeros, at which a
    // plain string would end. Above, "\x04" is a literal of its own because the F and A of FARE
    // are hex digits and would be taken into the escape; the S of SUBTYPE is not one, so a single
    // literal does here.
    EXPECT_TRUE(packet.contains(QByteArray("\x07SUBTYPE\x02\x00\x49\x00\x09\x00WideText\x00", 23)));
    EXPECT_EQ(reply.value("FCols").toArray().at(1).toObject().value("DataType").toInt(), 8);

    TClientDataSet ds;
    ds.LoadFromBytes(packet);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FARE")).DataType(), TFieldType::ftBCD);
    // The raw value counts ten-thousandths: 123456789012345.6789 becomes 1234567890123456789, and
    // the -0.0001 of the second row becomes -1. Comparing raw integers shows that no digit was
    // lost on the way.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FARE")).AsCurrency(), Currency::FromRaw(Q_INT64_C(1234567890123456789)));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOTE")).AsString(), QStringLiteral("Ulga 50%"));
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FARE")).AsCurrency(), Currency::FromRaw(-1));
    // A NULL in the table has to arrive as null and not as an empty text.
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("NOTE")).IsNull());
}

TEST_F(ServerPipeline, RawRequestsParseOrAreRefused)
{
    const auto request = server::parseRawRequest(
        "POST /a/b%20c HTTP/1.1\r\nHost: x\r\nPragma: dssession=1\r\nContent-Length: 3\r\n\r\nabc");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->verb, "POST");
    // The parser leaves the target encoded; "%20" is still there for the dispatch to decode after
    // it has split the path.
    EXPECT_EQ(request->target, "/a/b%20c");
    EXPECT_EQ(request->body, "abc");
    EXPECT_EQ(request->headers.size(), 3);
    EXPECT_FALSE(server::parseRawRequest("GARBAGE\r\n\r\n"));
    // The head announces 10 bytes and 3 follow, so the request is refused and not passed on with a
    // cut body.
    EXPECT_FALSE(server::parseRawRequest("GET / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"));
}

} // namespace
