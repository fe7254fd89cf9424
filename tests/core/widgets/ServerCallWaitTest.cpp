// A server call made on the GUI thread against a server that takes seconds to answer: the caller
// still gets its answer when the call returns, the window keeps painting meanwhile with the busy
// cursor shown, and nothing an event handler starts reaches the server before that reply is in.
#include "core/app/MainDM.h"
#include "core/app/ProgramSeams.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "platform/http/ServerCallGuard.h"
#include "tests/support/ProcessThreads.h"
#include "tests/support/RecordingUserMessages.h"
#include "tests/support/ServerHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using server::Fault;

constexpr int ReplyDelayMs = 3000;
constexpr int ShortReplyDelayMs = 1000;
// The server counts the delay from its reading of the request; a little less of it reaches us.
constexpr qint64 AtLeast(int aDelayMs)
{
    return aDelayMs - 100;
}

class TPaintProbe final : public QWidget
{
public:
    std::function<void()> OnPaint;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (OnPaint)
            OnPaint();
    }
};

class ServerCallWait : public ::testing::Test
{
protected:
    ServerCallWait()
    {
        // Longer than the delay, so the slow reply is a reply and not a time-out.
        FSeams.Install(&SetRestTimeoutProvider, []() { return 20000; });
        InstallServerSeams(FSeams, {});
    }

