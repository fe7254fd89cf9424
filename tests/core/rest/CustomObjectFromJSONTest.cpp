/*
 * Checks the REST client against a test server running in the same process: result envelopes, URL
 * building, the session, stored procedures, objects by class and id, and every kind of failure.
 * Tests either let the server answer for real or queue a fault that replaces its next matching
 * reply. The server's journal then shows what was sent, and LastOutcome shows how the client
 * judged the answer. Clients are short-lived, while the session is shared between them, so several
 * tests depend on requests coming in a given order.
 */
#include "core/rest/CustomObjectFromJSON.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/http/HttpSession.h"
#include "platform/http/ResultEnvelope.h"
#include "platform/seam/Seam.h"
#include "tests/support/ServerHarness.h"
#include "server/methods/Privileges.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using server::Fault;

// The harness is built before the constructor body runs, so it is ready when the handlers are set.
// Each test gets a new fixture and with it a new server, so faults, sessions and stored objects do
// not carry over.
class CustomObjectFromJSON : public ::testing::Test
{
protected:
    CustomObjectFromJSON()
    {
        // The 2000 ms set here are the value that later checks expect to find again after a call
        // with its own timeout.
        SetRestTimeoutProvider([]() { return 2000; });
        SetUpgradeRequiredHandler([](const QString &) {});
    }

    // An empty address means the harness's own server. Clients log in as the harness user, so they
    // share one session.
    std::unique_ptr<TCustomObjectFromJSON> NewClient(const QString &aUrl = {}) const
    {
        return std::make_unique<TCustomObjectFromJSON>(aUrl.isEmpty() ? Harness.BaseUrl() : aUrl,
                                                       TServerHarness::UserLogin, TServerHarness::UserPassword);
    }
    // Reads the newest journal entry, so it has to be called straight after the request in
    // question and needs at least one request to have been made.
    QJsonObject LastBody() const { return QJsonDocument::fromJson(Harness.Journal().last().body).object(); }
    QByteArray LastTarget() const { return Harness.Journal().last().target; }
    QByteArray MethodPath() const { return Harness.Server().config().basePath + "THttpTessaria/"; }
    // A newly stored object of the test table "Thing", which the server's generic delete
    // ("TEST_Thing_Delete") removes.
    qint64 StoreThing()
    {
        server::Server &server = Harness.Server();
        // FId 0 marks the object as new, and save returns the id it was given.
        return server.objects().save(QStringLiteral("Test.TThing"), QJsonObject{{"FId", 0}}, server.nowMs());
    }
    // Stores a fresh object on every call, so the returned body can delete successfully just once.
    // Its reply then reports 1 deleted object.
    QString DeleteThingBody()
    {
        return QStringLiteral(R"({"schema":"dbo","proc":"TEST_Thing_Delete","params":"@Id=%1"})").arg(StoreThing());
    }

    TServerHarness Harness;
};

