// What a run touches beyond its files: the programs it ends (the asking user's, and any user's
// whose executable the new files replace; none for an update of the installed version), and whom
// its end is told to (its own connection only, which may stay silent without holding up others).
#include "tests/update/service/ServiceFixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t NobodyUid = 65534;

class RunScope : public ServiceFixture
{
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // Another user may run the program from the folder.
        for (const QString &folder : {FRoot.path(), ProgramDir()})
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    QStringList ExtraArguments() const override
    {
        return {QStringLiteral("--read-timeout"), QStringLiteral("30000"), QStringLiteral("--kill-grace"),
                QStringLiteral("3000")};
    }

    // The program of aExecutable running "--sleep", as another user when asked.
    static void Run(QProcess &aProcess, const QString &aExecutable, bool aAsNobody = false)
    {
        if (aAsNobody)
            aProcess.start(QStringLiteral("setpriv"),
                           {QStringLiteral("--reuid=%1").arg(NobodyUid), QStringLiteral("--regid=%1").arg(NobodyUid),
                            QStringLiteral("--clear-groups"), aExecutable, QStringLiteral("--sleep")});
        else
            aProcess.start(aExecutable, {QStringLiteral("--sleep")});
        ASSERT_TRUE(aProcess.waitForStarted(5000));
        // Until it is the program itself (setpriv has exec'd it).
        const QString exe = QStringLiteral("/proc/%1/exe").arg(aProcess.processId());
        const QDeadlineTimer deadline(std::chrono::seconds(5));
        while (!deadline.hasExpired() && QFile::symLinkTarget(exe) != QFileInfo(aExecutable).canonicalFilePath())
            QThread::msleep(20);
        ASSERT_EQ(QFile::symLinkTarget(exe), QFileInfo(aExecutable).canonicalFilePath());
    }
    static void Stop(QProcess &aProcess)
    {
        aProcess.kill();
        aProcess.waitForFinished(5000);
    }
    static bool EndsWithin(QProcess &aProcess, std::chrono::milliseconds aTimeout)
    {
        return aProcess.state() == QProcess::NotRunning || aProcess.waitForFinished(static_cast<int>(aTimeout.count()));
    }
    // A fresh update folder holding aFiles (relative name, content), signed as aVersion.
    void NewUpdate(const QString &aFolder, const QList<std::pair<QString, QByteArray>> &aFiles, const QString &aVersion)
    {
        QDir(aFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(aFolder));
        ASSERT_EQ(::chmod(QFile::encodeName(aFolder).constData(), 0755), 0);
        for (const auto &[name, content] : aFiles)
            Write(aFolder + QLatin1Char('/') + name, content);
        Sign(aFolder, aVersion);
    }
    QString Install(const QString &aFolder)
    {
        const auto client = Connect();
        const QString started = Offer(*client, Program(), aFolder);
        if (started != QLatin1String("1"))
            return started;
        return client->PollUntilDone();
    }
};

TEST_F(RunScope, AReplayOfTheInstalledVersionEndsNothingAndCopiesNothing)
{
    NewUpdate(UpdateFolder(), {{QStringLiteral("lib/a.so"), "library"}}, QStringLiteral("2.26.0"));
    ASSERT_EQ(Install(UpdateFolder()), QStringLiteral("3"));
    ASSERT_TRUE(QFile::remove(UpdateFolder() + QStringLiteral("/update_log.txt")));
    Write(ProgramDir() + QStringLiteral("/lib/a.so"), "changed since");

    QProcess mine;
    Run(mine, Program());
    QProcess nobodys;
    Run(nobodys, Program(), true);
    // The same signed update again, by any user: "1", then at once "3", and no run at all.
    const auto client = Connect();
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("1"));
    EXPECT_EQ(client->Send(QString()), QStringLiteral("3"));
    EXPECT_EQ(client->Send(QString()), QStringLiteral("-1"));
    // Longer than a run's start delay would take to end a program.
    EXPECT_FALSE(EndsWithin(mine, std::chrono::milliseconds(2500)));
    EXPECT_EQ(nobodys.state(), QProcess::Running);
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/lib/a.so")), QByteArray("changed since"));
    EXPECT_FALSE(QFile::exists(UpdateFolder() + QStringLiteral("/update_log.txt")));
    Stop(mine);
    Stop(nobodys);
}

TEST_F(RunScope, OnlyTheAskersProgramsEndUnlessTheNewFilesReplaceThem)
{
    const QString elsewhere = Path(QStringLiteral("other/Tessaria"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(elsewhere).absolutePath()));
    ASSERT_TRUE(QFile::copy(Program(), elsewhere));
    QProcess mine;
    Run(mine, Program());
    QProcess nobodys;
    Run(nobodys, Program(), true);
    QProcess another;
    Run(another, elsewhere);

    // A library only: the asker's program of this folder ends, nobody else's.
    NewUpdate(UpdateFolder(), {{QStringLiteral("lib/a.so"), "library"}}, QStringLiteral("2.26.0"));
    EXPECT_EQ(Install(UpdateFolder()), QStringLiteral("3"));
    EXPECT_TRUE(EndsWithin(mine, std::chrono::seconds(10)));
    EXPECT_EQ(nobodys.state(), QProcess::Running);
    EXPECT_EQ(another.state(), QProcess::Running);

    // The program itself replaced: every user's instance of it ends; the other folder's stays.
    NewUpdate(Path(QStringLiteral("upd2")), {{QStringLiteral("Tessaria"), Read(Program())}}, QStringLiteral("2.27.0"));
    EXPECT_EQ(Install(Path(QStringLiteral("upd2"))), QStringLiteral("3"));
    EXPECT_TRUE(EndsWithin(nobodys, std::chrono::seconds(10)));
    EXPECT_EQ(another.state(), QProcess::Running);
    Stop(another);
}

TEST_F(RunScope, ASilentOwnerDoesNotHoldUpASecondClientAndEachHearsItsOwnEnd)
{
    NewUpdate(UpdateFolder(), {{QStringLiteral("a.txt"), "a"}}, QStringLiteral("2.26.0"));
    NewUpdate(Path(QStringLiteral("upd2")), {{QStringLiteral("b.txt"), "b"}}, QStringLiteral("2.27.0"));
    const auto owner = Connect();
    ASSERT_EQ(Offer(*owner, Program(), UpdateFolder()), QStringLiteral("1"));

    // The owner says nothing more; the second client is served once the run has ended, long
    // before the owner's read time-out (30 s here).
    const auto second = Connect();
    QElapsedTimer waited;
    waited.start();
    QString reply;
    while (waited.elapsed() < 20000 && (reply = second->Send(QStringLiteral("filename=") + Program())) == "2")
        QThread::msleep(50);
    EXPECT_EQ(reply, Program());
    EXPECT_LT(waited.elapsed(), 15000);
    EXPECT_EQ(second->Send(QStringLiteral("updatefolder=") + Path(QStringLiteral("upd2"))),
              Path(QStringLiteral("upd2")));
    EXPECT_EQ(second->Send(QString()), QStringLiteral("1"));

    // The owner hears its own end, though another run goes on; never the second's.
    EXPECT_EQ(owner->Send(QString()), QStringLiteral("3"));
    EXPECT_EQ(second->PollUntilDone(), QStringLiteral("3"));
    const QString after = owner->Send(QString());
    EXPECT_TRUE(after == QLatin1String("-1") || after == QLatin1String("2")) << after.toStdString();
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/a.txt")), QByteArray("a"));
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/b.txt")), QByteArray("b"));
}

} // namespace
