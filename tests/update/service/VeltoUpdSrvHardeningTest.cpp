// The service as a process: what it refuses, and what a hostile client or file cannot make it do.
#include "tests/update/service/ServiceFixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Hardening = ServiceFixture;

TEST_F(Hardening, FoldersAndProgramsTheServiceRefuse)
{
    Write(UpdateFolder() + QStringLiteral("/a.txt"), "a");
    Sign(UpdateFolder());
    Write(Path(QStringLiteral("other/Tessaria")), "not the configured program");
    const QString worldWritable = Path(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(worldWritable));
    ASSERT_EQ(::chmod(QFile::encodeName(worldWritable).constData(), 0777), 0);
    const QString linkedFolder = Path(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(UpdateFolder(), linkedFolder));
    const QString programLink = Path(QStringLiteral("Tessaria-link"));
    ASSERT_TRUE(QFile::link(Program(), programLink));

    struct Case
    {
        const char *Name;
        QString Program;
        QString Folder;
        const char *Reply;
    };
    const Case cases[] = {
        {"a program the service was not configured for", Path(QStringLiteral("other/Tessaria")), UpdateFolder(), "0"},
        {"a world-writable folder", Program(), worldWritable, "0"},
        {"a folder that is a link", Program(), linkedFolder + QStringLiteral("/"), "0"},
        {"a relative folder", Program(), QStringLiteral("upd/"), "0"},
        {"a folder below a link", Program(), linkedFolder + QStringLiteral("/../upd/"), "0"},
        {"a NUL in the folder", Program(), UpdateFolder() + QChar(0) + QStringLiteral("x"), "0"},
        {"a control character in the folder", Program(), UpdateFolder() + QStringLiteral("\x1b"), "0"},
        // A link that resolves to the configured program names that program.
        {"a link to the configured program", programLink, UpdateFolder(), "1"},
    };
    for (const Case &c : cases) {
        const auto client = Connect();
        EXPECT_EQ(Offer(*client, c.Program, c.Folder), QLatin1String(c.Reply)) << c.Name;
        if (QLatin1String(c.Reply) == QLatin1String("1")) {
            EXPECT_EQ(client->PollUntilDone(), QStringLiteral("3")) << c.Name;
        }
    }
}

TEST_F(Hardening, AFolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    Write(UpdateFolder() + QStringLiteral("/a.txt"), "a");
    Sign(UpdateFolder());
    ASSERT_EQ(::chown(QFile::encodeName(UpdateFolder()).constData(), 65534, 65534), 0);
    const auto client = Connect();
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(ProgramDir() + QStringLiteral("/a.txt")));
}

TEST_F(Hardening, ALinkInsideTheUpdateFolderIsNotFollowed)
{
    Write(Path(QStringLiteral("secret.txt")), "secret");
    Write(UpdateFolder() + QStringLiteral("/plain.txt"), "plain");
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("outside"))));
    Write(Path(QStringLiteral("outside/deep.txt")), "deep");
    Sign(UpdateFolder());
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("secret.txt")), UpdateFolder() + QStringLiteral("/linked.txt")));
    // The log's name, planted as a link to a file of the user's: the service writes a new log.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("secret.txt")), UpdateFolder() + QStringLiteral("/update_log.txt")));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("outside")), UpdateFolder() + QStringLiteral("/dir")));

    const auto client = Connect();
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("1"));
    // Links are not files of the update: the whole update is refused.
    EXPECT_EQ(client->PollUntilDone(), QStringLiteral("-1"));
    EXPECT_FALSE(QFileInfo::exists(ProgramDir() + QStringLiteral("/plain.txt")));
    EXPECT_FALSE(QFileInfo::exists(ProgramDir() + QStringLiteral("/linked.txt")));
    EXPECT_FALSE(QFileInfo::exists(ProgramDir() + QStringLiteral("/dir")));
    EXPECT_FALSE(QFileInfo::exists(ProgramDir() + QStringLiteral("/dir/deep.txt")));
    EXPECT_EQ(Read(Path(QStringLiteral("secret.txt"))), QByteArray("secret"));
    EXPECT_FALSE(QFileInfo(UpdateFolder() + QStringLiteral("/update_log.txt")).isSymLink());
}

