/*
 * Checks TDecimal from the outside: each case starts as text or raw BCD bytes, is converted, and
 * is compared with a known text, number or refusal. Refusals come in two forms, an empty optional
 * where the caller may test the result and an EConvertError from the rounding conversion to
 * Currency. The tests share no state and can run in any order.
 */
#include "platform/dataset/Decimal.h"
#include "platform/exceptions/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Decimal, TextsReadAndWriteWithTheirPlaces)
{
    const struct
    {
        const char *Text;
        // Compared as text, so the count of decimals matters too: "12.50" must not come back as
        // "12.5".
        const char *Expected; // nullptr: refused
    } cases[] = {
        {"12.50", "12.50"},
        {"-0.001", "-0.001"},
        {" +7 ", "7"},
        {"3,25", "3.25"},
        {".5", "0.5"},
        {"-0.00", "0.00"}, // no negative zero
        {"99999999999999999999999999999999", "99999999999999999999999999999999"},
        {"0.12345678901234567890123456789012", "0.12345678901234567890123456789012"},
        {"999999999999999999999999999999999", nullptr}, // 33 digits
        {"1e5", nullptr},
        {"1.2.3", nullptr},
        {"", nullptr},
        {"-", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<TDecimal> value = TDecimal::FromString(QString::fromLatin1(c.Text));
        // Stops the whole test at the first mismatch, so the later texts are then not tried.
        ASSERT_EQ(value.has_value(), c.Expected != nullptr) << c.Text;
        if (value) {
            EXPECT_EQ(value->ToString(), QString::fromLatin1(c.Expected)) << c.Text;
        }
    }
}

TEST(Decimal, CurrencyOnlyWhereItFitsExactly)
{
    const struct
    {
        const char *Text;
        // Raw units are ten-thousandths, so 12.5 is 125000; nullopt means that digits would be
        // lost, as 0.00005 is half a unit.
        std::optional<qint64> Exact;
        qint64 Rounded;
    } cases[] = {
        {"12.5", 125000, 125000},
        {"1.500000", 15000, 15000},
        {"0.00005", std::nullopt, 1}, // half rounds away from zero
        {"-0.00005", std::nullopt, -1},
        {"0.00004999", std::nullopt, 0},
        {"922337203685477.5807", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
        {"-922337203685477.5808", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()},
    };
    for (const auto &c : cases) {
        const TDecimal value = *TDecimal::FromString(QString::fromLatin1(c.Text));
        const std::optional<Currency> exact = value.ToCurrency();
        EXPECT_EQ(exact.has_value(), c.Exact.has_value()) << c.Text;
        // The check above lets the test go on after a mismatch, so both optionals are tested
        // before they are read.
        if (exact && c.Exact) {
            EXPECT_EQ(exact->Raw(), *c.Exact) << c.Text;
        }
        EXPECT_EQ(value.ToCurrencyRounded().Raw(), c.Rounded) << c.Text;
    }
    // One unit above the largest qint64, while the same digits with a minus sign still fit.
    const TDecimal beyond = *TDecimal::FromString(QStringLiteral("922337203685477.5808"));
    EXPECT_FALSE(beyond.ToCurrency());
    EXPECT_THROW(beyond.ToCurrencyRounded(), EConvertError);
}

TEST(Decimal, BcdRecordsRoundTripAndRescaleExactly)
{
    for (const char *text : {"0", "-12.50", "1234567890123456789.12345678", "0.00000000000000000000000000000001"}) {
        const TDecimal value = *TDecimal::FromString(QString::fromLatin1(text));
        unsigned char slot[TDecimal::BcdSlotSize];
        value.ToBcd(slot);
        EXPECT_EQ(TDecimal::FromBcd(slot), value) << text;
    }
    const TDecimal value = *TDecimal::FromString(QStringLiteral("1.50"));
    EXPECT_EQ(value.Rescaled(4)->ToString(), QStringLiteral("1.5000"));
    EXPECT_EQ(value.Rescaled(1)->ToString(), QStringLiteral("1.5"));
    EXPECT_FALSE(value.Rescaled(0)); // would lose the 5
    // The text already has 32 digits, 31 of them before the point; a second decimal would make 33.
    EXPECT_FALSE(TDecimal::FromString(QStringLiteral("1234567890123456789012345678901.2"))->Rescaled(2));
    EXPECT_EQ(TDecimal::FromDouble(0.1)->ToString(), QStringLiteral("0.1"));
    // -2.25 is exact in binary, so plain equality holds.
    EXPECT_EQ(TDecimal::FromString(QStringLiteral("-2.25"))->ToDouble(), -2.25);
    // The low half of 0x1A is not a decimal digit.
    const unsigned char badDigit[TDecimal::BcdSlotSize] = {2, 0, 0x1A};
    EXPECT_FALSE(TDecimal::FromBcd(badDigit));
    const unsigned char tooLong[TDecimal::BcdSlotSize] = {33, 0};
    EXPECT_FALSE(TDecimal::FromBcd(tooLong));
}
