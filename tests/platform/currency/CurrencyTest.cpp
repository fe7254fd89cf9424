/*
 * Checks Currency as a 64-bit count of ten-thousandths, through parsing, printing, multiplication
 * and comparison.
 */
#include "platform/currency/Currency.h"
#include "platform/exceptions/Exceptions.h"

#include <gtest/gtest.h>

TEST(Currency, StoresFourDecimalsExactly)
{
    const Currency c = Currency::FromString("123456789.1234");
    EXPECT_EQ(c.Raw(), 1234567891234LL);
    EXPECT_EQ(c.ToString(), QStringLiteral("123456789.1234"));
    // Both a comma and a point are accepted as decimal separator; the sum is exact, as it would
    // not be in doubles.
    EXPECT_EQ(Currency::FromString("0,1") + Currency::FromString("0.2"), Currency::FromString("0.3"));
    EXPECT_EQ(Currency::FromString("-0.0001").ToString(), QStringLiteral("-0.0001"));
    // The largest raw value a signed 64-bit integer holds.
    EXPECT_EQ(Currency::FromString("922337203685477.5807").Raw(), 9223372036854775807LL);
    EXPECT_EQ(Currency::FromDouble(123456789.1234), c);
    // The fifth decimal is rounded: 1.00005 becomes 1.0001.
    EXPECT_EQ(Currency::FromString("1.00005").ToString(), QStringLiteral("1.0001"));
}

TEST(Currency, MultipliesWithRoundingAndWithoutOverflow)
{
    EXPECT_EQ((Currency::FromString("1.5") * Currency::FromString("1.5")).ToString(), QStringLiteral("2.25"));
    // The exact product 0.00005 is half a unit and rounds up to 0.0001.
    EXPECT_EQ((Currency::FromString("0.0001") * Currency::FromString("0.5")).ToString(), QStringLiteral("0.0001"));
    EXPECT_EQ((Currency::FromString("100000000") * Currency::FromString("10")).ToString(),
              QStringLiteral("1000000000"));
    EXPECT_LT(Currency::FromString("-1"), Currency::FromString("0.5"));
}

TEST(Currency, RejectsWhatIsNotADecimal)
{
    for (const char *text : {"", "abc", "1.2.3", "1e5", "--1", "."})
        EXPECT_THROW(Currency::FromString(QString::fromLatin1(text)), EConvertError) << text;
}
