// The map is drawn bottom up: water, land, lakes and borders; the graticule; the place's ring;
// the cone and the wind radii; the tracks, the forecast track and every marker; then the panels
// (information, legend, scale), whose corners are chosen to cover as little of the storm as
// they can; then the labels, placed in one step round the markers and panels. Sizes are in
// units of one pixel of a 1600 x 1200 map, scaled with the picture.
#include "maps/map_content.h"

#include "maps/map_canvas.h"
#include "maps/map_style.h"
#include "platform/text.h"
#include "storm/geo.h"
#include "storm/intensity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <set>
#include <utility>

namespace galeplot {

namespace {

// Turns a MapContent into the file's bytes and a MapReport in one pass by a MapPainter that is
// made for that drawing alone. The early steps draw and take notes as they go: the wind classes
// that came onto the picture, a box for each marker, the labels still to be set. The later steps
// live off those notes, since the legend is written from the classes, the panels take corners by
// the storm's points, and the labels are placed round everything registered before them. Panels
// get their boxes before the labels are placed but are painted after them. trimmedToBox stands
// apart and thins the coastlines before Cairo sees them.
constexpr double REFERENCE_WIDTH_PX = 1600;
constexpr double REFERENCE_HEIGHT_PX = 1200;
// An 800 x 600 picture would scale by 0.5 and bring text of 12.5 units down to 6.25 pixels; this
// floor makes it 8.75. Markers, lines and panels are held up by it too, so they take a larger
// share of a small map.
constexpr double LEAST_UNIT = 0.7; // text stays readable on a small map
constexpr double WEDGE_STEP_DEGREES = 3;
constexpr double RING_STEP_DEGREES = 2;
// Classes run from 0 to CLASS_COUNT - 1. The same number indexes CLASS_STYLES, so that table must
// keep the order and the length of the scale.
constexpr int CLASS_COUNT = static_cast<int>(std::size(SAFFIR_SIMPSON_SCALE));
// The text's sizes: a title, text and small text (few sizes: each is a font set up once).
constexpr double TITLE_PX = 16;
constexpr double TEXT_PX = 12.5;
constexpr double SMALL_TEXT_PX = 11;
// Lakes, and islands in them, smaller than this across are left out.
constexpr double LEAST_LAKE_PX = 3;
// The ground is drawn to this far beyond the picture's edges, more than half its widest line.
constexpr double GROUND_MARGIN = 4;
// Cities other than the marked ones are lettered on maps narrower than this.
constexpr double ALL_CITIES_WITHIN_DEGREES = 25;

// UNKNOWN_WIND_CLASS and any number outside the scale give the colour of an unknown wind, so
// callers may pass a fix's class unchecked.
Colour classColour(int windClass) {
  return windClass >= 0 && windClass < CLASS_COUNT
             ? CLASS_STYLES[static_cast<std::size_t>(windClass)].colour
             : UNKNOWN_WIND_COLOUR;
}

// The legend's words for a class, with its winds in miles per hour.
std::string classLegendText(int windClass) {
  // Unlike classColour, this needs a real class. legendPanel passes only members of classesDrawn_,
  // and noteClass keeps UNKNOWN_WIND_CLASS out of that set.
  const auto index = static_cast<std::size_t>(windClass);
  const int least = SAFFIR_SIMPSON_SCALE[index].leastWindMph;
  std::string text(CLASS_STYLES[index].name);
  // The weakest class has no lower bound worth printing; its upper one is where class 1 begins.
  if (windClass == 0)
    return text + ", under " + std::to_string(SAFFIR_SIMPSON_SCALE[1].leastWindMph) + " mph";
  // The strongest class must return here, as the line below reads the entry after it.
  if (windClass == CLASS_COUNT - 1)
    return text + ", " + std::to_string(least) + " mph and more";
  // The range ends one below the next class's least wind, so no whole number stands in two lines:
  // with leasts of 74 and 96 the text reads "74-95 mph".
  return text + ", " + std::to_string(least) + "-" +
         std::to_string(SAFFIR_SIMPSON_SCALE[index + 1].leastWindMph - 1) + " mph";
}

// All four edges count as inside, so a fix exactly on the picture's border is still marked and
// still counts for the legend.
bool boxHolds(const PixelBox &box, MapPoint point) {
  return point.x >= box.left && point.x <= box.right && point.y >= box.top && point.y <= box.bottom;
}

// A "nice" length of the scale bar: 1, 2, 2.5 or 5 times a power of ten.
double roundMiles(double miles) {
  // The power of ten at or below the length, which must be above zero for the logarithm. For 260
  // miles it is 100; 500 is too long, 250 fits, and 250 is returned. For 137 miles only 1 x 100
  // fits.
  const double power = std::pow(10.0, std::floor(std::log10(miles)));
  for (const double step : {5.0, 2.5, 2.0, 1.0})
    if (step * power <= miles)
      return step * power;
  // Reached only if rounding in the logarithm leaves the power a hair above `miles`.
  return power;
}

// A step of the graticule in degrees that gives a few lines across `spanDegrees`.
double graticuleStep(double spanDegrees) {
  // The steps rise, so the finest one that is coarse enough wins. Across 40 degrees a step of 2
  // gives 20 intervals and is refused, and 5 gives 8 and is taken. Nine intervals can mean ten
  // lines when both edges fall on one.
  for (const double step : {0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 30.0})
    if (spanDegrees / step <= 9)
      return step;
  // For spans over 270 degrees, where even 30 makes more than nine intervals.
  return 45;
}

// The sign becomes the letter and the number is printed without it: -2.5 with 'N' and 'S' gives
// "2.5°S". Whole degrees lose their decimal, so a graticule of half degrees reads 25, 25.5, 26.
std::string degreesText(double degrees, char positive, char negative) {
  char text[32];
  const double magnitude = std::abs(degrees);
  if (magnitude == std::floor(magnitude))
    std::snprintf(text, sizeof text, "%.0f\u00b0%c", magnitude, degrees < 0 ? negative : positive);
  else
    std::snprintf(text, sizeof text, "%.1f\u00b0%c", magnitude, degrees < 0 ? negative : positive);
  // The equator and the prime meridian belong to neither side, so the text written above is
  // replaced by one without a letter. Negative zero compares equal to zero and ends here as well.
  if (degrees == 0)
    std::snprintf(text, sizeof text, "0\u00b0");
  return text;
}

// The forecast letters in the legend's words.
constexpr std::pair<char, const char *> LETTER_WORDS[] = {{'D', "Tropical depression"},
                                                          {'S', "Tropical storm"},
                                                          {'H', "Hurricane"},
                                                          {'M', "Major hurricane"},
                                                          {'L', "Post-tropical or remnant low"}};

// What stands left of a legend line.
struct Swatch {
  // A line of kind None is set flush left; the other kinds push their text right by the swatch's
  // width and a gap.
  enum class Kind { None, Class, NotTropical, ForecastTrack, Letter, Cone1To3, Cone4And5, Wind };
  Kind kind = Kind::None;
  int value = 0; // the class, the letter or the index into WIND_STYLES
};

// A label waiting for its place.
struct PendingLabel {
  std::string text;
  MapPoint anchor;
  // The distance from the anchor at which the label may stand. The callers make it larger than the
  // marker's own radius, so that the label clears the mark it belongs to; the leader line's start
  // is measured from it too.
  double gapPx;
  TextStyle style;
  // Near by default; only the storm names ask for Far.
  LabelReach reach = LabelReach::Near;
};

class MapPainter {
public:
  // Members are initialised in the order they are declared, and several lean on earlier ones: api_
  // and cr_ come out of canvas_, and placement_ takes picture_. Keep that order when adding a
  // member. The unit follows the tighter side, so a 1600 x 900 picture scales by 0.75.
  MapPainter(const MapContent &content, MapFormat format)
      : content_(content),
        canvas_(format, content.size.widthPx, content.size.heightPx, content.title),
        api_(canvas_.api), cr_(canvas_.context()),
        projection_(
            MapProjection::fitting(content.extent, content.size.widthPx, content.size.heightPx)),
        unit_(std::max(LEAST_UNIT, std::min(content.size.widthPx / REFERENCE_WIDTH_PX,
                                            content.size.heightPx / REFERENCE_HEIGHT_PX))),
        picture_{0, 0, static_cast<double>(content.size.widthPx),
                 static_cast<double>(content.size.heightPx)},
        placement_(picture_) {}

