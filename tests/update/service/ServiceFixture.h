#pragma once

#include "tests/update/support/ChildProcess.h"
#include "tests/update/support/ServiceClient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A program folder with a program ("Tessaria", the test program) and an update folder of new
// files, both the test user's own, and the service started for that program.
class ServiceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        ASSERT_TRUE(QDir(FRoot.path()).mkpath(QStringLiteral("prog")));
        ASSERT_TRUE(QDir(FRoot.path()).mkpath(QStringLiteral("upd")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(UPDATE_TEST_PROGRAM), Program()));
        QFile::setPermissions(UpdateFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther);
        ASSERT_TRUE(FService.Start({Program()}, ExtraArguments())) << FService.Output().toStdString();
    }

    virtual QStringList ExtraArguments() const
    {
        return {QStringLiteral("--read-timeout"), QStringLiteral("1500"), QStringLiteral("--kill-grace"),
                QStringLiteral("3000")};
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
    TServiceProcess FService;
};
