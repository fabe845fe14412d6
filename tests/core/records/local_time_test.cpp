/*
 * Checks ReadLocalMinute against mktime: a four-digit year, month, day, hour and minute give that
 * local time, with leading zeros optional after the year, while anything missing, added or out of
 * range gives a false result.
 */
#include "core/records/local_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace lumivale {
namespace {

// The release times the publish form sends and the sandbox reads.
TEST(ReadLocalMinute, ReadsTheDateAndMinuteAsLocalTimeAndNothingElse) {
  std::tm tm{};
  tm.tm_year = 2016 - 1900;
  tm.tm_mon = 10;
  tm.tm_mday = 8;
  tm.tm_hour = 9;
  tm.tm_min = 5;
  // A negative value lets mktime decide whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  const std::time_t expected = std::mktime(&tm);
  for (const char* text : {"2016-11-08 09:05", "2016-11-8 9:5"}) EXPECT_EQ(ReadLocalMinute(text), expected) << text;
  EXPECT_TRUE(ReadLocalMinute("2016-02-29 23:59"));
  for (const char* text : {"", "明天", "2016-11-08", "2016-11-08 09:05:00", "2016-11-08 09:05 ", " 2016-11-08 09:05",
                           "+2016-11-08 09:05", "16-11-08 09:05", "2016/11/08 09:05", "2016-11-08T09:05", "2016-13-01 00:00",
                           "2016-11-08 24:00", "2016-11-08 09:60", "2015-02-29 10:00", "2016-04-31 10:00", "2016-11-08 -1:05"})
    EXPECT_FALSE(ReadLocalMinute(text)) << text;
}

}  // namespace
}  // namespace lumivale
