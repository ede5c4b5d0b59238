// The three maps' contents put together from a storm and its forecast, the storms near a place
// and a season: what the information box says, which points are lettered and how, which storms
// are named, --auto's extent and whether the storm is on the map.
#include "maps/storm_maps.h"
#include "storm/forecast_fixture.h"
#include "storm/storm_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace galeplot {
namespace {

using testing::forecastOf;
using testing::observationOf;
using testing::trackOf;

// Builds tracks, forecasts and history storms by hand and checks the MapContent that
// stormMapContent, historyMapContent and seasonMapContent make of them, without drawing anything.
// The extent is not part of that step: a test sets it afterwards, to chart 1's box or to what
// autoExtent returns, before isStormOnMap or MapProjection::fitting uses it. Michael's track is
// one constant shared by the tests, while his forecast is made anew for each caller.
const StormTrack &michaelTrack() {
  static const StormTrack track = trackOf({observationOf("100918", 1500, 24.5f, 85.9f, 104, 965),
                                           observationOf("100918", 2100, 26.0f, 86.4f, 121, 957)},
                                          "michael");
  return track;
}

// Each row is the hour, latitude, longitude west, wind in mph and status. Hour 0 repeats the last
// observation of michaelTrack, so the track and the forecast meet at 26.0 N, 86.4 W with 121 mph.
Forecast michaelForecast() {
  Forecast forecast = forecastOf({{0, 26.0f, 86.4f, 121, ""},
                                  {12, 27.6f, 86.6f, 127, ""},
                                  {24, 29.7f, 85.9f, 127, ""},
                                  {36, 31.8f, 84.1f, 69, "INLAND"},
                                  {48, 33.9f, 81.0f, 52, "INLAND"},
                                  {72, 39.0f, 70.0f, 63, "POST-TROP/EXTRATROP"},
                                  {96, 45.5f, 51.0f, 63, "POST-TROP/EXTRATROP"},
                                  {120, 50.0f, 30.0f, 52, "POST-TROP/EXTRATROP"}},
                                 {2018, 10, 9, 21, 0}, "AL142018");
  forecast.advisory = "13";
  // The four radii go clockwise from the north-east quadrant, in miles.
  forecast.points[0].radii34Miles = {173, 161, 81, 161};
  forecast.points[0].radii50Miles = {81, 58, 35, 58};
  forecast.points[0].radii64Miles = {46, 35, 23, 35};
  return forecast;
}

TEST(StormMaps, TheForecastMapAsNhcDrawsIt) {
  const Forecast forecast = michaelForecast();
  // Without the system's zone database this is empty and the map falls back to UTC, so the checks
  // of local times below run only when the zone was found.
  const auto zone = MapTimeZone::named("America/Chicago");
  const MapContent content =
      stormMapContent(michaelTrack(), &forecast, defaultConeRadii(), zone.value_or(MapTimeZone()));
  ASSERT_TRUE(content.info);
  EXPECT_EQ(content.info->title, "Hurricane MICHAEL");
  if (zone) {
    // The movement comes from the two observations: 1.5 degrees north and 0.5 west is about 108
    // miles in 6 hours, so 18 mph, some 17 degrees west of north, which is nearest to NNW. The
    // issue time of 21 UTC is 4 PM in Chicago's summer time.
    EXPECT_EQ(content.info->lines, (std::vector<std::string>{
                                       "Advisory 13, AL142018, issued 4:00 PM CDT Tue Oct 9 2018",
                                       "Position 26.0\u00b0 N  86.4\u00b0 W",
                                       "Maximum wind 121 mph (105 kt), category 3",
                                       "Moving NNW at 18 mph",
                                       "Pressure 957 mb",
                                   }));
  }
  EXPECT_EQ(content.info->note,
            "The cone contains the probable path of the storm center but does not show the size "
            "of the storm. Hazardous conditions can occur outside of the cone.");

  ASSERT_TRUE(content.forecast);
  const ForecastMap &map = *content.forecast;
  EXPECT_TRUE(map.days1To3);
  EXPECT_TRUE(map.days1To5) << "the forecast goes to 120 hours";
  // The track keeps hour 0, so it has one point more than the letters below.
  ASSERT_EQ(map.track.size(), 8u);
  EXPECT_EQ(content.latest, map.track.front()) << "the current position is marked";
  std::string letters;
  for (const ForecastMapPoint &point : map.points)
    letters += point.letter;
  // The seven letters begin at hour 12. 127 mph gives M, and 69 and 52 mph give S although the
  // status is INLAND; the last three are L for their post-tropical status, whatever their wind.
  EXPECT_EQ(letters, "MMSSLLL");
  if (zone) {
    // Hour 12 after 21 UTC on Tuesday is 09 UTC on Wednesday, 4 AM in Chicago; hour 120 is Sunday
    // at 21 UTC, 4 PM there.
    EXPECT_EQ(map.points.front().label, "Wed 4 AM");
    EXPECT_EQ(map.points.back().label, "Sun 4 PM");
  }
  // One entry for each wind speed that has radii, from the weakest to the strongest, so index 2 is
  // 64 knots.
  ASSERT_EQ(map.windRadii.size(), 3u);
  EXPECT_EQ(map.windRadii[0].windKnots, 34);
  EXPECT_EQ(map.windRadii[0].quadrants, (std::array<int, 4>{173, 161, 81, 161}));
  EXPECT_EQ(map.windRadii[2].windKnots, 64);
  ASSERT_EQ(content.tracks.size(), 1u);
  EXPECT_TRUE(content.tracks[0].fixMarks);
  // The class is one above the category, as class 1 is a tropical storm.
  EXPECT_EQ(content.tracks[0].fixes[1].windClass, 4) << "121 mph is category 3";
}

// A storm imported from one advisory has no leg into its latest observation: the box gives the
// forecast's movement to its first point, and says it is the forecast's (Michael 13: 1.6 degrees
// north and 0.2 west in 12 hours).
TEST(StormMaps, OneObservationTakesItsMovementFromTheForecast) {
  const Forecast forecast = michaelForecast();
  const StormTrack one =
      trackOf({observationOf("100918", 2100, 26.0f, 86.4f, 121, 957)}, "michael");
  // The empty braces are a default MapTimeZone, which is UTC.
  const MapContent content = stormMapContent(one, &forecast, defaultConeRadii(), {});
  ASSERT_TRUE(content.info);
  const std::vector<std::string> &lines = content.info->lines;
  // About 111 miles in 12 hours is 9.3 mph, and 6 degrees west of north is still nearer to N than
  // to NNW.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Moving N at 9 mph (forecast, next 12 h)"),
            lines.end())
      << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.back(), "Pressure 957 mb");

  // Both points are the same, so there is no direction to name and the line changes its wording
  // instead of giving a speed of 0.
  Forecast stationary = forecastOf({{0, 26.0f, 86.4f, 121, ""}, {12, 26.0f, 86.4f, 121, ""}});
  const MapContent still = stormMapContent(one, &stationary, defaultConeRadii(), {});
  EXPECT_NE(std::find(still.info->lines.begin(), still.info->lines.end(),
                      "Stationary (forecast, next 12 h)"),
            still.info->lines.end());
}

