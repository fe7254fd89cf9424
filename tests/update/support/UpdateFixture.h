#pragma once

#include "core/config/XniFile.h"
#include "shell/update/UpdateSigning.h"
#include "tests/support/RecordingUserMessages.h"
#include "tests/support/TestBuildPaths.h"
#include "tests/update/support/ChildProcess.h"
#include "tests/update/support/TestZip.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

// An update server (pyftpdlib) with the company folder "DEMO", a program folder whose
// "params.xni" names that server and its account, a private data folder for downloads, a spool
// folder for unpacked updates and a key pair of the test's own as the maker's key (the updater
// reads the public key from TESSARIA_UPDATE_PUBLIC_KEY, a service gets it from ServiceArguments).
class UpdateFixture : public ::testing::Test
{
protected:
    static inline const QString User = QStringLiteral("aktualizacje");
    static inline const QString Password = QStringLiteral("tajne-hasło-7");

    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        for (const char *folder : {"ftp/DEMO", "prog", "data", "spool"})
            ASSERT_TRUE(QDir(FRoot.path()).mkpath(QLatin1String(folder)));
        FOldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data"))));
        FKey = GenerateUpdateKeyPair();
        Write(PublicKey(), FKey.PublicPem);
        qputenv("TESSARIA_UPDATE_PUBLIC_KEY", QFile::encodeName(PublicKey()));
        qputenv("TESSARIA_UPDATE_SPOOL", QFile::encodeName(Spool()));
        ASSERT_TRUE(FFtp.Start(Path(QStringLiteral("ftp")), User, Password)) << FFtp.Output().toStdString();
        WriteParams(QStringLiteral("127.0.0.1:%1").arg(FFtp.Port()), User, Password);
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", FOldDataHome);
        qunsetenv("TESSARIA_UPDATE_PUBLIC_KEY");
        qunsetenv("TESSARIA_UPDATE_SPOOL");
    }

    QString Path(const QString &aRelative) const { return FRoot.filePath(aRelative); }
    QString ProgramDir() const { return Path(QStringLiteral("prog")); }
    QString Program() const { return Path(QStringLiteral("prog/Tessaria")); }
    QString Company() const { return Path(QStringLiteral("ftp/DEMO")); }
    QString DataDir() const { return Path(QStringLiteral("data/Corvanti")); }
    QString Spool() const { return Path(QStringLiteral("spool")); }
    QString PublicKey() const { return Path(QStringLiteral("update-key.pem")); }
    // What a service started by the test needs to trust the test's key.
    QStringList ServiceArguments() const { return {QStringLiteral("--public-key"), PublicKey()}; }

    void WriteParams(const QString &aHost, const QString &aUser, const QString &aPassword) const
    {
        TXniFile params(QDir(ProgramDir()).filePath(QStringLiteral("params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Updater"), QStringLiteral("Host"), aHost);
        params.WriteString(QStringLiteral("Updater"), QStringLiteral("UserName"), aUser);
        params.WriteString(QStringLiteral("Updater"), QStringLiteral("Password"), aPassword);
        params.UpdateFile();
    }
    static void Write(const QString &aFile, const QByteArray &aContent)
    {
        QDir().mkpath(QFileInfo(aFile).absolutePath());
        QFile file(aFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aContent);
    }
    static QByteArray Read(const QString &aFile)
    {
        QFile file(aFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray Sha256(const QString &aFile)
    {
        return QCryptographicHash::hash(Read(aFile), QCryptographicHash::Sha256).toHex();
    }
    void WriteInfo(const QString &aName, const QByteArray &aText) const
    {
        Write(Company() + QLatin1Char('/') + aName, aText);
    }
    // The new version as a zip: the test program as "Tessaria" and a version file, signed with
    // the maker's key (or aSigningKey). An archive with entries no manifest may name (a parent
    // step) stays unsigned: the updater refuses it before it looks for a signature.
    void OfferZip(const QString &aVersion, QList<TTestZipEntry> aExtra = {}, bool aWithChecksum = true,
                  mode_t aProgramMode = S_IFREG | 0755, const QByteArray &aSigningKey = {})
    {
        QList<TTestZipEntry> entries{
            {QStringLiteral("Tessaria"), Read(QString::fromUtf8(TestBuildPaths::UpdateTestProgram)), aProgramMode},
            {QStringLiteral("share/VERSION"), aVersion.toUtf8(), S_IFREG | 0644}};
        entries.append(aExtra);
        const QString zip = Company() + QStringLiteral("/TESSARIA.ZIP");
        ASSERT_TRUE(WriteTestZip(zip, entries));
        try {
            SignUpdateArchive(zip, aVersion, aSigningKey.isEmpty() ? FKey.PrivatePem : aSigningKey);
        } catch (const EUpdateManifestError &) {
        }
        QByteArray info = "[update]\r\nnewversion=" + aVersion.toUtf8() + "\r\nsetup=TESSARIA.ZIP\r\n";
        if (aWithChecksum)
            info += "checksum=" + Sha256(zip) + "\r\n";
        info += "[files]\r\ncount=1\r\nunzip=1\r\n";
        WriteInfo(QStringLiteral("TESSARIA.INF"), info);
    }
    // Waits until the file holds a whole line: the started program creates the file before it
    // writes its line, so the file's mere existence is not enough.
    static bool AppearsWithin(const QString &aFile, std::chrono::milliseconds aTimeout)
    {
        const auto written = [&aFile]() {
            QFile file(aFile);
            return file.open(QIODevice::ReadOnly) && file.readAll().endsWith('\n');
        };
        const QDeadlineTimer deadline(aTimeout);
        while (!written() && !deadline.hasExpired())
            QThread::msleep(20);
        return written();
    }

    QTemporaryDir FRoot;
    TUpdateKeyPair FKey;
    TFtpServerProcess FFtp;
    TRecordingUserMessages FMessages;
    QByteArray FOldDataHome;
};