  // Several steps read what earlier ones left behind. The legend needs the classes noted by
  // drawTracks, the graticule's labels need the panels' boxes, and the pending labels need every
  // marker, panel and line registered first. Moving a step changes more than what is painted on
  // top.
  DrawnMap draw() {
    api_.cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    api_.cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    drawGround();
    drawGraticule();
    drawPlaceRing();
    drawForecastAreas();
    drawTracks();
    drawForecastTrack();
    keepLabelsOffTheForecast();
    drawMarkers();
    choosePanels();
    drawGraticuleLabels();
    placeAndDrawLabels();
    drawPanels();
    DrawnMap drawn;
    // Ends the drawing, so nothing may touch cr_ after it. The report is then moved out, which is
    // why a painter draws only once.
    drawn.bytes = canvas_.finish();
    report_.projection = projection_;
    report_.labels = placement_.labels();
    drawn.report = std::move(report_);
    return drawn;
  }

private:
  double px(double units) const { return units * unit_; }
  MapPoint at(GeoPoint point) const { return projection_.project(point); }

  std::vector<MapPoint> projected(const std::vector<GeoPoint> &points) const {
    std::vector<MapPoint> out;
    out.reserve(points.size());
    for (const GeoPoint &point : points)
      out.push_back(at(point));
    return out;
  }

  // Strokes whatever path has gathered in the context and clears it, under the dash, cap and join
  // in force. To fill and outline one shape, call cairo_fill_preserve first and this second.
  void stroke(Colour colour, double widthPx) const {
    canvas_.setColour(colour);
    api_.cairo_set_line_width(cr_, widthPx);
    api_.cairo_stroke(cr_);
  }

  // Clears the path, so an outline wanted afterwards needs the shape added again.
  void fill(Colour colour) const {
    canvas_.setColour(colour);
    api_.cairo_fill(cr_);
  }

  // ---- ground --------------------------------------------------------------------------------

  // Rings or lines of the ground projected, without their runs of points beyond the picture's
  // edges (a coast file gives the whole of a shape that reaches the picture); with `leastPx`,
  // those smaller than that across left out.
  std::vector<std::vector<MapPoint>> projectedRings(const std::vector<std::vector<GeoPoint>> &rings,
                                                    double leastPx = 0) const {
    const double margin = px(GROUND_MARGIN);
    const PixelBox within{-margin, -margin, picture_.right + margin, picture_.bottom + margin};
    std::vector<std::vector<MapPoint>> out;
    out.reserve(rings.size());
    for (const auto &ring : rings) {
      std::vector<MapPoint> points = projected(ring);
      if (leastPx > 0) {
        // The starting values are inside out, so a ring that reaches the picture gets its true
        // extent and an empty ring a negative one, which drops it. A ring wholly beyond an edge
        // measures as far as that edge, so it usually passes as large and is left to the trimming.
        double left = picture_.right, right = 0, top = picture_.bottom, bottom = 0;
        for (const MapPoint &point : points) {
          left = std::min(left, point.x);
          right = std::max(right, point.x);
          top = std::min(top, point.y);
          bottom = std::max(bottom, point.y);
        }
        // Both sides must be short for a ring to go: a lake 20 pixels long and 1 wide stays.
        if (right - left < leastPx && bottom - top < leastPx)
          continue;
      }
      out.push_back(trimmedToBox(points, within));
    }
    return out;
  }

  // Only adds to the current path; the caller fills or strokes. Several calls in a row make one
  // path, which the even-odd fill of the land depends on.
  void addRings(const std::vector<std::vector<MapPoint>> &rings, bool closed) const {
    for (const auto &ring : rings)
      canvas_.addPath(ring, closed);
  }

  // Water, then land with its lakes and the islands in them as one area (inside an odd number
  // of rings: GSHHG's levels nest) and its shorelines, then the borders. Lakes smaller than a few
  // pixels are left out, specks that cost as much to draw as a coast. The ground's many edges
  // are drawn with Cairo's faster anti-aliasing, which looks the same at its thin lines and
  // quiet colours, and plain joins.
  void drawGround() const {
    canvas_.setColour(WATER_COLOUR);
    api_.cairo_paint(cr_);
    if (!content_.coasts)
      return;
    const CoastShapes &coasts = *content_.coasts;
    // Land is given no least size, so an island in the sea stays however few pixels it covers,
    // while a lake of that size is dropped.
    const auto land = projectedRings(coasts.land);
    const auto lakes = projectedRings(coasts.lakes, px(LEAST_LAKE_PX));
    const auto islands = projectedRings(coasts.islandsInLakes, px(LEAST_LAKE_PX));
    api_.cairo_set_antialias(cr_, CAIRO_ANTIALIAS_FAST);
    api_.cairo_set_line_join(cr_, CAIRO_LINE_JOIN_BEVEL);
    // One path filled and stroked: an SVG or PDF holds it once.
    api_.cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    for (const auto *rings : {&land, &lakes, &islands})
      addRings(*rings, true);
    canvas_.setColour(LAND_COLOUR);
    // The fill comes before the stroke, or it would cover the inner half of the shoreline; the
    // path is kept for that stroke.
    api_.cairo_fill_preserve(cr_);
    stroke(COAST_COLOUR, px(0.9));
    api_.cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    addRings(projectedRings(coasts.stateBorders), false);
    stroke(STATE_BORDER_COLOUR, px(0.8));
    addRings(projectedRings(coasts.nationalBorders), false);
    stroke(NATIONAL_BORDER_COLOUR, px(1.3));
    // Puts back what the later steps count on, the round joins being set once in draw(). The early
    // return for a map without coasts comes before any of these settings change.
    api_.cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    api_.cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  }

