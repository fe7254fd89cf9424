// Version information from our programs' version records, and the build-version check.
#include "shell/update/ApplicationVersionChecking.h"
#include "shell/update/ApplicationVersionHelper.h"
#include "shell/update/VersionInfo.h"
#include "platform/exceptions/Exceptions.h"
#include "tests/support/RecordingUserMessages.h"

#include <QCoreApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

TEST(VersionInfo, TheProgramsOwnRecordAnswersUnderItsTranslation)
{
    const TVersionInfo &info = ApplicationVersion();
    // The address is compared, not the content: two calls must give the very same object.
    EXPECT_EQ(&info, &ApplicationVersion()); // read once, kept
    ASSERT_TRUE(info.Valid());
    EXPECT_EQ(info.DoGetString(QStringLiteral("ProductVersion")), QStringLiteral("2.25.1"));
    EXPECT_EQ(info.GetString(QStringLiteral("ProductName"), 0), QStringLiteral("Tessaria"));
    EXPECT_EQ(info.GetString(QStringLiteral("NoSuchKey"), 0), QString());
    EXPECT_EQ(info.TranslationCount(), 1);
    EXPECT_EQ(info.GetLanguage(0), 0x0415);
    EXPECT_EQ(info.GetCharset(0), 1250);
    EXPECT_EQ(info.ProductVersionMajor(), 2);
    EXPECT_EQ(info.ProductVersionMinor(), 25);
    // Four parts of 16 bits, the highest first: 2, 25 (0x19), 1 and a missing fourth part as 0
    // give 0002 0019 0001 0000.
    EXPECT_EQ(info.ProductVersion(), 0x0002001900010000ull);
    // Written out instead of using EXPECT_THROW because the message is checked too. The record has
    // one translation, so 0 is the only valid index and 1 is the first one outside.
    try {
        info.GetLanguage(1);
        FAIL() << "no exception";
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (1)"));
    }
}

TEST(VersionInfo, AProgramFileIsReadAndAFileWithoutARecordIsNotValid)
{
    // The test program carries a version record of its own, so the reader can be tried on a real
    // program file.
    const TVersionInfo program(QCoreApplication::applicationFilePath());
    EXPECT_TRUE(program.Valid());
    EXPECT_EQ(program.DoGetString(QStringLiteral("FileVersion")), QStringLiteral("2.25.1"));

    QTemporaryFile plain;
    ASSERT_TRUE(plain.open());
    plain.write("no record here");
    // Closing writes the text out but keeps the file: it is deleted only when the object goes.
    plain.close();
    const TVersionInfo none(plain.fileName());
    EXPECT_FALSE(none.Valid());
    EXPECT_EQ(none.TranslationCount(), 0);
    EXPECT_EQ(none.DoGetString(QStringLiteral("ProductVersion")), QString());
    // With no translations even index 0 is out of range. The text lookup above answers an empty
    // string instead of throwing.
    EXPECT_THROW(none.GetLanguageName(0), EListError);
}

// Parts beyond the fourth are dropped, so 1.2.3.4.5 packs like 1.2.3.4. A part that is no number
// counts as zero but keeps its place: in x.7 the 7 is still the second part.
TEST(VersionInfo, PackedVersionsTable)
{
    EXPECT_EQ(PackVersion(QStringLiteral("2.25.1")), 0x0002001900010000ull);
    EXPECT_EQ(PackVersion(QStringLiteral("1.2.3.4.5")), 0x0001000200030004ull);
    EXPECT_EQ(PackVersion(QStringLiteral("")), 0ull);
    EXPECT_EQ(PackVersion(QStringLiteral("x.7")), 0x0000000700000000ull);
}

TEST(ApplicationVersionCheck, AnyOtherVersionShowsBothAndTheProgramGoesOn)
{
    // Must exist before the first check, as the messages are read from it afterwards.
    TRecordingUserMessages messages;
    EXPECT_TRUE(ApplicationVersionCheck());
    EXPECT_TRUE(messages.Errors.isEmpty());

    // The comparison is of plain text: a blank at the end is a difference, and so is an empty
    // version.
    for (const QString &version : {QStringLiteral("2.26.0"), QStringLiteral("2.25.1 "), QString()}) {
        TEXEVersionData data;
        data.ProductVersion = version;
        EXPECT_FALSE(ApplicationVersionCheck(TVersionInfo(data)));
        ASSERT_FALSE(messages.Errors.isEmpty());
        // The list grows with each round, so the newest message is the last one.
        EXPECT_EQ(messages.Errors.last(),
                  QStringLiteral("Niezgodna wersja aplikacji:\r\nVersionInfo.ProductVersion: ") + version +
                      QStringLiteral("\r\nApplicationVersionChecking: 2.25.1"));
    }
}
