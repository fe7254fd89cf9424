/*
 * Checks how integers and dates become the text of database parameters. Each converter takes a
 * value together with the value that stands for null, and gives an empty string when the two are
 * equal; otherwise it writes the value in a fixed pattern.
 */
#include "core/util/DBProcedures.h"

#include <gtest/gtest.h>

namespace {

TEST(DBProceduresTest, ValuesEqualToTheNullValueAreEmpty)
{
    const TDateTime moment = TDateTime::EncodeDateTime(2024, 3, 5, 7, 8, 9, 999);
    EXPECT_EQ(IntToParam(0, 0), "");
    EXPECT_EQ(IntToParam(-1, -1), "");
    EXPECT_EQ(IntToParam(0, -1), "0");
    EXPECT_EQ(IntToParam(-42, 0), "-42");
    EXPECT_EQ(DateToParam(TDateTime(), TDateTime()), "");
    EXPECT_EQ(DateTimeToParam(TDateTime(), TDateTime()), "");
    EXPECT_EQ(DayStartToParam(TDateTime(), TDateTime()), "");
    EXPECT_EQ(DayEndToParam(TDateTime(), TDateTime()), "");
    EXPECT_EQ(DateToParam(moment, moment), "");
    // The null value is compared exactly, time included.
    EXPECT_EQ(DateToParam(moment, TDateTime(moment.DatePart())), "2024-03-05");
}

TEST(DBProceduresTest, DatesUseFixedPatterns)
{
    const TDateTime moment = TDateTime::EncodeDateTime(2024, 3, 5, 7, 8, 9, 999);
    EXPECT_EQ(DateToParam(moment, TDateTime()), "2024-03-05");
    // Milliseconds are cut off rather than rounded: 07:08:09.999 stays at second 09.
    EXPECT_EQ(DateTimeToParam(moment, TDateTime()), "2024-03-05 07:08:09");
    EXPECT_EQ(DayStartToParam(moment, TDateTime()), "2024-03-05 00:00:00.000");
    EXPECT_EQ(DayEndToParam(moment, TDateTime()), "2024-03-05 23:59:59.997");
    EXPECT_EQ(DateTimeToParam(TDateTime::EncodeDateTime(1850, 12, 31, 23, 59, 59, 0), TDateTime()),
              "1850-12-31 23:59:59");
    // Years below 1000 are padded to four digits, so 987 is written as 0987.
    EXPECT_EQ(DateToParam(TDateTime::EncodeDate(987, 1, 2), TDateTime()), "0987-01-02");
}

} // namespace