  // ---- graticule -----------------------------------------------------------------------------

  void drawGraticule() {
    const GeoBox shown = projection_.shown();
    const double step = graticuleStep(std::max(shown.east - shown.west, shown.north - shown.south));
    // Starts at the first multiple of the step inside the west edge: from -97.3 with a step of 5,
    // -97.3 / 5 is -19.46, rounded up to -19, which gives -95. The steps are exact in binary, so
    // adding them up gathers no error.
    for (double east = std::ceil(shown.west / step) * step; east <= shown.east; east += step) {
      // A GeoPoint's longitude grows westward while the box shown grows eastward, hence the minus
      // sign. The latitude does not matter, as a meridian is upright in this projection.
      const double x = at({0, -east}).x;
      api_.cairo_move_to(cr_, x, 0);
      api_.cairo_line_to(cr_, x, picture_.bottom);
      // Kept for drawGraticuleLabels, which runs only once the panels have their boxes.
      meridians_.push_back(east);
    }
    for (double north = std::ceil(shown.south / step) * step; north <= shown.north; north += step) {
      const double y = at({north, 0}).y;
      api_.cairo_move_to(cr_, 0, y);
      api_.cairo_line_to(cr_, picture_.right, y);
      parallels_.push_back(north);
    }
    stroke(GRATICULE_COLOUR, px(0.8));
  }

  void drawGraticuleLabels() {
    const TextStyle style{px(SMALL_TEXT_PX), false, GRATICULE_TEXT_COLOUR, px(2)};
    // Sets one label, or leaves it out whole when it would stick out of the picture or run under a
    // panel. With `fromRight` the given left is the text's right end, and its width is taken off
    // first.
    auto letter = [&](const std::string &text, double left, double top, bool fromRight) {
      const TextBlock block = canvas_.text(text, style);
      if (fromRight)
        left -= block.widthPx();
      const PixelBox box{left, top, left + block.widthPx(), top + block.heightPx()};
      if (!box.inside(picture_) ||
          std::any_of(report_.panels.begin(), report_.panels.end(),
                      [&](const PixelBox &panel) { return panel.overlaps(box); }))
        return;
      block.draw(cr_, box.left, box.top);
      // The labels placed later then keep clear of this one, which itself is fixed to its line and
      // cannot move.
      placement_.addObstacle(box);
      report_.degreeLabels.push_back(box);
    };
    for (const double north : parallels_)
      letter(degreesText(north, 'N', 'S'), px(4), at({north, 0}).y + px(1), false);
    // A map across the date line holds degrees beyond 180. The remainder brings them back: 190
    // becomes -170 and is lettered "170°W".
    for (const double east : meridians_)
      letter(degreesText(std::remainder(east, 360.0), 'E', 'W'), at({0, -east}).x - px(3),
             picture_.bottom - px(17), true);
  }

  // ---- the place of a history map ------------------------------------------------------------

  void drawPlaceRing() const {
    if (!content_.place)
      return;
    const MapPlace &place = *content_.place;
    canvas_.addPath(projected(circlePoints(place.position, place.radiusMiles, RING_STEP_DEGREES)),
                    true);
    canvas_.setColour(hexColour(0x0b3c6e, 0.08));
    api_.cairo_fill_preserve(cr_);
    const double dash[] = {px(8), px(5)};
    api_.cairo_set_dash(cr_, dash, 2, 0);
    stroke(PLACE_RING_COLOUR, px(1.8));
    // The dash belongs to the context, so without this every later line, tracks and panel edges
    // included, would be dashed.
    api_.cairo_set_dash(cr_, nullptr, 0, 0);
  }

  // ---- the forecast --------------------------------------------------------------------------

  void addPolygon(const GeoPolygon &polygon) const {
    // The exterior and the holes go into one path. The holes stay open because drawForecastAreas
    // has set the even-odd rule, whichever way round their points run.
    canvas_.addPath(projected(polygon.exterior), true);
    for (const auto &hole : polygon.holes)
      canvas_.addPath(projected(hole), true);
  }

  // Days 4 and 5 stippled: the area of `rings` (inside an odd number of them) white with dark
  // dots, a tile repeated from the picture's corner. The tile is drawn as shapes, so that a PDF
  // repeats it as shapes too; an SVG takes it as a small image, as Cairo 1.16's SVG writer loses
  // the memory of a tile of shapes.
  void fillStippled(const std::vector<std::vector<MapPoint>> &rings) const {
    // Whole pixels, so that copies of the tile meet without a seam. At a unit of 1 the tile is 7
    // across with a dot of 2; at the least unit of 0.7 they round to 5 and 1.
    const double step = std::max(4.0, std::round(px(7)));
    const double dot = std::max(1.0, std::round(px(2)));
    const cairo_rectangle_t extents{0, 0, step, step};
    const int tilePx = static_cast<int>(step);
    cairo_surface_t *tile =
        canvas_.format() == MapFormat::Svg
            ? api_.cairo_image_surface_create(CAIRO_FORMAT_RGB24, tilePx, tilePx)
            : api_.cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &extents);
    // The tile has a context of its own, so the map's path, colour and fill rule are untouched
    // while it is painted.
    cairo_t *paint = api_.cairo_create(tile);
    api_.cairo_rectangle(paint, 0, 0, step, step);
    api_.cairo_set_source_rgba(paint, CONE_FILL_COLOUR.red, CONE_FILL_COLOUR.green,
                               CONE_FILL_COLOUR.blue, 1);
    api_.cairo_fill(paint);
    api_.cairo_rectangle(paint, (step - dot) / 2, (step - dot) / 2, dot, dot);
    api_.cairo_set_source_rgba(paint, CONE_STIPPLE_COLOUR.red, CONE_STIPPLE_COLOUR.green,
                               CONE_STIPPLE_COLOUR.blue, 1);
    api_.cairo_fill(paint);
    api_.cairo_destroy(paint);
    cairo_pattern_t *pattern = api_.cairo_pattern_create_for_surface(tile);
    api_.cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    for (const auto &ring : rings)
      canvas_.addPath(ring, true);
    api_.cairo_set_source(cr_, pattern);
    // Fills under the rule the caller has set. With two cones that must be even-odd; the legend's
    // single rectangle comes out the same under either.
    api_.cairo_fill(cr_);
    // Cairo counts references: the context holds the pattern and the pattern holds the tile, so
    // giving up our own here frees nothing still in use. Each create above needs its destroy.
    api_.cairo_pattern_destroy(pattern);
    api_.cairo_surface_destroy(tile);
  }

