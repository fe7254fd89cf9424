#include "platform/http/HttpSession.h"
#include "platform/http/MyIdHTTP.h"
#include "server/demo/DemoSeed.h"
#include "server/store/Database.h"
#include "tests/support/RawHttp.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/TestBuild.h"
#include "tests/support/TestBuildPaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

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
            // The modifier runs in the child between fork and exec, so the limit binds the demo
            // program and not the test. Soft and hard limit are equal, which keeps the program
            // from raising its own limit again.
            FProcess.setChildProcessModifier([aDescriptors]() {
                const rlimit limit{static_cast<rlim_t>(aDescriptors), static_cast<rlim_t>(aDescriptors)};
                setrlimit(RLIMIT_NOFILE, &limit);
            });
        }
        FProcess.setProgram(QString::fromUtf8(TestBuildPaths::DemoServerProgram));
        // Port 0 lets the system choose a free port, so the real address has to be read from the
        // output.
        FProcess.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), aDatabase});
        FProcess.start();
        const QRegularExpression listening(QStringLiteral("Listening on (\\S+)"));
        // Seeding the demo's data comes first: slow under the sanitizers on a busy machine.
        WaitFor(
            [&]() {
                const QRegularExpressionMatch match = listening.match(FOutput);
                if (match.hasMatch())
                    FUrl = match.captured(1);
                // If the program ends early or the time runs out, the address stays empty; the
                // tests check for that before they send anything.
                return !FUrl.isEmpty();
            },
            60000);
    }
    ~TDemoProcess()
    {
        // A failed ASSERT leaves a test early with the program still running; after Stop or Kill
        // there is normally nothing left to do here.
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }

    const QString &Url() const { return FUrl; }
    // Ends the program at once (SIGKILL), as a crash or a power cut of the process would.
    void Kill()
    {
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }
    // The processor time the program used so far, user and system, in clock ticks.
    qint64 CpuTicks() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(FProcess.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = stat.readAll();
        // The program name stands in parentheses and may contain spaces, so splitting starts after
        // the last one, past ") ". Index 0 is then the third field of the line, and 11 and 12 are
        // the fields 14 and 15, user and system time.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : 0;
    }
    const QString &Output() const { return FOutput; }
    // Reads the output until aCondition holds; false after aTimeoutMs.
    bool WaitFor(const std::function<bool()> &aCondition, qint64 aTimeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!aCondition()) {
            // The condition is tried once more on giving up, and that result is returned.
            if (timer.elapsed() > aTimeoutMs || FProcess.state() == QProcess::NotRunning)
                return aCondition();
            // Waiting in slices of 100 ms lets the time limit and the condition be checked even
            // while the program prints nothing.
            FProcess.waitForReadyRead(100);
            FOutput += QString::fromLocal8Bit(FProcess.readAllStandardOutput());
        }
        return true;
    }
    // Asks the program to end with SIGTERM and collects its last output. An end by a crash or
    // signal gives -1, which cannot be mistaken for exit code 0.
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
    // A session kept from an earlier server process would mean nothing to this one, so the client
    // logs on anew.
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

