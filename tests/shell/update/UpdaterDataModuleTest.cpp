// The update client against an FTP server and the update service, both real processes on
// 127.0.0.1.
#include "shell/update/UpdateArchive.h"
#include "shell/update/UpdaterDataModule.h"
#include "tests/support/TestBuildPaths.h"
#include "tests/update/support/UpdateFixture.h"

#include <QTcpServer>

namespace {

using UpdateCheck = UpdateFixture;

// Builds a client in the main program's role. Its running version is not set here, yet it reports
// 2.25.1. The service port is left alone too: a test that starts an update has to set it first.
std::unique_ptr<TdmUpdater> MainProgramClient(const QString &aProgramDir, const QString &aProgram)
{
    auto updater = std::make_unique<TdmUpdater>(TUpdaterRole::MainProgram, aProgramDir);
    updater->SetUpdateExeName(aProgram);
    // This value comes back as the last argument on the updater's command line, as the marker text
    // in the last test shows.
    updater->SetDirectory(QStringLiteral("DEMO"));
    return updater;
}

// An update is offered when the version in the file is not empty and differs from the running
// 2.25.1. Section, key and file name are found whatever their letter case, and blanks around the
// value are dropped.
TEST_F(UpdateCheck, WhatTheInformationFileOffersTable)
{
    struct Case
    {
        const char *Name;
        QString FileName;
        QByteArray Text;
        QString Offered;
        bool Available;
    };
    const Case cases[] = {
        {"a newer version", QStringLiteral("TESSARIA.INF"), "[update]\r\nnewversion= 2.26.0 \r\n",
         QStringLiteral("2.26.0"), true},
        {"exactly the running version", QStringLiteral("TESSARIA.INF"), "[update]\r\nnewversion=2.25.1\r\n",
         QStringLiteral("2.25.1"), false},
        // Versions differ as plain text: an older one is an update too.
        {"an older version", QStringLiteral("TESSARIA.INF"), "[update]\r\nnewversion=2.24.9\r\n",
         QStringLiteral("2.24.9"), true},
        {"an empty version", QStringLiteral("TESSARIA.INF"), "[update]\r\nnewversion=\r\n", QString(), false},
        {"a name in other letters", QStringLiteral("tessaria.inf"), "[UPDATE]\r\nNewVersion=3.0\r\n",
         QStringLiteral("3.0"), true},
        {"no information file", QStringLiteral("OTHER.INF"), "[update]\r\nnewversion=9\r\n", QString(), false},
    };
    for (const Case &c : cases) {
        // The folder is emptied between cases. Otherwise TESSARIA.INF of an earlier case would
        // still lie beside tessaria.inf or OTHER.INF and could answer in their place.
        QDir(Company()).removeRecursively();
        QDir().mkpath(Company());
        WriteInfo(c.FileName, c.Text);
        // A client keeps its first answer, so each case needs a new one.
        const auto updater = MainProgramClient(ProgramDir(), Program());
        EXPECT_EQ(updater->CurrentProductVersion(), QStringLiteral("2.25.1"));
        // The name asked for stays the same even where the server holds tessaria.inf; it is the
        // search on the server that ignores letter case.
        EXPECT_EQ(updater->InfoFileName(), QStringLiteral("TESSARIA.INF"));
        EXPECT_EQ(updater->NewProductVersion(), c.Offered) << c.Name;
        EXPECT_EQ(updater->IsUpdateAvailable(), c.Available) << c.Name;
    }
    // Neither a missing information file nor an empty version is reported to the user.
    EXPECT_TRUE(FMessages.Errors.isEmpty());
}

TEST_F(UpdateCheck, TheInformationFileNamesTheSetupAndItsKind)
{
    WriteInfo(QStringLiteral("TESSARIA.INF"),
              "[update]\r\nnewversion=2.26.0\r\nsetup= NOWA.ZIP \r\n[files]\r\ncount=3\r\nunzip=1\r\n");
    const auto updater = MainProgramClient(ProgramDir(), Program());
    // Before the information file is read, the setup name is the default one. IsUpdateAvailable
    // reads the file and puts the trimmed NOWA.ZIP in its place, so the order of these checks
    // matters.
    EXPECT_EQ(updater->SetupFileName(), QStringLiteral("TESSARIA.EXE"));
    ASSERT_TRUE(updater->IsUpdateAvailable());
    EXPECT_EQ(updater->SetupFileName(), QStringLiteral("NOWA.ZIP"));
    EXPECT_EQ(updater->FilesCount(), 3);
    EXPECT_TRUE(updater->Unzip());
    // Asked once: a changed file is not read again by the same client.
    WriteInfo(QStringLiteral("TESSARIA.INF"), "[update]\r\nnewversion=9.9\r\n");
    EXPECT_EQ(updater->NewProductVersion(), QStringLiteral("2.26.0"));
}

TEST_F(UpdateCheck, AnUnreachableServerOrAWrongAccountOffersNothingSilently)
{
    WriteInfo(QStringLiteral("TESSARIA.INF"), "[update]\r\nnewversion=2.26.0\r\n");
    // Address, port and user are right and only the password is wrong, so the server is reached
    // and the login fails.
    WriteParams(QStringLiteral("127.0.0.1:%1").arg(FFtp.Port()), User, QStringLiteral("wrong"));
    EXPECT_FALSE(MainProgramClient(ProgramDir(), Program())->IsUpdateAvailable());

    // Listening without a port number lets the system choose a free one. Once the socket is closed
    // nothing listens there, so a connection to that port is refused at once instead of waiting
    // for a timeout.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 unused = closed.serverPort();
    closed.close();
    WriteParams(QStringLiteral("127.0.0.1:%1").arg(unused), User, Password);
    EXPECT_FALSE(MainProgramClient(ProgramDir(), Program())->IsUpdateAvailable());

    // Without a server in the settings nothing is asked at all.
    WriteParams(QString(), QString(), QString());
    EXPECT_FALSE(MainProgramClient(ProgramDir(), Program())->IsUpdateAvailable());
    // This covers all three attempts: the check for an update stays silent when it cannot be made.
    EXPECT_TRUE(FMessages.Errors.isEmpty());
}

// StartUpdate needs both a listening service and an updater beside the program. Each half takes
// one of them away and expects the same answer and one message, after which the main program can
// carry on.
TEST_F(UpdateCheck, WithoutTheServiceOrTheUpdaterTheMainProgramGoesOn)
{
    OfferZip(QStringLiteral("2.26.0"));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 unused = closed.serverPort();
    closed.close();

    // An updater beside the program, but no service listening.
    ASSERT_TRUE(
        QFile::copy(QString::fromUtf8(TestBuildPaths::UpdateTestProgram), ProgramDir() + QStringLiteral("/updater")));
    const QString marker = Path(QStringLiteral("marker.txt"));
    qputenv("UPDATE_TEST_MARKER", QFile::encodeName(marker));
    const auto updater = MainProgramClient(ProgramDir(), Program());
    updater->SetServicePort(unused);
    updater->SetServiceUpdateExecute(true);
    EXPECT_EQ(updater->StartUpdate(), TUpdateStart::ServiceUnreachable);
    EXPECT_EQ(FMessages.Errors, QStringList{UpdateServiceUnreachableMessage});

    // A service listening, but no updater beside the program.
    QFile::remove(ProgramDir() + QStringLiteral("/updater"));
    // A listening socket is enough to stand for the service. The system completes the connection
    // on its own, even though the test never accepts it.
    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress::LocalHost));
    updater->SetServicePort(service.serverPort());
    EXPECT_EQ(updater->StartUpdate(), TUpdateStart::ServiceUnreachable);
    // One message from each half; the list is not cleared in between.
    EXPECT_EQ(FMessages.Errors.size(), 2);
    qunsetenv("UPDATE_TEST_MARKER");
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(UpdateCheck, TheMainProgramHandsTheUpdateToTheUpdaterWithItsArguments)
{
    OfferZip(QStringLiteral("2.26.0"));
    // A stand-in updater that notes how it was started.
    ASSERT_TRUE(
        QFile::copy(QString::fromUtf8(TestBuildPaths::UpdateTestProgram), ProgramDir() + QStringLiteral("/updater")));
    const QString marker = Path(QStringLiteral("marker.txt"));
    qputenv("UPDATE_TEST_MARKER", QFile::encodeName(marker));
    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress::LocalHost));
    const auto updater = MainProgramClient(ProgramDir(), Program());
    updater->SetServicePort(service.serverPort());
    updater->SetServiceUpdateExecute(true);
    EXPECT_EQ(updater->StartUpdate(), TUpdateStart::UpdaterStarted);
    // The started process got its own copy of the environment, so the variable can be removed
    // before the marker has been written.
    qunsetenv("UPDATE_TEST_MARKER");
    // The updater is a separate process and StartUpdate does not wait for it, so the marker may
    // appear only after the call has returned.
    ASSERT_TRUE(AppearsWithin(marker, std::chrono::seconds(10)));
    // An argument list: the path with its blanks and the version pass as they are.
    EXPECT_EQ(Read(marker), "started " + QFile::encodeName(ProgramDir() + QStringLiteral("/updater ") + Program()) +
                                " 2.25.1 DEMO\n");
    EXPECT_TRUE(FMessages.Errors.isEmpty());
}

} // namespace