    QString Call(const QString &aMethod) const
    {
        TCustomObjectFromJSON client(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        return client.Get(aMethod);
    }
    QString CurrentUserIdMethod() const { return QStringLiteral("GetCurrentUserId/") + TServerHarness::UserLogin; }
    qint64 CurrentUserId() const
    {
        return ResultElement(Call(CurrentUserIdMethod())).value_or(QJsonValue()).toInteger(-1);
    }
    void DelayNextUserIdReply(int aDelayMs) { Harness.AddFault(Fault::delay("GET", "GetCurrentUserId", aDelayMs)); }
    // The probe shown and painted once, with a timer asking for a repaint every 50 ms as an
    // animation or an uncovered window would.
    void ShowProbe()
    {
        Probe.resize(200, 100);
        Probe.show();
        bool painted = false;
        Probe.OnPaint = [&painted]() { painted = true; };
        ASSERT_TRUE(WaitUntil([&painted]() { return painted; }));
        Probe.OnPaint = nullptr;
        QObject::connect(&Repaint, &QTimer::timeout, &Probe, [this]() { Probe.update(); });
        Repaint.start(50);
    }

    TRecordingUserMessages Messages;
    TServerHarness Harness;
    TSeamGuards FSeams;
    TPaintProbe Probe;
    QTimer Repaint;
};

TEST_F(ServerCallWait, TheWindowRepaintsDuringADelayedReplyAndATimersCallWaitsUntilItIsIn)
{
    ShowProbe();
    DelayNextUserIdReply(ReplyDelayMs);

    // A timer whose work calls the server ticks ten times during the wait.
    QTimer serverTimer;
    int timerRuns = 0;
    bool callReturned = false;
    bool timerRanAfterTheCall = false;
    QString timerReply;
    ConnectServerTimer(&serverTimer, [&]() {
        ++timerRuns;
        timerRanAfterTheCall = callReturned;
        timerReply = Call(QStringLiteral("Connection"));
    });

    QElapsedTimer clock;
    bool waiting = false;
    int paintsWhileWaiting = 0;
    qint64 lastPaintMs = -1;
    QList<int> requestsSeenWhilePainting;
    QList<QList<bool>> busyCallsSeenWhilePainting;
    Probe.OnPaint = [&]() {
        if (!waiting)
            return;
        ++paintsWhileWaiting;
        lastPaintMs = clock.elapsed();
        requestsSeenWhilePainting.append(Harness.RequestCount());
        busyCallsSeenWhilePainting.append(Messages.BusyCalls);
    };

    Harness.ClearJournal();
    serverTimer.start(300);
    clock.start();
    waiting = true;
    const qint64 userId = CurrentUserId();
    waiting = false;
    const qint64 callMs = clock.elapsed();
    callReturned = true;
    serverTimer.stop();

    EXPECT_EQ(userId, Harness.UserId());
    EXPECT_GE(callMs, AtLeast(ReplyDelayMs));
    // Painting went on through the wait, not only at its start.
    EXPECT_GE(paintsWhileWaiting, 10);
    EXPECT_GE(lastPaintMs, callMs - 1000);
    // The one request may reach the server only after the first paints of the wait (a busy
    // machine); no second request starts while the window paints.
    EXPECT_TRUE(std::all_of(requestsSeenWhilePainting.cbegin(), requestsSeenWhilePainting.cend(), [](int aRequests) {
        return aRequests <= 1;
    })) << requestsSeenWhilePainting.size();
    ASSERT_FALSE(requestsSeenWhilePainting.isEmpty());
    EXPECT_EQ(requestsSeenWhilePainting.last(), 1);
    EXPECT_EQ(busyCallsSeenWhilePainting, QList<QList<bool>>(busyCallsSeenWhilePainting.size(), QList<bool>{true}));
    EXPECT_EQ(timerRuns, 0);

    // The ticks of the wait run the timer's work once, after the call, and the busy cursor goes
    // once the event loop is back.
    ASSERT_TRUE(WaitUntil([&]() { return timerRuns > 0 && Messages.BusyCalls.size() == 2; }));
    EXPECT_EQ(timerRuns, 1);
    EXPECT_TRUE(timerRanAfterTheCall);
    EXPECT_EQ(ResultElement(timerReply).value_or(QJsonValue()), QJsonValue(true));
    const QList<server::JournalEntry> journal = Harness.Journal();
    ASSERT_EQ(journal.size(), 2);
    EXPECT_TRUE(journal[0].target.contains("GetCurrentUserId"));
    EXPECT_TRUE(journal[1].target.contains("Connection"));
    EXPECT_EQ(Messages.BusyCalls, (QList<bool>{true, false}));
}

TEST_F(ServerCallWait, ACallFromAnUnguardedHandlerIsSentOnlyOnceTheWaitingReplyIsIn)
{
    DelayNextUserIdReply(ShortReplyDelayMs);
    Harness.ClearJournal();
    QElapsedTimer clock;
    clock.start();
    // Watches the journal from another thread: the GUI thread may be held by the second call.
    std::atomic<qint64> secondRequestMs = -1;
    std::thread watcher([&]() {
        if (WaitUntil([this]() { return Harness.RequestCount() >= 2; }, std::chrono::seconds(10)))
            secondRequestMs = clock.elapsed();
    });
    qint64 handlerUserId = -1;
    QTimer::singleShot(300, [&]() { handlerUserId = CurrentUserId(); });

    const qint64 userId = CurrentUserId();
    watcher.join();

    EXPECT_EQ(userId, Harness.UserId());
    EXPECT_EQ(handlerUserId, Harness.UserId());
    EXPECT_GE(secondRequestMs.load(), AtLeast(ShortReplyDelayMs));
    EXPECT_EQ(Harness.RequestCount(), 2);
}

TEST_F(ServerCallWait, CallsOneAfterAnotherAreCarriedOutByOneThreadKeptBetweenThem)
{
    // The thread that carries out the call, seen while each of three slow replies is awaited.
    std::vector<QSet<QString>> seen;
    for (int i = 0; i < 3; ++i) {
        DelayNextUserIdReply(300);
        QTimer::singleShot(100, [&seen]() { seen.push_back(ThreadIdsNamed("server-calls")); });
        ASSERT_EQ(CurrentUserId(), Harness.UserId());
    }
    ASSERT_EQ(seen.size(), 3U);
    EXPECT_EQ(seen[0].size(), 1);
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[2], seen[0]);
    // Kept between the calls, not one thread a call.
    EXPECT_EQ(ThreadIdsNamed("server-calls"), seen[0]);
}

TEST_F(ServerCallWait, TheProgramQuittingDuringAWaitStillGivesTheCallerItsAnswer)
{
    DelayNextUserIdReply(ShortReplyDelayMs);
    qint64 userId = -1;
    bool returned = false;
    // The call runs inside the program's event loop, as a menu command would, and the program
    // is told to quit while the reply is awaited.
    QTimer::singleShot(0, [&]() {
        QTimer::singleShot(300, qApp, &QCoreApplication::quit);
        userId = CurrentUserId();
        returned = true;
    });
    QCoreApplication::exec();

    EXPECT_TRUE(returned);
    EXPECT_EQ(userId, Harness.UserId());
}

} // namespace
