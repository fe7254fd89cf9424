// The whole update on loopback: the update server offers a newer version as a zip; the main
// program's update client finds it and hands it to the updater; the updater downloads and unpacks
// it; the update service installs it into the program folder; the updated program is started.
#include "shell/update/UpdaterDataModule.h"
#include "tests/support/TestBuildPaths.h"
#include "tests/update/support/UpdateFixture.h"

#include <QTcpServer>

namespace {

class EndToEnd : public UpdateFixture
{
protected:
    void SetUp() override
    {
        UpdateFixture::SetUp();
        // The installation: the program (the test program, old version), the real updater beside it.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(TestBuildPaths::UpdateTestProgram), Program()));
        Write(ProgramDir() + QStringLiteral("/share/VERSION"), "2.25.1");
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(TestBuildPaths::UpdaterExecutable),
                                ProgramDir() + QStringLiteral("/updater")));
        FMarker = Path(QStringLiteral("marker.txt"));
        // What the updater and the updated program inherit from the main program.
        qputenv("UPDATE_TEST_MARKER", QFile::encodeName(FMarker));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("TESSARIA_PROGRAM_DIR");
    }
    void TearDown() override
    {
        qunsetenv("UPDATE_TEST_MARKER");
        qunsetenv("TESSARIA_UPDATE_SERVICE_PORT");
        UpdateFixture::TearDown();
    }
    std::unique_ptr<TdmUpdater> MainProgram()
    {
        auto updater = std::make_unique<TdmUpdater>(TUpdaterRole::MainProgram, ProgramDir());
        updater->SetUpdateExeName(Program());
        updater->SetDirectory(QStringLiteral("DEMO"));
        updater->SetServiceUpdateExecute(true);
        return updater;
    }

    QString FMarker;
};

TEST_F(EndToEnd, ANewerVersionIsFoundDownloadedInstalledAndStarted)
{
    TServiceProcess service;
    ASSERT_TRUE(service.Start({Program()}, ServiceArguments())) << service.Output().toStdString();
    qputenv("TESSARIA_UPDATE_SERVICE_PORT", QByteArray::number(service.Port()));
    OfferZip(QStringLiteral("2.26.0"), {{QStringLiteral("lib/nowa.so"), "library", S_IFREG | 0644}});

    const auto updater = MainProgram();
    ASSERT_TRUE(updater->IsUpdateAvailable());
    EXPECT_EQ(updater->NewProductVersion(), QStringLiteral("2.26.0"));
    EXPECT_EQ(updater->StartUpdate(), TUpdateStart::UpdaterStarted);
    EXPECT_TRUE(FMessages.Errors.isEmpty());

    // The updated program, started by the updater once the service reported the end.
    ASSERT_TRUE(AppearsWithin(FMarker, std::chrono::seconds(60))) << service.Output().toStdString();
    const QByteArray marker = Read(FMarker);
    EXPECT_EQ(marker, "started " + QFile::encodeName(Program()) + "\n");
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/share/VERSION")), QByteArray("2.26.0"));
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/lib/nowa.so")), QByteArray("library"));
    EXPECT_TRUE(QFileInfo(Program()).isExecutable());
}

TEST_F(EndToEnd, WithoutTheServiceTheMessageIsShownAndTheProgramGoesOn)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    qputenv("TESSARIA_UPDATE_SERVICE_PORT", QByteArray::number(closed.serverPort()));
    closed.close();
    OfferZip(QStringLiteral("2.26.0"));

    const auto updater = MainProgram();
    EXPECT_EQ(updater->StartUpdate(), TUpdateStart::ServiceUnreachable);
    EXPECT_EQ(FMessages.Errors,
              QStringList{QStringLiteral(
                  "Błąd podczas próby aktualizacji programu!\r\nNie można połaczyć się z usługą aktualizacji.")});
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/share/VERSION")), QByteArray("2.25.1"));
    EXPECT_FALSE(QFileInfo::exists(FMarker));
}

} // namespace