  std::vector<std::vector<MapPoint>> polygonRings(const GeoPolygon &polygon) const {
    std::vector<std::vector<MapPoint>> rings{projected(polygon.exterior)};
    for (const auto &hole : polygon.holes)
      rings.push_back(projected(hole));
    return rings;
  }

  void drawForecastAreas() const {
    if (!content_.forecast)
      return;
    const ForecastMap &forecast = *content_.forecast;
    api_.cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    if (forecast.days1To5) {
      std::vector<std::vector<MapPoint>> rings = polygonRings(*forecast.days1To5);
      // The inner cone's rings join the outer one's in a single path. A point within both lies
      // inside two rings, an even number, and is not stippled, so the dots cover only what days 4
      // and 5 add.
      if (forecast.days1To3)
        for (auto &ring : polygonRings(*forecast.days1To3))
          rings.push_back(std::move(ring));
      fillStippled(rings);
    }
    if (forecast.days1To3) {
      addPolygon(*forecast.days1To3);
      fill(CONE_FILL_COLOUR);
    }
    // The edges wait until both areas are filled, or the inner cone's fill could hide part of the
    // outer cone's line.
    for (const auto &polygon : {forecast.days1To5, forecast.days1To3})
      if (polygon) {
        addPolygon(*polygon);
        stroke(CONE_EDGE_COLOUR, px(1.6));
      }
    // The wedges below share one path and may touch or overlap; under the winding rule a shared
    // part is not cut out, given wedges that run the same way round.
    api_.cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    if (forecast.track.empty())
      return;
    // The table of styles sets the painting order, whatever order the forecast lists its radii in.
    // A wind speed without a style is not drawn.
    for (const WindStyle &wind : WIND_STYLES)
      for (const WindRadiiMiles &radii : forecast.windRadii) {
        if (radii.windKnots != wind.windKnots)
          continue;
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
          const int miles = radii.quadrants[static_cast<std::size_t>(quadrant)];
          // A radius of zero means that the wind does not reach into that quadrant, so it gets no
          // wedge.
          if (miles > 0)
            canvas_.addPath(projected(quadrantWedge(forecast.track.front(), miles, quadrant,
                                                    WEDGE_STEP_DEGREES)),
                            true);
        }
        // One fill for all of a wind's quadrants, so a translucent colour does not darken where
        // two wedges meet.
        fill(wind.colour);
      }
  }

  void drawForecastTrack() const {
    // A line needs two points. This step is apart from the cone because the past tracks come
    // between them, over the cone and under the forecast track.
    if (!content_.forecast || content_.forecast->track.size() < 2)
      return;
    canvas_.addPath(projected(content_.forecast->track), false);
    stroke(FORECAST_TRACK_COLOUR, px(2.4));
  }

  // The cone's edges and the forecast track: a label that crosses them is harder to read and
  // hides where the cone ends, so labels stand clear of them where they can.
  void keepLabelsOffTheForecast() {
    if (!content_.forecast)
      return;
    const ForecastMap &forecast = *content_.forecast;
    for (const auto &polygon : {forecast.days1To5, forecast.days1To3})
      if (polygon)
        for (const auto &ring : polygonRings(*polygon))
          placement_.addLine(ring);
    placement_.addLine(projected(forecast.track));
  }

  // ---- tracks --------------------------------------------------------------------------------

  // Notes what a drawn leg or mark puts in the legend.
  void noteClass(const MapFix &fix) {
    // Unknown winds are kept as a flag of their own, so that classesDrawn_ holds nothing but
    // indices the legend can look up.
    if (fix.windClass == UNKNOWN_WIND_CLASS)
      unknownDrawn_ = true;
    else
      classesDrawn_.insert(fix.windClass);
  }

  void drawTrack(const MapTrack &track) {
    const std::vector<MapFix> &fixes = track.fixes;
    if (fixes.empty())
      return;
    std::vector<MapPoint> points;
    points.reserve(fixes.size());
    for (const MapFix &fix : fixes)
      points.push_back(at(fix.position));
    const double width = px(track.fixMarks ? 4.2 : track.emphasised ? 3.2 : 2.2);
    canvas_.addPath(points, false);
    // The casing runs under the whole track in one stroke, 1.6 units wider than the colour, so 0.8
    // shows on either side. Stroking it leg by leg would lay it over the end of the leg before.
    stroke(TRACK_CASING_COLOUR, width + px(1.6));
    if (fixes.size() == 1) {
      // A line from a point to itself has no length, but with round caps Cairo paints it as a dot
      // as wide as the line.
      api_.cairo_move_to(cr_, points[0].x, points[0].y);
      api_.cairo_line_to(cr_, points[0].x, points[0].y);
      stroke(classColour(fixes[0].windClass), width);
      if (boxHolds(picture_, points[0]))
        noteClass(fixes[0]);
    }
    // Legs of one class in a row are stroked as one line.
    for (std::size_t first = 1; first < fixes.size();) {
      // With fixes of classes 1, 2, 2, 3 the first run takes fixes 1 and 2 and is stroked from
      // point 0 to point 2 in class 2; the next goes from point 2 to point 3 in class 3. The first
      // fix's class colours no leg.
      std::size_t last = first;
      while (last + 1 < fixes.size() && fixes[last + 1].windClass == fixes[first].windClass)
        ++last;
      api_.cairo_move_to(cr_, points[first - 1].x, points[first - 1].y);
      for (std::size_t j = first; j <= last; ++j)
        api_.cairo_line_to(cr_, points[j].x, points[j].y);
      stroke(classColour(fixes[first].windClass), width);
      first = last + 1;
    }
    // Legs are tested one by one, not by the stroked run: a run can start far off the picture, and
    // the legend should list only colours that can be seen there.
    for (std::size_t i = 1; i < fixes.size(); ++i)
      if (segmentMeetsBox(points[i - 1], points[i], picture_))
        noteClass(fixes[i]);
    for (std::size_t i = 0; i < fixes.size(); ++i) {
      if (!boxHolds(picture_, points[i]))
        continue;
      // The same condition as in drawFixMarks, so the legend lists a class exactly when a mark or
      // a leg shows it. The first fix of a track can enter only by its mark.
      if (track.fixMarks || fixes[i].notTropical)
        noteClass(fixes[i]);
      if (fixes[i].notTropical)
        notTropicalDrawn_ = true;
    }
  }

