#include "platform/strings/CodePages.h"

#include <gtest/gtest.h>

TEST(Cp1250, PolishLettersBothWays)
{
    const QString polish = QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ");
    bool ok = false;
    const QByteArray bytes = EncodeCp1250(polish, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes.size(), polish.size());
    EXPECT_EQ(DecodeCp1250(bytes), polish);
    // Bytes that differ from ISO-8859-2, where a wrong table would show first.
    EXPECT_EQ(DecodeCp1250("\xA5\xB9\x8C\x9C\x8F\x9F\x80"), QStringLiteral("ĄąŚśŹź€"));
}

TEST(Cp1250, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    bool ok = false;
    EXPECT_EQ(EncodeCp1250(DecodeCp1250(all), &ok), all);
    EXPECT_TRUE(ok);
}

TEST(Cp1250, UnrepresentableCharactersBecomeOneQuestionMarkEach)
{
    bool ok = true;
    EXPECT_EQ(EncodeCp1250(QStringLiteral("a\u4E2Db\U0001F600c"), &ok), QByteArray("a?b?c"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(EncodeCp1250(QString(), &ok), QByteArray());
    EXPECT_TRUE(ok);
}

TEST(Iso8859_2, PolishLettersSitWhereTheyDifferFromWindows1250)
{
    bool ok = false;
    EXPECT_EQ(EncodeIso8859_2(QStringLiteral("ĄąŚśŹźŁł"), &ok), QByteArray("\xA1\xB1\xA6\xB6\xAC\xBC\xA3\xB3"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(EncodeIso8859_2(QStringLiteral("€"), &ok), QByteArray("?"));
    EXPECT_FALSE(ok);
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(EncodeIso8859_2(DecodeIso8859_2(all), &ok), all);
    EXPECT_TRUE(ok);
}
