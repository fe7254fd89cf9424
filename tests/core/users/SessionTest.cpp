// Server sessions: the list, one session, and ending another user's session without ever
// sending a request of ours under the other session.
#include "core/users/DBClassesHTTPSession.h"
#include "platform/dataset/DataSet.h"
#include "platform/http/HttpSession.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using server::Fault;

class Sessions : public ::testing::Test, public TDataModuleFixture
{
protected:
    Sessions()
    {
        // Our own session, by a first request with the current user's credentials.
        EXPECT_TRUE(DataModule->IsAttachmentsDirectoryWriteable());
        OwnSession = SessionPragma();
        EXPECT_TRUE(OwnSession.startsWith(QLatin1String("dssession=")));
    }

    // Made directly on the server, so the client sends nothing and its own session stays as it is.
    server::SessionInfo OtherSession()
    {
        const qint64 other = Harness.Server().addUser(QStringLiteral("ewa"), QStringLiteral("x"));
        return *Harness.Server().sessions().create(other, QStringLiteral("ewa"));
    }
    qint64 OwnRowId()
    {
        for (const server::SessionInfo &session : Harness.Server().sessions().list())
            if (QStringLiteral("dssession=") + session.id == OwnSession)
                return session.rowId;
        return 0;
    }

    QString OwnSession;
};

TEST_F(Sessions, TheListComesIntoTheSessionsDataSet)
{
    OtherSession();
    ASSERT_TRUE(DataModule->DataSetOpen(DataModule->cdsStoredProcSessions, QString(), true));
    TClientDataSet *list = DataModule->cdsStoredProcSessions;
    // Our own session and the one just made for ewa.
    EXPECT_EQ(list->RecordCount(), 2);
    EXPECT_NE(list->FindField(QStringLiteral("SessionName")), nullptr);

    // Status 200 alone is not enough: when the packet cannot be read, the open fails and the data
    // set ends up closed, without the two rows of the open before.
    Harness.AddFault(Fault::respond("GET", "Sessions", 200, "OK", R"({"result":[{"FData":"bm90IGEgcGFja2V0"}]})"));
    EXPECT_FALSE(DataModule->DataSetOpen(DataModule->cdsStoredProcSessions, QString(), true));
    EXPECT_FALSE(list->Active());
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Błąd podczas pobierania danych z serwera!")});
}

TEST_F(Sessions, OneSessionReadsByItsNumber)
{
    const server::SessionInfo other = OtherSession();
    std::unique_ptr<THTTPSession> session = Create<THTTPSession>();
    ASSERT_TRUE(session->ReadFromDatabase(static_cast<int>(other.rowId)));
    EXPECT_EQ(session->UserName(), QStringLiteral("ewa"));
    // The session's close handle, never its id.
    EXPECT_EQ(session->SessionName(), other.closeHandle);
    EXPECT_NE(session->SessionName(), other.id);
    EXPECT_GT(session->ExpiresIn(), 0);
    EXPECT_FALSE(session->ReadFromDatabase(9999));
}

TEST_F(Sessions, EndingTheOwnSessionIsRefusedAndSendsNothing)
{
    std::unique_ptr<THTTPSession> session = Create<THTTPSession>();
    // The number is that of the session our own requests run under. The refusal is made by the
    // client, with a message and no request.
    EXPECT_FALSE(session->DeleteFromDatabase(static_cast<int>(OwnRowId()), DataModule.get()));
    EXPECT_EQ(Messages.Information, QStringList{OwnSessionMessage});
    EXPECT_TRUE(Requests("CloseSession").isEmpty());
    EXPECT_EQ(SessionPragma(), OwnSession);
}

TEST_F(Sessions, AnUnknownSessionIsNotEnded)
{
    std::unique_ptr<THTTPSession> session = Create<THTTPSession>();
    EXPECT_FALSE(session->DeleteFromDatabase(4242, DataModule.get()));
    EXPECT_TRUE(Requests("CloseSession").isEmpty());
    // Tells this case from the refusal of the own session, which does give a message.
    EXPECT_TRUE(Messages.Information.isEmpty());
}

