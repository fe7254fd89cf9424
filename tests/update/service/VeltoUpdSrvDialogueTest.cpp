// The service as a process over TCP: the scripted dialogue of one updater.
#include "tests/update/service/ServiceFixture.h"

namespace {

using Dialogue = ServiceFixture;

// Talks to the running service over a socket and checks each reply together with the files left on
// disk. A test writes the new files, signs the folder, connects, offers the program and the
// folder, then polls until the run is over. "0" refuses an offer, "1" starts a run, "2" means it
// goes on and "3" that it succeeded; "-1" answers when there is nothing to start or the run
// installed nothing. Sign has to follow the last Write, because a later change makes the run fail.
TEST_F(Dialogue, EchoesStartsAnswersTwoUntilDoneThenThreeThenIdle)
{
    Write(UpdateFolder() + QStringLiteral("/Tessaria"), "new program");
    Write(UpdateFolder() + QStringLiteral("/lib/plugins/a.so"), "plugin");
    // These two exist only in the program folder and must survive: an update adds and replaces
    // files but removes none.
    Write(ProgramDir() + QStringLiteral("/untouched.txt"), "keep me");
    Write(ProgramDir() + QStringLiteral("/lib/old.so"), "old");
    Sign(UpdateFolder());

    const auto client = Connect();
    EXPECT_EQ(client->Send(QString()), QStringLiteral("-1"));
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder() + QStringLiteral("/")), QStringLiteral("1"));
    // The run pauses before it starts, so the first poll always finds it running.
    EXPECT_EQ(client->Send(QString()), QStringLiteral("2"));
    // A new value while the run goes on changes nothing.
    EXPECT_EQ(client->Send(QStringLiteral("filename=/elsewhere")), QStringLiteral("2"));
    EXPECT_EQ(client->PollUntilDone(), QStringLiteral("3"));
    // Idle again: nothing stored.
    EXPECT_EQ(client->Send(QString()), QStringLiteral("-1"));

    EXPECT_EQ(Read(Program()), QByteArray("new program"));
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/lib/plugins/a.so")), QByteArray("plugin"));
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/untouched.txt")), QByteArray("keep me"));
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/lib/old.so")), QByteArray("old"));

    const QString log = QString::fromUtf8(Read(UpdateFolder() + QStringLiteral("/update_log.txt")));
    // The log names resolved paths, so the expected text is resolved too in case the temporary
    // folder lies below a link.
    const QString program = QFileInfo(Program()).canonicalFilePath();
    EXPECT_TRUE(log.startsWith(QStringLiteral("New files folder: ") + QFileInfo(UpdateFolder()).canonicalFilePath() +
                               QStringLiteral("\r\nUpdate application: ") + program + QStringLiteral("\r\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Kill tasks...\r\nKilled tasks: 0\r\nFiles to copy:\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("/lib/plugins/a.so\r\n")));
    // The two are the program and the plugin; whatever Sign puts in the folder is not counted.
    EXPECT_TRUE(log.endsWith(QStringLiteral("Files copied: 2\r\nDone\r\n"))) << log.toStdString();
}

TEST_F(Dialogue, RefusalsKeepTheValuesSoCorrectedOnesCanStart)
{
    Write(UpdateFolder() + QStringLiteral("/a.txt"), "a");
    Sign(UpdateFolder());
    const auto client = Connect();
    // A name not on disk: "0", and the values stay.
    EXPECT_EQ(Offer(*client, Path(QStringLiteral("prog/Missing")), UpdateFolder() + QStringLiteral("/")),
              QStringLiteral("0"));
    EXPECT_EQ(Offer(*client, Program(), Path(QStringLiteral("nofolder/"))), QStringLiteral("0"));
    // An empty folder value is a value not sent.
    EXPECT_EQ(client->Send(QStringLiteral("updatefolder=")), QString());
    // The empty value has cleared the stored folder, so the reply is "-1" for an incomplete offer
    // and not "0" for a refused one.
    EXPECT_EQ(client->Send(QString()), QStringLiteral("-1"));
    // Only the folder is sent again; the program is still stored from the last refused offer.
    EXPECT_EQ(client->Send(QStringLiteral("updatefolder=") + UpdateFolder()), UpdateFolder());
    // A capitalised keyword is just another line: with both values set it starts the run.
    EXPECT_EQ(client->Send(QStringLiteral("FILENAME=") + Program()), QStringLiteral("1"));
    EXPECT_EQ(client->PollUntilDone(), QStringLiteral("3"));
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/a.txt")), QByteArray("a"));
}

TEST_F(Dialogue, ACapitalisedKeywordWithoutValuesGetsMinusOne)
{
    const auto client = Connect();
    // With nothing stored, a line that is no keyword gets the same answer as an empty line.
    EXPECT_EQ(client->Send(QStringLiteral("Filename=") + Program()), QStringLiteral("-1"));
    EXPECT_EQ(client->Send(QStringLiteral(" filename=") + Program()), QStringLiteral("-1"));
}

TEST_F(Dialogue, AFolderWithoutASignedManifestDoesNotStart)
{
    Write(UpdateFolder() + QStringLiteral("/a.txt"), "a");
    const auto client = Connect();
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(ProgramDir() + QStringLiteral("/a.txt")));
    // A run leaves a log, so its absence shows that none was started.
    EXPECT_FALSE(QFile::exists(UpdateFolder() + QStringLiteral("/update_log.txt")));
}

TEST_F(Dialogue, ARunThatInstalledNothingAnswersMinusOne)
{
    // Signed, then changed: the run starts, finds the mismatch and installs nothing.
    Write(UpdateFolder() + QStringLiteral("/a.txt"), "a");
    Sign(UpdateFolder());
    // The same length as before, so only the content gives the change away.
    Write(UpdateFolder() + QStringLiteral("/a.txt"), "b");
    const auto client = Connect();
    // The offer is accepted because the folder is signed; the files are compared with the manifest
    // only during the run.
    EXPECT_EQ(Offer(*client, Program(), UpdateFolder()), QStringLiteral("1"));
    EXPECT_EQ(client->PollUntilDone(), QStringLiteral("-1"));
    EXPECT_EQ(client->Send(QString()), QStringLiteral("-1"));
    // The log is written even when nothing was installed.
    EXPECT_TRUE(QFile::exists(UpdateFolder() + QStringLiteral("/update_log.txt")));
}

TEST_F(Dialogue, ThePolishFolderNameArrivesWhole)
{
    const QString folder = Path(QStringLiteral("aktualizacja-żółw"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Sets the mode outright, so the umask cannot leave the folder writable by everyone, which the
    // service refuses.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Write(folder + QStringLiteral("/nowy.txt"), "x");
    Sign(folder);
    const auto client = Connect();
    // Offer also compares the echo, so the name has to survive the way there and back.
    EXPECT_EQ(Offer(*client, Program(), folder + QStringLiteral("/")), QStringLiteral("1"));
    EXPECT_EQ(client->PollUntilDone(), QStringLiteral("3"));
    EXPECT_EQ(Read(ProgramDir() + QStringLiteral("/nowy.txt")), QByteArray("x"));
}

} // namespace
