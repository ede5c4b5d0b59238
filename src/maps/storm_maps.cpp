/*
 * Turns storm tracks, forecasts and past storms into a MapContent: coloured fixes, cone, wind
 * radii, names and the lines of the information box. Helpers word the box and convert the storm
 * types, and three builders assemble the content for a storm, a place or a season. The builders
 * leave extent and size to the caller, so the order of calls matters: build the content, take
 * autoExtent from it or set another extent, then call readMapCoasts and isStormOnMap, which both
 * work out the projection from the extent and size stored in the content. Nothing is kept between
 * calls.
 */
#include "maps/storm_maps.h"

#include "platform/text.h"
#include "storm/geo.h"
#include "storm/intensity.h"
#include "storm/motion.h"
#include "storm/sphere.h"
#include "storm/track_distances.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>

namespace galeplot {

namespace {

// A fraction of the span, added on both sides: a box 20 degrees wide gains 1.6 degrees at each
// edge.
constexpr double AUTO_MARGIN = 0.08;
// Keeps a single fix or a very short track from being magnified into a map without recognisable
// surroundings.
constexpr double AUTO_LEAST_SPAN_DEGREES = 4;
// A history map shows the place's ring and this many times its width round it.
constexpr double PLACE_SURROUNDINGS = 1.5;
// Coarse steps are enough because these points go into a bounding box and are not drawn: a point 5
// degrees of bearing off the extreme falls short by about 0.4 % of the radius, well inside the
// margin.
constexpr double RING_POINT_STEP_DEGREES = 10;

// The index comes from pointer arithmetic, so the argument must be a reference to an element of
// SAFFIR_SIMPSON_SCALE itself; a copy would give a meaningless number. Here 0 is a depression, 1 a
// tropical storm and 2 upwards the hurricane categories from 1.
int classIndex(const WindClass &windClass) {
  return static_cast<int>(&windClass - SAFFIR_SIMPSON_SCALE);
}

// Longitudes count west as positive, so {25.0, 80.0} gives 25.0 N, 80.0 W and {25.0, -80.0} gives
// 80.0 E. The letter carries the sign, hence the absolute values.
std::string positionText(GeoPoint point) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f\u00b0 %c  %.1f\u00b0 %c", std::abs(point.latitude),
                point.latitude < 0 ? 'S' : 'N', std::abs(point.longitudeWest),
                point.longitudeWest < 0 ? 'E' : 'W');
  return text;
}

// "Hurricane", "Tropical storm", ... as NHC names a cyclone of that wind.
std::string classWords(double windMph, std::string_view status) {
  // Tested before the wind, because a post-tropical cyclone keeps that name at whatever strength
  // it has.
  if (isPostTropicalStatus(status))
    return "Post-tropical cyclone";
  const int windClass = classIndex(windClassOfMph(windMph));
  return windClass == 0 ? "Tropical depression" : windClass == 1 ? "Tropical storm" : "Hurricane";
}

std::string windText(double windMph) {
  const int windClass = classIndex(windClassOfMph(windMph));
  std::string text = "Maximum wind " + std::to_string(static_cast<long>(std::lround(windMph))) +
                     " mph (" + std::to_string(wholeKnotsFromMph(windMph)) + " kt)";
  // Hurricane classes start at index 2, so the category is the index less one: index 4 reads
  // "category 3".
  if (windClass >= 2)
    text += ", category " + std::to_string(windClass - 1);
  return text;
}

// The observations up to a latitude of 999, as the chart plots them.
std::vector<const Observation *> plottedObservations(const StormTrack &track) {
  std::vector<const Observation *> plotted;
  // Slots count from 1, so the size of the result is also the slot number of the last plotted
  // observation, which addMotionAndPressure relies on. The pointers lead into the track, which
  // must outlive them.
  for (int i = 1; i <= track.count && track.slot(i).latitude != END_OF_TRACK_LATITUDE; ++i)
    plotted.push_back(&track.slot(i));
  return plotted;
}

GeoPoint positionOf(const Observation &observation) {
  return {observation.latitude, observation.longitude};
}

std::string movingText(double courseDegrees, double speedMph) {
  return "Moving " + std::string(compassPoint(courseDegrees)) + " at " +
         std::to_string(static_cast<long>(std::lround(speedMph))) + " mph";
}

