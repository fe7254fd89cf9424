/*
 * Checks that SecondsToTimeStr shows hours only from 3600 seconds on and does not wrap them at a
 * day: 599 gives 9:59, 3600 gives 1:00:00 and 90061 gives 25:01:01.
 */
#include "core/util/VQBasicUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(VQBasicUtilTest, SecondsToTimeStrPadsAllButTheLeadingPart)
{
    const std::pair<int, const char *> cases[] = {
        {3725, "1:02:05"},    {65, "1:05"},  {5, "05"},      {0, "00"},           {60, "1:00"},
        {3600, "1:00:00"},    {599, "9:59"}, {600, "10:00"}, {86399, "23:59:59"}, {90061, "25:01:01"},
        {359999, "99:59:59"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(SecondsToTimeStr(seconds), QString::fromLatin1(text)) << seconds;
}

} // namespace
