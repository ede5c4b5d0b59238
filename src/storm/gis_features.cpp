/*
 * Turns a storm's observations and, when there is one, its forecast into a flat list of map
 * features, each with a layer, a name, a time, a shape and named properties. stormFeatures lets
 * addObservations and then addForecast append to the same list, so the order of the calls and
 * loops is the order of the features. Circles and wedges pass through counterClockwise, while cone
 * polygons are used as coneArea gives them. A time, pressure or forecast wind that is not given
 * becomes a null property instead of being left out, so a layer's features keep the same keys.
 */
#include "storm/gis_features.h"

#include "platform/text.h"
#include "storm/geo.h"
#include "storm/intensity.h"
#include "storm/track.h"
#include "storm/track_distances.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace galeplot {

namespace {

constexpr double ARC_STEP_DEGREES = 5;
constexpr int WIND_RADII_KNOTS[] = {34, 50, 64};
constexpr const char *QUADRANT_CODES[] = {"NE", "SE", "SW", "NW"}; // as the products order them

GeoPolygon counterClockwise(std::vector<GeoPoint> ring) {
  // A negative value means the ring runs clockwise and has to be turned round; a ring without area
  // stays as it is.
  if (ringTwiceAreaEastUp(ring) < 0)
    std::reverse(ring.begin(), ring.end());
  return {std::move(ring), {}};
}

GisValue timeValue(const std::optional<UtcTime> &time) {
  if (!time)
    return nullptr;
  return gisTimeText(*time);
}

// Starts a feature with "layer" as its first property; callers append theirs in the order they
// should appear. The caller must also fill the part that goes with the shape: `points` for a point
// or line, `polygon` for a polygon.
GisFeature feature(std::string_view layer, std::string name, std::optional<UtcTime> time,
                   GisShape shape) {
  GisFeature made;
  made.layer = layer;
  made.name = std::move(name);
  made.time = time;
  made.shape = shape;
  made.properties.push_back({"layer", std::string(layer)});
  return made;
}

// "RRRDDrrrdd": the radius toward a northern code, the code and the radius the other way. The
// chart draws the field as a circle of their mean radius, moved toward the larger side by half
// their difference; so does the polygon.
std::optional<GisFeature> windFieldFeature(const Observation &observation, int number,
                                           const std::string &field, bool hurricane) {
  // Anything but ten characters, an empty field included, counts as no wind field.
  if (field.size() != 10)
    return std::nullopt;
  const WindFieldReading reading = readWindField(field);
  const DirectionCode *direction = findDirectionCode(reading.code);
  // For "100NE060SW" the radius is (100 + 60) / 2 = 80 miles and the offset below (100 - 60) / 2 =
  // 20 miles to the northeast, so the circle reaches 100 miles that way and 60 the other. With the
  // radii swapped the offset is -20, toward the southwest.
  const double radiusMiles = (double{reading.nearMiles} + reading.farMiles) / 2;
  if (radiusMiles <= 0)
    return std::nullopt;
  const double offsetMiles = (double{reading.nearMiles} - reading.farMiles) / 2;
  const GeoPoint position{observation.latitude, observation.longitude};
  // A code that is not found gives no bearing, and the circle then stays centred on the position.
  const GeoPoint centre =
      direction ? destinationPoint(position, direction->bearingDegrees, offsetMiles) : position;
  const auto time = observationTime(observation.date, observation.time);
  GisFeature made =
      feature("wind_fields",
              std::string(hurricane ? "Hurricane" : "Storm") + " winds " + windFieldDisplay(field),
              time, GisShape::Polygon);
  made.polygon = counterClockwise(circlePoints(centre, radiusMiles, ARC_STEP_DEGREES));
  made.properties.push_back({"observation", number});
  made.properties.push_back({"time", timeValue(time)});
  made.properties.push_back({"winds", std::string(hurricane ? "hurricane" : "storm")});
  made.properties.push_back(
      {"wind_mph_at_least", hurricane ? HURRICANE_WIND_MPH : TROPICAL_STORM_WIND_MPH});
  made.properties.push_back({"field", field});
  made.properties.push_back({"radius_mi", radiusMiles});
  made.properties.push_back({"centre_offset_mi", offsetMiles});
  return made;
}

void addObservations(const StormTrack &track, std::vector<GisFeature> &features) {
  std::vector<GeoPoint> line;
  // Kept apart during the single pass, so that the list gets the track line first, then all
  // points, then all wind fields.
  std::vector<GisFeature> points, fields;
  for (int number = 1; number <= track.count; ++number) {
    const Observation &observation = track.slot(number);
    // This latitude marks the end of the track: the observation holding it and those after it are
    // not drawn, even when `count` goes further.
    if (observation.latitude == END_OF_TRACK_LATITUDE)
      break;
    const GeoPoint position{observation.latitude, observation.longitude};
    line.push_back(position);
    const auto time = observationTime(observation.date, observation.time);
    GisFeature point = feature("observations",
                               "Observation " + std::to_string(number) +
                                   (time ? " " + gisTimeText(*time) : std::string()),
                               time, GisShape::Point);
    point.points = {position};
    point.properties.push_back({"observation", number});
    point.properties.push_back({"time", timeValue(time)});
    point.properties.push_back({"wind_mph", static_cast<double>(observation.windSpeed)});
    point.properties.push_back({"wind_kt", wholeKnotsFromMph(observation.windSpeed)});
    // A pressure of 0 stands for one not given and must not appear as a measured value.
    point.properties.push_back(
        {"pressure_mb", observation.pressure > 0
                            ? GisValue(static_cast<double>(observation.pressure))
                            : GisValue(nullptr)});
    point.properties.push_back(
        {"category", std::string(windClassOfMph(observation.windSpeed).name)});
    points.push_back(std::move(point));
    // Pairs of a pointer and a flag avoid copying the texts; the flag picks the name, the wind
    // limit and the "winds" property in windFieldFeature.
    for (const auto &[field, hurricane] :
         {std::pair{&observation.hurricaneField, true}, std::pair{&observation.stormField, false}})
      if (auto made = windFieldFeature(observation, number, *field, hurricane))
        fields.push_back(std::move(*made));
  }
  // A line needs two points; a storm with one observation has just its point.
  if (line.size() >= 2) {
    GisFeature made =
        feature("track", upperCase(track.name) + " track", std::nullopt, GisShape::Line);
    made.points = line;
    made.properties.push_back({"storm", upperCase(track.name)});
    // Counts the positions drawn, which is less than track.count when the end mark stopped the
    // loop.
    made.properties.push_back({"observations", static_cast<int>(line.size())});
    features.push_back(std::move(made));
  }
  for (auto *group : {&points, &fields})
    for (GisFeature &made : *group)
      features.push_back(std::move(made));
}

void addForecast(const Forecast &forecast, const ConeRadii &radii,
                 std::vector<GisFeature> &features) {
  const std::vector<ForecastTrackPoint> track = forecastTrack(forecast);
  // Appends what tells one forecast from another; run on the forecast's line, points, cones and
  // wedges alike, so they can be matched up. An OFCL cycle has no advisory number and gets null.
  auto identify = [&](GisFeature &made) {
    made.properties.push_back({"storm_id", forecast.stormId});
    made.properties.push_back(
        {"advisory", forecast.advisory.empty() ? GisValue(nullptr) : GisValue(forecast.advisory)});
    made.properties.push_back({"issued", gisTimeText(forecast.issued)});
  };
  if (track.size() >= 2) {
    GisFeature made = feature("forecast_track", forecast.stormId + " forecast track",
                              forecast.issued, GisShape::Line);
    for (const ForecastTrackPoint &point : track)
      made.points.push_back(point.position);
    identify(made);
    made.properties.push_back({"last_hour", track.back().hour});
    features.push_back(std::move(made));
  }
  for (const ForecastPoint &point : forecast.points) {
    // A dissipated point, for one, has no position and so nothing to draw.
    if (!point.latitude || !point.longitude)
      continue;
    // The 0 matters only for the letter of a post-tropical point without a wind; the wind and
    // category properties test point.windMph itself.
    const double windMph = point.windMph.value_or(0);
    GisFeature made = feature("forecast_points",
                              "+" + std::to_string(point.hour) + " h " + gisTimeText(point.valid),
                              point.valid, GisShape::Point);
    made.points = {{*point.latitude, *point.longitude}};
    identify(made);
    made.properties.push_back({"hour", point.hour});
    made.properties.push_back({"valid", gisTimeText(point.valid)});
    made.properties.push_back(
        {"wind_mph", point.windMph ? GisValue(*point.windMph) : GisValue(nullptr)});
    made.properties.push_back({"wind_kt", point.windMph
                                              ? GisValue(wholeKnotsFromMph(*point.windMph))
                                              : GisValue(nullptr)});
    made.properties.push_back({"status", point.status});
    // Without a wind, only a post-tropical status settles the letter. Other points get null, as a
    // letter worked out from a wind of 0 would be made up.
    made.properties.push_back(
        {"letter", point.windMph || isPostTropicalStatus(point.status)
                       ? GisValue(std::string(1, forecastLetter(windMph, point.status)))
                       : GisValue(nullptr)});
    made.properties.push_back({"category", point.windMph
                                               ? GisValue(std::string(windClassOfMph(windMph).name))
                                               : GisValue(nullptr)});
    features.push_back(std::move(made));
  }

  // Both cones come from the same circles. Either may be absent, and then it gets no feature.
  const ConeArea cone = coneArea(coneCircles(track, radii));
  for (const auto &[polygon, fiveDays] :
       {std::pair{&cone.days1To3, false}, std::pair{&cone.days1To5, true}}) {
    if (!*polygon)
      continue;
    GisFeature made =
        feature("cone", forecast.stormId + (fiveDays ? " cone, days 1 to 5" : " cone, days 1 to 3"),
                forecast.issued, GisShape::Polygon);
    made.polygon = **polygon;
    identify(made);
    made.properties.push_back({"days", std::string(fiveDays ? "1-5" : "1-3")});
    // The shorter cone's hour is capped: a cone reaching hour 120 gives 120 for days 1 to 5 and
    // DAYS_1_TO_3_HOURS for days 1 to 3, while one that ends before the cap gives its own last
    // hour.
    made.properties.push_back(
        {"last_hour", fiveDays ? cone.lastHour : std::min(cone.lastHour, DAYS_1_TO_3_HOURS)});
    made.properties.push_back({"radii", radii.source});
    features.push_back(std::move(made));
  }

  // A second pass over the points, so that the wedges follow the cones in the list.
  for (const ForecastPoint &point : forecast.points) {
    if (!point.latitude || !point.longitude)
      continue;
    const GeoPoint centre{*point.latitude, *point.longitude};
    for (int knots : WIND_RADII_KNOTS) {
      const QuadrantMiles &quadrants = knots == 34   ? point.radii34Miles
                                       : knots == 50 ? point.radii50Miles
                                                     : point.radii64Miles;
      // One index serves the radii, QUADRANT_CODES and quadrantWedge, so all three must keep the
      // order NE, SE, SW, NW.
      for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const std::optional<int> miles = quadrants[static_cast<std::size_t>(quadrant)];
        // A radius of 0 is a given value, but it has no area, so it is skipped like a missing one.
        if (!miles || *miles <= 0)
          continue;
        const std::string code = QUADRANT_CODES[quadrant];
        GisFeature made = feature("forecast_wind_radii",
                                  std::to_string(knots) + " kt " + code + " +" +
                                      std::to_string(point.hour) + " h",
                                  point.valid, GisShape::Polygon);
        made.polygon = counterClockwise(quadrantWedge(centre, *miles, quadrant, ARC_STEP_DEGREES));
        identify(made);
        made.properties.push_back({"hour", point.hour});
        made.properties.push_back({"valid", gisTimeText(point.valid)});
        made.properties.push_back({"wind_kt", knots});
        made.properties.push_back({"quadrant", code});
        made.properties.push_back({"radius_mi", *miles});
        // Worked back from whole statute miles, so it need not be a whole number: 100 nautical
        // miles are kept as 115 miles, which gives about 99.93 here.
        made.properties.push_back({"radius_nmi", nauticalMilesFromMiles(*miles)});
        features.push_back(std::move(made));
      }
    }
  }
}

} // namespace

