/*
 * Sends POST, PUT, multipart and JSON calls to a test server and checks both what the caller gets
 * and what the server recorded. Faults script the server's answers and are queued before the call
 * that meets them; the journal is cleared where a test counts or indexes requests. A failure
 * reaches the caller as an error text in the reply, as an empty reply, or as an exception. POST
 * words some refusals as replies, while PUT raises them with the verb and address in front.
 */
#include "platform/http/HttpExceptions.h"
#include "tests/platform/http/HttpTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using server::Fault;

class MyIdHTTPWrite : public THttpTestBase, public ::testing::Test
{
protected:
    const QByteArray Body = R"({"schema":"dbo","proc":"ADMIN_X","params":"@a=1"})";
    // Url() comes from the base class, which is built before this member, so the initialiser may
    // call it.
    const QString FuncUrl = Url("StoredFunc");
};

TEST_F(MyIdHTTPWrite, PostSuccessAdoptsTheSession)
{
    QByteArray reply;
    NewClient()->Post(Url("StoredProc"), DeleteThingBody(), reply);
    EXPECT_EQ(reply, R"({"result":[1]})");
    EXPECT_TRUE(SessionPragma().startsWith("dssession="));
}

TEST_F(MyIdHTTPWrite, PostStatusRowsWriteSyntheticReplies)
{
    // The reply carries the client's own text for 405, not the reason phrase sent here.
    Harness.AddFault(Fault::respond("POST", "StoredFunc", 405, "Method Not Allowed"));
    QByteArray reply;
    NewClient()->Post(FuncUrl, Body, reply);
    EXPECT_EQ(QString::fromUtf8(reply), QStringLiteral(R"({"error":"Brak uprawnień do wykonania tego polecenia."})"));

    auto client = NewClient();
    int calls = 0;
    // A 406 becomes a reply when a log-out handler is set and the reason speaks of "acceptable".
    // The two 406 rows in PostErrorsThatPropagate each lack one of these conditions and raise
    // instead.
    client->SetLogOutEvent([&calls](TMyIdHTTP *, bool &ARetry) {
        ++calls;
        ARetry = true;
    });
    // Drops the 405 request from the journal, so the count below covers the 406 call alone.
    Harness.ClearJournal();
    Harness.AddFault(Fault::respond("POST", "StoredFunc", 406, "Not Acceptable"));
    client->Post(FuncUrl, Body, reply);
    EXPECT_EQ(QString::fromUtf8(reply),
              QStringLiteral(R"({"error":"Zażądany zasób nie jest w stanie zwrócić odpowiedzi."})"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Harness.RequestCount(), 1) << "the refused request is not sent again";

    Harness.AddFault(Fault::respond("POST", "StoredFunc", 409, "Program za stary"));
    client->Post(FuncUrl, Body, reply);
    // The reply still held the 406 text before this call, so an empty value shows that a 409
    // clears it. The reason phrase goes to the upgrade message instead.
    EXPECT_EQ(reply, QByteArray());
    EXPECT_EQ(UpgradeMessages(), QStringList{QStringLiteral("Program za stary")});
}

TEST_F(MyIdHTTPWrite, PostErrorsThatPropagate)
{
    struct Row
    {
        int Status;
        QByteArray Reason;
        bool WithEvent;
    };
    const Row rows[] = {
        {500, "Internal Server Error", false},
        {406, "Not Acceptable", false}, // no log-out event
        {406, "Refused", true},         // no "acceptable" in the message
        {404, "Not Found", false},
        {403, "Forbidden", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Status);
        Harness.AddFault(Fault::respond("POST", "StoredFunc", row.Status, row.Reason, R"({"error":"boom"})"));
        // A new client for each row, so a handler set for one row does not carry over to the next.
        auto client = NewClient();
        if (row.WithEvent)
            client->SetLogOutEvent([](TMyIdHTTP *, bool &ARetry) { ARetry = true; });
        QByteArray reply;
        try {
            client->Post(FuncUrl, Body, reply);
            ADD_FAILURE() << "no exception";
        } catch (const EIdHTTPProtocolException &e) {
            EXPECT_EQ(e.ErrorCode(), row.Status);
            // For the 404 row this is "HTTP/1.1 404 Not Found". The reply's body is kept apart, in
            // ErrorMessage().
            EXPECT_EQ(e.Message(), QStringLiteral("HTTP/1.1 %1 ").arg(row.Status) + QString::fromLatin1(row.Reason));
            EXPECT_EQ(e.ErrorMessage(), R"({"error":"boom"})");
        }
    }
}

TEST_F(MyIdHTTPWrite, ExpiredSessionAndResetAreRetriedOnceWithTheSameBody)
{
    auto client = NewClient();
    // Opens a session first, so that the POST below goes out with a session that the server has
    // meanwhile expired.
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    Harness.Server().sessions().expireAll();
    Harness.ClearJournal();
    QByteArray reply;
    client->Post(FuncUrl, Body, reply);
    QList<server::JournalEntry> journal = Harness.Journal();
    // An assertion that ends the test, since the lines below index both entries.
    ASSERT_EQ(journal.size(), 2);
    EXPECT_TRUE(journal[0].hasHeader("Pragma"));
    EXPECT_TRUE(journal[1].hasHeader("Authorization"));
    EXPECT_FALSE(journal[1].hasHeader("Pragma"));
    EXPECT_EQ(journal[1].body, Body);
    // No fault is queued for this call, so the 500 is the test server's own answer to the body. On
    // a first attempt a 500 raises, but on the retry its message is wrapped in an error reply.
    EXPECT_EQ(reply, R"({"error":"HTTP/1.1 500 Internal Server Error"})") << "the retry's failure as an error reply";

    Harness.ClearJournal();
    // A single fault: the first attempt is reset after the server has read the body, and the
    // second gets the normal answer.
    Harness.AddFault(Fault::resetAfterBody("POST", "StoredProc"));
    client = NewClient();
    client->Post(Url("StoredProc"), DeleteThingBody(), reply);
    EXPECT_EQ(reply, R"({"result":[1]})");
    journal = Harness.Journal();
    ASSERT_EQ(journal.size(), 2);
    EXPECT_EQ(journal[0].body, journal[1].body);
    EXPECT_TRUE(journal[1].hasHeader("Authorization")) << "the reset cleared the session";

    // One fault for each attempt. A third attempt would meet no fault and get a normal answer, so
    // the 10054 text shows that the client stops after two.
    Harness.AddFault(Fault::resetAfterBody("POST", "StoredProc"));
    Harness.AddFault(Fault::resetAfterBody("POST", "StoredProc"));
    NewClient()->Post(Url("StoredProc"), Body, reply);
    EXPECT_TRUE(reply.startsWith(R"({"error":"Socket Error # 10054)")) << reply.constData();
}

TEST_F(MyIdHTTPWrite, PostTransportFailures)
{
    // Filled beforehand, so that an empty value afterwards proves the call cleared it.
    QByteArray reply = "stale";
    Harness.AddFault(Fault::delay("POST", "StoredFunc", 5000));
    // A read time-out of 300 ms against a delay of 5000 ms. The time-out does not raise;
    // LastOutcome() is what tells it from a truly empty reply.
    auto client = NewClient(300);
    EXPECT_NO_THROW(client->Post(FuncUrl, Body, reply));
    EXPECT_EQ(reply, QByteArray());
    EXPECT_EQ(client->LastOutcome(), THttpOutcome::ReadTimeout);

    // Unlike a reset, a connection closed without a reply raises, though only one fault is queued.
    Harness.AddFault(Fault::closeWithoutReply("POST", "StoredFunc"));
    EXPECT_THROW(NewClient()->Post(FuncUrl, Body, reply), EIdConnClosedGracefully);

    // Kept for the end, because no later request in this test could reach the server.
    Harness.Server().stopListening();
    try {
        NewClient()->Post(FuncUrl, Body, reply);
        ADD_FAILURE() << "no exception";
    } catch (const EIdSocketError &e) {
        EXPECT_EQ(e.LastError(), WSAECONNREFUSED);
    }
}

TEST_F(MyIdHTTPWrite, PutFailureMap)
{
    const QString url = Url("StoredFunc");
    QByteArray reply;
    // A fault can script a success too; here it fixes the reply to a PUT.
    Harness.AddFault(Fault::respond("PUT", "StoredFunc", 200, "OK", R"({"result":["x"]})"));
    NewClient()->Put(url, Body, reply);
    EXPECT_EQ(reply, R"({"result":["x"]})");
    EXPECT_EQ(LastRequest().verb, "PUT");
    EXPECT_EQ(LastRequest().header("Accept-Charset"), "utf-8");

    for (const auto &[status, reason] :
         {std::pair{406, QByteArray("Not Acceptable")}, std::pair{500, QByteArray("Internal Server Error")}}) {
        Harness.AddFault(Fault::respond("PUT", "StoredFunc", status, reason));
        try {
            NewClient()->Put(url, Body, reply);
            ADD_FAILURE() << "no exception";
        } catch (const EIdHTTPProtocolException &e) {
            // For the first pair this is "PUT [url]: HTTP/1.1 406 Not Acceptable". The message of
            // a plain POST has no such prefix.
            EXPECT_EQ(e.Message(), "PUT [" + url + "]: " + QStringLiteral("HTTP/1.1 %1 ").arg(status) + reason);
            EXPECT_EQ(e.ErrorCode(), status);
        }
    }

    Harness.ClearJournal();
    // The two faults are met in the order they are queued. The reason phrase marks the 403 as an
    // expired session, so the PUT is sent once more and meets the 200; a POST refused with 403
    // "Forbidden" raises instead.
    Harness.AddFault(Fault::respond("PUT", "StoredFunc", 403, "Session has expired"));
    Harness.AddFault(Fault::respond("PUT", "StoredFunc", 200, "OK", R"({"result":["y"]})"));
    NewClient()->Put(url, Body, reply);
    EXPECT_EQ(reply, R"({"result":["y"]})");
    EXPECT_EQ(Harness.RequestCount(), 2);

    Harness.AddFault(Fault::delay("PUT", "StoredFunc", 5000));
    // As with POST, a read time-out does not raise.
    EXPECT_NO_THROW(NewClient(300)->Put(url, Body, reply));

    Harness.Server().stopListening();
    try {
        NewClient()->Put(url, Body, reply);
        ADD_FAILURE() << "no exception";
    } catch (const EIdSocketError &e) {
        // 10061 is WSAECONNREFUSED, the code that PostTransportFailures reads through LastError().
        // Only the start is compared, which leaves the rest of the text free.
        EXPECT_TRUE(e.Message().startsWith("PUT [" + url + "]: Socket Error # 10061")) << e.what();
    }
}

TEST_F(MyIdHTTPWrite, MultipartPostSendsNoAcceptCharsetAndRaisesWithTheStatus)
{
    const QByteArray contentType = "multipart/form-data; boundary=XyZ";
    // The delimiter lines must use the boundary named in the content type, and the last one ends
    // in two more dashes. The client is expected to send both the form and the type unchanged.
    const QByteArray form = "--XyZ\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nabc\r\n--XyZ--\r\n";
    Harness.AddFault(Fault::respond("POST", "Upload", 200, "OK", R"({"result":[true]})"));
    QByteArray reply;
    NewClient()->PostMultipart(Url("Upload"), form, contentType, reply);
    EXPECT_EQ(reply, R"({"result":[true]})");
    EXPECT_EQ(LastRequest().header("Content-Type"), contentType);
    // The PUT test expects this header, but a multipart POST must go without it.
    EXPECT_FALSE(LastRequest().hasHeader("Accept-Charset"));
    EXPECT_EQ(LastRequest().body, form);

    Harness.AddFault(Fault::respond("POST", "Upload", 500, "Internal Server Error"));
    try {
        NewClient()->PostMultipart(Url("Upload"), form, contentType, reply);
        ADD_FAILURE() << "no exception";
    } catch (const EIdHTTPProtocolException &e) {
        // This wording differs from PUT's: the status stands as ErrorCode= before the message.
        EXPECT_EQ(e.Message(),
                  "POST [" + Url("Upload") + "]: ErrorCode=500 Message=HTTP/1.1 500 Internal Server Error");
    }
}

TEST_F(MyIdHTTPWrite, JsonPostAnswersElementZeroOrTheWholeObject)
{
    auto client = NewClient();
    // The server answers {"result":[1]}, and the call returns element 0, the number 1.
    const QJsonValue one = client->Post(Url("StoredProc"), QJsonDocument::fromJson(DeleteThingBody()).object());
    EXPECT_EQ(one.toInteger(), 1);
    // With no result member there is no element to take, so the whole object comes back.
    Harness.AddFault(Fault::respond("POST", "StoredProc", 200, "OK", R"({"x":1})"));
    EXPECT_EQ(client->Post(Url("StoredProc"), QJsonObject{}), QJsonValue(QJsonObject{{"x", 1}}));
}

TEST_F(MyIdHTTPWrite, JsonPostReadsTheEnvelopeAsTheRestLayerDoes)
{
    auto client = NewClient();
    // An empty result array has no element 0: the whole reply, as for any other object.
    Harness.AddFault(Fault::respond("POST", "StoredProc", 200, "OK", R"({"result":[]})"));
    EXPECT_EQ(client->Post(Url("StoredProc"), QJsonObject{}), QJsonValue(QJsonObject{{"result", QJsonArray()}}));
    // A reply that is no JSON object has no reply object either: undefined, never a null element.
    Harness.AddFault(Fault::respond("POST", "StoredProc", 200, "OK", "-2"));
    EXPECT_TRUE(client->Post(Url("StoredProc"), QJsonObject{}).isUndefined());
    // Here element 0 exists and is null, which QJsonValue keeps distinct from undefined.
    Harness.AddFault(Fault::respond("POST", "StoredProc", 200, "OK", R"({"result":[null]})"));
    EXPECT_TRUE(client->Post(Url("StoredProc"), QJsonObject{}).isNull());
    // The reply is read as text: a malformed UTF-8 sequence no longer hides the envelope.
    Harness.AddFault(Fault::respond("POST", "StoredProc", 200, "OK",
                                    "{\"result\":[\"a\xff"
                                    "b\"]}"));
    // The byte 0xFF is not valid UTF-8 and reads as U+FFFD. The literal above is split after it
    // because b is a hex digit and would otherwise be taken into the escape.
    EXPECT_EQ(client->Post(Url("StoredProc"), QJsonObject{}), QJsonValue(QStringLiteral(u"a\uFFFDb")));
}

} // namespace
