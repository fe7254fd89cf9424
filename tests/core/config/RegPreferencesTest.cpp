/*
 * Tests preferences kept in registry-style hive files, one under a user root and one under a
 * machine root, and the proxy settings and last-login list stored in those hives. The fixture's
 * temporary folder gives a test its own roots, so nothing carries over on disk. Values are mostly
 * written with one object and read with a new one over the same roots, which proves they came from
 * the files. THTTPProxyReg enciphers the user name and password under a key file of the machine
 * root. GetProxySettings keeps its answer for the whole process, so a test around it must call
 * ClearProxySettings.
 */
#include "core/config/HTTPProxyReg.h"
#include "core/config/LastLoggedUsers.h"
#include "core/config/ProxyGlobals.h"
#include "core/config/RegPreferences.h"
#include "tests/support/TestBuildPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RegPreferencesTest : public ::testing::Test
{
protected:
    TRegistryRoots Roots() const { return {FDir.filePath("user"), FDir.filePath("machine")}; }
    // Roots whose machine hive cannot be written: a file stands where its folder should be.
    TRegistryRoots RootsWithBlockedMachine()
    {
        // Nobody can create a path below a plain file, so the write fails even when the tests run
        // as root, which permission bits would not ensure.
        QFile blocker(FDir.filePath("blocked"));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        return {FDir.filePath("user"), FDir.filePath("blocked/machine")};
    }
    QString HiveFile(const QString &aRoot) const { return TRegistryRoots::HiveFileName(aRoot); }
    // The file's permission bits; -1 when it is missing.
    static int Mode(const QString &aFile)
    {
        struct stat status
        {
        };
        return ::stat(QFile::encodeName(aFile).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
    }
    struct TProxy
    {
        bool Use = false;
        QString Server;
        int Port = 0;
        QString User;
        QString Password;
        bool Basic = false;
    };
    static TProxy ReadProxy(const TRegistryRoots &aRoots)
    {
        TProxy proxy;
        THTTPProxyReg(QString(), aRoots)
            .GetParams(proxy.Use, proxy.Server, proxy.Port, proxy.User, proxy.Password, proxy.Basic);
        return proxy;
    }

    static TRegPreference *AddPreference(TRegPreferences &aPrefs, const QString &aName, TRegPreferenceLocation aWhere,
                                         TRegPreferenceType aType, const Variant &aValue)
    {
        TRegPreference *p = aPrefs.Add();
        p->SetName(aName);
        p->SetLocation(aWhere);
        p->SetReadWriteType(aType);
        p->SetValue(aValue);
        return p;
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(RegPreferencesTest, KeyPathAndTypedValuesRoundTripInBothHives)
{
    TRegPreferences written("Master", "Suffix", Roots());
    EXPECT_EQ(written.RegMasterKey(), "Software\\Corvanti\\Master\\PreferencesSuffix");
    AddPreference(written, "Count", rplUser, rptInteger, 7);
    AddPreference(written, "Flag", rplComputer, rptBool, true);
    // Four decimals here and the half day in the next value would show up any rounding on the way
    // to the file and back.
    AddPreference(written, "Money", rplComputer, rptCurrency, Currency::FromString("12.3456"));
    AddPreference(written, "When", rplUser, rptDateTime, TDateTime(45000.5));
    AddPreference(written, "Ratio", rplUser, rptFloat, 2.5);
    AddPreference(written, "Name", rplUser, rptString, QStringLiteral("Łódź"));
    EXPECT_TRUE(written.WritePreferences());

    TRegPreferences read("Master", "Suffix", Roots());
    for (int i = 0; i < written.Count(); ++i) {
        TRegPreference *p = read.Add();
        p->Assign(*written.Items(i));
        // Emptied after Assign, so a value found later can only have come from ReadPreferences.
        p->SetValue(Variant());
    }
    AddPreference(read, "Absent", rplUser, rptString, Variant())->SetDefaultValue(QStringLiteral("default"));
    EXPECT_TRUE(read.ReadPreferences());
    EXPECT_EQ(read.Find("count", rplUser)->Value(), Variant(7));
    EXPECT_EQ(read.Find("FLAG", rplComputer)->Value(), Variant(true));
    EXPECT_EQ(read.Find("Money", rplComputer)->Value(), Variant(Currency::FromString("12.3456")));
    EXPECT_EQ(read.Find("When", rplUser)->Value(), Variant(TDateTime(45000.5)));
    EXPECT_EQ(read.Find("Ratio", rplUser)->Value(), Variant(2.5));
    EXPECT_EQ(read.StrValueOf("name"), QStringLiteral("Łódź"));
    EXPECT_EQ(read.StrValueOf("Absent"), "default");
    // The location is part of the search: Count was added for the user, so the computer side has
    // none.
    EXPECT_EQ(read.Find("Count", rplComputer), nullptr);
    EXPECT_EQ(read.StrValueOf("Nothing"), QString());
}

TEST_F(RegPreferencesTest, WritesMachineFirstThenUserAndRefusesWithThePermissionMessage)
{
    TRegPreferences prefs("M", "", RootsWithBlockedMachine());
    // The user value comes first in the list, so the missing user hive below shows that the passes
    // follow the location and not the order of adding.
    AddPreference(prefs, "U", rplUser, rptString, "user value");
    AddPreference(prefs, "C", rplComputer, rptString, "machine value");
    try {
        prefs.WritePreferences();
        ADD_FAILURE() << "no error";
    } catch (const ERegistryException &e) {
        EXPECT_EQ(e.Message(), "Brak uprawnień do rejestru systemowego przechowującego ustawienia!");
    }
    // The machine pass came first and stopped everything: the user hive was not written.
    EXPECT_FALSE(QFile::exists(HiveFile(FDir.filePath("user"))));

    // With user values only, the machine hive is never touched.
    prefs.Delete(1);
    EXPECT_TRUE(prefs.WritePreferences());
    EXPECT_TRUE(QFile::exists(HiveFile(FDir.filePath("user"))));
}

TEST_F(RegPreferencesTest, ReadsUserFirstThenMachine)
{
    {
        TRegPreferences prefs("M", "", Roots());
        AddPreference(prefs, "U", rplUser, rptString, "from user");
        AddPreference(prefs, "C", rplComputer, rptString, "not a number");
        prefs.WritePreferences();
    }
    TRegPreferences prefs("M", "", Roots());
    AddPreference(prefs, "U", rplUser, rptString, Variant());
    AddPreference(prefs, "C", rplComputer, rptInteger, Variant()); // stored as text: the read raises
    EXPECT_THROW(prefs.ReadPreferences(), ERegistryException);
    EXPECT_EQ(prefs.StrValueOf("U"), "from user"); // the user pass had already run
}

TEST_F(RegPreferencesTest, FindIgnoresCaseExistsComparesExactly)
{
    TRegPreferences prefs("M", "", Roots());
    AddPreference(prefs, "Alpha", rplUser, rptString, "a");
    AddPreference(prefs, "Beta", rplUser, rptString, "b");
    EXPECT_FALSE(prefs.ExistsPreferences(QString())); // no key yet
    prefs.WritePreferences();
    EXPECT_NE(prefs.Find("ALPHA", rplUser), nullptr);
    EXPECT_TRUE(prefs.ExistsPreferences("Alpha"));
    EXPECT_FALSE(prefs.ExistsPreferences("alpha")); // no preference of that exact name is tested
    // With no name, the call asks about the whole list. Alpha and Beta are stored, so it holds;
    // adding the unwritten Gamma turns it false.
    EXPECT_TRUE(prefs.ExistsPreferences(QString()));
    AddPreference(prefs, "Gamma", rplUser, rptString, "never written");
    EXPECT_FALSE(prefs.ExistsPreferences(QString()));

    EXPECT_TRUE(prefs.DeleteMasterKey(rplUser));
    EXPECT_FALSE(prefs.ExistsPreferences("Alpha"));
    EXPECT_TRUE(prefs.DeleteMasterKey(rplUser)); // already gone
    EXPECT_THROW(prefs.Items(5), EListError);
}

TEST_F(RegPreferencesTest, ProxyValuesAreEncipheredAndReadBack)
{
    THTTPProxyReg proxy("", Roots());
    proxy.SetParams(true, "proxy.local", 3128, QStringLiteral("użytkownik"), "s3cret pass", true);

    QFile hive(HiveFile(FDir.filePath("machine")));
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    const QByteArray stored = hive.readAll();
    EXPECT_TRUE(stored.contains("Software\\\\Corvanti\\\\ApplicationServer\\\\Preferences"));
    EXPECT_FALSE(stored.contains("s3cret"));
    EXPECT_FALSE(QString::fromUtf8(stored).contains(QStringLiteral("użytkownik")));
    EXPECT_FALSE(QFile::exists(HiveFile(FDir.filePath("user"))));

    // These start values differ from the expected ones, so an output that GetParams left alone
    // would fail its check.
    bool useProxy = false, basic = false;
    QString server, user, password;
    int port = 0;
    THTTPProxyReg(QString(), Roots()).GetParams(useProxy, server, port, user, password, basic);
    EXPECT_TRUE(useProxy);
    EXPECT_EQ(server, "proxy.local");
    EXPECT_EQ(port, 3128);
    EXPECT_EQ(user, QStringLiteral("użytkownik"));
    EXPECT_EQ(password, "s3cret pass");
    EXPECT_TRUE(basic);
}

TEST_F(RegPreferencesTest, TheProxySecretIsKeptOwnerOnlyUnderTheInstallationsOwnKey)
{
    // Without the program's group (or written by another than root) nothing is shared.
    THTTPProxyReg(QString(), Roots(), QString()).SetParams(true, "proxy.local", 3128, "jan", "s3cret pass", true);
    const QString machine = FDir.filePath("machine");
    // An empty group name was passed above, so hive and key both stay with the owner; the test
    // below names a group and gets 0644 and 0640.
    EXPECT_EQ(Mode(HiveFile(machine)), 0600);
    EXPECT_EQ(Mode(TRegistryRoots::KeyFileName(machine)), 0600);
    EXPECT_EQ(QFile(TRegistryRoots::KeyFileName(machine)).size(), 32);
    EXPECT_EQ(ReadProxy(Roots()).Password, "s3cret pass");

    // The same hive in another installation: its key is another, the secret stays unread.
    const TRegistryRoots other{FDir.filePath("other-user"), FDir.filePath("other-machine")};
    THTTPProxyReg(QString(), other).SetParams(false, "x", 1, "x", "x", false);
    // QFile::copy refuses to overwrite, so the hive that SetParams made has to go first. The key
    // file made with it stays.
    ASSERT_TRUE(QFile::remove(HiveFile(other.Machine)));
    ASSERT_TRUE(QFile::copy(HiveFile(machine), HiveFile(other.Machine)));
    // The server name does not depend on the key and survives the move. The user name and password
    // were enciphered under the first key, and failing to decipher them gives empty strings, not
    // an error.
    const TProxy copied = ReadProxy(other);
    EXPECT_EQ(copied.Server, "proxy.local");
    EXPECT_TRUE(copied.User.isEmpty());
    EXPECT_TRUE(copied.Password.isEmpty());
}

// The administrator's proxy serves every local user: the hive is readable by all, the key (so the
// user name and password) by root and the program's group only. Other users read it through a
// program of their own, as the program would run for them.
TEST_F(RegPreferencesTest, AnAdministratorsProxyServesEveryUserAndItsSecretOnlyTheProgramsGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root writes the machine's settings";
    // (The lookups answer in one static buffer each: keep the numbers.)
    const group *found = ::getgrnam("users");
    const std::optional<gid_t> programGid = found ? std::optional(found->gr_gid) : std::nullopt;
    found = ::getgrnam("nogroup");
    const std::optional<gid_t> otherGid = found ? std::optional(found->gr_gid) : std::nullopt;
    const passwd *nobody = ::getpwnam("nobody");
    const std::optional<uid_t> otherUid = nobody ? std::optional(nobody->pw_uid) : std::nullopt;
    if (!programGid || !otherGid || !otherUid)
        GTEST_SKIP() << "the machine lacks the users, nobody or nogroup accounts";
    // The other users must reach the folders.
    ASSERT_EQ(::chmod(QFile::encodeName(FDir.path()).constData(), 0755), 0);
    THTTPProxyReg(QString(), Roots(), QStringLiteral("users"))
        .SetParams(true, "proxy.local", 3128, "jan", "s3cret pass", true);

    const QString machine = FDir.filePath("machine");
    const QString key = TRegistryRoots::KeyFileName(machine);
    EXPECT_EQ(Mode(HiveFile(machine)), 0644);
    EXPECT_EQ(Mode(key), 0640);
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &status), 0);
    // Mode 0640 means little until owner and group are right: root may write the key, members of
    // the program's group may read it, others get nothing.
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_gid, *programGid);
    // The machine folder came into being with SetParams, so it is opened only here. Without the
    // search bit for others, even the 0644 hive would be out of reach.
    ASSERT_EQ(::chmod(QFile::encodeName(machine).constData(), 0755), 0);

    // Both rows run under the same user and primary group and differ in the supplementary group
    // alone, so the blank user name and password in the second come from the key file's group
    // permission.
    const struct
    {
        const char *Who;
        gid_t Group;
        QStringList Read; // use, server, port, user, password, basic
    } users[] = {
        {"a member of the program's group", *programGid, {"1", "proxy.local", "3128", "jan", "s3cret pass", "1"}},
        {"any other user", *otherGid, {"1", "proxy.local", "3128", "", "", "1"}},
    };
    for (const auto &user : users) {
        SCOPED_TRACE(user.Who);
        QProcess reader;
        // setpriv replaces the user, the primary group and the supplementary groups before it
        // starts the reader, so root's own groups do not blur the result.
        reader.start(QStringLiteral("setpriv"),
                     {QStringLiteral("--reuid=%1").arg(*otherUid), QStringLiteral("--regid=%1").arg(*otherGid),
                      QStringLiteral("--groups=%1").arg(user.Group), QStringLiteral("--"),
                      QString::fromUtf8(TestBuildPaths::ProxySettingsReader), FDir.filePath("nobody-user"), machine});
        ASSERT_TRUE(reader.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(reader.readAllStandardError());
        // Both texts must match: a denial that names the reader means it could not be started,
        // while a denial that does not name it is no reason to skip.
        if (err.contains(QLatin1String("Permission denied")) && err.contains(QLatin1String("proxy_settings_reader")))
            GTEST_SKIP() << "the build folder is closed to other users";
        ASSERT_EQ(reader.exitCode(), 0) << err.toStdString();
        EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n').mid(0, 6), user.Read);
    }
}

TEST_F(RegPreferencesTest, ProxySecretsWrittenTheOldWayAreReadOnceAndWrittenAgain)
{
    // As the program stored them before, under the key every copy of it knew.
    const QString oldUser = "DZftS13bIStHz6dHYi46KRN6R/neGxerRYI7PZ4UmntSs/gH1vtdIIJuHy4=";
    const QString oldPassword = "KLOajDcEkCl9Rijs7sOv3BaTZ/Y89sU5fxgbTBCl64xluVqGfJBbn77=";
    {
        // Plain preferences under the key name that THTTPProxyReg uses put the old texts into the
        // hive unchanged; SetParams would encipher them anew.
        TRegPreferences prefs("ApplicationServer", "", Roots());
        AddPreference(prefs, "UseProxy", rplComputer, rptString, "1");
        AddPreference(prefs, "ProxyServer", rplComputer, rptString, "proxy.local");
        AddPreference(prefs, "ProxyPort", rplComputer, rptString, "3128");
        AddPreference(prefs, "ProxyUserName", rplComputer, rptString, oldUser);
        AddPreference(prefs, "ProxyPassword", rplComputer, rptString, oldPassword);
        AddPreference(prefs, "BasicAuthentication", rplComputer, rptString, "1");
        prefs.WritePreferences();
    }
    const QString machine = FDir.filePath("machine");

    // The first pass meets the old texts; the second reads what the first left behind. The same
    // answer twice shows that the rewrite lost nothing.
    for (int pass = 0; pass < 2; ++pass) {
        const TProxy proxy = ReadProxy(Roots());
        EXPECT_TRUE(proxy.Use);
        EXPECT_EQ(proxy.Port, 3128);
        EXPECT_EQ(proxy.User, "proxy-uzytkownik") << pass;
        EXPECT_EQ(proxy.Password, QStringLiteral("Tajne#Hasło1")) << pass;
        EXPECT_TRUE(proxy.Basic);
    }
    // Plain preferences do no deciphering, so this sees the stored text itself. ReadProxy made the
    // only proxy calls in between, so the rewrite happened while reading.
    TRegPreferences stored("ApplicationServer", "", Roots());
    AddPreference(stored, "ProxyPassword", rplComputer, rptString, Variant());
    stored.ReadPreferences();
    EXPECT_NE(stored.StrValueOf("ProxyPassword"), oldPassword) << "written again under the installation's key";
    EXPECT_EQ(Mode(HiveFile(machine)), 0600);
    EXPECT_EQ(Mode(TRegistryRoots::KeyFileName(machine)), 0600);
}

TEST_F(RegPreferencesTest, EncipherRules)
{
    THTTPProxyReg group("", Roots());
    EXPECT_EQ(group.EncodeString(QString()), QString());
    EXPECT_EQ(group.DecodeString(QString()), QString());
    const QString once = group.EncodeString("secret");
    EXPECT_NE(once, group.EncodeString("secret")); // a new nonce every time
    EXPECT_EQ(group.DecodeString(once), "secret");
    QString tampered = once;
    // An A becomes B and any other character becomes A, so the text differs whatever the nonce
    // gave. A changed text must be refused as a whole: the answer is empty, not partly right.
    tampered[4] = tampered[4] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_EQ(group.DecodeString(tampered), QString());
    EXPECT_EQ(group.DecodeString("written by another installation"), QString());
}

TEST_F(RegPreferencesTest, ProxyTextsAsBooleansAndNumbers)
{
    struct Case
    {
        const char *UseProxy;
        const char *Port;
        bool ExpectedUse;
        int ExpectedPort;
    };
    // Of these texts only 1 and true, in either letter case, switch the proxy on. Ports may be
    // hexadecimal, so 0x10 gives 16; what cannot be read, such as x80 or nothing, gives 0. No
    // range check is made: -1 and 99999 come back as they are.
    const std::vector<Case> cases = {
        {"1", "8080", true, 8080},  {"TRUE", "x80", true, 0}, {"true", "", true, 0},
        {"yes", "0x10", false, 16}, {"0", "-1", false, -1},   {"", "99999", false, 99999},
    };
    for (const Case &c : cases) {
        TRegPreferences prefs("ApplicationServer", "", Roots());
        AddPreference(prefs, "UseProxy", rplComputer, rptString, c.UseProxy);
        AddPreference(prefs, "ProxyPort", rplComputer, rptString, c.Port);
        prefs.WritePreferences();
        // BasicAuthentication is not written here and must read as false, so basic starts as true.
        // No case expects the -5 that port starts with, so a port left alone would be noticed.
        bool use = false, basic = true;
        QString server, user, password;
        int port = -5;
        THTTPProxyReg(QString(), Roots()).GetParams(use, server, port, user, password, basic);
        EXPECT_EQ(use, c.ExpectedUse) << c.UseProxy;
        EXPECT_EQ(port, c.ExpectedPort) << c.Port;
        EXPECT_FALSE(basic);
    }
}

TEST_F(RegPreferencesTest, ProxySettingsWithoutAnyKeyAreEmptyAndCached)
{
    // An earlier test in this process may have filled the cache.
    ClearProxySettings();
    bool use = true, basic = true;
    QString server = "x", password = "x", user = "x";
    int port = 1;
    // The order here is basic, password, user, whereas GetParams takes user, password, basic. Both
    // texts are QString, so the compiler would not notice a swap.
    EXPECT_TRUE(GetProxySettings(use, server, port, basic, password, user, Roots()));
    EXPECT_FALSE(use);
    EXPECT_FALSE(basic);
    EXPECT_EQ(port, 0);
    EXPECT_TRUE(server.isEmpty() && password.isEmpty() && user.isEmpty());

    // This write goes to the hive and leaves the cache alone, hence the false below until the
    // cache is cleared.
    THTTPProxyReg(QString(), Roots()).SetParams(true, "later", 1, "", "", false);
    EXPECT_TRUE(GetProxySettings(use, server, port, basic, password, user, Roots()));
    EXPECT_FALSE(use); // read once per run
    ClearProxySettings();
    EXPECT_TRUE(GetProxySettings(use, server, port, basic, password, user, Roots()));
    EXPECT_TRUE(use);
    EXPECT_EQ(server, "later");
    ClearProxySettings();
}

TEST_F(RegPreferencesTest, LastLoginsAreRewrittenWholeAndAFailureIsNotThrown)
{
    // The list has ten slots, and unused ones come back as empty strings, even with no hive at
    // all.
    EXPECT_EQ(ReadLastLoggedUsers(Roots()), QStringList(10, QString()));
    ASSERT_TRUE(WriteLastLoggedUsers({"anna", "jan", "ewa"}, Roots()));
    // A shorter list must clear what it does not fill: ewa stood in the third slot and has to be
    // gone.
    ASSERT_TRUE(WriteLastLoggedUsers({"jan", "anna"}, Roots()));
    QStringList expected(10, QString());
    expected[0] = "jan";
    expected[1] = "anna";
    EXPECT_EQ(ReadLastLoggedUsers(Roots()), expected);

    // The same list again (as the log-on dialog closed without a new login stores it) leaves the
    // hive file as it is (a write would replace it with a new file); another order is stored.
    const QByteArray hive = QFile::encodeName(TRegistryRoots::HiveFileName(Roots().User));
    // The inode number stands for the file's identity. A missing file gives 0, which the check
    // below rules out, since two missing files would compare equal.
    const auto fileId = [&hive]() {
        struct stat status
        {
        };
        return ::stat(hive.constData(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    const ino_t before = fileId();
    ASSERT_NE(before, ino_t{0});
    EXPECT_TRUE(WriteLastLoggedUsers({"jan", "anna"}, Roots()));
    // Two names followed by eight empty slots mean the same as the two names alone, so this counts
    // as no change either.
    EXPECT_TRUE(WriteLastLoggedUsers(expected, Roots()));
    EXPECT_EQ(fileId(), before);
    ASSERT_TRUE(WriteLastLoggedUsers({"anna", "jan"}, Roots()));
    EXPECT_EQ(ReadLastLoggedUsers(Roots()).mid(0, 3), QStringList({"anna", "jan", QString()}));

    QFile blocker(FDir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The user root is the blocked one here, as the logins go to the user hive. Unlike
    // WritePreferences, which raises, this reports the failure as false.
    EXPECT_FALSE(WriteLastLoggedUsers({"x"}, {FDir.filePath("file/user"), FDir.filePath("machine")}));
}
