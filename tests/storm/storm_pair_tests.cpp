/*
 * Checks the two rules that tie a forecast to a storm: its hour-zero point must match the storm's
 * latest observation in time and position, and its file name is derived from the storm file's.
 * forecastMismatch returns nothing for a match and otherwise a message giving the reason.
 */
#include "storm/storm_pair.h"

#include "storm/forecast_fixture.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

TEST(StormPair, AForecastBelongsToTheStormWhoseLatestObservationIsItsHourZero) {
  StormTrack storm;
  storm.name = "MICHAE18";
  storm.slot(1) = {"100918", 2100, 26, 86.4f, 121, 957, "", ""};
  storm.slot(2) = {"101018", 300, 26.5f, 86.8f, 121, 955, "", ""};
  storm.count = 2;
  const UtcTime issued{2018, 10, 10, 3, 0};
  struct Case {
    float latitude, longitude;
    UtcTime valid;
    // Searched for as a part of the message, so a case may give just the piece that matters to it.
    const char *why; // nullptr: it belongs
  } cases[] = {
      {26.5f, 86.8f, issued, nullptr},
      {26.6f, 86.7f, issued, nullptr}, // a tenth of a degree either way
      {26.4f, 86.9f, issued, nullptr},
      {26.62f, 86.8f, issued,
       "the forecast of advisory 14 (AL142018) starts at 101018 0300, 26.62N 86.8W; MICHAE18's "
       "latest observation is 101018 0300, 26.5N 86.8W"},
      {26.5f, 86.68f, issued, "86.68W; MICHAE18's"},
      // The earlier observation's time: the forecast of an advisory before the latest.
      {26, 86.4f, {2018, 10, 9, 21, 0}, "starts at 100918 2100, 26N 86.4W; MICHAE18's"},
      {26.5f, 86.8f, {2018, 10, 10, 3, 30}, "starts at 101018 0330"},
      {26.5f, 86.8f, {1989, 10, 10, 3, 0}, "starts at 101089 0300"},
  };
  // Differences of 0.1 degree pass and 0.12 is refused, in latitude and longitude alike.
  for (const Case &c : cases) {
    Forecast forecast =
        testing::forecastOf({{0, c.latitude, c.longitude, 121}}, issued, "AL142018");
    forecast.advisory = "14";
    // Overrides the time of the hour-zero point while the issue time stays the same, so it is the
    // point's own time that decides.
    forecast.points[0].valid = c.valid;
    const auto why = forecastMismatch(forecast, storm);
    if (!c.why) {
      EXPECT_FALSE(why) << *why;
      continue;
    }
    ASSERT_TRUE(why) << c.why;
    EXPECT_NE(why->find(c.why), std::string::npos) << *why;
  }
  // Without a current position, or for a storm with no observation.
  const Forecast noPosition = testing::forecastOf({{0, {}, {}, {}}}, issued);
  // An absent message becomes an empty string, so a wrongly accepted forecast fails the check
  // instead of reading an empty optional.
  EXPECT_NE(forecastMismatch(noPosition, storm).value_or("").find("has no current position"),
            std::string::npos);
  StormTrack empty;
  empty.name = "NEW";
  // The same position and time matched above, which leaves the empty storm as the reason for
  // refusal.
  const Forecast good = testing::forecastOf({{0, 26.5f, 86.8f, 121}}, issued);
  EXPECT_NE(forecastMismatch(good, empty).value_or("").find("NEW has no observation"),
            std::string::npos);
}

TEST(StormPair, ForecastFileBesideTheStormFile) {
  // The new extension follows the case of the old one, the directory is kept, and a name without
  // an extension gets ".FCT" added.
  EXPECT_EQ(forecastPathFor("MICHAE18.STM"), "MICHAE18.FCT");
  EXPECT_EQ(forecastPathFor("x/michael.stm"), "x/michael.fct");
  EXPECT_EQ(forecastPathFor("storm"), "storm.FCT");
}

} // namespace
} // namespace galeplot
