// The times a map letters, in UTC and in a zone of the system's database.
#include "maps/map_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace galeplot {
namespace {

TEST(MapTime, UtcTimesWithTheirDays) {
  const MapTimeZone utc;
  EXPECT_EQ(utc.pointTime({2018, 10, 10, 6, 0}), "Wed 06Z");
  EXPECT_EQ(utc.pointTime({1969, 12, 31, 23, 0}), "Wed 23Z") << "before the epoch";
  EXPECT_EQ(utc.fullTime({2018, 10, 9, 21, 0}), "2100 UTC Tue Oct 9 2018");
  EXPECT_EQ(MapTimeZone::named("UTC")->pointTime({2024, 2, 29, 0, 0}), "Thu 00Z");
}

// Each zone's own offset and abbreviation, summer and winter, across the date line of midnight,
// read from the file that was checked whatever TZDIR says; and the TZ of the process is left as
// it was.
TEST(MapTime, ZonesGiveTheirLocalTimes) {
  if (!std::filesystem::exists(std::string(ZONE_FOLDER) + "/America/New_York"))
    GTEST_SKIP() << ZONE_FOLDER << " has no America/New_York (Debian's tzdata)";
  ::setenv("TZ", "Europe/Paris", 1);
  ::setenv("TZDIR", "/nonexistent", 1);
  struct Case {
    const char *zone;
    UtcTime time;
    const char *point, *full;
  };
  for (const Case &c : {
           Case{"America/Chicago", {2018, 10, 9, 21, 0}, "Tue 4 PM", "4:00 PM CDT Tue Oct 9 2018"},
           Case{"America/New_York",
                {2018, 10, 10, 3, 30},
                "Tue 11:30 PM",
                "11:30 PM EDT Tue Oct 9 2018"},
           Case{"America/New_York", {2019, 1, 2, 12, 0}, "Wed 7 AM", "7:00 AM EST Wed Jan 2 2019"},
           Case{"America/Puerto_Rico",
                {2017, 9, 20, 10, 15},
                "Wed 6:15 AM",
                "6:15 AM AST Wed Sep 20 2017"},
       }) {
    const auto zone = MapTimeZone::named(c.zone);
    ASSERT_TRUE(zone) << c.zone;
    EXPECT_EQ(zone->pointTime(c.time), c.point) << c.zone;
    EXPECT_EQ(zone->fullTime(c.time), c.full) << c.zone;
  }
  EXPECT_STREQ(std::getenv("TZ"), "Europe/Paris");
  ::unsetenv("TZ");
  ::unsetenv("TZDIR");
}

// A name that is no zone, or a path out of the zone folder, is none.
TEST(MapTime, NamesThatAreNoZoneAreRefused) {
  for (const char *name :
       {"", "Nowhere/Town", "../../etc/passwd", "/etc/localtime", "America/../../../etc/passwd",
        "America/", "America//Chicago", "America/Chicago\n", "America", "."})
    EXPECT_FALSE(MapTimeZone::named(name)) << name;
}

} // namespace
} // namespace galeplot
