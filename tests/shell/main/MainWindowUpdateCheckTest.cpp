// The main window's update check at its creation against an update server that never gets going:
// the log-in follows once the check's time is up, and the window stays responsive meanwhile.
#include "core/config/XniFile.h"
#include "shell/update/UpdateCheck.h"
#include "tests/shell/main/MainWindowFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

class MainWindowUpdateCheck : public MainWindowFixture
{
protected:
    ~MainWindowUpdateCheck() override { qunsetenv("TESSARIA_PROGRAM_DIR"); }
};

TEST_F(MainWindowUpdateCheck, AnUpdateServerTricklingItsGreetingDelaysTheLoginOnlyByTheCheckTime)
{
    // The update server: accepts and sends its greeting one byte every 100 ms, never finishing it.
    // It runs on this (the GUI) thread, so it only trickles while the window's thread is free.
    QTcpServer stalling;
    ASSERT_TRUE(stalling.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&stalling, &QTcpServer::newConnection, [&]() {
        while (QTcpSocket *socket = stalling.nextPendingConnection()) {
            ++connections;
            auto *pace = new QTimer(socket);
            QObject::connect(pace, &QTimer::timeout, socket, [socket]() { socket->write("2"); });
            pace->start(100);
        }
    });
    // The installation's folder, with its settings naming the update server.
    const QString programDir = QDir(Folder.path()).filePath(QStringLiteral("program"));
    qputenv("TESSARIA_PROGRAM_DIR", QFile::encodeName(programDir));
    {
        TXniFile params(QDir(programDir).filePath(QStringLiteral("params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Updater"), QStringLiteral("Host"),
                           QStringLiteral("127.0.0.1:%1").arg(stalling.serverPort()));
        params.UpdateFile();
    }
    Logins = {{QStringLiteral("admin"), QStringLiteral("admin")}};
    UpdateCheck = true;

    QElapsedTimer took;
    took.start();
    OpenWindow();
    ASSERT_TRUE(WaitLoggedIn());
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(LoginDialogsShown, 1);
    EXPECT_EQ(Terminations, 0);
    EXPECT_LT(took.elapsed(), StartupUpdateCheckTimeout.count() + 3000);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