TEST_F(Sessions, AnEndTheServerNeverGotIsNoEnd)
{
    const server::SessionInfo other = OtherSession();
    std::unique_ptr<THTTPSession> session = Create<THTTPSession>();
    // Reset unanswered on the kept connection, the request goes once more over a new one: reset
    // there too, it is not sent a third time.
    Harness.AddFault(Fault::resetAfterBody("GET", "CloseSession"));
    Harness.AddFault(Fault::resetAfterBody("GET", "CloseSession"));
    EXPECT_FALSE(session->DeleteFromDatabase(static_cast<int>(other.rowId), DataModule.get()));
    EXPECT_EQ(Requests("CloseSession").size(), 2);
    // touch gives a value only while the session is live, so the failed close has left it in
    // place.
    EXPECT_TRUE(Harness.Server().sessions().touch(other.id).has_value()) << "the session lives on";
    EXPECT_EQ(SessionPragma(), OwnSession);
}

TEST_F(Sessions, EndingAnotherSessionNeverLendsItsIdentityToOurRequests)
{
    const server::SessionInfo other = OtherSession();
    // The close takes a while; meanwhile another thread of ours keeps talking to the server.
    Harness.AddFault(Fault::delay("GET", "CloseSession", 400));
    // Both are shared with the worker thread, hence atomic.
    std::atomic<bool> closing{true};
    std::atomic<int> concurrent{0};
    // The worker captures locals by reference and must be joined before they go out of scope. No
    // ASSERT may stand between here and the join: it would return early and destroy a running
    // thread, which ends the program.
    std::thread worker([&] {
        while (closing) {
            TCustomObjectFromJSON client(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
            EXPECT_EQ(client.Get(QStringLiteral("Connection")), R"({"result":[true]})");
            ++concurrent;
        }
    });
    std::unique_ptr<THTTPSession> session = Create<THTTPSession>();
    // Kept in a variable and checked only after the join.
    const bool ended = session->DeleteFromDatabase(static_cast<int>(other.rowId), DataModule.get());
    // The flag goes down before the join, or the worker would loop on and the join would not
    // return.
    closing = false;
    worker.join();

    EXPECT_TRUE(ended);
    const QList<server::JournalEntry> closes = Requests("CloseSession");
    ASSERT_EQ(closes.size(), 1);
    // The close is the one request that names the other session, and it does so by the close
    // handle and not by the session id.
    EXPECT_EQ(closes.first().header("Pragma"), "dssession=" + other.closeHandle.toLatin1());
    EXPECT_FALSE(closes.first().target.contains("THttpTessaria"));
    EXPECT_FALSE(Harness.Server().sessions().touch(other.id).has_value());

    // Without at least one request of the worker the loop below would prove nothing.
    EXPECT_GT(concurrent.load(), 0);
    for (const server::JournalEntry &entry : Requests("/Connection"))
        EXPECT_EQ(entry.header("Pragma"), OwnSession.toLatin1());
    EXPECT_EQ(SessionPragma(), OwnSession);
    // One more request after the close, from this thread, shows that it too still goes out under
    // the own session.
    EXPECT_TRUE(DataModule->IsAttachmentsDirectoryWriteable());
    EXPECT_EQ(Harness.Journal().last().header("Pragma"), OwnSession.toLatin1());
}

TEST_F(Sessions, TheClerkNeitherListsNorEndsAnotherUsersSession)
{
    SeedDemo();
    const server::SessionInfo other = OtherSession();
    SetCurrentUser(NewUser(server::DemoClerk::Login, server::DemoClerk::Password));
    // Drops the session opened for the first user. The next request then opens one with the
    // clerk's credentials; otherwise the clerk would go on under the old session.
    SetSessionPragma(QString());
    ASSERT_TRUE(DataModule->IsAttachmentsDirectoryWriteable());

    ASSERT_TRUE(DataModule->DataSetOpen(DataModule->cdsStoredProcSessions, QString(), true));
    // The first user's session and ewa's are not among the rows the clerk gets.
    EXPECT_EQ(DataModule->cdsStoredProcSessions->RecordCount(), 1) << "only the clerk's own";
    std::unique_ptr<THTTPSession> session = Create<THTTPSession>();
    EXPECT_FALSE(session->DeleteFromDatabase(static_cast<int>(other.rowId), DataModule.get()));
    // The client does not even send a close, so the other session is not touched.
    EXPECT_TRUE(Requests("CloseSession").isEmpty());
    EXPECT_TRUE(Harness.Server().sessions().isLive(other.id));
}

} // namespace
