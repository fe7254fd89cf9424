/*
 * Checks LoadCsvDataSet by giving it literal CSV bytes and reading the filled TClientDataSet back
 * with FieldByName and Next. One test covers what is accepted: column types found from the values,
 * quoting, empty fields and the separator. The other covers texts that must be refused with
 * EDatabaseError.
 */
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/CsvDataSet.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvDataSet, TypesNullsAndQuotes)
{
    TClientDataSet ds(QStringLiteral("d"));
    // The third ID, 3000000000, is above the 32-bit limit of 2147483647, so ID has to be
    // ftLargeint although the first two rows would fit a smaller type.
    LoadCsvDataSet(ds, "\xEF\xBB\xBFID,Name,Amount,Born,Changed,Active\r\n"
                       "1,\"Kowalski, Jan\",10.5,1980-02-29,2024-01-02T03:04:05,True\r\n"
                       "2,\"Nowak \"\"Ola\"\"\r\nz domu X\",,,,False\n"
                       "3000000000,Łódź,-2,2000-01-01,2024-01-02T03:04:05.123,True");
    ASSERT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).DataType(), TFieldType::ftLargeint);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Amount")).DataType(), TFieldType::ftFloat);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Born")).DataType(), TFieldType::ftDate);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Changed")).DataType(), TFieldType::ftDateTime);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Active")).DataType(), TFieldType::ftBoolean);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Kowalski, Jan"));
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Nowak \"Ola\"\r\nz domu X"));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("Amount")).IsNull());
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("Born")).IsNull());
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Name")).AsString(), QString::fromUtf8("Łódź"));

    TClientDataSet semicolons(QStringLiteral("s"));
    LoadCsvDataSet(semicolons, "A;B\n1,5;x\n");
    EXPECT_EQ(semicolons.FieldByName(QStringLiteral("A")).AsString(), QStringLiteral("1,5"));
}

TEST(CsvDataSet, MalformedTextIsAClearError)
{
    // In order: no text, a blank header line, an unclosed quote, a row wider than its header, a
    // repeated column name and an empty column name.
    for (const QByteArray &text : {QByteArray(), QByteArray("\n"), QByteArray("A,B\n\"x,1\n"), QByteArray("A\n1,2\n"),
                                   QByteArray("A,A\n1,2\n"), QByteArray("A,,B\n")}) {
        TClientDataSet ds(QStringLiteral("d"));
        EXPECT_THROW(LoadCsvDataSet(ds, text), EDatabaseError) << text.toStdString();
    }
}

} // namespace