// A forecast that ends early: at the first point without a position the track ends, and a point
// without a wind has no letter; no cone past 72 hours, no note without a cone.
TEST(StormMaps, AShortForecastAndOneWithoutAFix) {
  // Hour 36 has no position and ends the track, so hour 48 is left out although it has one. Hours
  // 0, 12 and 24 remain.
  const Forecast ended = forecastOf({{0, 26.0f, 86.4f, 40, ""},
                                     {12, 27.0f, 86.0f, std::nullopt, ""},
                                     {24, 28.0f, 85.0f, 30, ""},
                                     {36, std::nullopt, std::nullopt, std::nullopt, "DISSIPATED"},
                                     {48, 30.0f, 84.0f, 30, ""}});
  const MapContent content = stormMapContent(trackOf({}), &ended, defaultConeRadii(), {});
  ASSERT_TRUE(content.forecast);
  EXPECT_EQ(content.forecast->track.size(), 3u);
  // Hour 0 is never lettered and hour 12 has no wind, which leaves hour 24: 30 mph, a depression.
  ASSERT_EQ(content.forecast->points.size(), 1u);
  EXPECT_EQ(content.forecast->points[0].letter, 'D');
  EXPECT_EQ(content.forecast->points[0].label, "Thu 00Z");
  EXPECT_TRUE(content.forecast->days1To3);
  EXPECT_FALSE(content.forecast->days1To5);
  // With no observation to go by, the storm's kind is taken from the forecast's 40 mph at hour 0.
  EXPECT_EQ(content.info->title, "Tropical storm TEST");
  EXPECT_TRUE(content.tracks.empty());

  // A cone needs a second point to widen towards; the current position alone still gives a
  // forecast, but no polygon and therefore no note.
  const Forecast alone = forecastOf({{0, 26.0f, 86.4f, 40, ""}});
  const MapContent single = stormMapContent(michaelTrack(), &alone, defaultConeRadii(), {});
  EXPECT_FALSE(single.forecast->days1To3);
  EXPECT_TRUE(single.info->note.empty());
}

