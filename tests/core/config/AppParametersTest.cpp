/*
 * Checks how application parameters come into being: from the command line, from built-in
 * defaults, from an xni file and from a database record. TBaseAppParams::Create builds the object
 * in the tests that need one, and its first argument decides whether the file is read; false
 * leaves the defaults. The file test steers the load through the process-wide variable
 * TESSARIA_PROGRAM_DIR, which must be set before Create and cleared afterwards. The database
 * limits need a separate LoadFromDB call.
 */
#include "core/config/AppDBParameters.h"
#include "core/app/VQParams.h"
#include "core/config/XniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(AppParameters, CommandLine)
{
    // Nine arguments give seven entries, because /A and /a share one key, as do /Mode and /mode,
    // and the first value is kept. The split falls on the first equals sign, so c=d=e gives c with
    // d=e, while an argument that starts with the sign becomes a key as a whole.
    const auto params = TBaseAppParams::ParseCommandLine(
        {"/A=1", "/a=2", "=x", "b=", "/Mode=Test", "/mode=x", "/Flag", "c=d=e", "/ŁÓDŹ=Ą"});
    EXPECT_EQ(params.value("a"), "1");
    EXPECT_TRUE(params.contains("=x"));
    EXPECT_EQ(params.value("=x"), "");
    EXPECT_TRUE(params.contains("b"));
    EXPECT_EQ(params.value("b"), "");
    EXPECT_EQ(params.value("mode"), "test");
    EXPECT_TRUE(params.contains("flag"));
    EXPECT_EQ(params.value("c"), "d=e");
    EXPECT_EQ(params.value(QStringLiteral("ŁÓdŹ")), QStringLiteral("Ą")); // only ASCII letters are lower-cased
    EXPECT_EQ(params.size(), 7);

    const std::unique_ptr<TVQParams> vq = TBaseAppParams::Create<TVQParams>(false, {"/User=Jan"});
    EXPECT_EQ(vq->CmdLineParams().value("user"), "jan");
}

TEST(AppParameters, DefaultsWhenNeverLoaded)
{
    const std::unique_ptr<TVQParams> params = TBaseAppParams::Create<TVQParams>(false, {});
    EXPECT_EQ(params->Id(), 9);
    EXPECT_TRUE(params->UseHistory());
    EXPECT_EQ(params->AutoLogoffAfterSeconds(), 600);
    EXPECT_FALSE(params->SendLog());
    EXPECT_EQ(params->ParameterSet_ID(), 0);
    EXPECT_EQ(params->Error(), 0);
    EXPECT_TRUE(params->Guid().startsWith('{') && params->Guid().endsWith('}'));
    // DecodeLogin, tested below, takes this same form apart: address, comma, application number,
    // colon, guid.
    EXPECT_TRUE(params->LogonID().endsWith(",9:" + params->Guid()));
    EXPECT_EQ(params->GetXniKey(), "7mkp#TRV5hbn&QWE");
    EXPECT_TRUE(params->GetCfgFileName().endsWith(".xni"));
    EXPECT_EQ(params->DBMaxDate(), TDateTime());
}

TEST(AppParameters, DecodeLogin)
{
    int appId = 0;
    QString ip, name, guid, shortId;
    TAppParams::DecodeLogin("10.0.0.7,1:{6F9619FF-8B86-D011-B42D-00C04FC964FF}", appId, ip, name, guid, shortId);
    EXPECT_EQ(ip, "10.0.0.7");
    EXPECT_EQ(appId, 1);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(guid, "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    EXPECT_EQ(shortId, "00C04FC964FF");

    // The variables still hold the first call's results, so this also shows that an unreadable
    // number overwrites them: x gives -1 and an empty name.
    TAppParams::DecodeLogin("10.0.0.7,x:{A-B}", appId, ip, name, guid, shortId);
    EXPECT_EQ(appId, -1);
    EXPECT_EQ(name, QString());
    EXPECT_EQ(shortId, "B");
    EXPECT_EQ(TAppParams::AppName(9), QString());
}

TEST(AppParameters, LoadsTheApplicationSectionOfItsXniFile)
{
    QTemporaryDir dir;
    qputenv("TESSARIA_PROGRAM_DIR", dir.path().toUtf8());
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString file = QDir(dir.path()).filePath(program + ".xni");
    {
        TXniFile xni(file, XniFileKey());
        xni.WriteString("Application", "CompanyCode", "GMINA");
        xni.WriteString("Application", "ApplicationReleaseDateTime", "2024-05-06 07:08:09");
        xni.WriteString("Application", "LivePingSecondsInterval", "30");
        xni.WriteString("Application", "ParameterSet_ID", "4");
        xni.UpdateFile();
    }
    {
        const std::unique_ptr<TVQParams> params = TBaseAppParams::Create<TVQParams>(true, {});
        EXPECT_EQ(params->GetCfgFileName(), file);
        EXPECT_EQ(params->CompanyCode(), "GMINA");
        EXPECT_EQ(params->ReleaseDateTime(), TDateTime::EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
        // Neither this value nor SendLog is in the file, yet the load yields 1800 and true where
        // an unloaded object has 600 and false: the load has fallbacks of its own.
        EXPECT_EQ(params->AutoLogoffAfterSeconds(), 1800);
        EXPECT_EQ(params->LivePingSecondsInterval(), 30);
        EXPECT_TRUE(params->SendLog());
        EXPECT_EQ(params->ParameterSet_ID(), 4);
        params->SetParameterSet_ID(0);
        params->SetChangeType(3);
        EXPECT_TRUE(params->SaveParams());
    }
    const TXniFile saved(file, XniFileKey());
    EXPECT_EQ(saved.ReadString("Application", "ChangeType", ""), "3");
    EXPECT_EQ(saved.ReadString("Application", "ParameterSet_ID", ""), "4"); // 0 is not written

    {
        TXniFile xni(file, XniFileKey());
        // Only CompanyCode goes; the release date and the other keys stay. That one gap is enough
        // to undo the load, which shows in the 600 below instead of 1800.
        xni.DeleteKey("Application", "CompanyCode");
        xni.UpdateFile();
    }
    const std::unique_ptr<TVQParams> params = TBaseAppParams::Create<TVQParams>(true, {});
    EXPECT_EQ(params->CompanyCode(), QString()); // base parameters not loaded: the defaults
    EXPECT_EQ(params->AutoLogoffAfterSeconds(), 600);
    qunsetenv("TESSARIA_PROGRAM_DIR");
}

TEST(AppParameters, DateLimitsComeFromTheDBParamsRecordOnlyOnceLoaded)
{
    const std::unique_ptr<TVQParams> params = TBaseAppParams::Create<TVQParams>(false, {});
    EXPECT_EQ(params->DBParams(), nullptr);
    EXPECT_EQ(params->DBMaxDate(), TDateTime());
    // The record's actions read nothing of their own: the load says so, the limits stay 0, the
    // record exists.
    EXPECT_FALSE(params->LoadFromDB());
    ASSERT_NE(params->DBParams(), nullptr);
    EXPECT_EQ(params->DBParams()->GetPropertyArrayLength(diptDateTime), 2);
    EXPECT_EQ(params->MaxCalendarDate(), TDateTime());
    // A second load must keep the same record, so that a pointer taken earlier still points to it.
    const TAppDBParams *first = params->DBParams();
    EXPECT_FALSE(params->LoadFromDB());
    EXPECT_EQ(params->DBParams(), first);
}
