#include "platform/http/HttpExceptions.h"
#include "platform/strings/CodePages.h"
#include "tests/platform/http/HttpTestSupport.h"

#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <iconv.h>

#include <functional>
#include <thread>

namespace {

class MyIdHTTPSession : public THttpTestBase, public ::testing::Test
{
};

// Names are lower-cased because HTTP header names ignore case. Comparing the whole set makes an
// unexpected extra header fail a test just as a missing one does; order and repeats do not show.
QSet<QByteArray> HeaderNames(const server::JournalEntry &aEntry)
{
    QSet<QByteArray> names;
    for (const auto &header : aEntry.headers)
        names.insert(header.first.toLower());
    return names;
}

TEST_F(MyIdHTTPSession, FirstRequestCarriesBasicCredentialsThenEveryClientCarriesTheSession)
{
    auto first = NewClient();
    EXPECT_EQ(first->Get(Url("Connection")), R"({"result":[true]})");
    const server::JournalEntry request = LastRequest();
    EXPECT_EQ(HeaderNames(request),
              (QSet<QByteArray>{"host", "content-type", "accept", "accept-charset", "authorization"}));
    EXPECT_EQ(request.header("Content-Type"), "text/plain;charset=UTF-8");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("Accept-Charset"), "utf-8");
    EXPECT_EQ(request.header("Authorization"), "Basic " + QByteArray("jan:tajne").toBase64());

    const QString session = SessionPragma();
    ASSERT_TRUE(session.startsWith("dssession=")) << session.toStdString();
    // The reply's expiry follows a comma and is not kept, so it is never sent back.
    EXPECT_FALSE(session.contains(','));

    // A second client, and one on another thread, send the session and no credentials.
    auto second = NewClient();
    EXPECT_EQ(second->Get(Url("Connection")), R"({"result":[true]})");
    std::thread worker(
        [this]() { EXPECT_TRUE(NewClient()->Get(Url("CurrentDateTime")).startsWith(R"({"result":[)")); });
    // Joined before the journal is read, so that the worker's request is surely the third entry.
    worker.join();
    const QList<server::JournalEntry> journal = Harness.Journal();
    ASSERT_EQ(journal.size(), 3);
    // Entry 0 is the first request, the one with credentials; 1 and 2 are the second client and
    // the worker thread.
    for (int i : {1, 2}) {
        EXPECT_EQ(journal[i].header("Pragma"), session.toLatin1());
        EXPECT_FALSE(journal[i].hasHeader("Authorization"));
    }
    // Three clients on two threads share a single session on the server.
    EXPECT_EQ(Harness.Server().sessions().list().size(), 1);
}

TEST_F(MyIdHTTPSession, PostCarriesTheSameHeadersAndTheBodyUnchanged)
{
    auto client = NewClient();
    QByteArray reply;
    const QByteArray body = DeleteThingBody();
    client->Post(Url("StoredProc"), body, reply);
    EXPECT_EQ(reply, R"({"result":[1]})");
    const server::JournalEntry request = LastRequest();
    EXPECT_EQ(request.verb, "POST");
    EXPECT_EQ(request.body, body);
    // The same set as for a first Get, plus the content-length of the body.
    EXPECT_EQ(HeaderNames(request), (QSet<QByteArray>{"host", "content-type", "accept", "accept-charset",
                                                      "authorization", "content-length"}));
}

TEST_F(MyIdHTTPSession, PolishCredentialsTravelInIso8859_2)
{
    const QString login = QStringLiteral("żółw");
    const QString password = QStringLiteral("gęślą");
    // The server has to know this user, since the login is expected to succeed.
    Harness.Server().addUser(login, password);
    auto client = NewClient();
    client->LoginInfo(login, password, true);
    // The login travels in two encodings: percent-encoded UTF-8 in the URL and ISO-8859-2 in the
    // header. The first 10 characters are just the opening {"result": of the reply.
    EXPECT_EQ(client->Get(Url("GetCurrentUserId/") + QString::fromLatin1(QUrl::toPercentEncoding(login))).left(10),
              R"({"result":)");
    // One byte for each letter: "żółw" is BF F3 B3 followed by w, where UTF-8 would take two bytes
    // for each of the first three.
    EXPECT_EQ(LastRequest().header("Authorization"), "Basic " + QByteArray("\xBF\xF3\xB3w:g\xEA\xB6l\xB1").toBase64());
    // An id other than 0 shows that the login in the URL was matched with the added user.
    EXPECT_NE(client->Get(Url("GetCurrentUserId/") + QString::fromLatin1(QUrl::toPercentEncoding(login))),
              R"({"result":[0]})");
}