// A null forecast is allowed. The box then opens with the time of the last observation in place of
// the advisory line, and the movement still comes from the two observations.
TEST(StormMaps, WithoutAForecastTheLatestObservationIsTheBox) {
  const MapContent content = stormMapContent(michaelTrack(), nullptr, defaultConeRadii(), {});
  EXPECT_FALSE(content.forecast);
  ASSERT_TRUE(content.info);
  EXPECT_EQ(content.info->title, "Hurricane MICHAEL");
  EXPECT_EQ(content.info->lines,
            (std::vector<std::string>{"Latest position 2100 UTC Tue Oct 9 2018",
                                      "26.0\u00b0 N  86.4\u00b0 W",
                                      "Maximum wind 121 mph (105 kt), category 3",
                                      "Moving NNW at 18 mph", "Pressure 957 mb"}));
  EXPECT_TRUE(content.info->note.empty());
  ASSERT_TRUE(content.latest);
  // 26.0 is exact in binary, so the comparison needs no tolerance.
  EXPECT_EQ(content.latest->latitude, 26.0f);
}

// --auto holds the track, the forecast's points, the whole cone and the wind radii now, which
// reach farther south than the cone of a storm racing north (Isaias at advisory 27).
TEST(StormMaps, TheAutoExtentHoldsTheForecast) {
  Forecast forecast = forecastOf({{0, 32.0f, 79.4f, 69, ""},
                                  {12, 35.9f, 77.3f, 69, ""},
                                  {24, 41.5f, 73.9f, 63, ""},
                                  {36, 45.5f, 71.0f, 52, "POST-TROP/EXTRATROP"},
                                  {48, 48.0f, 67.5f, 46, "POST-TROP/EXTRATROP"}},
                                 {2020, 8, 3, 21, 0}, "AL092020");
  // The 250 miles to the south-east reach about 3.6 degrees south of 32.0 N, to roughly 28.4 N,
  // while the cone starts from a point at 32.0 N. An extent made from the cone alone would cut
  // this wedge off.
  forecast.points[0].radii34Miles = {230, 250, 150, 100};
  MapContent content =
      stormMapContent(trackOf({observationOf("080320", 2100, 32.0f, 79.4f, 69, 993)}), &forecast,
                      defaultConeRadii(), {});
  // The extent has to be stored before the projection is fitted to it.
  content.extent = autoExtent(content);
  const MapProjection map = MapProjection::fitting(content.extent, 1600, 1200);
  // Either polygon may be absent: this forecast ends at 48 hours, so it has no cone for days 4 and
  // 5.
  for (const auto &polygon : {content.forecast->days1To3, content.forecast->days1To5})
    if (polygon) {
      for (const GeoPoint &point : polygon->exterior)
        EXPECT_TRUE(map.shows(point)) << point.latitude << " " << point.longitudeWest;
    }
  // Only the 34-knot radii were filled in, so there is one entry, and index 0 below is valid.
  ASSERT_EQ(content.forecast->windRadii.size(), 1u);
  for (int quadrant = 0; quadrant < 4; ++quadrant)
    for (const GeoPoint &point :
         quadrantWedge(content.forecast->track.front(),
                       content.forecast->windRadii[0].quadrants[static_cast<std::size_t>(quadrant)],
                       quadrant, 1))
      EXPECT_TRUE(map.shows(point)) << "34-kt wedge " << quadrant;
  EXPECT_TRUE(isStormOnMap(content));
}