// The movement the forecast gives from its current position to its first forecast point: the
// storm's own when the storm file holds a single observation (a storm imported from one
// advisory), said as the forecast's.
std::optional<std::string> forecastMovingText(const Forecast &forecast) {
  const std::vector<ForecastTrackPoint> track = forecastTrack(forecast);
  // Without a second point there is no leg, and hours that do not increase would make the division
  // below meaningless or a division by zero.
  if (track.size() < 2 || track[1].hour <= track[0].hour)
    return std::nullopt;
  const double miles = greatCircleMiles(track[0].position, track[1].position);
  const double hours = track[1].hour - track[0].hour;
  // The test is on the distance of the whole leg, not on the speed: over less than half a mile a
  // bearing says nothing useful. A leg of 60 miles in 12 hours goes on to read 5 mph.
  if (miles < 0.5)
    return "Stationary (forecast, next " + std::to_string(track[1].hour - track[0].hour) + " h)";
  return movingText(initialBearingDegrees(track[0].position, track[1].position), miles / hours) +
         " (forecast, next " + std::to_string(track[1].hour - track[0].hour) + " h)";
}

// Movement and pressure of the latest observation, where the storm file gives them; without a
// leg into the latest observation, the forecast's movement.
void addMotionAndPressure(const StormTrack &track, std::size_t plotted, const Forecast *forecast,
                          MapInfo &info) {
  bool moved = false;
  if (plotted >= 2) {
    const Motion motion = motionBetween(track, static_cast<int>(plotted));
    // Course and speed are both needed for the sentence; if either is absent, moved stays false
    // and the forecast's leg is tried instead.
    if (motion.course != NO_MOTION && motion.speed != NO_MOTION) {
      info.lines.push_back(movingText(motion.course, motion.speed));
      moved = true;
    }
  }
  if (!moved && forecast)
    if (auto text = forecastMovingText(*forecast))
      info.lines.push_back(*text);
  // A pressure of zero or less counts as not given. It comes from the storm file even when the
  // rest of the box describes a forecast.
  if (plotted >= 1 && track.slot(static_cast<int>(plotted)).pressure > 0)
    info.lines.push_back("Pressure " +
                         std::to_string(static_cast<long>(
                             std::lround(track.slot(static_cast<int>(plotted)).pressure))) +
                         " mb");
}

ForecastMap forecastMapOf(const Forecast &forecast, const ConeRadii &radii,
                          const MapTimeZone &zone) {
  ForecastMap map;
  const std::vector<ForecastTrackPoint> track = forecastTrack(forecast);
  for (const ForecastTrackPoint &point : track)
    map.track.push_back(point.position);
  ConeArea cone = coneArea(coneCircles(track, radii));
  map.days1To3 = std::move(cone.days1To3);
  map.days1To5 = std::move(cone.days1To5);
  for (const ForecastPoint &point : forecast.points) {
    // Hour 0 is the current position: it supplies the wind radii and gets no lettered point of its
    // own.
    if (point.hour == 0) {
      const std::pair<int, const QuadrantMiles *> winds[] = {
          {34, &point.radii34Miles}, {50, &point.radii50Miles}, {64, &point.radii64Miles}};
      for (const auto &[knots, quadrants] : winds) {
        WindRadiiMiles radiiMiles{knots, {}};
        bool given = false;
        for (std::size_t q = 0; q < 4; ++q)
          if ((*quadrants)[q]) {
            radiiMiles.quadrants[q] = *(*quadrants)[q];
            given = given || *(*quadrants)[q] > 0;
          }
        // A quadrant without a value stays 0, and a wind speed with no quadrant above 0 is left
        // out altogether, so no empty outline is passed on.
        if (given)
          map.windRadii.push_back(radiiMiles);
      }
      continue;
    }
    if (!point.latitude || !point.longitude)
      break; // the track ends at the first point without a position
    // A point without a wind gets no letter, but the loop goes on to later points, and the track
    // line above still runs through it.
    if (!point.windMph)
      continue;
    map.points.push_back({{*point.latitude, *point.longitude},
                          forecastLetter(*point.windMph, point.status),
                          zone.pointTime(point.valid)});
  }
  return map;
}