TEST_F(MyIdHTTPSession, Iso8859_2AgreesWithTheSystemConverter)
{
    iconv_t converter = iconv_open("UTF-8", "ISO-8859-2");
    // iconv_open reports failure as -1 cast to its handle type, not as null.
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    // Each byte but 0 is converted on its own, and both directions must agree with iconv.
    for (int byte = 1; byte < 256; ++byte) {
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char *inPtr = in;
        char *outPtr = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof(out);
        ASSERT_NE(iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1));
        // iconv lowers outLeft by what it wrote, so the difference is the length of the UTF-8: 1
        // for "a", 2 for byte B1, which is "ą".
        const QString expected = QString::fromUtf8(out, static_cast<qsizetype>(sizeof(out) - outLeft));
        EXPECT_EQ(DecodeIso8859_2(QByteArray(in, 1)), expected) << byte;
        EXPECT_EQ(EncodeIso8859_2(expected), QByteArray(in, 1)) << byte;
    }
    iconv_close(converter);
    // The euro sign has no place in ISO-8859-2 and is replaced by a question mark.
    EXPECT_EQ(EncodeIso8859_2(QStringLiteral("a€b")), "a?b");
}

TEST_F(MyIdHTTPSession, ReplyPragmaWithoutCommaDropsTheSessionButNoCacheIsIgnored)
{
    auto client = NewClient();
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    const QString session = SessionPragma();
    ASSERT_FALSE(session.isEmpty());

    Harness.AddFault(server::Fault::overridePragma("GET", "Connection", "no-cache"));
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    EXPECT_EQ(SessionPragma(), session);

    // A session id without a comma and an expiry is not adopted, and it also drops the session
    // held so far.
    Harness.AddFault(server::Fault::overridePragma("GET", "Connection", "dssession=ABC"));
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    EXPECT_EQ(SessionPragma(), QString());
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    // With the session dropped, the next request starts over with credentials.
    EXPECT_TRUE(LastRequest().hasHeader("Authorization"));
    EXPECT_FALSE(LastRequest().hasHeader("Pragma"));
}

TEST_F(MyIdHTTPSession, ClientWithoutUseSessionNeverAdoptsOne)
{
    auto client = NewClient();
    // NewClient switches sessions on, so this has to undo it.
    client->SetUseSession(false);
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    EXPECT_EQ(SessionPragma(), QString());
}

TEST_F(MyIdHTTPSession, CloseSessionEndsTheSessionOutsideTheMethodPath)
{
    auto client = NewClient();
    // CloseSession sends nothing when there is no base URL, and the request checked below would
    // not exist.
    client->SetBaseUrl(Harness.SessionBaseUrl());
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    const QString session = SessionPragma();
    ASSERT_FALSE(session.isEmpty());
    client->CloseSession();

    const server::JournalEntry request = LastRequest();
    EXPECT_EQ(request.verb, "GET");
    EXPECT_EQ(request.target, Harness.Server().config().basePath + "CloseSession/");
    EXPECT_EQ(request.header("Pragma"), session.toLatin1());
    EXPECT_EQ(SessionPragma(), QString());
    // The session is gone at both ends: the process forgot it and the server removed it.
    EXPECT_TRUE(Harness.Server().sessions().list().isEmpty());

    // Destroying the client afterwards sends nothing more.
    const int before = Harness.RequestCount();
    // Runs the destructor while the harness can still count requests.
    client.reset();
    EXPECT_EQ(Harness.RequestCount(), before);
}

TEST_F(MyIdHTTPSession, CloseSessionForgetsTheSessionEvenWhenTheServerIsGone)
{
    auto client = NewClient();
    client->SetBaseUrl(Harness.SessionBaseUrl());
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    ASSERT_FALSE(SessionPragma().isEmpty());
    Harness.Server().stopListening();
    // The request cannot succeed now, yet the call must return without throwing and still clear
    // the session.
    client->CloseSession();
    EXPECT_EQ(SessionPragma(), QString());
}

