#include "core/util/VQWinSysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

// Sets an environment variable for one test and restores the previous state afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char *AName, const QString &AValue) : FName(AName)
    {
        if (qEnvironmentVariableIsSet(AName))
            FOld = qgetenv(AName);
        qputenv(AName, AValue.toLocal8Bit());
    }
    ~ScopedEnv()
    {
        if (FOld)
            qputenv(FName, *FOld);
        else
            qunsetenv(FName);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *FName;
    std::optional<QByteArray> FOld;
};

// What an action writes to the process's standard error, read back from a temporary file.
QByteArray CapturedStderr(const std::function<void()> &aAction)
{
    QTemporaryFile file;
    if (!file.open())
        return "(no temporary file)";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    aAction();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}

// A private home with its own XDG roots, so no folder of the real user is touched.
class VQWinSysUtilsTest : public ::testing::Test
{
protected:
    QTemporaryDir FRoot;
    ScopedEnv FHome{"HOME", FRoot.path() + "/home"};
    ScopedEnv FDataHome{"XDG_DATA_HOME", FRoot.path() + "/data"};
    ScopedEnv FDataDirs{"XDG_DATA_DIRS", FRoot.path() + "/shared:/usr/share"};
    ScopedEnv FConfigHome{"XDG_CONFIG_HOME", FRoot.path() + "/config"};
    ScopedEnv FCacheHome{"XDG_CACHE_HOME", FRoot.path() + "/cache"};
    ScopedEnv FTmp{"TMPDIR", FRoot.path() + "/tmp"};
    ScopedEnv FRuntime{"XDG_RUNTIME_DIR", QString()};

    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        ASSERT_TRUE(QDir().mkpath(FRoot.path() + "/home"));
        ASSERT_TRUE(QDir().mkpath(FRoot.path() + "/tmp"));
    }
};

TEST_F(VQWinSysUtilsTest, SpecialFoldersFollowTheXDGRoots)
{
    const QString root = FRoot.path();
    const std::pair<int, QString> cases[] = {
        {CSIDL_LOCAL_APPDATA, root + "/data"},
        {CSIDL_APPDATA, root + "/data"},
        {CSIDL_COMMON_APPDATA, root + "/shared"},
        {CSIDL_INTERNET_CACHE, root + "/cache"},
        {CSIDL_PROFILE, root + "/home"},
        {CSIDL_PERSONAL, root + "/home/Documents"},
        {CSIDL_COMMON_DOCUMENTS, root + "/home/Public"},
        {CSIDL_DESKTOP, root + "/home/Desktop"},
        {-1, QString()},
        {9999, QString()},
        {37, QString()}, // the Windows system folder has no counterpart
    };
    for (const auto &[csidl, expected] : cases)
        EXPECT_EQ(GetSpecialFolderPath(csidl), expected) << csidl;
}

TEST_F(VQWinSysUtilsTest, SpecialFolderHasNoTrailingDelimiter)
{
    const ScopedEnv dataHome("XDG_DATA_HOME", FRoot.path() + "/data//");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), FRoot.path() + "/data");
}

TEST_F(VQWinSysUtilsTest, CompanyFoldersAreCreatedAndEndInADelimiter)
{
    EXPECT_EQ(GetLocalAppDataDir(), FRoot.path() + "/data/");
    EXPECT_EQ(GetCompanyAppDataDir(), FRoot.path() + "/data/Corvanti/");
    EXPECT_TRUE(QFileInfo(FRoot.path() + "/data/Corvanti").isDir());

    EXPECT_EQ(GetTempDir(), FRoot.path() + "/tmp/");
    EXPECT_EQ(GetCompanyTempDir(), FRoot.path() + "/cache/CorvantiTmp/");
    EXPECT_TRUE(QFileInfo(FRoot.path() + "/cache/CorvantiTmp").isDir());
    // A second call finds the folder in place.
    EXPECT_EQ(GetCompanyTempDir(), FRoot.path() + "/cache/CorvantiTmp/");
}