  void drawTracks() {
    // Two passes, so that emphasised tracks lie over the others; within a pass the content's order
    // holds.
    for (const bool emphasised : {false, true})
      for (const MapTrack &track : content_.tracks)
        if (track.emphasised == emphasised)
          drawTrack(track);
  }

  // ---- markers -------------------------------------------------------------------------------

  void marker(MapPoint centre, double radiusPx) {
    // One box serves both the report and the placement, so what the report calls a marker is just
    // what the labels were kept away from.
    report_.markers.push_back(markerBox(centre, radiusPx));
    placement_.addObstacle(report_.markers.back());
  }

  void drawFixMarks(const MapTrack &track) {
    // Called once all the lines are drawn, so that no track runs over another storm's marks.
    for (const MapFix &fix : track.fixes) {
      const MapPoint point = at(fix.position);
      if (!boxHolds(picture_, point) || !(track.fixMarks || fix.notTropical))
        continue;
      const double radius = px(track.fixMarks ? 4.6 : 3.4);
      canvas_.addCircle(point, radius);
      if (fix.notTropical) {
        canvas_.setColour(hexColour(0xffffff));
        api_.cairo_fill_preserve(cr_);
        stroke(classColour(fix.windClass), px(2));
      } else {
        canvas_.setColour(classColour(fix.windClass));
        api_.cairo_fill_preserve(cr_);
        stroke(TRACK_CASING_COLOUR, px(1));
      }
      // The extra unit takes in the outer half of the 2-unit rim.
      marker(point, radius + px(1));
    }
  }

  void drawLetterDisc(const ForecastMapPoint &point) {
    const MapPoint centre = at(point.position);
    const double radius = px(10);
    drawLetter(point.letter, centre, radius);
    marker(centre, radius + px(1));
    // The gap comes to 13 units from the centre, past the marker's 11. An empty label leaves the
    // disc without text.
    if (!point.label.empty())
      pending_.push_back({point.label, centre, radius + px(3),
                          TextStyle{px(TEXT_PX), false, INK_COLOUR, px(2.4)}});
  }

  // Labels are queued here in the order they will choose their places: forecast times, the history
  // map's place, storm names, then cities. A new kind of label goes in by how much it matters.
  void drawMarkers() {
    for (const MapTrack &track : content_.tracks)
      drawFixMarks(track);
    if (content_.forecast)
      for (const ForecastMapPoint &point : content_.forecast->points)
        if (projection_.shows(point.position))
          drawLetterDisc(point);
    if (content_.latest && projection_.shows(*content_.latest)) {
      const MapPoint centre = at(*content_.latest);
      // A ring just outside a forecast disc of 10 units, so both can be read at one position. The
      // circle is added twice because stroke() clears it, first for a wide white line and then for
      // a thin dark one. The white reaches 11 + 2.5 = 13.5 units, within the marker's 14.
      canvas_.addCircle(centre, px(11));
      stroke(hexColour(0xffffff, 0.9), px(5));
      canvas_.addCircle(centre, px(11));
      stroke(INK_COLOUR, px(2.4));
      marker(centre, px(14));
    }
    if (content_.place && projection_.shows(content_.place->position)) {
      const MapPoint centre = at(content_.place->position);
      canvas_.addCircle(centre, px(5));
      canvas_.setColour(hexColour(0xffffff));
      api_.cairo_fill_preserve(cr_);
      stroke(INK_COLOUR, px(2));
      marker(centre, px(6));
      pending_.push_back({content_.place->name, centre, px(9),
                          TextStyle{px(TEXT_PX), true, PLACE_RING_COLOUR, px(2.4)}});
    }
    queueStormNames();
    queueCities();
  }

  // Each named track's name, at its point or at its strongest fix on the map, with a dot there;
  // every one is to be shown, with a leader line out of a crowd if need be.
  void queueStormNames() {
    std::vector<const MapTrack *> named;
    // Emphasised storms come first here, the reverse of drawTracks: there the last one lies on
    // top, here the first one has the free choice of places.
    for (const bool emphasised : {true, false})
      for (const MapTrack &track : content_.tracks)
        if (!track.name.empty() && track.emphasised == emphasised)
          named.push_back(&track);
    for (const MapTrack *track : named) {
      std::optional<MapPoint> anchor;
      if (track->nameAt) {
        // A given point that is off the map leaves the track without a name; the strongest fix is
        // not tried in its stead.
        if (projection_.shows(*track->nameAt))
          anchor = at(*track->nameAt);
      } else {
        // Starts one below the unknown class, so that a track with no known winds still gets its
        // name, at its first fix on the map. Among equal fixes the earliest wins, as only a
        // stronger one replaces it.
        int strongest = UNKNOWN_WIND_CLASS - 1;
        for (const MapFix &fix : track->fixes)
          if (projection_.shows(fix.position) && fix.windClass > strongest) {
            strongest = fix.windClass;
            anchor = at(fix.position);
          }
      }
      if (!anchor)
        continue;
      canvas_.addCircle(*anchor, px(3.2));
      canvas_.setColour(INK_COLOUR);
      api_.cairo_fill(cr_);
      marker(*anchor, px(3.6));
      pending_.push_back({track->name, *anchor, px(6),
                          TextStyle{px(TEXT_PX), true, INK_COLOUR, px(2.4)}, LabelReach::Far});
    }
  }