std::string gisTimeText(const UtcTime &time) {
  std::string text = isoTimeText(time);
  // Puts the seconds in front of the closing Z: "2018-10-11T09:00Z" becomes
  // "2018-10-11T09:00:00Z".
  return text.insert(text.size() - 1, ":00");
}

std::optional<UtcTime> observationTime(std::string_view date, float timeHhmm) {
  // observationMinutes takes an observation, so one is made with just the date and time filled in.
  Observation observation;
  observation.date = std::string(date);
  observation.time = timeHhmm;
  const auto minutes = observationMinutes(observation);
  const double hhmm = timeHhmm;
  // Refuses what is not a clock time: 1275 has 75 minutes, 930.5 is not whole, and 2400 is past
  // 2359. A NaN differs from its own floor and is refused as well.
  if (!minutes || hhmm < 0 || hhmm != std::floor(hhmm) || std::fmod(hhmm, 100) >= 60 ||
      hhmm >= 2400)
    return std::nullopt;
  const UtcTime time = utcTimeFromMinutes(static_cast<long long>(*minutes));
  // A day past the month's end (the 31st of June) rolls into the next month: no such date.
  if (time.day != std::atoi(observation.date.substr(2, 2).c_str()))
    return std::nullopt;
  return time;
}

std::vector<GisFeature> stormFeatures(const StormTrack &track, const Forecast *forecast,
                                      const ConeRadii &radii) {
  std::vector<GisFeature> features;
  addObservations(track, features);
  // `forecast` may be null, and then `radii` goes unused.
  if (forecast)
    addForecast(*forecast, radii, features);
  return features;
}

} // namespace galeplot