MapTrack historyTrack(const HistoryStorm &storm) {
  MapTrack track;
  for (std::size_t i = 0; i < storm.track.size(); ++i) {
    MapFix fix{{storm.track[i].latitude, storm.track[i].longitude}};
    // The winds and the not-tropical flags run parallel to the track but may be shorter, so both
    // are checked for length. A negative wind means none is known, and the fix then keeps its
    // default class.
    if (i < storm.windsKnots.size() && storm.windsKnots[i] >= 0)
      fix.windClass = classIndex(windClassOfKnots(storm.windsKnots[i]));
    fix.notTropical = i < storm.notTropical.size() && storm.notTropical[i];
    track.fixes.push_back(fix);
  }
  track.name = storm.name;
  return track;
}

} // namespace

MapContent stormMapContent(const StormTrack &track, const Forecast *forecast,
                           const ConeRadii &radii, const MapTimeZone &zone) {
  MapContent content;
  const std::string name = upperCase(track.name);
  content.title = name;
  MapTrack stormTrack;
  stormTrack.fixMarks = true;
  const std::vector<const Observation *> plotted = plottedObservations(track);
  for (const Observation *observation : plotted)
    stormTrack.fixes.push_back(
        {positionOf(*observation), classIndex(windClassOfMph(observation->windSpeed))});
  if (!plotted.empty()) {
    content.latest = positionOf(*plotted.back());
    content.tracks.push_back(std::move(stormTrack));
  }

  MapInfo info;
  if (forecast) {
    content.forecast = forecastMapOf(*forecast, radii, zone);
    // Both the hour 0 point and its wind may be absent; the wind then counts as 0, which leaves
    // the wind line out of the box further down.
    const auto current = std::find_if(forecast->points.begin(), forecast->points.end(),
                                      [](const ForecastPoint &point) { return point.hour == 0; });
    const double windMph =
        current != forecast->points.end() && current->windMph ? *current->windMph : 0;
    info.title =
        classWords(windMph, current != forecast->points.end() ? current->status : "") + " " + name;
    info.lines.push_back((forecast->advisory.empty()
                              ? "NHC forecast (ATCF) of " + forecast->stormId
                              : "Advisory " + forecast->advisory + ", " + forecast->stormId) +
                         ", issued " + zone.fullTime(forecast->issued));
    if (!content.forecast->track.empty()) {
      // The forecast's current position replaces the last observation as the latest one, so that
      // the mark agrees with the position in the box.
      content.latest = content.forecast->track.front();
      info.lines.push_back("Position " + positionText(content.forecast->track.front()));
    }
    if (windMph > 0)
      info.lines.push_back(windText(windMph));
    if (content.forecast->days1To3)
      info.note = CONE_NOTE;
  } else if (!plotted.empty()) {
    const Observation &latest = *plotted.back();
    info.title = classWords(latest.windSpeed, "") + " " + name;
    if (auto minutes = observationMinutes(latest))
      info.lines.push_back("Latest position " + zone.fullTime(utcTimeNearestMinute(*minutes)));
    info.lines.push_back(positionText(positionOf(latest)));
    info.lines.push_back(windText(latest.windSpeed));
  }
  addMotionAndPressure(track, plotted.size(), forecast, info);
  // With neither a forecast nor a plotted observation no title was set, and the map then gets no
  // box.
  if (!info.title.empty())
    content.info = std::move(info);
  return content;
}

MapContent historyMapContent(const std::vector<HistoryStorm> &storms, const MapPlace &place,
                             const std::string &caption) {
  MapContent content;
  content.title = caption;
  std::vector<std::size_t> nearest(storms.size());
  std::iota(nearest.begin(), nearest.end(), 0);
  // Indexes are sorted rather than storms, so the tracks keep the order they were given in. Equal
  // distances go to the earlier approach, a missing time counting as 0, and a full tie keeps the
  // given order.
  std::stable_sort(nearest.begin(), nearest.end(), [&](std::size_t a, std::size_t b) {
    const ClosestApproach &first = storms[a].closest, &second = storms[b].closest;
    if (first.miles != second.miles)
      return first.miles < second.miles;
    return first.minutes.value_or(0) < second.minutes.value_or(0);
  });
  // The smaller of the two sizes guards short lists: 12 storms leave 5 indexes, 3 storms leave 3
  // and none leaves none.
  nearest.resize(std::min(nearest.size(), NAMED_NEAREST));
  for (std::size_t i = 0; i < storms.size(); ++i) {
    MapTrack track = historyTrack(storms[i]);
    if (std::find(nearest.begin(), nearest.end(), i) == nearest.end()) {
      // Clearing the name keeps the lesser tracks unlabelled, so that the names of the nearest
      // stay readable.
      track.name.clear();
    } else {
      track.emphasised = true;
      track.name += " " + std::to_string(storms[i].season);
      track.nameAt = GeoPoint{storms[i].closest.latitude, storms[i].closest.longitude};
    }
    content.tracks.push_back(std::move(track));
  }
  content.place = place;
  content.info = MapInfo{caption, {}, {}};
  return content;
}