  // The cities, but the one that is the place of a history map: the place's label names it.
  void queueCities() {
    const GeoBox shown = projection_.shown();
    const bool allCities = shown.east - shown.west <= ALL_CITIES_WITHIN_DEGREES;
    // Marked cities go first, and so get their labels placed ahead of the smaller ones.
    for (const bool marked : {true, false})
      for (const MapCity &city : content_.cities) {
        if (city.marked != marked || (!marked && !allCities) || !projection_.shows(city.position))
          continue;
        if (content_.place && sameIgnoringCase(city.name, content_.place->name))
          continue;
        const MapPoint centre = at(city.position);
        const double radius = px(marked ? 3.2 : 2.4);
        // A square, where the storms and the place have round marks.
        api_.cairo_rectangle(cr_, centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
        fill(CITY_COLOUR);
        marker(centre, radius);
        pending_.push_back({city.name, centre, radius + px(2),
                            TextStyle{px(SMALL_TEXT_PX), false, CITY_COLOUR, px(2)}});
      }
  }

  // ---- panels --------------------------------------------------------------------------------

  struct Panel {
    // These three vectors run side by side with one entry for each block. addBlock alone adds to
    // them, all at once, and drawPanels reads them by one index.
    std::vector<TextBlock> blocks;
    std::vector<double> tops; // each block's top within the panel
    std::vector<Swatch> swatches;
    // The width and height are of the contents alone; `box` has the padding round them.
    double widthPx = 0;
    double heightPx = 0;
    PixelBox box{};
  };

  double padding() const { return px(10); }
  double swatchWidth() const { return px(30); }

  void addBlock(Panel &panel, TextBlock block, Swatch swatch = {}, double spaceAbove = 0) const {
    const double indent = swatch.kind == Swatch::Kind::None ? 0 : swatchWidth() + px(8);
    // The height so far is where the next block begins. Blocks 16 and 12 high, the second with a
    // space of 2, get tops 0 and 18 and leave the panel 30 high.
    const double top = panel.heightPx + spaceAbove;
    panel.widthPx = std::max(panel.widthPx, indent + block.widthPx());
    panel.heightPx = top + block.heightPx();
    panel.tops.push_back(top);
    panel.swatches.push_back(swatch);
    // Moved last, since the lines above still measure the block.
    panel.blocks.push_back(std::move(block));
  }

  std::optional<Panel> infoPanel() const {
    if (!content_.info)
      return std::nullopt;
    const MapInfo &info = *content_.info;
    Panel panel;
    // A storm's box is narrow beside the map; a caption (a history or a season map, without
    // lines) takes the width its words need, up to half the picture's.
    const double wrap = px(330);
    const double titleWrap = info.lines.empty() ? std::max(wrap, picture_.right / 2) : wrap;
    addBlock(panel,
             canvas_.text(info.title, TextStyle{px(TITLE_PX), true, INK_COLOUR, 0, titleWrap}));
    for (const std::string &line : info.lines)
      addBlock(panel, canvas_.text(line, TextStyle{px(TEXT_PX), false, INK_COLOUR, 0, wrap}), {},
               px(2));
    if (!info.note.empty())
      addBlock(panel,
               canvas_.text(info.note, TextStyle{px(SMALL_TEXT_PX), false, INK_COLOUR, 0, wrap}),
               {}, px(7));
    return panel;
  }

  // Must run after drawTracks, whose notes say what the map really shows. It also fills in the
  // report's legend entries, so it is to be called once.
  std::optional<Panel> legendPanel() {
    using Kind = Swatch::Kind;
    Panel panel;
    const TextStyle heading{px(TEXT_PX), true, INK_COLOUR};
    const TextStyle entry{px(SMALL_TEXT_PX), false, INK_COLOUR};
    const bool classes = !classesDrawn_.empty() || notTropicalDrawn_ || unknownDrawn_;
    if (classes) {
      addBlock(panel, canvas_.text("Saffir-Simpson class", heading));
      // The set is sorted and holds each class once, which gives the list weakest first without
      // repeats.
      for (const int windClass : classesDrawn_) {
        addBlock(panel, canvas_.text(classLegendText(windClass), entry), {Kind::Class, windClass},
                 px(3));
        report_.legendClasses.push_back(windClass);
      }
      if (notTropicalDrawn_)
        addBlock(panel, canvas_.text("Not tropical: post-tropical, low or wave", entry),
                 {Kind::NotTropical}, px(3));
      if (unknownDrawn_)
        addBlock(panel, canvas_.text("Wind not known", entry), {Kind::Class, UNKNOWN_WIND_CLASS},
                 px(3));
      report_.legendNotTropical = notTropicalDrawn_;
      report_.legendUnknownWind = unknownDrawn_;
    }
    if (content_.forecast) {
      const ForecastMap &forecast = *content_.forecast;
      // The space above is only wanted when the class lines stand over this heading.
      addBlock(panel, canvas_.text("Forecast", heading), {}, classes ? px(9) : 0);
      addBlock(panel, canvas_.text("Track", entry), {Kind::ForecastTrack}, px(3));
      for (const auto &letterWords : LETTER_WORDS) {
        const char letter = letterWords.first;
        // A letter is explained only when a point bearing it is on the map, so the legend does not
        // name discs the reader cannot find.
        if (std::any_of(forecast.points.begin(), forecast.points.end(),
                        [&](const ForecastMapPoint &point) {
                          return point.letter == letter && projection_.shows(point.position);
                        }))
          addBlock(panel, canvas_.text(letterWords.second, entry), {Kind::Letter, letter}, px(3));
      }
      if (forecast.days1To3)
        addBlock(panel, canvas_.text("Cone, days 1-3", entry), {Kind::Cone1To3}, px(3));
      if (forecast.days1To5)
        addBlock(panel, canvas_.text("Cone, days 4-5", entry), {Kind::Cone4And5}, px(3));
      // The index goes into the swatch, so drawSwatch takes the colour from the same entry as the
      // wedges. A wind whose four radii are all zero has no wedge, and gets no line.
      for (std::size_t i = 0; i < std::size(WIND_STYLES); ++i)
        if (std::any_of(forecast.windRadii.begin(), forecast.windRadii.end(),
                        [&](const WindRadiiMiles &radii) {
                          return radii.windKnots == WIND_STYLES[i].windKnots &&
                                 std::any_of(radii.quadrants.begin(), radii.quadrants.end(),
                                             [](int miles) { return miles > 0; });
                        }))
          addBlock(panel,
                   canvas_.text(std::to_string(WIND_STYLES[i].windKnots) + "-kt winds now (" +
                                    std::to_string(wholeMphFromKnots(WIND_STYLES[i].windKnots)) +
                                    " mph)",
                                entry),
                   {Kind::Wind, static_cast<int>(i)}, px(3));
    }
    if (panel.blocks.empty())
      return std::nullopt;
    return panel;
  }

  // The scale bar's length for the latitude it is drawn for: the storm's, the place's, or the
  // map's middle.
  std::optional<Panel> scalePanel() {
    // Mercator's scale grows away from the equator, so a bar is right at one latitude only, and
    // its text names which.
    double latitude = projection_.unproject({picture_.right / 2, picture_.bottom / 2}).latitude;
    if (content_.latest && projection_.shows(*content_.latest))
      latitude = content_.latest->latitude;
    else if (content_.place && projection_.shows(content_.place->position))
      latitude = content_.place->position.latitude;
    // The longest round length that fits into 180 units. At 0.8 pixels a mile and a unit of 1 that
    // is 225 miles, rounded down to 200, a bar of 160 pixels. Neighbouring round lengths differ at
    // most twofold, so the bar keeps at least about half of the 180.
    report_.scaleBarMiles = roundMiles(px(180) / projection_.pixelsPerMile(latitude));
    scaleBarPx_ = report_.scaleBarMiles * projection_.pixelsPerMile(latitude);
    char text[96];
    // %g prints 250 as "250" and 2.5 as "2.5". The latitude is rounded to a tenth first, so that
    // 25.04 counts as whole and reads "25°N".
    std::snprintf(text, sizeof text, "%g miles at %s", report_.scaleBarMiles,
                  degreesText(std::round(latitude * 10) / 10, 'N', 'S').c_str());
    Panel panel;
    // The space above the text is where drawPanels puts the bar; the two must be changed together.
    addBlock(panel, canvas_.text(text, TextStyle{px(SMALL_TEXT_PX), false, INK_COLOUR}), {},
             px(12));
    panel.widthPx = std::max(panel.widthPx, scaleBarPx_);
    return panel;
  }

  // The storm's points that a panel should not hide.
  std::vector<MapPoint> importantPoints() const {
    std::vector<MapPoint> points;
    for (const MapTrack &track : content_.tracks)
      for (const MapFix &fix : track.fixes)
        points.push_back(at(fix.position));
    if (content_.forecast) {
      for (const GeoPoint &point : content_.forecast->track)
        points.push_back(at(point));
      // Each fourth point of a cone's edge is enough to tell how much of it a panel would hide,
      // and keeps the edge from outweighing the fixes by sheer number of points.
      for (const auto &polygon : {content_.forecast->days1To5, content_.forecast->days1To3})
        if (polygon)
          for (std::size_t i = 0; i < polygon->exterior.size(); i += 4)
            points.push_back(at(polygon->exterior[i]));
    }
    if (content_.place)
      for (const GeoPoint &point :
           circlePoints(content_.place->position, content_.place->radiusMiles, 10))
        points.push_back(at(point));
    if (content_.latest)
      points.push_back(at(*content_.latest));
    return points;
  }

  void choosePanels() {
    std::vector<Panel> panels;
    if (auto info = infoPanel())
      panels.push_back(std::move(*info));
    if (auto legend = legendPanel())
      panels.push_back(std::move(*legend));
    if (auto scale = scalePanel()) {
      // Remembered because the information box and the legend may be absent, so the scale can be
      // at 0, 1 or 2.
      scaleIndex_ = panels.size();
      panels.push_back(std::move(*scale));
    }
    const std::vector<MapPoint> points = importantPoints();
    const double margin = px(12);
    std::array<bool, 4> taken{};
    // The panels choose in turn, the information box first. There are at most three for four
    // corners, so one is free each time.
    for (Panel &panel : panels) {
      const double width = panel.widthPx + 2 * padding();
      const double height = panel.heightPx + 2 * padding();
      std::size_t best = 0;
      std::size_t fewest = SIZE_MAX;
      for (std::size_t corner = 0; corner < 4; ++corner) {
        if (taken[corner])
          continue;
        // Corners 0 and 1 are the top left and top right, 2 and 3 the bottom left and bottom
        // right.
        const double left = corner % 2 == 0 ? margin : picture_.right - margin - width;
        const double top = corner < 2 ? margin : picture_.bottom - margin - height;
        const PixelBox box{left, top, left + width, top + height};
        const auto covered = static_cast<std::size_t>(
            std::count_if(points.begin(), points.end(),
                          [&](const MapPoint &point) { return boxHolds(box, point); }));
        // Only a smaller count replaces the choice, so ties go to the lower corner. With no points
        // hidden anywhere, the information box takes the top left, the legend the top right and
        // the scale the bottom left.
        if (covered < fewest) {
          fewest = covered;
          best = corner;
          panel.box = box;
        }
      }
      taken[best] = true;
      report_.panels.push_back(panel.box);
      placement_.addObstacle(panel.box);
    }
    panels_ = std::move(panels);
  }

  // Shared by the forecast's discs and the legend's swatches, so the two cannot drift apart; only
  // the radius differs.
  void drawLetter(char letter, MapPoint centre, double radius) const {
    canvas_.addCircle(centre, radius);
    canvas_.setColour(hexColour(0xffffff));
    api_.cairo_fill_preserve(cr_);
    stroke(INK_COLOUR, px(1.6));
    const TextBlock text =
        canvas_.text(std::string(1, letter), TextStyle{px(TEXT_PX), true, INK_COLOUR});
    // A text is drawn by the top left of its ink, not of its line, so taking off half its size
    // centres the letter as the eye sees it.
    text.draw(cr_, centre.x - text.widthPx() / 2, centre.y - text.heightPx() / 2);
  }

  void drawSwatch(const Swatch &swatch, double left, double middle) const {
    using Kind = Swatch::Kind;
    const double right = left + swatchWidth();
    const MapPoint centre{(left + right) / 2, middle};
    switch (swatch.kind) {
    case Kind::None:
      break;
    case Kind::Class:
      // Casing and then colour, 5.8 and 4.2 units wide, as drawTrack gives a storm's own map. The
      // ends are drawn in by 2 units because the round caps reach out past them.
      for (const bool casing : {true, false}) {
        api_.cairo_move_to(cr_, left + px(2), middle);
        api_.cairo_line_to(cr_, right - px(2), middle);
        stroke(casing ? TRACK_CASING_COLOUR : classColour(swatch.value),
               casing ? px(5.8) : px(4.2));
      }
      break;
    case Kind::NotTropical:
      canvas_.addCircle(centre, px(4.6));
      canvas_.setColour(hexColour(0xffffff));
      api_.cairo_fill_preserve(cr_);
      stroke(INK_COLOUR, px(2));
      break;
    case Kind::ForecastTrack:
      api_.cairo_move_to(cr_, left, middle);
      api_.cairo_line_to(cr_, right, middle);
      stroke(FORECAST_TRACK_COLOUR, px(2.4));
      break;
    case Kind::Letter:
      drawLetter(static_cast<char>(swatch.value), centre, px(8));
      break;
    case Kind::Cone1To3:
    case Kind::Cone4And5:
      if (swatch.kind == Kind::Cone1To3) {
        api_.cairo_rectangle(cr_, left, middle - px(6), swatchWidth(), px(12));
        fill(CONE_FILL_COLOUR);
      } else {
        fillStippled({{{left, middle - px(6)},
                       {left + swatchWidth(), middle - px(6)},
                       {left + swatchWidth(), middle + px(6)},
                       {left, middle + px(6)}}});
      }
      // The fill above used up the path, so the rectangle is added again for its edge.
      api_.cairo_rectangle(cr_, left, middle - px(6), swatchWidth(), px(12));
      stroke(CONE_EDGE_COLOUR, px(1.2));
      break;
    case Kind::Wind:
      api_.cairo_rectangle(cr_, left, middle - px(6), swatchWidth(), px(12));
      fill(WIND_STYLES[static_cast<std::size_t>(swatch.value)].colour);
      break;
    }
  }

  void drawPanels() {
    for (std::size_t i = 0; i < panels_.size(); ++i) {
      const Panel &panel = panels_[i];
      const PixelBox &box = panel.box;
      api_.cairo_rectangle(cr_, box.left, box.top, box.right - box.left, box.bottom - box.top);
      canvas_.setColour(PANEL_COLOUR);
      api_.cairo_fill_preserve(cr_);
      stroke(PANEL_EDGE_COLOUR, px(1));
      const double left = box.left + padding(), top = box.top + padding();
      for (std::size_t b = 0; b < panel.blocks.size(); ++b) {
        const bool swatch = panel.swatches[b].kind != Swatch::Kind::None;
        // Must match the indent in addBlock, by which the panel's width was measured.
        const double indent = swatch ? swatchWidth() + px(8) : 0;
        if (swatch)
          drawSwatch(panel.swatches[b], left, top + panel.tops[b] + panel.blocks[b].heightPx() / 2);
        panel.blocks[b].draw(cr_, left + indent, top + panel.tops[b]);
      }
      if (i == scaleIndex_) {
        // The ticks reach 5 units above and below this height, so the scale ends 9 units down,
        // within the 12 that scalePanel left over the text.
        const double y = top + px(4);
        // Flat ends make the bar exactly as long as its miles; round ones would add half the
        // line's width, 1.5 units, at either side.
        api_.cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        api_.cairo_move_to(cr_, left, y);
        api_.cairo_line_to(cr_, left + scaleBarPx_, y);
        stroke(INK_COLOUR, px(3));
        for (const double x : {left, left + scaleBarPx_ / 2, left + scaleBarPx_}) {
          api_.cairo_move_to(cr_, x, y - px(5));
          api_.cairo_line_to(cr_, x, y + px(5));
        }
        stroke(INK_COLOUR, px(1.4));
        // Back to the round caps, which the legend's lines and the tracks are drawn with.
        api_.cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
      }
    }
  }

  // ---- labels --------------------------------------------------------------------------------

  void placeAndDrawLabels() {
    // First come, first served: each label placed narrows the choice of those after it.
    for (const PendingLabel &label : pending_) {
      const TextBlock block = canvas_.text(label.text, label.style);
      const auto placed = placement_.place(label.anchor, label.gapPx, block.widthPx(),
                                           block.heightPx(), label.reach);
      if (!placed) {
        // A label without room is counted and dropped, never squeezed in over something else.
        ++report_.labelsLeftOut;
        continue;
      }
      // Added only for a label that found its place, so that this list stays in step with the
      // placement's boxes.
      report_.labelTexts.push_back(label.text);
      if (placed->away) {
        // A leader from beside the anchor's marker to the box's nearest point.
        const MapPoint to{std::clamp(label.anchor.x, placed->left, placed->right),
                          std::clamp(label.anchor.y, placed->top, placed->bottom)};
        const double length = std::hypot(to.x - label.anchor.x, to.y - label.anchor.y);
        // The leader begins at 0.6 of the gap: for a storm's name 0.6 x 6 = 3.6 units, the radius
        // of its marker. The limit keeps the start from passing the end when the box is close.
        const double start = std::min(label.gapPx * 0.6, length);
        api_.cairo_move_to(cr_, label.anchor.x + (to.x - label.anchor.x) * start / length,
                           label.anchor.y + (to.y - label.anchor.y) * start / length);
        api_.cairo_line_to(cr_, to.x, to.y);
        stroke(LEADER_COLOUR, px(0.9));
      }
      block.draw(cr_, placed->left, placed->top);
    }
  }

  // Held by reference, so the content must outlive the painter.
  const MapContent &content_;
  MapCanvas canvas_;
  const CairoLibrary &api_;
  // Borrowed from canvas_, which owns it; the painter does not destroy it.
  cairo_t *cr_;
  MapProjection projection_;
  double unit_;
  PixelBox picture_;
  LabelPlacement placement_;
  MapReport report_;
  // In degrees north and degrees east, the latter possibly beyond 180 on a map across the date
  // line.
  std::vector<double> meridians_, parallels_;
  std::set<int> classesDrawn_;
  bool notTropicalDrawn_ = false;
  bool unknownDrawn_ = false;
  std::vector<PendingLabel> pending_;
  std::vector<Panel> panels_;
  // Matches no panel until choosePanels has set it.
  std::size_t scaleIndex_ = SIZE_MAX;
  double scaleBarPx_ = 0;
};

} // namespace

