// What the client takes from a server: no call lasts for ever however the bytes trickle in, and
// no reply grows without bound.
#include "platform/http/CurlTransport.h"
#include "platform/http/HttpExceptions.h"
#include "tests/platform/http/HttpTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

using server::Fault;

class ReplyLimits : public THttpTestBase, public ::testing::Test
{
protected:
    // A GET straight through the transport with a small reply limit.
    THttpResponse Fetch(qint64 aMaxReplyBytes)
    {
        THttpRequest request;
        request.Url = Url("Connection");
        request.ReadTimeout = 3000;
        request.MaxReplyBytes = aMaxReplyBytes;
        TCurlTransport transport;
        return transport.Perform(request);
    }
};

TEST_F(ReplyLimits, AServerThatTricklesEndsAsAReadTimeoutAfterTenReadTimeouts)
{
    // A byte every 25 ms for ten seconds: never silent for the 400 ms read time-out, even when a loaded
    // machine holds the server back for a while.
    Harness.AddFault(Fault::stream("GET", "Connection", "x", 25, 400));
    auto client = NewClient(400);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client->Get(Url("Connection")), QString());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(client->LastOutcome(), THttpOutcome::ReadTimeout);
    EXPECT_GE(took, 400ms * (CallDeadlineReadTimeouts - 1));
    EXPECT_LT(took, 9s);
    EXPECT_TRUE(Log().contains("GET [" + Url("Connection") + "]: Read timed out."));
}

TEST_F(ReplyLimits, AReplyOverTheLimitFailsTheCall)
{
    constexpr qint64 limit = 1024 * 1024;
    struct Row
    {
        const char *What;
        Fault Reply;
    };
    const Row rows[] = {
        {"announced larger", Fault::respond("GET", "Connection", 200, "OK", QByteArray(2 * limit, 'a'))},
        {"in chunks without a length", Fault::stream("GET", "Connection", QByteArray(64 * 1024, 'b'), 0, 64)},
    };
    for (const Row &row : rows) {
        Harness.AddFault(row.Reply);
        try {
            Fetch(limit);
            ADD_FAILURE() << row.What << ": no exception";
        } catch (const EIdException &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String("1 MB"))) << row.What << ": " << e.Message().toStdString();
        }
    }
    Harness.AddFault(Fault::respond("GET", "Connection", 200, "OK", QByteArray(limit, 'c')));
    EXPECT_EQ(Fetch(limit).Body.size(), limit) << "a reply at the limit is taken";
    EXPECT_GE(DefaultMaxReplyBytes, 256ll * 1024 * 1024);
}

TEST_F(ReplyLimits, OneTransportReusesItsReplyBufferWithinTheLimitAndNeverUnderAReader)
{
    constexpr qint64 limit = 1024 * 1024;
    TCurlTransport transport;
    const auto fetch = [&](const QByteArray &aBody, qint64 aLimit) {
        Harness.AddFault(Fault::respond("GET", "Connection", 200, "OK", aBody));
        THttpRequest request;
        request.Url = Url("Connection");
        request.ReadTimeout = 3000;
        request.MaxReplyBytes = aLimit;
        return transport.Perform(request).Body;
    };
    const auto refused = [&](const Fault &aReply, qint64 aLimit) {
        Harness.AddFault(aReply);
        THttpRequest request;
        request.Url = Url("Connection");
        request.ReadTimeout = 3000;
        request.MaxReplyBytes = aLimit;
        try {
            transport.Perform(request);
        } catch (const EIdException &e) {
            return e.Message().contains(QLatin1String(" MB"));
        }
        return false;
    };

    // A reply the caller still holds is not written over by the next one.
    const QByteArray held = fetch(QByteArray(limit, 'a'), limit);
    EXPECT_EQ(fetch(QByteArray(1000, 'b'), limit), QByteArray(1000, 'b'));
    EXPECT_EQ(held, QByteArray(limit, 'a'));

    // Let go of, a large buffer serves a shorter reply with exactly its bytes, and then a larger
    // one again.
    for (qint64 size : {limit, qint64(10), qint64(0), limit / 2, limit}) {
        const QByteArray body = fetch(QByteArray(size, 'c'), limit);
        EXPECT_EQ(body, QByteArray(size, 'c')) << size;
    }

    // A buffer larger than the next call's limit does not widen the limit, with a length or without.
    static_cast<void>(fetch(QByteArray(limit, 'd'), limit));
    EXPECT_TRUE(refused(Fault::respond("GET", "Connection", 200, "OK", QByteArray(limit / 2 + 1, 'e')), limit / 2));
    EXPECT_TRUE(refused(Fault::stream("GET", "Connection", QByteArray(64 * 1024, 'f'), 0, 9), limit / 2));
    EXPECT_EQ(fetch(QByteArray(limit / 2, 'g'), limit / 2), QByteArray(limit / 2, 'g'));
}

TEST_F(ReplyLimits, AReplyWhoseLengthIsMisstatedEndsAtItsAnnouncedEndOrFailsAsBefore)
{
    constexpr qint64 limit = 1024 * 1024;
    // One transport throughout, so that its reserved and reused buffer is what each reply meets.
    TCurlTransport transport;
    const auto perform = [&](const Fault &aReply) {
        Harness.AddFault(aReply);
        THttpRequest request;
        request.Url = Url("Connection");
        request.ReadTimeout = 3000;
        request.MaxReplyBytes = limit;
        return transport.Perform(request).Body;
    };
    struct Row
    {
        const char *What;
        Fault Reply;
        QString Message; // of the failure
    };
    const Row failing[] = {
        // The buffer takes the announced size at once; the bytes never come.
        {"cut short of its length", Fault::misstatedLength("GET", "Connection", QByteArray(1000, 'a'), limit),
         EIdConnClosedGracefully().Message()},
        {"announced over the limit, sent short of it",
         Fault::misstatedLength("GET", "Connection", QByteArray(10, 'b'), 2 * limit),
         QStringLiteral("Odpowiedź serwera jest większa niż 1 MB; nie została przyjęta.")},
    };
    for (const Row &row : failing) {
        try {
            static_cast<void>(perform(row.Reply));
            ADD_FAILURE() << row.What << ": no exception";
        } catch (const EIdException &e) {
            EXPECT_EQ(e.Message(), row.Message) << row.What;
        }
        // The next call on the same transport gets its own reply whole.
        EXPECT_EQ(perform(Fault::respond("GET", "Connection", 200, "OK", "next")), QByteArray("next")) << row.What;
    }

    // Bytes past the announced end are not the reply's, nor the start of the next one.
    EXPECT_EQ(perform(Fault::misstatedLength("GET", "Connection", QByteArray(10, 'c') + QByteArray(90, 'd'), 10)),
              QByteArray(10, 'c'));
    EXPECT_EQ(perform(Fault::respond("GET", "Connection", 200, "OK", "after")), QByteArray("after"));
}

} // namespace
