// The updater's road through the update client: download, checksum, unpacking and the update
// service's dialogue, against the FTP server and the service as processes of their own.
#include "shell/update/UpdateArchive.h"
#include "shell/update/UpdateFtp.h"
#include "shell/update/UpdaterDataModule.h"
#include "tests/support/TestBuildPaths.h"
#include "tests/update/support/UpdateFixture.h"

#include <functional>

namespace {

// Starts each test with an installed program at version 2.25.1 and a running service. The tests
// then place an archive on the server, run StartUpdate and look at what changed in the program,
// data and spool folders.
class UpdaterRoad : public UpdateFixture
{
protected:
    // The order counts. The base class prepares the folders the paths below refer to, and the
    // program is in place before the service is started with its path. An ASSERT that fails here
    // keeps the test body from running.
    void SetUp() override
    {
        UpdateFixture::SetUp();
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(TestBuildPaths::UpdateTestProgram), Program()));
        Write(ProgramDir() + QStringLiteral("/share/VERSION"), "2.25.1");
        ASSERT_TRUE(FService.Start({Program()}, ServiceArguments())) << FService.Output().toStdString();
        // The test program leaves this file when it is started, so the file shows whether
        // StartUpdate went as far as starting the new version.
        FMarker = Path(QStringLiteral("marker.txt"));
        qputenv("UPDATE_TEST_MARKER", QFile::encodeName(FMarker));
    }
    void TearDown() override
    {
        // The environment belongs to the whole test process, so the variable is removed before the
        // next test.
        qunsetenv("UPDATE_TEST_MARKER");
        UpdateFixture::TearDown();
    }

    // Builds a client in the updater's role. Unlike the main program's client it is told the
    // running version, program and directory, the same three values the main program passes on the
    // updater's command line.
    std::unique_ptr<TdmUpdater> UpdaterClient()
    {
        auto updater = std::make_unique<TdmUpdater>(TUpdaterRole::Updater, ProgramDir());
        updater->SetServiceUpdateExecute(true);
        updater->SetUpdateExeName(Program());
        updater->SetCurrentProductVersion(QStringLiteral("2.25.1"));
        updater->SetDirectory(QStringLiteral("DEMO"));
        updater->SetServicePort(FService.Port());
        // The callbacks write to members of the fixture through the captured pointer, so a client
        // must not be kept beyond its test.
        updater->OnBeginUpdateDownload = [this](qint64 aTotal) {
            FEvents.append(QStringLiteral("begin %1").arg(aTotal));
        };
        updater->OnUpdateDownload = [this](qint64) { ++FWork; };
        // Counts the rounds of waiting for the service. While it is zero, the service's dialogue
        // has not been reached.
        updater->OnServiceListen = [this]() { ++FPolls; };
        return updater;
    }
    // Every file below the data folder and the test root, apart from the known ones.
    QStringList FilesOutside() const
    {
        QStringList found;
        // Only the top level of the test root is listed. Names other than the five expected ones
        // are returned, so an entry that climbed out of the data or spool folder into the root
        // shows up by name.
        for (const QFileInfo &info : QDir(FRoot.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (!QStringList{QStringLiteral("ftp"), QStringLiteral("prog"), QStringLiteral("data"),
                             QStringLiteral("spool"), QStringLiteral("update-key.pem")}
                     .contains(info.fileName()))
                found.append(info.fileName());
        return found;
    }

    TServiceProcess FService;
    QString FMarker;
    QStringList FEvents;
    int FWork = 0;
    int FPolls = 0;
};

// The whole road in one run: the archive goes to the data folder, is unpacked in the spool,
// installed by the service, and the new program is started. The later tests each break one step of
// it.
TEST_F(UpdaterRoad, DownloadsUnpacksHasTheServiceInstallAndStartsTheNewVersion)
{
    OfferZip(QStringLiteral("2.26.0"));
    const auto updater = UpdaterClient();
    ASSERT_TRUE(updater->IsUpdateAvailable());
    EXPECT_EQ(updater->StartUpdate(), TUpdateStart::Installed);
    EXPECT_TRUE(FMessages.Errors.isEmpty()) << FMessages.Errors.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/share/VERSION")), QByteArray("2.26.0"));
    EXPECT_TRUE(QFileInfo(Program()).isExecutable());
    ASSERT_TRUE(AppearsWithin(FMarker, std::chrono::seconds(10)));
    // The new version gets no arguments, so the line ends right after the path.
    EXPECT_EQ(Read(FMarker), "started " + QFile::encodeName(Program()) + "\n");

    // The archive was unpacked into a fresh folder of the user's own in the spool, which the
    // service may read.
    EXPECT_TRUE(updater->UnzipFolder().startsWith(Spool() + QStringLiteral("/{")));
    // The folder name ends with a slash, which is why a file name can be appended to it directly
    // below.
    EXPECT_TRUE(updater->UnzipFolder().endsWith(QStringLiteral("}/")));
    // Neither the group nor others may write there, so no other ordinary account can change the
    // files between unpacking and installing.
    EXPECT_EQ(QFileInfo(updater->UnzipFolder()).permissions() & (QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_TRUE(QFileInfo::exists(DataDir() + QStringLiteral("/TESSARIA.ZIP")));
    // The log is written among the unpacked files. Its name is one that a manifest may not list.
    EXPECT_TRUE(QFileInfo::exists(updater->UnzipFolder() + QStringLiteral("update_log.txt")));

    ASSERT_FALSE(FEvents.isEmpty());
    // The total given at the beginning is the size of the archive as it lies on the server, known
    // before the first block arrives.
    EXPECT_EQ(FEvents.first(),
              QStringLiteral("begin %1").arg(QFileInfo(Company() + QStringLiteral("/TESSARIA.ZIP")).size()));
    EXPECT_GT(FWork, 0);
    EXPECT_GT(FPolls, 0);
}

TEST_F(UpdaterRoad, AnArchiveWithAParentStepIsRefusedAndNothingLandsOutside)
{
    // Taken literally, the entry would land one level above the folder being unpacked into.
    OfferZip(QStringLiteral("2.26.0"), {{QStringLiteral("../x"), "escaped", S_IFREG | 0644}});
    const auto updater = UpdaterClient();
    EXPECT_THROW(updater->StartUpdate(), EUpdateArchiveError);
    EXPECT_FALSE(QFileInfo::exists(DataDir() + QStringLiteral("/x")));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("data/x"))));
    EXPECT_TRUE(FilesOutside().isEmpty()) << FilesOutside().join(QLatin1Char(' ')).toStdString();
    // No unpacked folder is left, and the program was not touched.
    EXPECT_EQ(QDir(DataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    // The folder for unpacking has to be gone as well, and not only the file that was refused.
    EXPECT_EQ(QDir(Spool()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/share/VERSION")), QByteArray("2.25.1"));
    EXPECT_FALSE(QFileInfo::exists(FMarker));
}

// The four archives fail for different reasons, but the outcome must be the same: empty spool, no
// downloaded archive, the old version in place and no word with the service.
TEST_F(UpdaterRoad, AnArchiveThatDoesNotVerifyLeavesNothingAndStartsNoRun)
{
    const TUpdateKeyPair foreign = GenerateUpdateKeyPair();
    struct Case
    {
        const char *Name;
        // A function and not a finished archive, because all the cases write to the same file
        // names on the server. Each must be prepared just before its turn.
        std::function<void()> Offer;
    };
    const Case cases[] = {
        {"signed with a foreign key",
         [&]() { OfferZip(QStringLiteral("2.26.0"), {}, true, S_IFREG | 0755, foreign.PrivatePem); }},
        {"an entry added after signing",
         [&]() {
             // The archive is complete and signed first and gains the entry afterwards, so the
             // signature still fits the manifest but the manifest does not list extra.so.
             OfferZip(QStringLiteral("2.26.0"));
             QList<TTestZipEntry> entries{{QStringLiteral("extra.so"), "x", S_IFREG | 0644}};
             ASSERT_TRUE(AddToTestZip(Company() + QStringLiteral("/TESSARIA.ZIP"), entries));
         }},
        {"an entry changed after signing",
         [&]() {
             OfferZip(QStringLiteral("2.26.0"));
             // The file is listed in the manifest, but the digest there was taken from the content
             // at signing and does not fit "9.9.9".
             QList<TTestZipEntry> entries{{QStringLiteral("share/VERSION"), "9.9.9", S_IFREG | 0644}};
             ASSERT_TRUE(AddToTestZip(Company() + QStringLiteral("/TESSARIA.ZIP"), entries));
         }},
        // A zip bomb: 64 MB of zeros packed into some 64 KB.
        {"an archive expanding past its limit",
         [&]() {
             OfferZip(QStringLiteral("2.26.0"),
                      {{QStringLiteral("bomb.bin"), QByteArray(64 << 20, '\0'), S_IFREG | 0644}});
         }},
    };
    for (const Case &c : cases) {
        c.Offer();
        // The information file's checksum is the one of the signed archive: the signature decides.
        QByteArray info = Read(Company() + QStringLiteral("/TESSARIA.INF"));
        // Renaming the key leaves the file without a checksum, which is allowed. With the old one
        // in place, an archive changed after signing would already fail at the download, and the
        // signature check would not be reached.
        info.replace(QByteArray("checksum="), QByteArray("ignored="));
        WriteInfo(QStringLiteral("TESSARIA.INF"), info);
        const auto updater = UpdaterClient();
        // The base class is named because the table mixes several kinds of refusal, and what
        // matters here is that none of them ends in a normal return.
        EXPECT_THROW(updater->StartUpdate(), Exception) << c.Name;
        // Hidden entries are listed too, so a leftover under a name beginning with a dot would
        // also be noticed.
        EXPECT_EQ(QDir(Spool()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
            << c.Name;
        EXPECT_FALSE(QFileInfo::exists(DataDir() + QStringLiteral("/TESSARIA.ZIP"))) << c.Name;
        EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/share/VERSION")), QByteArray("2.25.1")) << c.Name;
        // The counter is not reset between cases, so zero here covers the earlier ones as well.
        EXPECT_EQ(FPolls, 0) << c.Name;
    }
    EXPECT_FALSE(QFileInfo::exists(FMarker));
}

TEST_F(UpdaterRoad, AProgramPackedWithoutModesIsInstalledExecutable)
{
    // The 0 takes the place of S_IFREG | 0755: the archive then says nothing about the program
    // being executable, and the installed file must be executable all the same.
    OfferZip(QStringLiteral("2.26.0"), {}, true, 0);
    EXPECT_EQ(UpdaterClient()->StartUpdate(), TUpdateStart::Installed);
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/share/VERSION")), QByteArray("2.26.0"));
    EXPECT_TRUE(QFileInfo(Program()).isExecutable());
}

TEST_F(UpdaterRoad, AChecksumThatDoesNotMatchRefusesTheUpdate)
{
    OfferZip(QStringLiteral("2.26.0"));
    QByteArray info = Read(Company() + QStringLiteral("/TESSARIA.INF"));
    // Two more digits in front make the value longer than the real checksum, so it cannot match
    // whatever the archive contains.
    info.replace("checksum=", "checksum=00");
    WriteInfo(QStringLiteral("TESSARIA.INF"), info);
    const auto updater = UpdaterClient();
    // The checksum is compared as part of the download, hence the FTP error and not the archive
    // one. The file that was fetched is removed again.
    EXPECT_THROW(updater->StartUpdate(), EUpdateFtpError);
    EXPECT_FALSE(QFileInfo::exists(DataDir() + QStringLiteral("/TESSARIA.ZIP")));
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/share/VERSION")), QByteArray("2.25.1"));
}

TEST_F(UpdaterRoad, AnInformationFileWithoutAChecksumStillUpdates)
{
    OfferZip(QStringLiteral("2.26.0"), {}, false);
    EXPECT_EQ(UpdaterClient()->StartUpdate(), TUpdateStart::Installed);
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/share/VERSION")), QByteArray("2.26.0"));
}

TEST_F(UpdaterRoad, ASetupFileMissingOnTheServerReturnsQuietly)
{
    WriteInfo(QStringLiteral("TESSARIA.INF"),
              "[update]\r\nnewversion=2.26.0\r\nsetup=BRAK.ZIP\r\n[files]\r\nunzip=1\r\n");
    // The server does not hold BRAK.ZIP. That is an answer of its own and no exception, and the
    // user sees no message.
    EXPECT_EQ(UpdaterClient()->StartUpdate(), TUpdateStart::SetupMissing);
    // A setup name that is a path is never used as one.
    WriteInfo(QStringLiteral("TESSARIA.INF"), "[update]\r\nnewversion=2.26.0\r\nsetup=../TESSARIA.ZIP\r\n");
    EXPECT_EQ(UpdaterClient()->StartUpdate(), TUpdateStart::SetupMissing);
    EXPECT_TRUE(FMessages.Errors.isEmpty());
}

TEST_F(UpdaterRoad, AServiceThatRefusesEndsWithTheMessage)
{
    // An archive that is not unpacked leaves the folder empty, which the service refuses.
    OfferZip(QStringLiteral("2.26.0"));
    QByteArray info = Read(Company() + QStringLiteral("/TESSARIA.INF"));
    info.replace("unzip=1", "unzip=0");
    WriteInfo(QStringLiteral("TESSARIA.INF"), info);
    // A refusal by the service comes back as a result with one message, while a bad archive throws
    // before the service is asked.
    EXPECT_EQ(UpdaterClient()->StartUpdate(), TUpdateStart::Failed);
    EXPECT_EQ(FMessages.Errors, QStringList{UpdateErrorMessage});

    // A service that is not running.
    OfferZip(QStringLiteral("2.26.0"));
    // The new offer has put unzip=1 back, so the archive itself is good and only the stopped
    // service can make this run fail.
    FService.Stop();
    EXPECT_EQ(UpdaterClient()->StartUpdate(), TUpdateStart::Failed);
    EXPECT_EQ(FMessages.Errors.size(), 2);
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/share/VERSION")), QByteArray("2.25.1"));
    EXPECT_FALSE(QFileInfo::exists(FMarker));
}

} // namespace
