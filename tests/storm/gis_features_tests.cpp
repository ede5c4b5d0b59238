/*
 * Builds small storm tracks and one forecast from fixtures, turns them into map features with
 * stormFeatures and checks layers, shapes and properties. Features come in one flat list, and
 * several checks take them by index, so the order of layers and of features within a layer is part
 * of what is tested. Longitudes are degrees west as positive numbers, winds go in as miles per
 * hour. A null forecast pointer stands for a storm without one.
 */
#include "storm/gis_features.h"

#include "storm/forecast_fixture.h"
#include "storm/storm_fixture.h"
#include "storm/track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace galeplot {
namespace {

using testing::observationOf;
using testing::trackOf;

// A name that is not found gives a string, not a null, so a check for a null value also fails when
// the property is absent, and std::get of a number throws. The fallback is static because the
// result is a reference; otherwise the reference points into the feature, which must outlive it.
const GisValue &property(const GisFeature &feature, std::string_view name) {
  static const GisValue missing = std::string("(no such property)");
  for (const GisProperty &p : feature.properties)
    if (p.name == name)
      return p.value;
  return missing;
}

// A layer without features gets no entry, so comparing the whole map also shows that no unexpected
// layer was made.
std::map<std::string_view, int> layerCounts(const std::vector<GisFeature> &features) {
  std::map<std::string_view, int> counts;
  for (const GisFeature &feature : features)
    ++counts[feature.layer];
  return counts;
}

// The row at latitude 999 ends the track, so the valid row after it is dropped too and three
// observations remain. The second has one wind field and the third has two, which makes three. The
// list is then the track at 0, observations at 1 to 3 and wind fields at 4 to 6.
TEST(GisFeatures, TheTrackItsObservationsAndTheirWindFields) {
  const StormTrack track = trackOf({
      observationOf("100918", 1800, 25.0f, 85.0f, 70, 990),
      observationOf("101018", 0, 26.0f, 86.0f, 100, 0, "", "100NE050SW"),
      observationOf("101018", 600, 27.0f, 87.0f, 125, 950, "040WE040EA", "150NO090SO"),
      observationOf("101018", 1200, 999, 0, 0, 0), // the track ends here
      observationOf("101018", 1800, 29.0f, 89.0f, 125, 950),
  });
  const std::vector<GisFeature> features = stormFeatures(track, nullptr, defaultConeRadii());
  EXPECT_EQ(layerCounts(features), (std::map<std::string_view, int>{
                                       {"track", 1}, {"observations", 3}, {"wind_fields", 3}}));
  // The first property of each feature must repeat its layer.
  for (const GisFeature &feature : features)
    EXPECT_EQ(std::get<std::string>(feature.properties.front().value), feature.layer);

  const GisFeature &line = features[0];
  ASSERT_EQ(line.shape, GisShape::Line);
  EXPECT_EQ(line.points, (std::vector<GeoPoint>{{25, 85}, {26, 86}, {27, 87}}));

  const GisFeature &second = features[2];
  EXPECT_EQ(second.layer, "observations");
  EXPECT_EQ(second.points, (std::vector<GeoPoint>{{26, 86}}));
  EXPECT_EQ(std::get<std::string>(property(second, "time")), "2018-10-10T00:00:00Z");
  EXPECT_EQ(std::get<double>(property(second, "wind_mph")), 100);
  // 100 mph is 86.9 knots, given as the whole number 87.
  EXPECT_EQ(std::get<int>(property(second, "wind_kt")), 87);
  // The fixture's pressure of 0 means none was measured, so it must become null rather than the
  // number 0.
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(property(second, "pressure_mb")));
  EXPECT_EQ(std::get<std::string>(property(second, "category")), "H2");

  // 100 miles to the north-east and 50 to the south-west: a circle of 75 miles whose centre
  // lies 25 miles north-east of the storm, as the chart draws it.
  const GisFeature &field = features[4];
  EXPECT_EQ(field.layer, "wind_fields");
  EXPECT_EQ(std::get<std::string>(property(field, "winds")), "storm");
  // Observations are numbered from 1: this is the one at features[2].
  EXPECT_EQ(std::get<int>(property(field, "observation")), 2);
  const GeoPoint centre = destinationPoint({26, 86}, 45, 25);
  // An assertion, so that front() and back() below are not called on an empty ring.
  ASSERT_GT(field.polygon.exterior.size(), 40u);
  EXPECT_EQ(field.polygon.exterior.front(), field.polygon.exterior.back());
  // The sign of the area tells which way round the ring runs; the forecast wedges below must have
  // the same sign.
  EXPECT_GT(ringTwiceAreaEastUp(field.polygon.exterior), 0);
  for (const GeoPoint &point : field.polygon.exterior)
    EXPECT_NEAR(greatCircleMiles(centre, point), 75, 1e-6);
  // A field whose two radii are equal stays on the storm.
  EXPECT_NEAR(greatCircleMiles({27, 87}, features[5].polygon.exterior[3]), 40, 1e-6);
}

