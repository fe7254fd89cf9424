// The demo installation as the test programs' servers get it: seeded once per state, copied into
// every later server, equal to what the seeding functions make and private to each server.
#include "platform/http/HttpSession.h"
#include "platform/http/MyIdHTTP.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/Privileges.h"
#include "server/methods/UserAccounts.h"
#include "tests/support/DemoSnapshot.h"
#include "tests/support/ServerHarness.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The attachments folder's files: path and checksum of each.
QStringList DemoCopyFolderFiles(const server::Server &aServer)
{
    const QString folder = aServer.config().attachmentsDirectory;
    QStringList files;
    // Hidden files and subfolders are included, so a file that a copy leaves behind in either of
    // them makes the lists differ.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The path is taken relative to the folder because two servers keep their attachments in
        // different places; with the checksum beside it, equal lists mean equal names and equal
        // contents.
        files << QDir(folder).relativeFilePath(file.fileName()) + QLatin1Char(' ') +
                     QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    // The iterator promises no order, so the list is sorted before it is compared.
    files.sort();
    return files;
}

// Procedure names and the HTTP methods, written as verb, space and name, go into one sorted list.
// Two servers can then be compared whatever order they registered things in.
QStringList DemoCopyRegistrations(server::Server &aServer)
{
    QStringList names = aServer.procedures().names();
    for (const auto &[verb, name] : aServer.methodNames())
        names << QString::fromLatin1(verb) + QLatin1Char(' ') + name;
    names.sort();
    return names;
}

// The stored hash is compared as text, to tell a password hash made by one server from that of
// another without logging on.
QString DemoCopyPasswordHash(server::Server &aServer, const QString &aLogin)
{
    return server::toText(
        aServer.database().scalar(QStringLiteral("SELECT password FROM users WHERE login = ?1"), {aLogin}));
}

// Whether aLogin logs on to aHarness's server with aPassword and downloads the demo's first file.
bool DemoCopyDownloads(const TServerHarness &aHarness, const QString &aLogin, const QString &aPassword)
{
    // Without this a session kept from an earlier logon could answer for the password under test.
    SetSessionPragma(QString());
    TMyIdHTTP http;
    http.LoginInfo(aLogin, aPassword, true);
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    const THttpResponse reply = http.PostToSink(
        aHarness.BaseUrl() + QStringLiteral("DownloadFile"),
        R"({"GUID":"{D3E0A77A-0000-4000-8000-000000000001}","SubDir":"","FileName":"skan-dowodu.txt"})", file);
    SetSessionPragma(QString());
    // The status and the beginning of the contents must both fit, so an error reply written into
    // the buffer does not count as a download.
    return reply.Status == 200 && file.data().startsWith("Skan dowodu osobistego");
}

// The lines of one dump missing from the other, both ways ("-" only in aFirst, "+" only in aSecond).
QStringList DemoCopyLinesApart(const QString &aFirst, const QString &aSecond)
{
    // Lines are compared by presence, so their order and how often they repeat play no part. With
    // a, b in the first dump and b, c in the second the result is "- a" and "+ c".
    const QStringList first = aFirst.split(QLatin1Char('\n'));
    const QStringList second = aSecond.split(QLatin1Char('\n'));
    QStringList apart;
    for (const QString &line : first)
        if (!second.contains(line))
            apart << QStringLiteral("- ") + line.left(300);
    for (const QString &line : second)
        if (!first.contains(line))
            apart << QStringLiteral("+ ") + line.left(300);
    return apart;
}

// A dump's schema entries and its tables' row counts.
QString DemoCopyShape(const QString &aDump)
{
    // Row contents are dropped and the lines with one of these five beginnings stay. No beginning
    // is the start of another, so a line is taken once at most.
    QStringList shape;
    for (const QString &line : aDump.split(QLatin1Char('\n')))
        for (const char *start : {"== ", "table ", "index ", "view ", "trigger "})
            if (line.startsWith(QLatin1String(start)))
                shape << line;
    return shape.join(QLatin1Char('\n'));
}

// Salted afresh for every user.
const QStringList DemoCopyAfresh = {QStringLiteral("users.password")};

} // namespace

