// tessaria-demo-server: the application server stand-in with a demo database, so that the
// program can be started and used on a machine without the real server.

#include "server/demo/DemoMessageTemplates.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/base/ServerError.h"
#include "server/methods/UserAccounts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <mutex>

namespace {

// The generic data location does not contain the application's name, so the folder "tessaria" is
// spelled out here.
QString defaultDatabase()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tessaria/demo-server.sqlite");
}

// The request log calls this while the server is running, so the lock keeps lines whole should
// several threads write at once. The flush makes a line appear immediately even when the output
// goes to a pipe or a file, where stdout is buffered in blocks.
void printLine(const QString &line)
{
    static std::mutex lock;
    std::lock_guard guard(lock);
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

// Reads the options, prepares the folders, seeds the database, then serves until SIGINT or
// SIGTERM. The exit code is 2 for a bad port, 1 for a failed start and 0 after a requested stop;
// process() itself ends the program on --help or an unknown option.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaria-demo-server"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo application server for Tessaria (127.0.0.1 only)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (0: any free port)."),
                                        QStringLiteral("PORT"), QStringLiteral("8211"));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("SQLite database file."),
                                      QStringLiteral("FILE"), defaultDatabase());
    // For trying the program against a server of the interface it was written for alone.
    const QCommandLineOption plainOption(
        QStringLiteral("without-own-additions"),
        QStringLiteral("Leave out this server's additions to the interface (the method SendSmses, the recipient "
                       "\"Email\" of AddMail)."));
    parser.addOption(portOption);
    parser.addOption(dbOption);
    parser.addOption(plainOption);
    parser.process(app);

    bool portOk = false;
    // The range is checked before the cast to quint16 below, which would otherwise turn 70000 into
    // 4464 without notice. Text that is not a number, or a negative one, clears portOk.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "tessaria-demo-server: invalid port '%s'\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    const QString dbFile = parser.value(dbOption);
    // SQLite creates a missing database file but not the folder it lies in. mkpath() also succeeds
    // when the folder already exists.
    if (!QDir().mkpath(QFileInfo(dbFile).absolutePath())) {
        std::fprintf(stderr, "tessaria-demo-server: cannot create the folder of %s\n", qPrintable(dbFile));
        return 1;
    }

    // Blocked before any server thread starts, so that only the wait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the signal mask of the thread that creates them, so this must stay ahead of
    // the Server object. Without the block, the default action of either signal would end the
    // process before demo.stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        server::ServerConfig config;
        config.port = static_cast<quint16>(port);
        config.databaseFile = dbFile;
        config.ownAdditions = !parser.isSet(plainOption);
        // Attachments live beside the database; the program asks whether the folder takes files.
        config.attachmentsDirectory = QFileInfo(dbFile).absoluteDir().filePath(QStringLiteral("attachments"));
        // Unlike the database folder, a failure here is only reported and the server still starts.
        if (!QDir().mkpath(config.attachmentsDirectory))
            printLine(QStringLiteral("Cannot create the attachments folder %1").arg(config.attachmentsDirectory));
        server::Server demo(config);
        server::registerDemoProcedures(demo);
        if (server::seedDemoDatabase(demo))
            printLine(QStringLiteral("Created the demo database %1").arg(dbFile));
        // Follows seedDemoDatabase(), because it looks up the company by its code and the
        // administrator by login, and creates neither. It has its own check, so it also fills a
        // database created earlier without groups.
        if (server::seedDemoUserAccounts(demo, server::DemoAccount::CompanyCode))
            printLine(QStringLiteral("Added the demo users, groups and module catalogue"));
        // Set before start(), so that the first request is logged too.
        demo.setRequestLog([](const QString &line) {
            printLine(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + line);
        });
        demo.start();
        server::pointDemoWebPortal(demo);
        server::pointDemoSmsGateway(demo);
        printLine(QStringLiteral("Listening on %1 (database %2; user \"%3\", password \"%4\")%5")
                      .arg(demo.methodUrl(), dbFile, server::DemoAccount::Login, server::DemoAccount::Password,
                           config.ownAdditions ? QString() : QStringLiteral(", without its own additions")));
        int received = 0;
        // The main thread sleeps here until one of the two signals arrives; which one makes no
        // difference to what follows.
        sigwait(&stopSignals, &received);
        printLine(QStringLiteral("Stopping"));
        demo.stop();
    } catch (const server::ServerError &error) {
        // By the time either handler runs, unwinding has already destroyed the Server object.
        std::fprintf(stderr, "tessaria-demo-server: %s\n", qPrintable(error.message()));
        return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "tessaria-demo-server: %s\n", error.what());
        return 1;
    }
    return 0;
}