TEST_F(VQWinSysUtilsTest, CompanyFoldersAreReturnedEvenWhenTheyCannotBeCreated)
{
    // A file where the parent folder should be: no one, root included, can create the folder.
    QFile blocker(FRoot.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ScopedEnv cache("XDG_CACHE_HOME", blocker.fileName());
    const ScopedEnv dataHome("XDG_DATA_HOME", blocker.fileName());

    EXPECT_EQ(GetCompanyTempDir(), blocker.fileName() + "/CorvantiTmp/");
    EXPECT_EQ(GetCompanyAppDataDir(), blocker.fileName() + "/Corvanti/");
    EXPECT_FALSE(QFileInfo::exists(blocker.fileName() + "/CorvantiTmp"));
}

// Each user gets a temporary folder of their own, under their runtime folder or, without one,
// their cache folder: owned by them, mode 0700 (also when an earlier one was left open), never
// a shared name in the system's temporary folder.
TEST_F(VQWinSysUtilsTest, TheTemporaryFolderIsPrivateToEachUser)
{
    const QString firstRuntime = FRoot.path() + "/run/user/1001";
    const QString secondCache = FRoot.path() + "/home2/.cache";
    ASSERT_TRUE(QDir().mkpath(firstRuntime));
    QFile::setPermissions(firstRuntime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const struct
    {
        const char *Who;
        QString Runtime;
        QString Cache;
        QString Expected;
    } users[] = {
        {"a user with a runtime folder", firstRuntime, FRoot.path() + "/cache", firstRuntime + "/CorvantiTmp/"},
        {"a user without one", QString(), secondCache, secondCache + "/CorvantiTmp/"},
    };
    for (const auto &user : users) {
        const ScopedEnv runtime("XDG_RUNTIME_DIR", user.Runtime);
        const ScopedEnv cache("XDG_CACHE_HOME", user.Cache);
        // A folder some earlier run left open to everyone is closed again.
        ASSERT_TRUE(QDir().mkpath(user.Expected));
        ASSERT_TRUE(QFile::setPermissions(user.Expected, QFileDevice::Permissions(0x7777)));
        EXPECT_EQ(GetCompanyTempDir(), user.Expected) << user.Who;
        struct stat status
        {
        };
        ASSERT_EQ(lstat(QFile::encodeName(user.Expected).constData(), &status), 0) << user.Who;
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << user.Who;
        EXPECT_EQ(status.st_mode & 07777, 0700u) << user.Who;
        EXPECT_EQ(status.st_uid, geteuid()) << user.Who;
        EXPECT_FALSE(GetCompanyTempDir().startsWith(GetTempDir())) << user.Who;
    }
}

TEST(VQWinSysUtilsEventLogTest, EventTypesMapToSyslogPriorities)
{
    const std::pair<std::uint16_t, int> cases[] = {
        {EVENTLOG_ERROR_TYPE, LOG_ERR},
        {EVENTLOG_WARNING_TYPE, LOG_WARNING},
        {EVENTLOG_INFORMATION_TYPE, LOG_INFO},
        {EVENTLOG_SUCCESS, LOG_NOTICE},
        {EVENTLOG_AUDIT_SUCCESS, LOG_NOTICE},
        {EVENTLOG_AUDIT_FAILURE, LOG_WARNING},
        {0x0100, LOG_INFO},
    };
    for (const auto &[type, priority] : cases)
        EXPECT_EQ(EventTypeToSyslogPriority(type), priority) << type;
}

TEST(VQWinSysUtilsEventLogTest, AMessageIsNeverTakenAsAFormat)
{
    // A server reply may hold any text; as a format these would read arguments that do not exist.
    // syslog's own copy of each line on stderr shows the text exactly as it was sent.
    const QByteArray pid = QByteArray::number(getpid());
    const QByteArray program(program_invocation_short_name); // syslog's identity when none is given
    const struct
    {
        QByteArray ident;
        QString message;
        QByteArray expected;
    } cases[] = {
        {"JSON", QStringLiteral("Błąd %s%s%s%n%n 100%"),
         "JSON[" + pid + "]: " + QStringLiteral("Błąd %s%s%s%n%n 100%").toUtf8()},
        {{}, QStringLiteral("%p%p%p"), program + "[" + pid + "]: %p%p%p"},
        // Harmless as a format, yet it would arrive changed ("100%").
        {"VeltoUpdSrv", QStringLiteral("Zniżka 100%%"),
         "VeltoUpdSrv[" + pid + "]: " + QStringLiteral("Zniżka 100%%").toUtf8()},
    };
    for (const auto &c : cases) {
        const QByteArray echoed =
            CapturedStderr([&c] { WriteSyslog(c.ident, LOG_ERR, c.message.toUtf8(), LOG_PERROR); });
        EXPECT_EQ(echoed, c.expected + "\n") << c.expected.constData();
    }
    // The event-log calls take the same path; here only that they neither crash nor echo.
    const QByteArray quiet = CapturedStderr([] {
        WriteEventLogError(QStringLiteral("JSON"), QStringLiteral("Błąd %s%s%s%n%n 100%"));
        WriteEventLog(QString(), QStringLiteral("%p%p%p"), EVENTLOG_WARNING_TYPE);
    });
    EXPECT_EQ(quiet, QByteArray());
}

TEST(VQWinSysUtilsDomainTest, TheKernelsDomainNameAndNoDomainIsAnEmptyText)
{
    // The kernel's own record of the name, read apart from the call under test.
    QFile record(QStringLiteral("/proc/sys/kernel/domainname"));
    if (!record.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no /proc/sys/kernel/domainname";
    const QString kernel = QString::fromLocal8Bit(record.readAll()).trimmed();
    const QString expected = kernel == QLatin1String("(none)") ? QString() : kernel;
    EXPECT_EQ(GetDomainName(), expected);
    EXPECT_NE(GetDomainName(), QStringLiteral("(none)"));
}

} // namespace