// Waits until the bytes are written before it drops the connection, as abort discards what is
// still unsent. A failed ASSERT here leaves this helper and not the calling test.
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
    // The folder "sub" does not exist yet, so the program has to create it.
    const QString database = folder.filePath(QStringLiteral("sub/demo.sqlite"));
    {
        TDemoProcess demo(database);
        ASSERT_FALSE(demo.Url().isEmpty()) << demo.Output().toStdString();
        EXPECT_TRUE(demo.Output().contains(QStringLiteral("Created the demo database")));
        const QUrl url(demo.Url());
        const QByteArray path = url.path().toUtf8();
        // Three ways of breaking off: a body announced with 100 bytes of which 6 arrive, a request
        // line cut short, and a complete request whose sender does not wait for the reply.
        DisconnectMidRequest(url, "POST " + path +
                                      "SetObject/A.TB HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"FId\"");
        DisconnectMidRequest(url, "GET " + path.left(10));
        DisconnectMidRequest(url, "GET " + path + "Connection HTTP/1.1\r\nHost: x\r\n\r\n");

        EXPECT_EQ(CurrentUserId(demo.Url()), QStringLiteral(R"({"result":[1]})"));
        // Attachments go to a folder beside the database, which the server checks when asked.
        EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("sub/attachments"))).isDir());
        EXPECT_EQ(AsAdministrator(demo.Url(), QStringLiteral("IsAttachmentsDirectoryWriteable")),
                  QStringLiteral(R"({"result":[true]})"));
        // The program's log line comes through a pipe and may arrive after the HTTP reply, so the
        // test waits for it.
        EXPECT_TRUE(demo.WaitFor([&demo]() {
            return demo.Output().contains(QStringLiteral("GetCurrentUserId/admin 200 admin"));
        })) << demo.Output().toStdString();
        EXPECT_EQ(demo.Stop(), 0);
    }
    // A second process on the same file must find the data and not create it again.
    TDemoProcess again(database);
    ASSERT_FALSE(again.Url().isEmpty());
    EXPECT_FALSE(again.Output().contains(QStringLiteral("Created the demo database")));
    EXPECT_EQ(CurrentUserId(again.Url()), QStringLiteral(R"({"result":[1]})"));
    SetSessionPragma(QString());
}

TEST(DemoServer, OutOfDescriptorsItServesAGoodClientWithoutSpinning)
{
    if (RunningUnderSanitizers()) {
        // The sanitizers check memory through pipes of their own: a process without a descriptor
        // left reports errors that are not there.
        GTEST_SKIP() << "not under the sanitizers";
    }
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
    // 80 connections stand against a limit of 24 descriptors. The system completes connections in
    // the listen queue before the program accepts them, so connecting can succeed for those the
    // program has no room for.
    for (int i = 0; i < 80; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(url.host(), static_cast<quint16>(url.port()));
        ASSERT_TRUE(idle.back()->waitForConnected(5000));
    }
    // The idle sockets are still open here, so the answer must come in spite of them.
    EXPECT_EQ(CurrentUserId(demo.Url()), QStringLiteral(R"({"result":[1]})"));
    const double cpuSeconds =
        static_cast<double>(demo.CpuTicks() - ticksBefore) / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double wallSeconds = static_cast<double>(wall.elapsed()) / 1000.0;
    // The bound is half the elapsed time plus half a second: over 4 seconds 2.5 seconds of
    // processor time are allowed, while a loop that retries without waiting would use about 4.
    EXPECT_LT(cpuSeconds, 0.5 * wallSeconds + 0.5) << "a server out of descriptors must wait, not retry at once";
    SetSessionPragma(QString());
}

// The company fields a save writes: the name, short name, code, NIP, REGON, KRS, e-mail, www and
// the first phone, at their places in the company object.
const QList<QPair<int, QString>> CompanyFields = {
    {0, QStringLiteral("name")},  {1, QStringLiteral("short_name")}, {3, QStringLiteral("code")},
    {5, QStringLiteral("nip")},   {6, QStringLiteral("regon")},      {7, QStringLiteral("krs")},
    {8, QStringLiteral("email")}, {9, QStringLiteral("www")},        {10, QStringLiteral("phone1")}};

// Each text carries its company's number and its own place: for number 7 they run from F7-0 to
// F7-19. A stored row can therefore be checked without knowing which client sent it.
QByteArray CompanyBody(int aNumber)
{
    QStringList strings;
    for (int i = 0; i < 20; ++i)
        strings.append(QStringLiteral("\"F%1-%2\"").arg(aNumber).arg(i));
    return "{\"FId\":0,\"fStringProperties\":[" + strings.join(QLatin1Char(',')).toUtf8() + "]}";
}

