// A stock server answers a request it cannot authenticate with 401 and a Basic challenge where
// ours answers 403; the client treats the two alike.
#include "platform/http/HttpExceptions.h"
#include "tests/platform/http/HttpTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The challenge is switched on through the config because THttpTestBase passes that to the harness
// at construction.
server::ServerConfig ChallengingServer()
{
    server::ServerConfig config;
    config.basicChallenge = true;
    return config;
}

class MyIdHTTPChallenge : public THttpTestBase, public ::testing::Test
{
protected:
    MyIdHTTPChallenge() : THttpTestBase(ChallengingServer()) {}

    // A session the server has forgotten since the client received it.
    std::unique_ptr<TMyIdHTTP> ClientWithExpiredSession()
    {
        auto client = NewClient();
        EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
        EXPECT_FALSE(SessionPragma().isEmpty());
        Harness.Server().sessions().expireAll();
        Harness.ClearJournal();
        return client;
    }
    void ExpectRepeatedWithBasicCredentials() const
    {
        const QList<server::JournalEntry> journal = Harness.Journal();
        // Guards the two indexes below; on failure it leaves this helper only, and the calling
        // test goes on.
        ASSERT_EQ(journal.size(), 2);
        EXPECT_TRUE(journal[0].hasHeader("Pragma"));
        EXPECT_FALSE(journal[0].hasHeader("Authorization"));
        EXPECT_FALSE(journal[1].hasHeader("Pragma"));
        EXPECT_EQ(journal[1].header("Authorization"), "Basic " + QByteArray("jan:tajne").toBase64());
    }
};

TEST_F(MyIdHTTPChallenge, GetWithAForgottenSessionIsRepeatedWithBasicCredentials)
{
    auto client = ClientWithExpiredSession();
    const QString oldSession = SessionPragma();
    EXPECT_EQ(client->Get(Url("Connection")), R"({"result":[true]})");
    ExpectRepeatedWithBasicCredentials();
    EXPECT_FALSE(SessionPragma().isEmpty());
    EXPECT_NE(SessionPragma(), oldSession);
}

TEST_F(MyIdHTTPChallenge, PostWithAForgottenSessionIsRepeatedWithBasicCredentials)
{
    auto client = ClientWithExpiredSession();
    // The object is stored directly in the server, so this adds no journal entry to the two that
    // are expected.
    const QByteArray body = DeleteThingBody();
    QByteArray reply;
    client->Post(Url("StoredProc"), body, reply);
    ExpectRepeatedWithBasicCredentials();
    // The 1 shows that the repeat carried the whole body and the delete ran.
    EXPECT_EQ(reply, R"({"result":[1]})");
    EXPECT_FALSE(SessionPragma().isEmpty());
}

TEST_F(MyIdHTTPChallenge, RefusedCredentialsAnswerLikeAForbiddenRequest)
{
    auto client = NewClient();
    client->LoginInfo(TServerHarness::UserLogin, QStringLiteral("złe"), true);
    // The credentials themselves were refused here, not a session, so there is no repeat: one
    // request, and the same "-2" that a forbidden 403 gets.
    EXPECT_EQ(client->Get(Url("Connection")), QStringLiteral("-2"));
    EXPECT_EQ(Harness.RequestCount(), 1);
    EXPECT_TRUE(SessionPragma().isEmpty());

    QByteArray reply;
    try {
        client->Post(Url("StoredProc"), R"({"schema":"dbo","proc":"A_Delete","params":"@Id=1"})", reply);
        ADD_FAILURE() << "no exception";
    } catch (const EIdHTTPProtocolException &e) {
        EXPECT_EQ(e.ErrorCode(), 401);
    }
    // The count runs on from the Get above: one request for it and one for the Post, which raises
    // the 401 instead of returning a code.
    EXPECT_EQ(Harness.RequestCount(), 2);
}

} // namespace