// Three servers are compared: one seeded by direct calls, one that goes through SeedDemoServer
// first, and one that must get a copy. The copy has to equal the second exactly, apart from
// password hashes, and the directly seeded one in shape.
TEST(DemoCopy, EqualsWhatTheSeedingMakesWithFilesRegistrationsAndOwnPasswords)
{
    TServerHarness seeded;
    server::registerDemoProcedures(seeded.Server());
    ASSERT_TRUE(server::seedDemoDatabase(seeded.Server()));
    ASSERT_TRUE(server::seedDemoUserAccounts(seeded.Server(), server::DemoAccount::CompanyCode));

    TServerHarness first;
    SeedDemoServer(first.Server(), TDemoParts::RecordsAndAccounts);
    TServerHarness copied;
    // Read before the demo data arrives, since the copy must leave this user's hash as it was.
    const QString ownHash = DemoCopyPasswordHash(copied.Server(), TServerHarness::UserLogin);
    ASSERT_TRUE(SeedDemoServer(copied.Server(), TDemoParts::RecordsAndAccounts)) << "the second server gets a copy";

    // The hashes are salted, so they are left out; GUIDs, stored names and times stay in and must
    // match, which two separate seedings would not achieve.
    const QStringList passwords = {QStringLiteral("users.password")};
    EXPECT_EQ(DatabaseDump(copied.Server().database(), passwords), DatabaseDump(first.Server().database(), passwords));
    // A server seeded apart has its own GUIDs, stored file names and moments: the same schema and
    // as many rows in every table.
    EXPECT_EQ(DemoCopyLinesApart(DemoCopyShape(DatabaseDump(copied.Server().database())),
                                 DemoCopyShape(DatabaseDump(seeded.Server().database())))
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              "");
    EXPECT_EQ(DemoCopyFolderFiles(copied.Server()), DemoCopyFolderFiles(first.Server()));
    // The stored file names differ between separate seedings, so here the number of files is
    // compared and not the lists.
    EXPECT_EQ(DemoCopyFolderFiles(copied.Server()).size(), DemoCopyFolderFiles(seeded.Server()).size());
    // Registrations live in the server object and not in its database, so copying the data alone
    // would not bring the demo's procedures.
    EXPECT_EQ(DemoCopyRegistrations(copied.Server()), DemoCopyRegistrations(seeded.Server()));

    // The test's own user keeps the hash its server made; the demo's users log on as seeded.
    EXPECT_EQ(DemoCopyPasswordHash(copied.Server(), TServerHarness::UserLogin), ownHash);
    EXPECT_TRUE(DemoCopyDownloads(copied, server::DemoAccount::Login, server::DemoAccount::Password));
    // The wrong password shows that the download above depended on the right one.
    EXPECT_FALSE(DemoCopyDownloads(copied, server::DemoAccount::Login, QStringLiteral("zle")));
}

// A copy is compared with the first server's state after another copy has been changed and
// destroyed, in its database as well as in its folder.
TEST(DemoCopy, WritesOfOneServerReachNoLaterCopy)
{
    TServerHarness first;
    SeedDemoServer(first.Server(), TDemoParts::Records);
    // This dump and the file list below are the reference for the comparisons at the end.
    const QString before = DatabaseDump(first.Server().database(), DemoCopyAfresh);
    const QStringList filesBefore = DemoCopyFolderFiles(first.Server());

    {
        // The writer lives in a block of its own, so its clean-up is also over before the later
        // server asks for a copy.
        TServerHarness writer;
        ASSERT_TRUE(SeedDemoServer(writer.Server(), TDemoParts::Records));
        server::Database &db = writer.Server().database();
        db.query(QStringLiteral("UPDATE companies SET name = 'Zmieniona' WHERE is_owner = 1"));
        db.query(QStringLiteral("DELETE FROM file_attachments"));
        const QDir folder(writer.Server().config().attachmentsDirectory);
        for (const QString &name : folder.entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(folder.filePath(name)));
        // Guards the test itself: if the writes did not show in the dump, the comparisons below
        // would prove nothing.
        ASSERT_NE(DatabaseDump(db, DemoCopyAfresh), before);
    }

    TServerHarness later;
    ASSERT_TRUE(SeedDemoServer(later.Server(), TDemoParts::Records));
    EXPECT_EQ(DatabaseDump(later.Server().database(), DemoCopyAfresh), before);
    EXPECT_EQ(DemoCopyFolderFiles(later.Server()), filesBefore);
    // The server that was seeded first must not have seen the writer's changes either.
    EXPECT_EQ(DatabaseDump(first.Server().database(), DemoCopyAfresh), before);
}