TEST_F(Hardening, ALinkInTheProgramFolderDoesNotLeadTheCopyOutside)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("elsewhere")), ProgramDir() + QStringLiteral("/lib")));
    Write(UpdateFolder() + QStringLiteral("/lib/x.so"), "x");
    Sign(UpdateFolder());
    const auto client = Connect();
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("1"));
    EXPECT_EQ(client->PollUntilDone(), QStringLiteral("-1"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("elsewhere/x.so"))));
}

TEST_F(Hardening, OnlyTheExactExecutableIsStopped)
{
    const QString twin = Path(QStringLiteral("twin/Tessaria"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("twin"))));
    ASSERT_TRUE(QFile::copy(Program(), twin));
    Write(UpdateFolder() + QStringLiteral("/a.txt"), "a");
    Sign(UpdateFolder());
    QProcess running;
    QProcess sameName;
    running.start(Program(), {QStringLiteral("--sleep")});
    sameName.start(twin, {QStringLiteral("--sleep")});
    ASSERT_TRUE(running.waitForStarted(5000));
    ASSERT_TRUE(sameName.waitForStarted(5000));

    const auto client = Connect();
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("1"));
    EXPECT_EQ(client->PollUntilDone(), QStringLiteral("3"));
    EXPECT_TRUE(running.waitForFinished(5000));
    EXPECT_EQ(running.exitStatus(), QProcess::CrashExit); // ended by a signal
    EXPECT_EQ(sameName.state(), QProcess::Running);
    EXPECT_TRUE(QString::fromUtf8(Read(UpdateFolder() + QStringLiteral("/update_log.txt")))
                    .contains(QStringLiteral("Killed tasks: 1\r\n")));
    sameName.kill();
    sameName.waitForFinished(5000);
}

TEST_F(Hardening, HttpLinesLongLinesAndSilenceCloseTheConnection)
{
    {
        const auto client = Connect();
        EXPECT_EQ(client->Send(QStringLiteral("GET / HTTP/1.1")), TServiceClient::Closed);
    }
    {
        const auto client = Connect();
        EXPECT_EQ(client->SendRaw(QByteArray(9000, 'a')), TServiceClient::Closed);
    }
    {
        const auto client = Connect();
        EXPECT_EQ(client->SendRaw("filename=" + QByteArray(9000, 'a') + "\r\n"), TServiceClient::Closed);
    }
    {
        // Silence after a value: the connection goes and its values with it.
        const auto client = Connect();
        EXPECT_EQ(client->Send(QStringLiteral("filename=") + Program()), Program());
        EXPECT_TRUE(client->ClosedByService(std::chrono::seconds(10)));
    }
    const auto next = Connect();
    EXPECT_EQ(next->Send(QStringLiteral("updatefolder=") + UpdateFolder()), UpdateFolder());
    EXPECT_EQ(next->Send(QString()), QStringLiteral("-1"));
}

// The owner stays silent while another connection polls through the run: on a busy machine the
// run can outlast the short read time-out of the other tests, which would close the owner's
// connection, so here silence is allowed as long as the unit allows it.
class PatientOwner : public ServiceFixture
{
protected:
    QStringList ExtraArguments() const override
    {
        return {QStringLiteral("--read-timeout"), QStringLiteral("30000"), QStringLiteral("--kill-grace"),
                QStringLiteral("3000")};
    }
};

