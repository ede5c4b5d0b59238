/*
 * Checks that a forecast survives being written as CSV text and read back, and that damaged text
 * is refused at the right line. Both tests start from one three-point sample, written as a header
 * and a row per point. The first compares the rows literally and then the parsed forecast with the
 * sample; the second spoils the text one way at a time.
 */
#include "storm/forecast.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

Forecast sample() {
  Forecast forecast;
  forecast.stormId = "AL172026";
  forecast.advisory = "12";
  forecast.issued = {2026, 9, 28, 21, 0};
  ForecastPoint now;
  now.valid = forecast.issued;
  now.latitude = 34.6f;
  now.longitude = 36.9f;
  now.windMph = 81;
  now.radii34Miles = {138, 115, 69, 150};
  // Zero radii are written as 0 while unset ones become empty cells, so the two stay distinct when
  // read back.
  now.radii64Miles = {23, 0, 0, 23};
  ForecastPoint east;
  east.hour = 96;
  // 93 hours after issue, not 96, so the round trip holds only if the reader keeps the written
  // time instead of deriving it from the hour.
  east.valid = {2026, 10, 2, 18, 0};
  east.latitude = 45.5f;
  east.longitude = -1.5f;
  east.windMph = 29;
  east.status = "INLAND, \"OVER FRANCE\""; // a comma and quotes, as CSV quotes them
  ForecastPoint gone;
  gone.hour = 120;
  gone.valid = {2026, 10, 3, 18, 0};
  gone.status = "DISSIPATED";
  forecast.points = {now, east, gone};
  return forecast;
}

TEST(ForecastFile, WritesAndReadsBack) {
  const Forecast forecast = sample();
  const std::string text = forecastFileText(forecast);
  EXPECT_EQ(text.substr(text.find("\r\n") + 2),
            "AL172026,12,2026-09-28T21:00Z,0,2026-09-28T21:00Z,34.6,36.9,81,,"
            "138,115,69,150,,,,,23,0,0,23\r\n"
            "AL172026,12,2026-09-28T21:00Z,96,2026-10-02T18:00Z,45.5,-1.5,29,"
            "\"INLAND, \"\"OVER FRANCE\"\"\",,,,,,,,,,,,\r\n"
            "AL172026,12,2026-09-28T21:00Z,120,2026-10-03T18:00Z,,,,DISSIPATED,,,,,,,,,,,,\r\n");
  auto read = readForecastFile(text);
  ASSERT_TRUE(std::holds_alternative<Forecast>(read)) << std::get<ReadError>(read).message;
  EXPECT_EQ(std::get<Forecast>(read), forecast);
  // Line ends of either kind.
  std::string unix = text;
  for (std::size_t at; (at = unix.find('\r')) != std::string::npos;)
    unix.erase(at, 1);
  EXPECT_EQ(std::get<Forecast>(readForecastFile(unix)), forecast);
}

TEST(ForecastFile, MalformedFilesNameTheLine) {
  const std::string good = forecastFileText(sample());
  const auto replaced = testing::replacingIn(good);
  const std::vector<testing::Refusal> cases = {
      {replaced("storm,", "storms,"), 1, "not the forecast file's header"},
      {replaced(",81,,", ",81,"), 2, "21 cells, this one 20"},
      {replaced(",96,", ",0,"), 3, "hour 0 does not follow hour 0"},
      {replaced("2026-10-02T18:00Z", "2026-10-32T18:00Z"), 3, "valid time"},
      {replaced("45.5,-1.5", "45.5,"), 3, "both its latitude and its longitude"},
      {replaced(",12,2026-09-28T21:00Z,120", ",13,2026-09-28T21:00Z,120"), 4, "differs"},
      {replaced("\"INLAND, \"\"OVER", "\"INLAND, \"\"OVER\r\n"), 3, "not closed"},
      {replaced(",138,", ",13x,"), 2, "radius \"13x\""},
      {replaced(",81,", ",-81,"), 2, "wind \"-81\""},
      {std::string(FORECAST_FILE_HEADER) + "\r\n", 0, "no forecast rows"},
      {"", 0, "empty"},
  };
  testing::expectEachRefused<ReadError>(readForecastFile, cases);
}

} // namespace
} // namespace galeplot