MapContent seasonMapContent(const std::vector<HistoryStorm> &storms, const std::string &caption) {
  MapContent content;
  content.title = caption;
  for (const HistoryStorm &storm : storms)
    content.tracks.push_back(historyTrack(storm));
  content.info = MapInfo{caption, {}, {}};
  return content;
}

GeoBox autoExtent(const MapContent &content) {
  std::vector<GeoPoint> points;
  if (content.place) {
    // The ring's radius plus 1.5 times its width (two radii) makes 4 radii: a ring of 100 miles
    // shows 400 miles each way. At least 50 miles are shown for a tiny or zero radius. The tracks
    // are left out here, since they may run far beyond the place.
    const double miles = content.place->radiusMiles * (1 + 2 * PLACE_SURROUNDINGS);
    points = circlePoints(content.place->position, std::max(miles, 50.0), RING_POINT_STEP_DEGREES);
  } else {
    for (const MapTrack &track : content.tracks)
      for (const MapFix &fix : track.fixes)
        points.push_back(fix.position);
    if (content.forecast)
      for (const auto &polygon : {content.forecast->days1To5, content.forecast->days1To3})
        if (polygon)
          points.insert(points.end(), polygon->exterior.begin(), polygon->exterior.end());
  }
  // The wind field is added apart from the cone because a large storm's winds can reach beyond it.
  if (content.forecast) {
    const ForecastMap &forecast = *content.forecast;
    points.insert(points.end(), forecast.track.begin(), forecast.track.end());
    // The wind field now, round the current position.
    if (!forecast.track.empty())
      for (const WindRadiiMiles &radii : forecast.windRadii)
        for (int quadrant = 0; quadrant < 4; ++quadrant)
          if (const int miles = radii.quadrants[static_cast<std::size_t>(quadrant)]; miles > 0)
            for (const GeoPoint &point :
                 quadrantWedge(forecast.track.front(), miles, quadrant, RING_POINT_STEP_DEGREES))
              points.push_back(point);
  }
  // With no points at all the map falls back to latitudes 0 to 50 north and longitudes 100 to 40
  // west.
  return boxAround(points, AUTO_MARGIN, AUTO_LEAST_SPAN_DEGREES).value_or(GeoBox{0, 50, -100, -40});
}

CoastShapes readMapCoasts(const MapContent &content) {
  // The projection widens one axis to fill the picture, so coasts read for the asked extent alone
  // could leave bare strips at the sides.
  const GeoBox shown =
      MapProjection::fitting(content.extent, content.size.widthPx, content.size.heightPx).shown();
  // Halving the size doubles the degrees per pixel, which gives the two-pixel tolerance: a 1600 x
  // 1200 map asks for the resolution of an 800 x 600 one.
  return readCoastShapes(
      shown, coastResolutionFor(shown, content.size.widthPx / 2, content.size.heightPx / 2));
}

// Tests positions, not the lines between them: a track that crosses the picture with no fix inside
// it does not count, and neither does the cone alone.
bool isStormOnMap(const MapContent &content) {
  const MapProjection projection =
      MapProjection::fitting(content.extent, content.size.widthPx, content.size.heightPx);
  auto shown = [&](GeoPoint point) { return projection.shows(point); };
  if ((content.place && shown(content.place->position)) ||
      (content.latest && shown(*content.latest)))
    return true;
  if (content.forecast &&
      std::any_of(content.forecast->track.begin(), content.forecast->track.end(), shown))
    return true;
  return std::any_of(content.tracks.begin(), content.tracks.end(), [&](const MapTrack &track) {
    return std::any_of(track.fixes.begin(), track.fixes.end(),
                       [&](const MapFix &fix) { return shown(fix.position); });
  });
}

} // namespace galeplot