TEST_F(MyIdHTTPSession, DestroyingAClientNeverEndsTheSession)
{
    // However many clients come and go (every REST call makes one), the session lives on until
    // someone ends it on purpose.
    for (int i = 0; i < 3; ++i) {
        auto client = NewClient();
        // With a base URL and a live session, a close sent on destruction could reach the server,
        // so its absence from the journal means something.
        client->SetBaseUrl(Harness.SessionBaseUrl());
        EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    }
    // One request for each Get. The last client is already destroyed here, so a close from any of
    // the three would raise the count.
    ASSERT_EQ(Harness.RequestCount(), 3);
    EXPECT_FALSE(SessionPragma().isEmpty());
    EXPECT_EQ(Harness.Server().sessions().list().size(), 1);
    for (const server::JournalEntry &entry : Harness.Journal())
        EXPECT_FALSE(entry.target.contains("CloseSession")) << entry.target.toStdString();
}

TEST_F(MyIdHTTPSession, CloseSessionSendsNothingWhereThereIsNoSessionOfTheProcessToEnd)
{
    struct Case
    {
        const char *name;
        std::function<void(TMyIdHTTP &)> prepare;
    };
    // Each case spoils one condition that CloseSession needs. A fixed session counts as bound even
    // when it is an empty string.
    const Case cases[] = {
        {"no base URL", [](TMyIdHTTP &aClient) { aClient.SetBaseUrl(QString()); }},
        {"session not used", [](TMyIdHTTP &aClient) { aClient.SetUseSession(false); }},
        {"bound to another session", [](TMyIdHTTP &aClient) { aClient.SetFixedSession(QString()); }},
    };
    // Gives the process a live session first; without one, nothing would be sent in any case and
    // the three conditions would go untested.
    auto first = NewClient();
    EXPECT_EQ(first->Get(Url("Connection")), R"({"result":[true]})");
    const QString session = SessionPragma();
    ASSERT_FALSE(session.isEmpty());
    for (const Case &c : cases) {
        auto client = NewClient();
        client->SetBaseUrl(Harness.SessionBaseUrl());
        c.prepare(*client);
        const int before = Harness.RequestCount();
        client->CloseSession();
        EXPECT_EQ(Harness.RequestCount(), before) << c.name;
        EXPECT_EQ(SessionPragma(), session) << c.name;
    }

    // Without a session there is nothing to end either.
    SetSessionPragma(QString());
    // This client meets the other conditions, so only the missing session can keep it from
    // sending.
    auto client = NewClient();
    client->SetBaseUrl(Harness.SessionBaseUrl());
    const int before = Harness.RequestCount();
    client->CloseSession();
    EXPECT_EQ(Harness.RequestCount(), before);
}

TEST_F(MyIdHTTPSession, GzipBodiesAreOnlySentWhenSwitchedOn)
{
    auto client = NewClient();
    client->SetUseGZip(true);
    // Lowered so that the body of 2000 bytes is clearly above the threshold.
    client->SetGzipThreshold(16);
    QByteArray reply;
    // The body is no real call, so a canned 200 answers it; only the request matters here.
    Harness.AddFault(server::Fault::respond("POST", "StoredFunc", 200, "OK"));
    client->Post(Url("StoredFunc"), QByteArray(2000, 'x'), reply);
    const server::JournalEntry request = LastRequest();
    EXPECT_EQ(request.header("Content-Encoding"), "gzip");
    EXPECT_EQ(request.header("Accept-Encoding"), "gzip, deflate");
    // These two bytes open every gzip stream, so the body really is compressed and not just
    // labelled so.
    EXPECT_TRUE(request.body.startsWith("\x1f\x8b"));
    EXPECT_LT(request.body.size(), 200);
}

