/*
 * Drives Get and GetBytes against the test server and pins down what each kind of failure turns
 * into: a result code, an empty reply or an exception. A test queues faults, sends a request, then
 * checks the reply, the client's last outcome, the number of requests in the journal and the
 * session that the process holds. One matching request uses up one fault, in the order they were
 * queued, so the number of faults decides which attempt fails; after that the server answers
 * normally.
 */
#include "platform/http/HttpExceptions.h"
#include "tests/platform/http/HttpTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using server::Fault;

class MyIdHTTPGet : public THttpTestBase, public ::testing::Test
{
};

// The client keeps only the part before the comma, so adopting this leaves "dssession=NEW" as the
// session.
const QByteArray NewSessionPragma = "dssession=NEW,dssessionexpires=1000";

// Status rows that answer a result code; the failed reply's session is adopted.
struct CodeRow
{
    int Status;
    QByteArray Reason;
    // A reply code in the first test that uses this row; in
    // OtherStatusesAreRaisedWithTheUrlAndTheStatusLine, the status line that ends the exception's
    // message.
    QString Expected;
};

TEST_F(MyIdHTTPGet, StatusRowsAnswerTheirCodesAndAdoptTheRepliedSession)
{
    const CodeRow rows[] = {
        {403, "Forbidden", "-2"},      {403, "ACCESS FORBIDDEN", "-2"}, {405, "Method Not Allowed", "-3"},
        {406, "Not Acceptable", "-4"}, {404, "Not Found", "-5"},
    };
    for (const CodeRow &row : rows) {
        SCOPED_TRACE(row.Status);
        // Cleared for each row, since a session adopted in the row before would otherwise satisfy
        // the last check.
        SetSessionPragma(QString());
        Harness.ClearJournal();
        Fault fault = Fault::respond("GET", "Connection", row.Status, row.Reason, R"({"error":"x"})");
        fault.pragma = NewSessionPragma;
        Harness.AddFault(fault);
        auto client = NewClient();
        EXPECT_EQ(client->Get(Url("Connection")), row.Expected);
        EXPECT_EQ(client->LastOutcome(), THttpOutcome::HttpError);
        EXPECT_EQ(Harness.RequestCount(), 1);
        EXPECT_EQ(SessionPragma(), QStringLiteral("dssession=NEW"));
    }
}

// The reply's bytes come back as they came, where the text answer decodes them; a result code is
// the same digits in both.
TEST_F(MyIdHTTPGet, BytesAreTheReplyAsItCameAndTheTextItsDecoding)
{
    const struct
    {
        int Status;
        QByteArray Reason;
        QByteArray Body;
        QByteArray Expected;
    } rows[] = {
        {200, "OK", R"({"result":["{\"a\":\"\u0105\"}"]})", R"({"result":["{\"a\":\"\u0105\"}"]})"},
        {200, "OK", "", ""},
        {200, "OK", "{\"result\":[\"Zaz\xc3\xb3\xc5\x82\xc4\x87 \xff\xfe bez UTF-8\"]}",
         "{\"result\":[\"Zaz\xc3\xb3\xc5\x82\xc4\x87 \xff\xfe bez UTF-8\"]}"},
        {200, "OK", QByteArray(1024 * 1024, 'x'), QByteArray(1024 * 1024, 'x')},
        {404, "Not Found", R"({"error":"x"})", "-5"},
    };
    auto client = NewClient();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Status);
        SCOPED_TRACE(row.Body.left(40).toStdString());
        Harness.AddFault(Fault::respond("GET", "Connection", row.Status, row.Reason, row.Body));
        // Each row queues its fault twice, because GetBytes uses up the first and Get needs one of
        // its own.
        EXPECT_EQ(client->GetBytes(Url("Connection")), row.Expected);
        Harness.AddFault(Fault::respond("GET", "Connection", row.Status, row.Reason, row.Body));
        // In the row with the bytes ff fe, which are not valid UTF-8, the two answers differ:
        // GetBytes returns them untouched, while the text has replacement characters in their
        // place.
        EXPECT_EQ(client->Get(Url("Connection")), QString::fromUtf8(row.Expected));
    }
    // A redirect to the same server is followed for the bytes too.
    Harness.AddFault(Fault::redirect("GET", "Moved", Url("Connection").toUtf8()));
    EXPECT_EQ(client->GetBytes(Url("Moved")), R"({"result":[true]})");
    Harness.Server().stopListening();
    // GetBytes gives the refused connection's code as plain digits, just as Get does.
    EXPECT_EQ(client->GetBytes(Url("Connection")), "-1");
}