// The mask keeps the permission bits and drops the file type. A file that cannot be examined gives
// -1, so a missing file fails the comparison too.
int FileMode(const QString &aPath)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(aPath).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Companies are saved from several threads until the process is killed, then the database is read
// directly. Each answered save must be there, and each row found must be complete.
TEST(DemoServer, KilledDuringCompanySavesItLeavesNoCompanyHalfWrittenAndItsFilesAreItsOwn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString database = folder.filePath(QStringLiteral("demo.sqlite"));
    std::atomic<int> answered{0};
    {
        TDemoProcess demo(database);
        ASSERT_FALSE(demo.Url().isEmpty()) << demo.Output().toStdString();
        const QUrl url(demo.Url());
        const quint16 port = static_cast<quint16>(url.port());
        const QByteArray path = url.path().toUtf8();
        QByteArray session;
        {
            TRawConnection connection(port);
            connection.Send("GET " + path + "Connection HTTP/1.1\r\nHost: x\r\n" +
                            BasicAuthorizationHeader(server::DemoAccount::Login, server::DemoAccount::Password) +
                            "\r\n\r\n");
            const QByteArray reply = connection.ReadReply();
            const qsizetype pragma = reply.indexOf("dssession=");
            ASSERT_GE(pragma, 0) << reply.constData();
            // Cuts the session out of the reply from "dssession=" up to the next comma. The four
            // clients send it along and need no logon of their own.
            session = reply.mid(pragma, reply.indexOf(',', pragma) - pragma);
        }
        // Checked while the server runs, because SQLite normally removes the -wal and -shm files
        // when the last connection closes.
        for (const QString &file : {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm")})
            EXPECT_EQ(FileMode(file), 0600) << file.toStdString();

        // Four clients save 200 companies in all; the server is killed while they do.
        std::vector<std::thread> clients;
        for (int client = 0; client < 4; ++client) {
            clients.emplace_back([&, client]() {
                TRawConnection connection(port);
                // The clients share the numbers in steps of four: client 1 saves 1, 5, 9 and so on
                // up to 197, so no number is sent twice.
                for (int i = client; i < 200; i += 4) {
                    const QByteArray body = CompanyBody(i);
                    connection.Send("POST " + path +
                                    "SetObject/Companies.TCompany HTTP/1.1\r\nHost: x\r\nPragma: " + session +
                                    "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    if (TRawConnection::Status(connection.ReadReply()) != 200)
                        return;
                    // Counted after the reply has been read, so the total covers saves that the
                    // server has confirmed.
                    ++answered;
                }
            });
        }
        // An EXPECT and not an ASSERT: leaving here would destroy threads that are not joined,
        // which ends the test program.
        EXPECT_TRUE(WaitUntil([&answered]() { return answered >= 40; }, std::chrono::seconds(60)));
        // The kill must come before the joins, which would otherwise let the clients finish their
        // saves.
        demo.Kill();
        for (std::thread &client : clients)
            client.join();
    }
    ASSERT_GE(answered.load(), 40);
    ASSERT_LT(answered.load(), 200) << "the server was killed before the saves were over";

    // Opening the file after the kill lets SQLite recover committed saves that are still in the
    // write-ahead log.
    server::Database db(database);
    QStringList columns;
    for (const auto &field : CompanyFields)
        columns.append(field.second);
    const server::SqlResult rows = db.query(
        QStringLiteral("SELECT %1 FROM companies WHERE name LIKE 'F%'").arg(columns.join(QLatin1String(", "))));
    // There may be more rows than answers, since a save can be stored and its reply lost in the
    // kill.
    EXPECT_GE(rows.Rows.size(), answered.load()) << "every save answered is kept";
    for (const server::SqlRow &row : rows.Rows) {
        // The name "F7-0" gives "F7", so the nip at place 5 must be "F7-5"; a field left empty or
        // taken from another save fails here.
        const QString number = server::toText(row.value(0)).section(QLatin1Char('-'), 0, 0);
        for (qsizetype c = 0; c < CompanyFields.size(); ++c)
            EXPECT_EQ(server::toText(row.value(c)), number + QStringLiteral("-%1").arg(CompanyFields[c].first))
                << CompanyFields[c].second.toStdString();
    }
}

} // namespace
