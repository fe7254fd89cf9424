// `cmake --install` lays out the program folder and the service's unit with its hardening.
#include "tests/support/TestBuildPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Installs the finished build tree into a temporary prefix and reads back what landed there: the
// executables, the systemd unit and the tmpfiles.d entry. The expected unit lines are built from
// that same prefix, so a unit that names some other folder fails the test.
TEST(VeltoUpdSrvInstall, TheProgramsShareOneFolderThatIsAllTheServiceMayWrite)
{
    QTemporaryDir prefix;
    QProcess install;
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {QStringLiteral("--install"), QString::fromUtf8(TestBuildPaths::BuildDir), QStringLiteral("--prefix"),
                   prefix.path()});
    // Two minutes instead of QProcess's default of 30 seconds. The exit code means something only
    // once the process has finished, hence the order of the two checks.
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();

    const QString programDir = prefix.filePath(QStringLiteral("lib/tessaria"));
    for (const char *program : {"Tessaria", "updater", "VeltoUpdSrv"})
        EXPECT_TRUE(QFile::exists(programDir + QLatin1Char('/') + QLatin1String(program))) << program;

    QFile unit(prefix.filePath(QStringLiteral("lib/systemd/system/velto-update.service")));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    // Split so that each expectation must equal a whole line: "ReadWritePaths=" with a second
    // folder after programDir would fail here, but pass a plain text search.
    const QStringList lines = QString::fromUtf8(unit.readAll()).split(QLatin1Char('\n'));
    const QStringList expected = {
        QStringLiteral("ExecStart=") + programDir + QStringLiteral("/VeltoUpdSrv --port 3211 --program ") + programDir +
            QStringLiteral("/Tessaria --public-key /etc/tessaria/update-key.pem"),
        QStringLiteral("User=tessaria"),
        QStringLiteral("NoNewPrivileges=yes"),
        QStringLiteral("ProtectSystem=strict"),
        QStringLiteral("ReadWritePaths=") + programDir,
        QStringLiteral("PrivateTmp=yes"),
        // The updates lie in the spool, which everyone may read: no right to read others' files.
        QStringLiteral("CapabilityBoundingSet=CAP_KILL CAP_SYS_PTRACE"),
        QStringLiteral("AmbientCapabilities=CAP_KILL CAP_SYS_PTRACE"),
    };
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // Joined again for a search by substring, which catches CAP_DAC_OVERRIDE as well as
    // CAP_DAC_READ_SEARCH on any line.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("CAP_DAC")));

    QFile spool(prefix.filePath(QStringLiteral("lib/tmpfiles.d/tessaria-update.conf")));
    ASSERT_TRUE(spool.open(QIODevice::ReadOnly));
    // With the sticky bit of 1777 every user may create entries in the spool, but not remove or
    // rename those of others.
    EXPECT_TRUE(spool.readAll().contains("d /var/spool/tessaria-update 1777 root root -"));
}