// A map is refused only when nothing of the storm is on it, as a chart picture is: Lorenzo's
// advisory 40 (east of every chart) with its track, its forecast or the place of a history map
// on chart 1 or not; --auto always shows it.
TEST(StormMaps, AStormIsOffTheMapOnlyWhenNothingOfItIs) {
  // Both points, at 29.4 W and 24.1 W, lie east of chart 1, whose east edge is 40 W. The westward
  // forecast below reaches 45 W by hour 24 and so comes onto it.
  const Forecast lorenzo =
      forecastOf({{0, 42.3f, 29.4f, 92, ""}, {9, 46.4f, 24.1f, 86, "POST-TROP/EXTRATROP"}});
  const Forecast westward = forecastOf({{0, 42.3f, 29.4f, 92, ""}, {24, 40.0f, 45.0f, 80, ""}});
  // The forecast is held by pointer, so the two forecasts above must outlive the table; null means
  // there is none.
  struct Case {
    const char *what;
    StormTrack track;
    const Forecast *forecast;
    bool onMap;
  };
  // In the second row only the older fix, at 45 W, is on the chart, and that is enough even though
  // the storm and its forecast have left it.
  const Case cases[] = {
      {"track and forecast east of the map",
       trackOf({observationOf("092919", 900, 38.0f, 30.0f, 115, 950)}), &lorenzo, false},
      {"moved on past the map's edge",
       trackOf({observationOf("092919", 900, 35.0f, 45.0f, 115, 950),
                observationOf("100219", 900, 42.3f, 29.4f, 104, 955)}),
       &lorenzo, true},
      {"its forecast comes onto the map",
       trackOf({observationOf("100219", 900, 42.3f, 29.4f, 104, 955)}), &westward, true},
      {"no forecast, the track off",
       trackOf({observationOf("100219", 900, 42.3f, 29.4f, 104, 955)}), nullptr, false},
  };
  for (const Case &c : cases) {
    MapContent content = stormMapContent(c.track, c.forecast, defaultConeRadii(), {});
    // South, north, west, east, with west negative: the equator's edge to 50 N, 100 W to 40 W.
    content.extent = {0.5, 50, -100, -40}; // chart 1
    EXPECT_EQ(isStormOnMap(content), c.onMap) << c.what;
    // The same content is asked again with another extent, so the answer must follow the extent.
    content.extent = autoExtent(content);
    EXPECT_TRUE(isStormOnMap(content)) << c.what << ", --auto";
  }

  // Only the track is given, with no name and no winds. Its first fix at 70 W is on chart 1, while
  // the second at 27 W and the place at 28.7 W are east of it.
  HistoryStorm passing;
  passing.track = {{30.0f, 70.0f, {}}, {38.0f, 27.0f, {}}};
  MapContent history = historyMapContent({passing}, {{38.5, 28.7}, 65, "HORTA"}, "");
  history.extent = {0.5, 50, -100, -40};
  EXPECT_TRUE(isStormOnMap(history)) << "the place off the map, a storm's track on it";
  // Moving the one fix that was on the chart takes the last part of the storm off it. The position
  // is changed in the finished content, so isStormOnMap has to look at the fixes themselves.
  history.tracks.front().fixes.front().position = {38.0, 27.0};
  EXPECT_FALSE(isStormOnMap(history)) << "neither on the map";
}

