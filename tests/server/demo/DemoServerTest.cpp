#include "platform/http/HttpSession.h"
#include "platform/http/MyIdHTTP.h"
#include "server/demo/DemoSeed.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// The demo program as a user starts it, on a free port and a database of its own.
class TDemoProcess
{
public:
    // aDescriptors > 0: the program may open no more files and sockets than that.
    explicit TDemoProcess(const QString &aDatabase, int aDescriptors = 0)
    {
        if (aDescriptors > 0) {
            FProcess.setChildProcessModifier([aDescriptors]() {
                const rlimit limit{static_cast<rlim_t>(aDescriptors), static_cast<rlim_t>(aDescriptors)};
                setrlimit(RLIMIT_NOFILE, &limit);
            });
        }
        FProcess.setProgram(QStringLiteral(DEMO_SERVER_PROGRAM));
        FProcess.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), aDatabase});
        FProcess.start();
        const QRegularExpression listening(QStringLiteral("Listening on (\\S+)"));
        WaitFor([&]() {
            const QRegularExpressionMatch match = listening.match(FOutput);
            if (match.hasMatch())
                FUrl = match.captured(1);
            return !FUrl.isEmpty();
        });
    }
    ~TDemoProcess()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }

    const QString &Url() const { return FUrl; }
    // The processor time the program used so far, user and system, in clock ticks.
    qint64 CpuTicks() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(FProcess.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : 0;
    }
    const QString &Output() const { return FOutput; }
    // Reads the output until aCondition holds; false after 10 s.
    bool WaitFor(const std::function<bool()> &aCondition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!aCondition()) {
            if (timer.elapsed() > 10000 || FProcess.state() == QProcess::NotRunning)
                return aCondition();
            FProcess.waitForReadyRead(100);
            FOutput += QString::fromLocal8Bit(FProcess.readAllStandardOutput());
        }
        return true;
    }
    int Stop()
    {
        FProcess.terminate();
        FProcess.waitForFinished(10000);
        FOutput += QString::fromLocal8Bit(FProcess.readAllStandardOutput());
        return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
    }

private:
    QProcess FProcess;
    QString FOutput;
    QString FUrl;
};

// A GET of the demo administrator.
QString AsAdministrator(const QString &aUrl, const QString &aMethodPath)
{
    SetSessionPragma(QString());
    TMyIdHTTP client;
    client.LoginInfo(server::DemoAccount::Login, server::DemoAccount::Password, true);
    client.SetReadTimeout(5000);
    return client.Get(aUrl + aMethodPath);
}

QString CurrentUserId(const QString &aUrl)
{
    return AsAdministrator(aUrl, QStringLiteral("GetCurrentUserId/") + server::DemoAccount::Login);
}

void DisconnectMidRequest(const QUrl &aUrl, const QByteArray &aPartialRequest)
{
    QTcpSocket socket;
    socket.connectToHost(aUrl.host(), static_cast<quint16>(aUrl.port()));
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(aPartialRequest);
    ASSERT_TRUE(socket.waitForBytesWritten(5000));
    socket.abort();
}

TEST(DemoServer, AnswersTheDemoUserSurvivesBrokenClientsAndKeepsItsDatabase)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString database = folder.filePath(QStringLiteral("sub/demo.sqlite"));
    {
        TDemoProcess demo(database);
        ASSERT_FALSE(demo.Url().isEmpty()) << demo.Output().toStdString();
        EXPECT_TRUE(demo.Output().contains(QStringLiteral("Created the demo database")));
        const QUrl url(demo.Url());
        const QByteArray path = url.path().toUtf8();
        DisconnectMidRequest(url, "POST " + path +
                                      "SetObject/A.TB HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"FId\"");
        DisconnectMidRequest(url, "GET " + path.left(10));
        DisconnectMidRequest(url, "GET " + path + "Connection HTTP/1.1\r\nHost: x\r\n\r\n");

        EXPECT_EQ(CurrentUserId(demo.Url()), QStringLiteral(R"({"result":[1]})"));
        // Attachments go to a folder beside the database, which the server checks when asked.
        EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("sub/attachments"))).isDir());
        EXPECT_EQ(AsAdministrator(demo.Url(), QStringLiteral("IsAttachmentsDirectoryWriteable")),
                  QStringLiteral(R"({"result":[true]})"));
        EXPECT_TRUE(demo.WaitFor([&demo]() {
            return demo.Output().contains(QStringLiteral("GetCurrentUserId/admin 200 admin"));
        })) << demo.Output().toStdString();
        EXPECT_EQ(demo.Stop(), 0);
    }
    TDemoProcess again(database);
    ASSERT_FALSE(again.Url().isEmpty());
    EXPECT_FALSE(again.Output().contains(QStringLiteral("Created the demo database")));
    EXPECT_EQ(CurrentUserId(again.Url()), QStringLiteral(R"({"result":[1]})"));
    SetSessionPragma(QString());
}

TEST(DemoServer, OutOfDescriptorsItServesAGoodClientWithoutSpinning)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers check memory through pipes of their own: a process without a descriptor
    // left reports errors that are not there.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TDemoProcess demo(folder.filePath(QStringLiteral("demo.sqlite")), 24);
    ASSERT_FALSE(demo.Url().isEmpty()) << demo.Output().toStdString();
    const QUrl url(demo.Url());

    QElapsedTimer wall;
    wall.start();
    const qint64 ticksBefore = demo.CpuTicks();
    // More idle connections than the program has descriptors for.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 80; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(url.host(), static_cast<quint16>(url.port()));
        ASSERT_TRUE(idle.back()->waitForConnected(5000));
    }
    EXPECT_EQ(CurrentUserId(demo.Url()), QStringLiteral(R"({"result":[1]})"));
    const double cpuSeconds =
        static_cast<double>(demo.CpuTicks() - ticksBefore) / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double wallSeconds = static_cast<double>(wall.elapsed()) / 1000.0;
    EXPECT_LT(cpuSeconds, 0.5 * wallSeconds + 0.5) << "a server out of descriptors must wait, not retry at once";
    SetSessionPragma(QString());
}

} // namespace