TEST_F(PatientOwner, EachConnectionHasItsOwnDialogue)
{
    Write(UpdateFolder() + QStringLiteral("/a.txt"), "a");
    Sign(UpdateFolder());
    const auto first = Connect();
    const auto second = Connect();
    EXPECT_EQ(first->Send(QStringLiteral("filename=") + Program()), Program());
    // The second connection's values are its own: they neither mix with nor block the first's.
    EXPECT_EQ(second->Send(QStringLiteral("updatefolder=/tmp/")), QStringLiteral("/tmp/"));
    EXPECT_EQ(second->Send(QString()), QStringLiteral("-1"));
    EXPECT_EQ(first->Send(QStringLiteral("updatefolder=") + UpdateFolder()), UpdateFolder());
    EXPECT_EQ(first->Send(QString()), QStringLiteral("1"));

    // During the run the second connection hears "2"; after it, its own answer ("-1": it holds no
    // program), never the first's "3".
    const QString log = UpdateFolder() + QStringLiteral("/update_log.txt");
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!deadline.hasExpired() && !QFile::exists(log)) {
        const QString answer = second->Send(QString());
        if (answer == QStringLiteral("2")) {
            QThread::msleep(50);
            continue;
        }
        // The run may end between the look at its log and the question: then, and only then, the
        // second connection hears its own "-1", and the run's log follows at once.
        EXPECT_EQ(answer, QStringLiteral("-1"));
        const QDeadlineTimer logDeadline(std::chrono::seconds(5));
        while (!logDeadline.hasExpired() && !QFile::exists(log))
            QThread::msleep(20);
        EXPECT_TRUE(QFile::exists(log)) << "\"-1\" while the run went on";
        break;
    }
    EXPECT_EQ(second->PollUntilDone(std::chrono::seconds(20)), QStringLiteral("-1"));
    // The owner hears its "3" whenever it asks.
    EXPECT_EQ(first->PollUntilDone(std::chrono::seconds(20)), QStringLiteral("3"));
    EXPECT_EQ(second->Send(QString()), QStringLiteral("-1"));
}

TEST_F(Hardening, ASilentClientHoldingItsValuesDoesNotBlockAnotherUpdate)
{
    Write(UpdateFolder() + QStringLiteral("/a.txt"), "a");
    Sign(UpdateFolder());
    const auto silent = Connect();
    EXPECT_EQ(silent->Send(QStringLiteral("filename=") + Program()), Program());
    EXPECT_EQ(silent->Send(QStringLiteral("updatefolder=") + UpdateFolder()), UpdateFolder());
    // Longer than the read time-out (1.5 s here): its connection and its dialogue are gone.
    EXPECT_TRUE(silent->ClosedByService(std::chrono::seconds(10)));
    const auto other = Connect();
    EXPECT_EQ(Offer(*other, Program(), UpdateFolder()), QStringLiteral("1"));
    EXPECT_EQ(other->PollUntilDone(), QStringLiteral("3"));
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/a.txt")), QByteArray("a"));
}

TEST_F(Hardening, TheEndOfARunIsForgottenOnceItsConnectionHasClosed)
{
    Write(UpdateFolder() + QStringLiteral("/a.txt"), "a");
    Sign(UpdateFolder());
    {
        const auto first = Connect();
        EXPECT_EQ(Offer(*first, Program(), UpdateFolder()), QStringLiteral("1"));
    }
    // Another connection never hears the run's end: only its own answer once the run is over.
    const auto second = Connect();
    EXPECT_EQ(second->PollUntilDone(), QStringLiteral("-1"));
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/a.txt")), QByteArray("a"));
}

class ConnectionCap : public ServiceFixture
{
protected:
    QStringList ExtraArguments() const override { return {QStringLiteral("--max-connections"), QStringLiteral("2")}; }
};

TEST_F(ConnectionCap, ANewConnectionClosesTheLongestSilentOneOfItsUser)
{
    const auto first = Connect();
    const auto second = Connect();
    EXPECT_EQ(first->Send(QString()), QStringLiteral("-1"));
    EXPECT_EQ(second->Send(QString()), QStringLiteral("-1"));
    const auto third = Connect();
    EXPECT_EQ(third->Send(QString()), QStringLiteral("-1"));
    // The first had been silent longest: its slot went to the third.
    EXPECT_EQ(first->Send(QString()), TServiceClient::Closed);
    EXPECT_EQ(second->Send(QString()), QStringLiteral("-1"));
}

class IdleFlood : public ServiceFixture
{
protected:
    // The unit's defaults: 8 slots per user, 30 s of silence.
    QStringList ExtraArguments() const override { return {}; }
};

TEST_F(IdleFlood, AHundredIdleConnectionsDoNotKeepTheNextClientFromBeingAnswered)
{
    std::vector<std::unique_ptr<TServiceClient>> idle;
    for (int i = 0; i < 100; ++i)
        idle.push_back(Connect());
    Write(UpdateFolder() + QStringLiteral("/a.txt"), "a");
    Sign(UpdateFolder());
    const auto client = Connect();
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("1"));
    EXPECT_EQ(client->PollUntilDone(), QStringLiteral("3"));
}

} // namespace
