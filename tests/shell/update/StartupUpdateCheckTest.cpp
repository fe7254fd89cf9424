// The main program's update check at start-up against real update servers on 127.0.0.1: it never
// holds the GUI thread, and it gives up on a server that does not answer in time.
#include "shell/update/UpdateCheck.h"
#include "shell/update/UpdaterDataModule.h"
#include "tests/update/support/UpdateFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTimer>

namespace {

class StartupCheck : public UpdateFixture
{
protected:
    // The information file is named after the running program (this test program).
    void Offer(const QByteArray &aVersion) const
    {
        WriteInfo(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper() +
                      QStringLiteral(".INF"),
                  "[update]\r\nnewversion=" + aVersion + "\r\n[files]\r\nunzip=1\r\n");
    }
    std::function<void(const QString &)> Recorder()
    {
        return [this](const QString &aVersion) { FFound.append(aVersion); };
    }
    QStringList FFound;
};

TEST_F(StartupCheck, AServerThatTricklesItsGreetingIsGivenUpAtTheDeadlineWhileTheWindowPaints)
{
    TStallingFtpServerProcess stalling;
    ASSERT_TRUE(stalling.Start()) << stalling.Output().toStdString();
    WriteParams(QStringLiteral("127.0.0.1:%1").arg(stalling.Port()), User, Password);
    int ticks = 0;
    QTimer paint;
    QObject::connect(&paint, &QTimer::timeout, [&ticks]() { ++ticks; });
    paint.start(50);

    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(StartupUpdateCheck(ProgramDir(), QStringLiteral("DEMO"), Recorder(), std::chrono::milliseconds(1500)));
    EXPECT_LT(took.elapsed(), 2500);
    EXPECT_GE(took.elapsed(), 1400);
    // The GUI thread's timers ran all the while.
    EXPECT_GE(ticks, 15);
    EXPECT_TRUE(FFound.isEmpty());
    EXPECT_TRUE(FMessages.Errors.isEmpty());
}

TEST_F(StartupCheck, WhatTheCheckDoesWithWhatTheServerOffers)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    qputenv("TESSARIA_UPDATE_SERVICE_PORT", QByteArray::number(closed.serverPort()));
    closed.close();
    struct Case
    {
        const char *Name;
        QString CompanyCode;
        QByteArray Offered;
        QStringList Found;
        QStringList Errors;
    };
    const Case cases[] = {
        {"no company code: no question at all", QString(), "2.26.0", {}, {}},
        {"the running version", QStringLiteral("DEMO"), "2.25.1", {}, {}},
        {"nothing offered", QStringLiteral("DEMO"), "", {}, {}},
        // No updater beside the program and no service: the user is told, the program goes on.
        {"a newer version",
         QStringLiteral("DEMO"),
         "2.26.0",
         {QStringLiteral("2.26.0")},
         {UpdateServiceUnreachableMessage}},
    };
    for (const Case &c : cases) {
        FFound.clear();
        FMessages.Errors.clear();
        Offer(c.Offered);
        EXPECT_FALSE(StartupUpdateCheck(ProgramDir(), c.CompanyCode, Recorder())) << c.Name;
        EXPECT_EQ(FFound, c.Found) << c.Name;
        EXPECT_EQ(FMessages.Errors, c.Errors) << c.Name;
    }
    qunsetenv("TESSARIA_UPDATE_SERVICE_PORT");
}

} // namespace