// Makes a storm whose closest approach is its first fix and whose last fix is not tropical. The
// track needs a point and the winds a value, because the first and the last are accessed without a
// check, and the two lists should be equally long. The closest time grows with the season, so of
// two storms as near the one with the lower season is the earlier.
HistoryStorm historyStorm(const char *name, int season, int miles, std::vector<TrackPoint> track,
                          std::vector<int> knots) {
  HistoryStorm storm;
  storm.name = name;
  storm.season = season;
  storm.track = std::move(track);
  storm.windsKnots = std::move(knots);
  storm.notTropical.assign(storm.windsKnots.size(), false);
  storm.notTropical.back() = true;
  storm.closest.miles = miles;
  storm.closest.latitude = storm.track[0].latitude;
  storm.closest.longitude = storm.track[0].longitude;
  storm.closest.minutes = season * 1000.0;
  return storm;
}

// The five nearest (the earlier of two as near) are on top and named at their closest approach;
// the rest are drawn unnamed. Fixes keep their class by knots and whether they were tropical.
TEST(StormMaps, TheNearestStormsOfAPlaceAreNamed) {
  std::vector<HistoryStorm> storms;
  // Seasons 1990 to 1996 in this order. The five nearest are 5, 12, 12, 30 and 40 miles, which
  // leaves out 60 (1992) and 64 (1996).
  const int miles[] = {40, 5, 60, 12, 12, 30, 64};
  for (int i = 0; i < 7; ++i)
    storms.push_back(historyStorm(
        "S", 1990 + i, miles[i],
        {{34.0f + static_cast<float>(i) * 0.1f, 78.0f, {}}, {35.0f, 77.0f, {}}}, {40, 100}));
  const MapPlace place{{34.2, 77.94}, 65, "WILMINGTON"};
  MapContent content = historyMapContent(storms, place, "7 storms within 65 miles of WILMINGTON");
  ASSERT_EQ(content.tracks.size(), 7u);
  std::vector<std::string> named;
  for (const MapTrack &track : content.tracks) {
    // A name and the emphasis go together: a storm has both or neither.
    EXPECT_EQ(track.emphasised, !track.name.empty());
    if (!track.name.empty()) {
      named.push_back(track.name);
      ASSERT_TRUE(track.nameAt);
    }
  }
  // The names come in the order the storms were given, not by distance: 1990 is first at 40 miles,
  // before 1991 at 5.
  EXPECT_EQ(named, (std::vector<std::string>{"S 1990", "S 1991", "S 1993", "S 1994", "S 1995"}));
  // The winds are in knots here: 40 is a tropical storm, class 1, and 100 is category 3, class 4.
  EXPECT_EQ(content.tracks[1].fixes[0].windClass, 1);
  EXPECT_EQ(content.tracks[1].fixes[1].windClass, 4);
  EXPECT_TRUE(content.tracks[1].fixes[1].notTropical);
  EXPECT_EQ(content.info->title, "7 storms within 65 miles of WILMINGTON");
  content.extent = autoExtent(content);
  const MapProjection map = MapProjection::fitting(content.extent, 1600, 1200);
  // The whole circle must fit, not just the tracks: 65 miles is about 0.94 degrees, so it reaches
  // south to about 33.3 N, while the southernmost fix is at 34.0 N.
  for (const GeoPoint &point : circlePoints(place.position, 65, 10))
    EXPECT_TRUE(map.shows(point));
  EXPECT_TRUE(isStormOnMap(content));

  // The same seven storms as a season are all named, even the two left unnamed above. Their nameAt
  // stays empty because the fix to name them at depends on an extent that is not yet set.
  const MapContent season = seasonMapContent(storms, "1990: 7 storms");
  for (const MapTrack &track : season.tracks) {
    EXPECT_FALSE(track.name.empty());
    EXPECT_FALSE(track.nameAt) << "named at its strongest fix on the map";
  }
}

} // namespace
} // namespace galeplot
