/*
 * Checks the version record built into the program, the reading of such a record from a program
 * file, and the parsing of its text into named fields.
 */
#include "core/util/ProductVersionUtil.h"
#include "platform/exceptions/Exceptions.h"

#include <QCoreApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

TEST(ProductVersionUtil, TheCompiledInRecordNamesTheProductAndVersion)
{
    EXPECT_EQ(GetProductName(), QStringLiteral("Tessaria"));
    EXPECT_EQ(GetProductVersion(), QStringLiteral("2.25.1"));
    EXPECT_TRUE(ProgramVersionData().Comments.startsWith(QStringLiteral("Build date ")));
}

TEST(ProductVersionUtil, ReadsTheRecordOfAProgramFile)
{
    const TEXEVersionData data = ReadEXEVersionData(QCoreApplication::applicationFilePath());
    EXPECT_EQ(data.ProductVersion, QStringLiteral("2.25.1"));
    EXPECT_EQ(data.FileVersion, QStringLiteral("2.25.1"));
    EXPECT_EQ(data.CompanyName, QStringLiteral("Corvanti"));
    EXPECT_EQ(data.SpecialBuild, QString());
}

TEST(ProductVersionUtil, AFileWithoutARecordRaises)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("no version here");
    file.close();
    // A file without a record and a file that does not exist raise the same exception type.
    EXPECT_THROW(ReadEXEVersionData(file.fileName()), EOSError);
    EXPECT_THROW(ReadEXEVersionData(file.fileName() + ".missing"), EOSError);
}

TEST(ProductVersionUtil, ARecordWithMissingOrUnknownFieldsLeavesThemEmpty)
{
    // The character 1F separates the fields and 03 ends the record, so the comments after it are
    // not read; an unknown name is skipped. The literal must be broken after \x03, because the "C"
    // that follows is a hexadecimal digit and would join the escape.
    const TEXEVersionData data = ParseVersionRecord("ProductName=X\x1fUnknown=1\x1f"
                                                    "ProductVersion=9\x03"
                                                    "Comments=after");
    EXPECT_EQ(data.ProductName, QStringLiteral("X"));
    EXPECT_EQ(data.ProductVersion, QStringLiteral("9"));
    EXPECT_EQ(data.Comments, QString());
}