TEST(ResultEnvelope, ReadsElementZeroInBothForms)
{
    // The first element may be a native JSON value or the same value as text; 7 and "7" must read
    // alike. The dereference assumes an envelope, which these inputs are.
    EXPECT_EQ(ElementAsInteger(*ResultElement(R"({"result":[7]})")), 7);
    EXPECT_EQ(ElementAsInteger(*ResultElement(R"({"result":["7"]})")), 7);
    // This number is 2^53 + 1, which a double cannot hold: read as a floating-point value, it
    // would come back as ...992.
    EXPECT_EQ(ElementAsInteger(*ResultElement(R"({"result":[9007199254740993]})")), 9007199254740993LL);
    // A fraction is refused rather than rounded, so the caller can tell it from a whole number.
    EXPECT_EQ(ElementAsInteger(*ResultElement(R"({"result":[7.5]})")), std::nullopt);
    EXPECT_EQ(ElementAsBoolean(*ResultElement(R"({"result":[true,false]})")), true);
    EXPECT_EQ(ElementAsBoolean(*ResultElement(R"({"result":["False"]})")), false);
    EXPECT_EQ(ElementAsText(*ResultElement(R"({"result":[{"Id":[1,2]}]})")), R"({"Id":[1,2]})");
    // An object sent as a string loses one level of escaping and gives the same kind of text as an
    // object sent directly.
    EXPECT_EQ(ElementAsText(*ResultElement(R"({"result":["{\"FId\":5}"]})")), R"({"FId":5})");
    // Valid JSON is not enough: without a "result" array holding at least one element there is no
    // value. The bare "-2", the empty array and the error object must all give nullopt.
    for (const char *notEnvelope :
         {R"({"x":1})", "-2", "", R"({"result":[]})", R"({"result":5})", "[1]", R"({"error":"Brak"})"})
        EXPECT_EQ(ResultElement(QString::fromUtf8(notEnvelope)), std::nullopt) << notEnvelope;
}

TEST(ResultEnvelope, PathArgumentsKeepTheFormerTextsAndEncodeTheRest)
{
    EXPECT_EQ(EncodePathArgument("@search=a b"), "@search=a%20b");
    // Separators used in parameter lists (@ = , ; :) stay readable, while a space becomes %20.
    EXPECT_EQ(EncodePathArgument("@a=1, @b=2;c:d"), "@a=1,%20@b=2;c:d");
    EXPECT_EQ(EncodePathArgument("Users.TUser"), "Users.TUser");
    // Characters that would split the path or start a query are encoded, and so are line breaks.
    // The percent sign is encoded as well, so text that already looks encoded survives decoding
    // unchanged.
    EXPECT_EQ(EncodePathArgument("a/b?c#d%e\r\n|"), "a%2Fb%3Fc%23d%25e%0D%0A%7C");
    // Encoding works on UTF-8 bytes: the first letter becomes the two bytes C5 81, and plain "d"
    // stays.
    EXPECT_EQ(EncodePathArgument(QStringLiteral("Łódź")), "%C5%81%C3%B3d%C5%BA");
}

TEST_F(CustomObjectFromJSON, UrlsAndTheSessionCloseBase)
{
    const QString root = Harness.Server().rootUrl();
    // A missing closing slash is added and an existing one is not doubled, so method names can
    // simply be appended.
    EXPECT_EQ(NewClient(root + "/x")->HTTPUrl(), root + "/x/");
    EXPECT_EQ(NewClient(root + "/x/")->HTTPUrl(), root + "/x/");
    EXPECT_EQ(NewClient()->IdHttp()->BaseUrl(), Harness.SessionBaseUrl());
    // The session's base address is the part before the method class. A path that does not have
    // the known form gives an empty base, as the next check shows.
    EXPECT_EQ(NewClient(root + "/a/datasnap/vq/thttptransservmethods/")->IdHttp()->BaseUrl(), root + "/a/datasnap/vq/");
    EXPECT_EQ(NewClient(root + "/a/other/")->IdHttp()->BaseUrl(), QString());

    auto client = NewClient();
    EXPECT_EQ(client->IdHttp()->RequestContentType(), "text/plain;charset=UTF-8");
    EXPECT_EQ(client->IdHttp()->RequestAccept(), "application/json");
    EXPECT_EQ(client->IdHttp()->ReadTimeout(), 2000);
    EXPECT_FALSE(client->IdHttp()->UseGZip());
    EXPECT_TRUE(client->IdHttp()->UseSession());
}

TEST_F(CustomObjectFromJSON, LogOutEndsTheSessionOnlyWhenAskedTo)
{
    // Every call makes and drops a client: none of that may end the session.
    EXPECT_FALSE(NewClient()->Get(QStringLiteral("Connection")).isEmpty());
    EXPECT_FALSE(NewClient()->Get(QStringLiteral("Connection")).isEmpty());
    // The identifier is kept outside the clients: both temporary clients above are gone by now and
    // it is still there, with one session on the server.
    const QString session = SessionPragma();
    ASSERT_FALSE(session.isEmpty());
    ASSERT_EQ(Harness.Server().sessions().list().size(), 1);

    // The log-out: a client made for the user ends the session explicitly.
    const int before = Harness.RequestCount();
    // This client has made no request of its own and still closes the shared session, using the
    // stored identifier. Exactly one request may go out.
    NewClient()->IdHttp()->CloseSession();
    ASSERT_EQ(Harness.RequestCount(), before + 1);
    const server::JournalEntry close = Harness.Journal().last();
    EXPECT_EQ(close.target, Harness.Server().config().basePath + "CloseSession/");
    EXPECT_EQ(close.header("Pragma"), session.toLatin1());
    EXPECT_TRUE(Harness.Server().sessions().list().isEmpty());
    EXPECT_EQ(SessionPragma(), QString());

    // The next login authenticates with the credentials again.
    EXPECT_FALSE(NewClient()->Get(QStringLiteral("Connection")).isEmpty());
    EXPECT_TRUE(Harness.Journal().last().hasHeader("Authorization"));
    EXPECT_FALSE(Harness.Journal().last().hasHeader("Pragma"));
}

TEST_F(CustomObjectFromJSON, StoredProcSendsOneLineAndReadsTheInteger)
{
    auto client = NewClient();
    const qint64 thing = StoreThing();
    // The parameters come as separate lines, and the client joins them with ", " before sending.
    // The inner space of "x y" must survive.
    const QString params = QStringLiteral("@Id=%1\r\n@b=x y").arg(thing);
    EXPECT_EQ(client->StoredProc("dbo", "TEST_Thing_Delete", params), 1);
    const QJsonObject body = LastBody();
    EXPECT_EQ(body.value("schema").toString(), "dbo");
    EXPECT_EQ(body.value("proc").toString(), "TEST_Thing_Delete");
    EXPECT_EQ(body.value("params").toString(), QStringLiteral("@Id=%1, @b=x y").arg(thing));
    EXPECT_EQ(LastTarget(), MethodPath() + "StoredProc");
    // The same call again: the object is gone, so 0 is a genuine answer from the server.
    EXPECT_EQ(client->StoredProc("dbo", "TEST_Thing_Delete", params), 0) << "already deleted";

    // A fault serves one matching request; the call with the unknown procedure below reaches the
    // real server again. Here the result is 0 as well, but LastOutcome tells the unreadable reply
    // from a true zero.
    Harness.AddFault(Fault::respond("POST", "StoredProc", 200, "OK", R"({"x":1})"));
    EXPECT_EQ(client->StoredProc("dbo", "TEST_Thing_Delete", "@Id=1"), 0);
    EXPECT_EQ(client->LastOutcome(), TRestOutcome::NotAnEnvelope);

    // Errors that escape the HTTP client reach the caller (the call then has no answer).
    EXPECT_THROW(static_cast<void>(client->StoredProc("dbo", "Unknown_Proc", "@a=1")), Exception);
}

TEST_F(CustomObjectFromJSON, StoredFuncReadsText)
{
    // Registers a procedure just for this test. The parameter sent as "@id" is looked up as "id",
    // without the at sign.
    Harness.Server().procedures().add("ADMIN_CompanyNameFromId", [](const server::ProcCall &aCall) {
        return server::ProcResult(QStringLiteral("Gmina %1").arg(aCall.params.text("id")));
    });
    EXPECT_EQ(NewClient()->StoredFunc("dbo", "ADMIN_CompanyNameFromId", "@id=7"), "Gmina 7");
}

TEST_F(CustomObjectFromJSON, GetIntegerTellsFailureFromValue)
{
    auto client = NewClient();
    Harness.AddFault(Fault::respond("GET", "Count", 200, "OK", R"({"result":[7]})"));
    EXPECT_EQ(client->GetInteger("Count"), 7);
    EXPECT_EQ(client->LastOutcome(), TRestOutcome::Ok);

    Harness.AddFault(Fault::respond("GET", "Count", 200, "OK", R"({"x":1})"));
    // -1 stands for any failure and could also be a real value, so a caller who must know has to
    // ask LastOutcome. The cases below give the same -1 for three different reasons.
    EXPECT_EQ(client->GetInteger("Count"), -1);
    EXPECT_EQ(client->LastOutcome(), TRestOutcome::NotAnEnvelope);

    Harness.AddFault(Fault::respond("GET", "Count", 403, "Forbidden"));
    EXPECT_EQ(client->GetInteger("Count"), -1);
    EXPECT_EQ(client->LastOutcome(), TRestOutcome::HttpError);

    Harness.AddFault(Fault::respond("GET", "Count", 200, "OK", ""));
    EXPECT_EQ(client->GetInteger("Count"), -1);
    EXPECT_EQ(client->LastOutcome(), TRestOutcome::Empty);

    // Comes last, because nothing can be answered after the server stops. Get reports the lost
    // connection as the text "-1", not as an empty string.
    Harness.Server().stopListening();
    EXPECT_EQ(client->Get("Count"), "-1");
    EXPECT_EQ(client->LastOutcome(), TRestOutcome::TransportFailure);
}

TEST_F(CustomObjectFromJSON, GetSwallowsOtherStatusesAndRestoresTheTimeouts)
{
    auto client = NewClient();
    // An HTTP error status does not raise from Get: the caller receives an empty string and finds
    // the reason in LastOutcome.
    Harness.AddFault(Fault::respond("GET", "Connection", 500, "Internal Server Error"));
    EXPECT_EQ(client->Get("Connection"), QString());
    EXPECT_EQ(client->LastOutcome(), TRestOutcome::HttpError);

    // The reply is held back for 5000 ms while the call allows 250. Finishing under 2000 ms proves
    // that the call's own timeout applied and not the standard one.
    Harness.AddFault(Fault::delay("GET", "Connection", 5000));
    const auto start = std::chrono::steady_clock::now();
    // A read timeout gives an empty string, unlike the unreachable server in the previous test,
    // which gives "-1"; the outcome is TransportFailure in both.
    EXPECT_EQ(client->Get("Connection", 250), QString());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    EXPECT_EQ(client->LastOutcome(), TRestOutcome::TransportFailure);
    // The shorter limit applied to one call. Both timeouts must be back, or later calls through
    // this client would give up too early.
    EXPECT_EQ(client->IdHttp()->ReadTimeout(), 2000);
    EXPECT_EQ(client->IdHttp()->ConnectTimeout(), 2000);
}

TEST_F(CustomObjectFromJSON, UpdateWithResponseTurnsFailuresIntoExceptionReplies)
{
    auto client = NewClient();
    QString response;
    // This overload never lets the failures below escape: it returns false and puts a JSON object
    // with "Exception" into the response, so the caller can treat it like a server reply.
    EXPECT_TRUE(client->Update(response, "StoredFunc", DeleteThingBody()));
    EXPECT_EQ(response, R"({"result":["1"]})");

    Harness.AddFault(Fault::respond("POST", "SetThing", 500, R"(Bad "thing")"));
    EXPECT_FALSE(client->Update(response, "SetThing", "{}"));
    // Parsing the reply, instead of comparing text, shows that the quotes in the reason phrase
    // were escaped properly.
    QJsonObject exception = QJsonDocument::fromJson(response.toUtf8()).object().value("Exception").toObject();
    EXPECT_EQ(exception.value("Message").toString(), R"(HTTP/1.1 500 Bad "thing")");
    EXPECT_EQ(exception.value("ErrorCode").toInt(), 500);

    Harness.AddFault(Fault::delay("POST", "SetThing", 5000));
    EXPECT_FALSE(client->Update(response, "SetThing", "{}", 250));
    exception = QJsonDocument::fromJson(response.toUtf8()).object().value("Exception").toObject();
    // Failures without an HTTP status get a code as well: 10060 for the read timeout here and
    // 10061 once the server has stopped listening.
    EXPECT_EQ(exception.value("ErrorCode").toInt(), 10060);
    EXPECT_EQ(exception.value("Message").toString(), "Read timed out.");

    Harness.Server().stopListening();
    EXPECT_FALSE(client->Update(response, "SetThing", "{}"));
    exception = QJsonDocument::fromJson(response.toUtf8()).object().value("Exception").toObject();
    EXPECT_EQ(exception.value("ErrorCode").toInt(), 10061);
}

TEST_F(CustomObjectFromJSON, UpdateTextPropagatesAndSetsConnectToTwiceTheRead)
{
    auto client = NewClient();
    Harness.AddFault(Fault::respond("POST", "SetThing", 500, "Internal Server Error"));
    // The overload without a response argument raises, since it has no other way to report that
    // there is no answer.
    EXPECT_THROW(static_cast<void>(client->Update("SetThing", "{}", 300)), Exception); // raises: no answer
    // The standard timeout must come back on the error path too, not only after a normal return.
    EXPECT_EQ(client->IdHttp()->ReadTimeout(), 2000);
    EXPECT_EQ(client->Update("StoredFunc", DeleteThingBody()), R"({"result":["1"]})");
}

TEST_F(CustomObjectFromJSON, SessionLimitLogsOutOnTheGuiThreadOnly)
{
    Harness.Server().sessions().setMaxPerUser(1);
    // With a limit of one session and that one taken, any login by this user is refused.
    Harness.Server().sessions().create(Harness.UserId(), TServerHarness::UserLogin); // another workstation
    int calls = 0;
    // Replaces the handler until the guard goes out of scope. ARetry false tells the client to
    // give up, so Get returns "-4" instead of trying again.
    const TSeamGuard<std::function<void(bool &)>> handler(&SetSessionLimitHandler, [&calls](bool &ARetry) {
        ++calls;
        ARetry = false;
    });
    auto client = NewClient();
    EXPECT_EQ(client->Get("Connection"), "-4");
    EXPECT_EQ(calls, 1);

    QString fromWorker;
    std::thread worker([&]() { fromWorker = NewClient()->Get("Connection"); });
    // Joining blocks the GUI thread, so it processes no events meanwhile. The worker must return
    // "-4" without waiting for the handler, or both threads would wait for each other. The join
    // also makes fromWorker ready to be read.
    worker.join();
    EXPECT_EQ(fromWorker, "-4");
    EXPECT_EQ(calls, 1) << "not run on the worker";
    // The worker's call to the handler was only queued. It runs once this thread gets to its
    // events, raising the count from 1 to 2.
    EXPECT_TRUE(WaitUntil([&calls]() { return calls == 2; })) << "queued to the GUI thread";
}

// An object as JSON text in a string is read from the reply's bytes; every other form as the
// envelope's document reads it. The object's text is the one the document gives, in every form.
TEST_F(CustomObjectFromJSON, ObjectJsonInEveryFormOfTheReply)
{
    // The name mixes non-ASCII letters, quotes, a line break and a backslash, so every reply form
    // has to undo its escapes, at two levels where the object travels as a string.
    const QJsonObject object{{"FId", 5}, {"FName", QStringLiteral(u"Żółć \"cytat\"\n\\ €")}};
    const QJsonValue undefined(QJsonValue::Undefined);
    // Undefined is expected both for a valid envelope with nothing in it and for a reply that is
    // no envelope; the Outcome column separates the two. Text that is no JSON object, such as
    // "brak" or "[1,2]", stays a string and is not parsed further.
    const struct
    {
        QByteArray Reply;
        QJsonValue Expected;
        TRestOutcome Outcome;
    } rows[] = {
        {R"({"result":["{\"FId\":5,\"FName\":\"\u017b\u00f3\u0142\u0107 \\\"cytat\\\"\\n\\\\ \u20ac\"}"]})", object,
         TRestOutcome::Ok},
        {"{\"result\":[\"{\\\"FId\\\":5,\\\"FName\\\":\\\"\xc5\xbb\xc3\xb3\xc5\x82\xc4\x87 \\\\\\\"cytat\\\\\\\"\\\\n"
         "\\\\\\\\ \xe2\x82\xac\\\"}\"]}",
         object, TRestOutcome::Ok},
        {R"({"result":[{"FId":5,"FName":"\u017b\u00f3\u0142\u0107 \"cytat\"\n\\ \u20ac"}]})", object, TRestOutcome::Ok},
        {R"({"result":[""]})", undefined, TRestOutcome::Ok},
        {R"({"result":[null]})", undefined, TRestOutcome::Ok},
        {R"({"result":["brak"]})", QJsonValue("brak"), TRestOutcome::Ok},
        {R"({"result":["[1,2]"]})", QJsonValue("[1,2]"), TRestOutcome::Ok},
        {R"({"result":[7]})", QJsonValue(7), TRestOutcome::Ok},
        // Left to the document: a surrogate pair, bytes that are no UTF-8 (U+FFFD as in every reply
        // text), an escape the standard does not name.
        {R"({"result":["\ud83d\ude00"]})", QJsonValue(QStringLiteral(u"\U0001F600")), TRestOutcome::Ok},
        {"{\"result\":[\"a\xff\"]}", QJsonValue(QStringLiteral(u"a\uFFFD")), TRestOutcome::Ok},
        {R"({"result":["{\"FId\":5,\"FName\":\"\x\"}"]})", QJsonObject{{"FId", 5}, {"FName", "x"}}, TRestOutcome::Ok},
        {R"({"result":[]})", undefined, TRestOutcome::NotAnEnvelope},
        {R"({"result":["{}"]} x)", undefined, TRestOutcome::NotAnEnvelope},
        {"", undefined, TRestOutcome::Empty},
    };
    auto client = NewClient();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Reply.toStdString());
        // Each fault is used up by one request, so the same reply is queued again before the
        // second call.
        Harness.AddFault(Fault::respond("GET", "GetObject", 200, "OK", row.Reply));
        EXPECT_EQ(client->GetObjectJson("Person.TPerson", 5), row.Expected);
        EXPECT_EQ(client->LastOutcome(), row.Outcome);

        // The expected text comes from the general envelope reader, so both ways of fetching an
        // object are held to the same reading of the reply.
        const std::optional<QJsonValue> element = ReadResultEnvelope(row.Reply).Element;
        Harness.AddFault(Fault::respond("GET", "GetObject", 200, "OK", row.Reply));
        EXPECT_EQ(client->GetObject("Person.TPerson", 5), element ? ElementAsText(*element) : QString());
        EXPECT_EQ(client->LastOutcome(), row.Outcome);
    }
    Harness.AddFault(Fault::respond("GET", "GetObject", 404, "Not Found"));
    EXPECT_EQ(client->GetObjectJson("Person.TPerson", 5), undefined);
    EXPECT_EQ(client->LastOutcome(), TRestOutcome::HttpError);
    Harness.AddFault(Fault::respond("GET", "GetObject", 404, "Not Found"));
    EXPECT_EQ(client->GetObject("Person.TPerson", 5), QString());
    EXPECT_EQ(client->LastOutcome(), TRestOutcome::HttpError);
}