TEST(GisFeatures, ObservationTimesReadTwoDigitYearsAndRefuseNonTimes) {
  // Dates are MMDDYY and times HHMM held in a float, so 30 is half past midnight. Year 89 falls in
  // the 1900s and 24 in the 2000s.
  EXPECT_EQ(observationTime("090189", 1800), (UtcTime{1989, 9, 1, 18, 0}));
  EXPECT_EQ(observationTime("101024", 30), (UtcTime{2024, 10, 10, 0, 30}));
  // In turn: month 13, 31 September, a date of four digits, hour 24, minute 60 and a time with a
  // fraction. Only the first element names std::pair; the element type is deduced from it.
  for (auto [date, time] : {std::pair{"130189", 0.0f},
                            {"093189", 0.0f},
                            {"0901", 0.0f},
                            {"090189", 2400.0f},
                            {"090189", 1260.0f},
                            {"090189", 12.5f}})
    EXPECT_FALSE(observationTime(date, time)) << date << " " << time;
}

TEST(GisFeatures, TheForecastItsPointsConesAndWindRadii) {
  const StormTrack track = trackOf({observationOf("101018", 0, 25.0f, 85.0f, 70, 990)});
  Forecast forecast;
  forecast.stormId = "AL992018";
  forecast.advisory = "7";
  forecast.issued = {2018, 10, 10, 0, 0};
  // Hour 120 has no position, so five entries give four points. The winds and statuses are chosen
  // to give different letters: 70 mph is S, 120 mph is M, 50 mph inland is still S, and the
  // post-tropical point is L.
  forecast.points = testing::forecastOf({{0, 25, 85, 70},
                                         {24, 27, 86, 120},
                                         {72, 31, 84, 50, "INLAND"},
                                         {96, 35, 80, 35, "POST-TROP/EXTRATROP"},
                                         {120, {}, {}, {}, "DISSIPATED"}})
                        .points;
  // The 0 and the unset radius must both give no wedge: two remain at 34 knots and one at 64.
  forecast.points[0].radii34Miles = {100, 80, 0, std::nullopt};
  forecast.points[0].radii64Miles = {20, 0, 0, 0};
  const std::vector<GisFeature> features = stormFeatures(track, &forecast, defaultConeRadii());
  // One observation makes no track line.
  EXPECT_EQ(layerCounts(features), (std::map<std::string_view, int>{{"observations", 1},
                                                                    {"forecast_track", 1},
                                                                    {"forecast_points", 4},
                                                                    {"cone", 2},
                                                                    {"forecast_wind_radii", 3}}));
  // Returns a copy and dereferences the search result unchecked, so ask only for a layer that is
  // in the list.
  auto first = [&](std::string_view layer) {
    return *std::find_if(features.begin(), features.end(),
                         [&](const GisFeature &f) { return f.layer == layer; });
  };
  const GisFeature forecastLine = first("forecast_track");
  EXPECT_EQ(forecastLine.points, (std::vector<GeoPoint>{{25, 85}, {27, 86}, {31, 84}, {35, 80}}));
  EXPECT_EQ(std::get<std::string>(property(forecastLine, "advisory")), "7");

  std::string letters;
  for (const GisFeature &feature : features)
    if (feature.layer == "forecast_points")
      letters += std::get<std::string>(property(feature, "letter"));
  EXPECT_EQ(letters, "SMSL");
  // The observation is at 0, the forecast track at 1 and hour 0 at 2. Its valid time is the issue
  // time plus 24 hours.
  const GisFeature point = features[3]; // hour 24
  EXPECT_EQ(std::get<std::string>(property(point, "valid")), "2018-10-11T00:00:00Z");
  EXPECT_EQ(std::get<int>(property(point, "wind_kt")), 104);
  EXPECT_EQ(std::get<std::string>(property(point, "category")), "H3");

  std::vector<std::pair<std::string, int>> cones;
  for (const GisFeature &feature : features)
    if (feature.layer == "cone")
      cones.emplace_back(std::get<std::string>(property(feature, "days")),
                         std::get<int>(property(feature, "last_hour")));
  // The five-day cone ends at hour 96, the last one with a position.
  EXPECT_EQ(cones, (std::vector<std::pair<std::string, int>>{{"1-3", 72}, {"1-5", 96}}));

  // Quadrants with a radius above 0 only; the wedge runs from the centre round its quarter.
  std::vector<std::string> wedges;
  for (const GisFeature &feature : features)
    if (feature.layer == "forecast_wind_radii") {
      // Wind and quadrant joined, such as "34NE", so one comparison checks the wedges and their
      // order.
      wedges.push_back(std::to_string(std::get<int>(property(feature, "wind_kt"))) +
                       std::get<std::string>(property(feature, "quadrant")));
      EXPECT_EQ(feature.polygon.exterior.front(), (GeoPoint{25, 85}));
      EXPECT_GT(ringTwiceAreaEastUp(feature.polygon.exterior), 0);
    }
  EXPECT_EQ(wedges, (std::vector<std::string>{"34NE", "34SE", "64NE"}));

  // A forecast of only the current position: its point and radii, no track, no cone.
  forecast.points.resize(1);
  const auto counts = layerCounts(stormFeatures(track, &forecast, defaultConeRadii()));
  EXPECT_EQ(counts, (std::map<std::string_view, int>{
                        {"observations", 1}, {"forecast_points", 1}, {"forecast_wind_radii", 3}}));
}

} // namespace
} // namespace galeplot