std::vector<MapPoint> trimmedToBox(const std::vector<MapPoint> &points, const PixelBox &within) {
  // The edges a point lies beyond, one bit each.
  auto beyond = [&](MapPoint point) {
    // A point beyond a corner has two bits: left of the box and above it gives 1 + 4 = 5. Zero
    // means that it is inside or on the edge.
    return (point.x < within.left ? 1 : 0) | (point.x > within.right ? 2 : 0) |
           (point.y < within.top ? 4 : 0) | (point.y > within.bottom ? 8 : 0);
  };
  std::vector<MapPoint> kept;
  kept.reserve(points.size());
  for (std::size_t first = 0; first < points.size();) {
    int edges = beyond(points[first]);
    std::size_t last = first;
    // `edges` keeps only the bits shared by the whole run so far. Points with 1, 5 and 4 make a
    // run of the first two, which share the left edge; the third shares none with them and starts
    // a new run, since a chord to it could cut across the box. A point inside is always a run of
    // its own.
    while (edges != 0 && last + 1 < points.size() && (edges & beyond(points[last + 1])) != 0)
      edges &= beyond(points[++last]);
    kept.push_back(points[first]);
    // A run of one point is kept once, not twice.
    if (last > first)
      kept.push_back(points[last]);
    first = last + 1;
  }
  return kept;
}

// The painter lives for this one call, and its canvas goes with it, also when an error is raised
// on the way.
DrawnMap drawMap(const MapContent &content, MapFormat format) {
  return MapPainter(content, format).draw();
}

} // namespace galeplot
