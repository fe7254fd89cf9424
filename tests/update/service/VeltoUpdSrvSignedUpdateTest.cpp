// The service as a process: only an update whose signed manifest verifies, and whose files match
// it, is installed; anything else installs nothing and stops no program.
#include "tests/support/TestBuildPaths.h"
#include "tests/update/service/ServiceFixture.h"

#include <QProcess>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Offers signed, damaged or outdated update folders to a service over a client connection and
// compares the program folder with what it held before. A test fills the folder, signs it and
// offers it; the reply is "0" for a refusal or "1" for a run, whose end is then polled as "3" for
// success or "-1" for failure. Signing has to follow the last write to the folder, since a later
// change makes the update fail. Whatever a test alters after Sign() is therefore the very thing
// under test.
class SignedUpdate : public ServiceFixture
{
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        FreshUpdate();
    }
    // The update folder anew with the new program and a library.
    void FreshUpdate()
    {
        // The folder may be a symbolic link left by an earlier case. This removes the link itself,
        // while the recursive removal below would go through it into the folder it points to. On a
        // real directory the call fails without effect.
        QFile::remove(UpdateFolder());
        QDir(UpdateFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(UpdateFolder()));
        QFile::setPermissions(UpdateFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Write(UpdateFolder() + QStringLiteral("/Tessaria"), "new program");
        Write(UpdateFolder() + QStringLiteral("/lib/a.so"), "library");
        // Set before signing: the first test clears this bit after Sign() and still expects 0755,
        // so the mode must come from what was signed.
        QFile::setPermissions(UpdateFolder() + QStringLiteral("/Tessaria"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Permission bits without the file type: 0100755 becomes 0755. A file that cannot be examined
    // gives 0, which matches neither mode the tests expect.
    static mode_t Mode(const QString &aFile)
    {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(aFile).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

TEST_F(SignedUpdate, ACorrectlySignedUpdateInstallsWithTheManifestsModes)
{
    Sign(UpdateFolder());
    // The folder lost the execute bit (as a zip without modes would): the manifest decides.
    QFile::setPermissions(UpdateFolder() + QStringLiteral("/Tessaria"), QFile::ReadOwner | QFile::WriteOwner);
    const auto client = Connect();
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("1"));
    EXPECT_EQ(client->PollUntilDone(), QStringLiteral("3"));
    EXPECT_EQ(Read(Program()), QByteArray("new program"));
    EXPECT_EQ(Mode(Program()), 0755u);
    EXPECT_EQ(Mode(ProgramDir() + QStringLiteral("/lib/a.so")), 0644u);
    // No temporary file is left beside the targets.
    EXPECT_EQ(QDir(ProgramDir()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Tessaria"), QStringLiteral("update.manifest"),
                           QStringLiteral("update.manifest.sig")}));

    // The installed version is now 2.26.0: 2.25.9 is older and refused, 2.26.0 again is nothing
    // to do (VeltoUpdSrvRunScopeTest shows that it ends no program).
    Sign(UpdateFolder(), QStringLiteral("2.25.9"));
    // The connection of the finished run is used again, so a service must accept a new dialogue on
    // it after telling the end. The older version is turned away at the offer, before any run.
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("0"));
    Sign(UpdateFolder(), QStringLiteral("2.26.0"));
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("1"));
    EXPECT_EQ(client->PollUntilDone(), QStringLiteral("3"));
}

// Goes through a table of cases against one service and one running program. An update may be
// refused at the offer or fail during its run; both are accepted, as long as the program folder
// and the running program are unchanged afterwards.
TEST_F(SignedUpdate, UpdatesThatDoNotVerifyInstallNothingAndStopNoProgram)
{
    const QByteArray original = Read(Program());
    QProcess running;
    running.start(Program(), {QStringLiteral("--sleep")});
    ASSERT_TRUE(running.waitForStarted(5000));
    // A signature made with this key is well formed in itself; it just does not belong to the
    // public key the service was given.
    const TUpdateKeyPair foreign = GenerateUpdateKeyPair();
    // The swap cases move the real folder here and put a link in its place.
    const QString other = Path(QStringLiteral("other"));

    struct Case
    {
        const char *Name;
        // Prepares the update folder; answers the folder to name.
        std::function<QString()> Prepare;
        // Runs between naming the folder and the empty line.
        std::function<void()> AfterNaming;
        // Runs between "1" and the run's start (the run waits a second).
        std::function<void()> AfterStart;
    };
    const auto noop = []() {};
    const Case cases[] = {
        {"signed with a foreign key",
         [&]() {
             Sign(UpdateFolder(), QStringLiteral("2.26.0"), foreign.PrivatePem);
             return UpdateFolder();
         },
         noop, noop},
        {"a file changed after signing",
         [&]() {
             Sign(UpdateFolder());
             // Same length as "library", 7 bytes, so a comparison of sizes would not notice the
             // change. The next case covers the other kind with 8 bytes.
             Write(UpdateFolder() + QStringLiteral("/lib/a.so"), "LIBRARY");
             return UpdateFolder();
         },
         noop, noop},
        {"a file grown after signing",
         [&]() {
             Sign(UpdateFolder());
             Write(UpdateFolder() + QStringLiteral("/lib/a.so"), "library!");
             return UpdateFolder();
         },
         noop, noop},
        {"a file missing from the manifest",
         [&]() {
             Sign(UpdateFolder());
             // The signature and all listed files still match here; only the additional file makes
             // the folder differ from its manifest.
             Write(UpdateFolder() + QStringLiteral("/extra.so"), "x");
             return UpdateFolder();
         },
         noop, noop},
        {"a file of the manifest missing",
         [&]() {
             Sign(UpdateFolder());
             QFile::remove(UpdateFolder() + QStringLiteral("/lib/a.so"));
             return UpdateFolder();
         },
         noop, noop},
        {"no signature",
         [&]() {
             Sign(UpdateFolder());
             QFile::remove(UpdateFolder() + QStringLiteral("/update.manifest.sig"));
             return UpdateFolder();
         },
         noop, noop},
        {"an older version",
         [&]() {
             Sign(UpdateFolder(), QStringLiteral("2.25.0"));
             return UpdateFolder();
         },
         noop, noop},
        {"the folder swapped for a link after naming it",
         [&]() {
             Sign(UpdateFolder());
             return UpdateFolder();
         },
         [&]() {
             // The link leads to the same correctly signed files, so signature and contents would
             // still verify. What must be noticed is that the named folder has become a link.
             ASSERT_TRUE(QDir().rename(UpdateFolder(), other));
             ASSERT_TRUE(QFile::link(other, UpdateFolder()));
         },
         noop},
        {"a subfolder swapped for a link during the run",
         [&]() {
             Sign(UpdateFolder());
             return UpdateFolder();
         },
         noop,
         [&]() {
             ASSERT_TRUE(QDir().rename(UpdateFolder() + QStringLiteral("/lib"), other));
             ASSERT_TRUE(QFile::link(other, UpdateFolder() + QStringLiteral("/lib")));
         }},
        {"a NUL in the folder name",
         [&]() {
             Sign(UpdateFolder());
             // A C string ends at the NUL, so a system call would see just the valid folder, while
             // the QString goes on behind it.
             return UpdateFolder() + QChar(0) + QStringLiteral("/");
         },
         noop, noop},
    };
    for (const Case &c : cases) {
        // Must be gone before the hooks run, because QDir::rename() fails when its target exists.
        QDir(other).removeRecursively();
        FreshUpdate();
        const QString folder = c.Prepare();
        const auto client = Connect();
        EXPECT_EQ(client->Send(QStringLiteral("filename=") + Program()), Program()) << c.Name;
        // The reply is left unchecked, since a case may be turned down here or later; the reply to
        // the empty line decides.
        client->Send(QStringLiteral("updatefolder=") + folder);
        c.AfterNaming();
        const QString reply = client->Send(QString());
        if (reply == QLatin1String("1")) {
            c.AfterStart();
            EXPECT_EQ(client->PollUntilDone(), QStringLiteral("-1")) << c.Name;
        } else {
            EXPECT_EQ(reply, QStringLiteral("0")) << c.Name;
        }
        EXPECT_EQ(Read(Program()), original) << c.Name;
        // Neither lib nor a manifest exists in the program folder beforehand, so finding one would
        // reveal a partly installed update even with the program itself intact.
        EXPECT_FALSE(QFileInfo::exists(ProgramDir() + QStringLiteral("/lib"))) << c.Name;
        EXPECT_FALSE(QFileInfo::exists(ProgramDir() + QStringLiteral("/update.manifest"))) << c.Name;
        EXPECT_EQ(running.state(), QProcess::Running) << c.Name;
    }
    running.kill();
    running.waitForFinished(5000);
}

TEST_F(SignedUpdate, TheServicesOwnProgramIsNeverReplaced)
{
    // A service installed in the program folder, as the installation lays it out.
    const QString ownProgram = ProgramDir() + QStringLiteral("/VeltoUpdSrv");
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(TestBuildPaths::VeltoUpdSrvExecutable), ownProgram));
    const QByteArray original = Read(ownProgram);
    TServiceProcess installed;
    // A second service beside the fixture's, started from the copy so that the file offered for
    // replacement is the one it runs from. It has its own port, hence the separate client below.
    ASSERT_TRUE(installed.Start({Program()}, {QStringLiteral("--public-key"), PublicKey()}, ownProgram))
        << installed.Output().toStdString();
    // Written before signing, so the manifest lists it and the update verifies. The run skips this
    // one file, installs the others and still ends with "3".
    Write(UpdateFolder() + QStringLiteral("/VeltoUpdSrv"), "a service of the update's own");
    Sign(UpdateFolder());

    TServiceClient client;
    ASSERT_TRUE(client.Connect(installed.Port()));
    EXPECT_EQ(Offer(client, Program(), UpdateFolder()), QStringLiteral("1"));
    EXPECT_EQ(client.PollUntilDone(), QStringLiteral("3"));
    EXPECT_EQ(Read(Program()), QByteArray("new program"));
    EXPECT_EQ(Read(ownProgram), original);
    EXPECT_TRUE(QString::fromUtf8(Read(UpdateFolder() + QStringLiteral("/update_log.txt")))
                    .contains(QStringLiteral("Not copied: VeltoUpdSrv (")));
}