// A copy fits servers in the same state as the one it was made from. An added user, a seeding
// without accounts and a fixed clock are tried in turn.
TEST(DemoCopy, ServersInAnotherStateAreSeededForThatState)
{
    // A user added before the seeding: the copy is made for servers that have it, with its own hash.
    const auto withUser = [](TServerHarness &aHarness) {
        // The user is added before the seeding, so it belongs to the state that the copy has to
        // match.
        aHarness.Server().addUser(QStringLiteral("ewa"), QStringLiteral("ewa-haslo"), QStringLiteral("Ewa"), 1);
        return SeedDemoServer(aHarness.Server(), TDemoParts::RecordsAndAccounts);
    };
    TServerHarness first;
    withUser(first);
    TServerHarness second;
    ASSERT_TRUE(withUser(second));
    // One row for each login makes two: the added user survives the copy, and the demo's
    // administrator arrives once.
    EXPECT_EQ(server::toInt64(second.Server().database().scalar(
                  QStringLiteral("SELECT COUNT(*) FROM users WHERE login IN ('ewa', 'admin')"))),
              2);
    EXPECT_NE(DemoCopyPasswordHash(second.Server(), QStringLiteral("ewa")),
              DemoCopyPasswordHash(first.Server(), QStringLiteral("ewa")));

    // Without the accounts no user group is copied in; a fixed clock is seeded with its own time.
    TServerHarness records;
    SeedDemoServer(records.Server(), TDemoParts::Records);
    EXPECT_EQ(DatabaseDump(records.Server().database()).contains(QLatin1String("Administratorzy")), false);
    TServerHarness fixed;
    fixed.Server().setFixedNow(1700000000000);
    // False means that the server was seeded afresh. A copy would carry the times of another
    // clock, while the dump below must contain the fixed one.
    EXPECT_FALSE(SeedDemoServer(fixed.Server(), TDemoParts::Records));
    EXPECT_TRUE(DatabaseDump(fixed.Server().database()).contains(QLatin1String("1700000000000")));
}

TEST(HarnessDatabase, StartsFromACopyEqualToANewServersDatabaseAndKeepsItsWritesToItself)
{
    // This harness makes sure that the next one is not the first in the process, even when the
    // test runs alone.
    TServerHarness first;
    TServerHarness copied;
    EXPECT_TRUE(copied.Server().config().databaseFile.startsWith(QLatin1String("file:/")))
        << "every harness after the first starts from the copy";

    // The comparison server starts from the same configuration without the harness, so the user
    // and the privileges are added by hand.
    server::Server plain(TServerHarness::Config());
    const qint64 user =
        plain.addUser(TServerHarness::UserLogin, TServerHarness::UserPassword, QStringLiteral("Jan Kowalski"), 1);
    server::grantPrivileges(plain.database(), user, TServerHarness::AdministratorTags);
    // These columns hold salted hashes and times of creation, which differ between databases made
    // separately; the rest has to be equal.
    const QStringList stamps = {QStringLiteral("users.password"), QStringLiteral("calendar_days.created"),
                                QStringLiteral("calendar_days.modified"),
                                QStringLiteral("calendar_winter_breaks.created"),
                                QStringLiteral("calendar_winter_breaks.modified")};
    const QString expected = DatabaseDump(plain.database(), stamps);
    EXPECT_EQ(DatabaseDump(copied.Server().database(), stamps), expected);
    EXPECT_EQ(DemoCopyRegistrations(copied.Server()), DemoCopyRegistrations(plain));

    // One write changes data and the next the schema, and neither may turn up in the database of a
    // later harness.
    copied.Server().database().query(QStringLiteral("DELETE FROM calendar_days"));
    copied.Server().database().exec(QStringLiteral("CREATE TABLE only_here (id INTEGER)"));
    TServerHarness later;
    EXPECT_EQ(DatabaseDump(later.Server().database(), stamps), expected);
}