TEST_F(MyIdHTTPGet, OtherStatusesAreRaisedWithTheUrlAndTheStatusLine)
{
    // The 403 here has a reason that names neither a forbidden request nor an expired session, so
    // it is raised instead of becoming "-2" or a retry. The reason text matters as much as the
    // number.
    const CodeRow rows[] = {
        {500, "Internal Server Error", "HTTP/1.1 500 Internal Server Error"},
        {401, "Unauthorized", "HTTP/1.1 401 Unauthorized"},
        {403, "Access denied", "HTTP/1.1 403 Access denied"},
        {302, "Found", "HTTP/1.1 302 Found"}, // a redirect without a Location
    };
    for (const CodeRow &row : rows) {
        SCOPED_TRACE(row.Status);
        Harness.AddFault(Fault::respond("GET", "Connection", row.Status, row.Reason, "{}"));
        auto client = NewClient();
        // Caught by hand because the message and the code are both checked; reaching ADD_FAILURE
        // means that Get returned normally.
        try {
            const QString reply = client->Get(Url("Connection"));
            ADD_FAILURE() << "no exception, reply " << reply.toStdString();
        } catch (const EIdHTTPProtocolException &e) {
            EXPECT_EQ(e.Message(), "GET [" + Url("Connection") + "]: " + row.Expected);
            EXPECT_EQ(e.ErrorCode(), row.Status);
        }
        // The same text goes to the log, so a caller that swallows the exception still leaves a
        // trace.
        EXPECT_TRUE(Log().contains("GET [" + Url("Connection") + "]: " + row.Expected));
    }
}

TEST_F(MyIdHTTPGet, ExpiredSessionIsRetriedOnceWithBasicCredentials)
{
    auto client = NewClient();
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    const QString oldSession = SessionPragma();
    Harness.Server().sessions().expireAll();
    Harness.ClearJournal();

    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    const QList<server::JournalEntry> journal = Harness.Journal();
    ASSERT_EQ(journal.size(), 2);
    EXPECT_EQ(journal[0].header("Pragma"), oldSession.toLatin1());
    EXPECT_FALSE(journal[0].hasHeader("Authorization"));
    EXPECT_FALSE(journal[1].hasHeader("Pragma"));
    EXPECT_EQ(journal[1].header("Authorization"), "Basic " + QByteArray("jan:tajne").toBase64());
    EXPECT_FALSE(SessionPragma().isEmpty());
    // The reply to the repeat brought a session of its own, which replaced the expired one.
    EXPECT_NE(SessionPragma(), oldSession);
}

TEST_F(MyIdHTTPGet, SessionExpiredIsReadWithoutRegardToCase)
{
    for (const QByteArray &reason : {QByteArray("SESSION HAS EXPIRED"), QByteArray("Your session expired")}) {
        Harness.ClearJournal();
        // The fault is used up by the first request, so the retry reaches the real method and gets
        // its normal answer: two requests in all.
        Harness.AddFault(Fault::respond("GET", "Connection", 403, reason));
        EXPECT_EQ(NewClient()->Get(Url("Connection")), R"({"result":[true]})") << reason.constData();
        EXPECT_EQ(Harness.RequestCount(), 2);
    }
}

TEST_F(MyIdHTTPGet, FailedRetryAnswersEmpty)
{
    Harness.AddFault(Fault::respond("GET", "Connection", 403, "Session has expired"));
    // This one meets the retry. A 500 on a first attempt is raised, but on the retry it ends as an
    // empty reply.
    Harness.AddFault(Fault::respond("GET", "Connection", 500, "Internal Server Error"));
    EXPECT_EQ(NewClient()->Get(Url("Connection")), QString());
    EXPECT_EQ(Harness.RequestCount(), 2);
}

