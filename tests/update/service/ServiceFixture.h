#pragma once

#include "shell/update/UpdateSigning.h"
#include "tests/support/TestBuildPaths.h"
#include "tests/update/support/ChildProcess.h"
#include "tests/update/support/ServiceClient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A program folder with a program ("Tessaria", the test program) and an update folder of new
// files, both the test user's own, a key pair of the test's own as the maker's key, and the
// service started for that program with that public key.
class ServiceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        ASSERT_TRUE(QDir(FRoot.path()).mkpath(QStringLiteral("prog")));
        ASSERT_TRUE(QDir(FRoot.path()).mkpath(QStringLiteral("upd")));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(TestBuildPaths::UpdateTestProgram), Program()));
        QFile::setPermissions(UpdateFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther);
        FKey = GenerateUpdateKeyPair();
        Write(PublicKey(), FKey.PublicPem);
        ASSERT_TRUE(
            FService.Start({Program()}, QStringList{QStringLiteral("--public-key"), PublicKey()} << ExtraArguments()))
            << FService.Output().toStdString();
    }

    virtual QStringList ExtraArguments() const
    {
        return {QStringLiteral("--read-timeout"), QStringLiteral("1500"), QStringLiteral("--kill-grace"),
                QStringLiteral("3000")};
    }

    QString PublicKey() const { return Path(QStringLiteral("update-key.pem")); }
    // Signs what the folder holds now with the maker's key (or another).
    void Sign(const QString &aFolder, const QString &aVersion = QStringLiteral("2.26.0"),
              const QByteArray &aPrivatePem = {})
    {
        ASSERT_NO_THROW(SignUpdateFolder(aFolder, aVersion, aPrivatePem.isEmpty() ? FKey.PrivatePem : aPrivatePem));
    }

    QString Path(const QString &aRelative) const { return FRoot.filePath(aRelative); }
    QString ProgramDir() const { return Path(QStringLiteral("prog")); }
    QString Program() const { return Path(QStringLiteral("prog/Tessaria")); }
    QString UpdateFolder() const { return Path(QStringLiteral("upd")); }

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

    std::unique_ptr<TServiceClient> Connect()
    {
        auto client = std::make_unique<TServiceClient>();
        EXPECT_TRUE(client->Connect(FService.Port()));
        return client;
    }

    // Sends the two values; answers the reply to the empty line that follows.
    QString Offer(TServiceClient &aClient, const QString &aProgram, const QString &aFolder)
    {
        EXPECT_EQ(aClient.Send(QStringLiteral("filename=") + aProgram), aProgram);
        EXPECT_EQ(aClient.Send(QStringLiteral("updatefolder=") + aFolder), aFolder);
        return aClient.Send(QString());
    }

    QTemporaryDir FRoot;
    TUpdateKeyPair FKey;
    TServiceProcess FService;
};