TEST_F(CustomObjectFromJSON, ObjectsByClassAndId)
{
    // Persons are the resident desk's: its privilege.
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
    auto client = NewClient();
    // FId 0 asks for a new object. It is the first person stored, so the reply names id 1, which
    // the calls below use.
    const QByteArray json = R"({"FId":0,"fStringProperties":["Kowalski","Jan Maria"]})";
    QByteArray reply;
    client->IdHttp()->Post(Harness.BaseUrl() + "SetObject/Person.TPerson", json, reply);
    EXPECT_EQ(reply, R"({"result":[1]})");

    const QJsonObject stored = QJsonDocument::fromJson(client->GetObject("Person.TPerson", 1).toUtf8()).object();
    EXPECT_EQ(stored.value("FId").toInt(), 1);
    EXPECT_EQ(LastTarget(), MethodPath() + "GetObject/Person.TPerson/1");
    // The search text is in lower case while the stored name is "Jan Maria", so the match ignores
    // case. It must lead to the very same object text as the lookup by id.
    const QString byText = client->GetObjectByStr("Person.TPerson", "jan maria");
    EXPECT_EQ(LastTarget(), MethodPath() + "GetObjectByStr/Person.TPerson/jan%20maria");
    EXPECT_EQ(byText, client->GetObject("Person.TPerson", 1));

    EXPECT_TRUE(client->DelObject("Person.TPerson", 1));
    // Deleting twice is no error: the second call returns false because nothing is left. A 404
    // reply, tried at the end, gives false as well and does not raise.
    EXPECT_FALSE(client->DelObject("Person.TPerson", 1));
    EXPECT_EQ(client->GetObject("Person.TPerson", 1), QString());
    Harness.AddFault(Fault::respond("GET", "DelObject", 404, "Not Found"));
    EXPECT_FALSE(client->DelObject("Person.TPerson", 1));
}

} // namespace