TEST_F(MyIdHTTPGet, NotAcceptableCallsTheLogOutEventAndRepeatsWithoutSessionWhenAsked)
{
    auto client = NewClient();
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    ASSERT_FALSE(SessionPragma().isEmpty());
    int calls = 0;
    bool askRetry = false;
    client->SetLogOutEvent([&](TMyIdHTTP *Sender, bool &ARetry) {
        ++calls;
        EXPECT_EQ(Sender, client.get());
        if (askRetry) {
            Sender->ClearPragma();
            ARetry = true;
        }
    });

    Fault fault = Fault::respond("GET", "Connection", 406, "Not Acceptable");
    fault.pragma = NewSessionPragma;
    Harness.AddFault(fault);
    const QString session = SessionPragma();
    // The handler left ARetry alone, so the code comes back as it would without an event.
    EXPECT_EQ(client->Get(Url("Connection")), QStringLiteral("-4"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SessionPragma(), session) << "a 406 with an event adopts nothing";

    askRetry = true;
    // Queued once, so the repeat that the handler asks for is answered normally.
    Harness.AddFault(Fault::respond("GET", "Connection", 406, "Not Acceptable"));
    Harness.ClearJournal();
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    EXPECT_EQ(calls, 2);
    const QList<server::JournalEntry> journal = Harness.Journal();
    ASSERT_EQ(journal.size(), 2);
    // Entry 0 is the request that got the 406; entry 1 is the repeat, which goes out with
    // credentials in place of the dropped session.
    EXPECT_FALSE(journal[1].hasHeader("Pragma"));
    EXPECT_TRUE(journal[1].hasHeader("Authorization"));
    EXPECT_EQ(SessionPragma(), QString()) << "the repeat is sent without session handling";
}

TEST_F(MyIdHTTPGet, UpgradeRequiredShowsTheMessageAndAnswersEmpty)
{
    Fault fault = Fault::respond("GET", "Connection", 409, "Conflict");
    fault.pragma = NewSessionPragma;
    Harness.AddFault(fault);
    EXPECT_EQ(NewClient()->Get(Url("Connection")), QString());
    EXPECT_EQ(UpgradeMessages(), QStringList{QStringLiteral("Jest już nowsza wersja programu. Zaktualizuj program.")});
    // Unlike the statuses that answer a code, a 409 does not have its session adopted, although
    // the fault sends one.
    EXPECT_EQ(SessionPragma(), QString());
}

TEST_F(MyIdHTTPGet, TransportFailures)
{
    // Refused: "-1", nothing reached the server.
    Harness.Server().stopListening();
    // Made after the server stopped listening, so its connection attempt is refused outright.
    auto client = NewClient();
    EXPECT_EQ(client->Get(Url("Connection")), QStringLiteral("-1"));
    EXPECT_EQ(client->LastOutcome(), THttpOutcome::ConnectionRefused);
    EXPECT_EQ(client->LastSocketError(), WSAECONNREFUSED);
    Harness.Server().resumeListening();

    // Reset by the server: empty, and the next request works on a new connection.
    Harness.AddFault(Fault::resetAfterBody("GET", "Connection"));
    client = NewClient();
    EXPECT_EQ(client->Get(Url("Connection")), QString());
    EXPECT_EQ(client->LastOutcome(), THttpOutcome::SocketError);
    EXPECT_EQ(client->LastSocketError(), WSAECONNRESET);
    // Besides proving recovery, this success leaves an open connection behind. The next step
    // depends on it: without a kept connection the first close would be final and the second fault
    // would stay queued.
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");

    // Closed without a reply: raised with the URL. The first close meets the kept connection,
    // and an unanswered request on a kept one goes once more over a new one: both are closed.
    Harness.AddFault(Fault::closeWithoutReply("GET", "Connection"));
    Harness.AddFault(Fault::closeWithoutReply("GET", "Connection"));
    client = NewClient();
    try {
        const QString reply = client->Get(Url("Connection"));
        ADD_FAILURE() << "no exception, reply " << reply.toStdString();
    } catch (const EIdException &e) {
        EXPECT_EQ(e.Message(), "GET [" + Url("Connection") + "]: Connection Closed Gracefully.");
    }
}

TEST_F(MyIdHTTPGet, ReadTimeoutAnswersEmptyWithinTheTimeout)
{
    Harness.AddFault(Fault::delay("GET", "Connection", 5000));
    auto client = NewClient(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client->Get(Url("Connection")), QString());
    // The bound lies between the 300 ms limit and the 5000 ms delay: waiting for the delayed reply
    // would fail the test, while a slow machine still has about two seconds to spare.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_EQ(client->LastOutcome(), THttpOutcome::ReadTimeout);
    EXPECT_TRUE(Log().contains("GET [" + Url("Connection") + "]: Read timed out."));
}

TEST_F(MyIdHTTPGet, RetryIsBoundedByTheReadTimeout)
{
    Harness.AddFault(Fault::respond("GET", "Connection", 403, "Session has expired"));
    // Delays the retry, not the first request. Even if each attempt took its full 400 ms, the
    // total of 800 ms would stay well under the 2500 ms checked below.
    Harness.AddFault(Fault::delay("GET", "Connection", 5000));
    auto client = NewClient(400);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client->Get(Url("Connection")), QString());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_EQ(Harness.RequestCount(), 2);
}

TEST_F(MyIdHTTPGet, ReadTimeoutOfMinusOneBecomesSixtySeconds)
{
    auto client = NewClient();
    client->SetReadTimeout(-1);
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    // The getter reports the substitute, not the -1 that was set.
    EXPECT_EQ(client->ReadTimeout(), 60000);
}

} // namespace