TEST_F(SignedUpdate, AnotherUsersClientCannotFeedMyFolderButItsOwn)
{
    // Both setpriv's change of user and the chown below need root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "running a client as another user needs root";
    // The dialogue of an ordinary local account ("nobody"), run as that user.
    const auto dialogue = [this](const QString &aFolder) {
        QProcess client;
        client.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                 QStringLiteral("--clear-groups"), QStringLiteral(SYSTEM_PYTHON),
                                                 QString::fromUtf8(TestBuildPaths::ServiceClientScript),
                                                 QString::number(FService.Port()), Program(), aFolder});
        // The text equals no expected answer, so a client that hangs fails the comparison. Error
        // output is appended below for the same reason.
        if (!client.waitForFinished(30000))
            return QStringLiteral("<no end>");
        return QString::fromUtf8(client.readAllStandardOutput()).trimmed() +
               QString::fromUtf8(client.readAllStandardError());
    };
    Sign(UpdateFolder());
    // The folder is root's: the service will not take it from another user.
    EXPECT_EQ(dialogue(UpdateFolder()), QStringLiteral("0 0"));
    EXPECT_FALSE(QFileInfo::exists(ProgramDir() + QStringLiteral("/lib")));
    // The same signed update in a folder of that user's own is installed.
    ASSERT_EQ(::chown(QFile::encodeName(UpdateFolder()).constData(), 65534, 65534), 0);
    EXPECT_EQ(dialogue(UpdateFolder()), QStringLiteral("1 3"));
    EXPECT_EQ(Read(Program()), QByteArray("new program"));
}

// Runs the same preparation with one more service argument. The inherited arguments are kept and
// the switch is appended to them.
class AllowedDowngrade : public SignedUpdate
{
protected:
    QStringList ExtraArguments() const override
    {
        return SignedUpdate::ExtraArguments() << QStringLiteral("--allow-downgrade");
    }
};

TEST_F(AllowedDowngrade, AnOlderSignedVersionIsInstalledWhenTheConfigurationAllowsIt)
{
    // Lower than the 2.25.0 that is refused in the table above without the switch.
    Sign(UpdateFolder(), QStringLiteral("2.24.0"));
    const auto client = Connect();
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("1"));
    EXPECT_EQ(client->PollUntilDone(), QStringLiteral("3"));
    EXPECT_EQ(Read(Program()), QByteArray("new program"));
}

} // namespace