TEST_F(MyIdHTTPSession, RedirectsAreFollowedOnlyOnTheSameServer)
{
    auto client = NewClient();
    const QByteArray sameServer = Url("CurrentDateTime").toUtf8();
    // A fixed clock makes the reply recognisable: this number can only come from CurrentDateTime,
    // the target of the redirect.
    Harness.Server().setFixedNow(1700000000000);
    Harness.AddFault(server::Fault::redirect("GET", "Connection", sameServer));
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[1700000000000]})");
    EXPECT_TRUE(Log().contains(QStringLiteral("REDIRECT: ") + QString::fromUtf8(sameServer)));

    // The same port under another host name. The redirect is refused although localhost is this
    // very machine.
    const QByteArray otherHost = QStringLiteral("http://localhost:%1/x").arg(Harness.Server().port()).toUtf8();
    const QByteArray otherScheme = QStringLiteral("https://127.0.0.1:%1/x").arg(Harness.Server().port()).toUtf8();
    for (const QByteArray &target : {otherHost, otherScheme}) {
        Harness.ClearJournal();
        Harness.AddFault(server::Fault::redirect("GET", "Connection", target));
        EXPECT_EQ(client->Get(Url("Connection")), QString()) << target.constData();
        EXPECT_EQ(client->LastOutcome(), THttpOutcome::RedirectRefused);
        // Only the redirected request itself arrived; the target was not tried.
        EXPECT_EQ(Harness.RequestCount(), 1);
    }
}

TEST_F(MyIdHTTPSession, HttpsUrlsUseTlsWhateverTheCaseOfTheScheme)
{
    // The server speaks plain HTTP: a TLS client fails its handshake before any request (and any
    // credentials) is sent. The handshake fails at once; the long read limit only keeps a loaded
    // machine's first handshake (the TLS library loaded and set up) from ending as a time-out.
    for (const QString &scheme : {QStringLiteral("https://"), QStringLiteral("HTTPS://"), QStringLiteral("Https://")}) {
        auto client = NewClient(20000);
        // Swaps the scheme and keeps the host, port and path, so the TLS client meets the plain
        // HTTP server.
        const QString url = scheme + Url("Connection").mid(QStringLiteral("http://").size());
        EXPECT_EQ(client->Get(url), QString()) << url.toStdString();
        EXPECT_EQ(client->LastOutcome(), THttpOutcome::TlsFailure) << url.toStdString();
    }
    // No attempt fell back to plain HTTP, which this server would have answered.
    EXPECT_EQ(Harness.RequestCount(), 0);
    EXPECT_EQ(NewClient()->Get(QStringLiteral("HTTP://") + Url("Connection").mid(7)), R"({"result":[true]})");
}

TEST_F(MyIdHTTPSession, OnlyWebSchemesAreFetched)
{
    auto client = NewClient();
    // The call throws before any reply exists, so there is none to look at.
    EXPECT_THROW(static_cast<void>(client->Get(QStringLiteral("file:///etc/passwd"))), EIdException);
}

TEST_F(MyIdHTTPSession, ASessionIdWithAControlCharacterIsRefused)
{
    for (const QByteArray &control : {QByteArray("\r"), QByteArray("\x01"), QByteArray("\t"), QByteArray("\x7f")}) {
        // Each control character starts without a session, so one taken in the round before cannot
        // be mistaken for the refused one.
        SetSessionPragma(QString());
        Harness.AddFault(server::Fault::overridePragma("GET", "Connection",
                                                       "dssession=ab" + control + "Injected: yes,dssessionexpires=5"));
        auto client = NewClient();
        // Only the session is refused; the reply itself still reaches the caller.
        EXPECT_FALSE(client->Get(Url("Connection")).isEmpty());
        EXPECT_TRUE(SessionPragma().isEmpty()) << control.toHex().constData();
        // The fault is used up, so this request goes out with credentials and the server's real
        // session comes back, as the last check confirms.
        EXPECT_FALSE(client->Get(Url("CurrentDateTime")).isEmpty());
        EXPECT_FALSE(LastRequest().hasHeader("Pragma")) << control.toHex().constData();
        EXPECT_FALSE(LastRequest().hasHeader("Injected"));
        EXPECT_TRUE(LastRequest().hasHeader("Authorization"));
        EXPECT_TRUE(SessionPragma().startsWith(QLatin1String("dssession="))) << "the server's own session is taken";
    }
}

} // namespace
