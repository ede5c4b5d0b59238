/*
 * Reads the chart records of MAPS.DAT and turns latitude and longitude into screen pixels for one
 * chart at a time. loadChartCatalogue fills a catalogue the caller owns; the lookup by number, the
 * search for the narrowest chart and the making of a projection all read it, so it has to be
 * loaded first. A width of 0 marks an entry that cannot be drawn: the search passes it over and no
 * projection is made from it. Numbers are stored as read, so out-of-range values are dealt with
 * later, in ChartProjection::of and in the holding of points to FAR_PX.
 */
#include "charts/catalogue.h"

#include "platform/data_folders.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/item_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace galeplot {

const ChartEntry &ChartCatalogue::chart(int number) const {
  // Shared by all numbers out of range; its width of 0 makes ChartProjection::of refuse it.
  // Static, because a reference to it is returned.
  static const ChartEntry empty{};
  return number >= 1 && number <= count ? entries[static_cast<std::size_t>(number - 1)] : empty;
}

int narrowestChart(const ChartCatalogue &catalogue,
                   const std::function<bool(const ChartEntry &)> &holds) {
  int best = 0;
  for (int number = 1; number <= catalogue.count; ++number) {
    const ChartEntry &entry = catalogue.chart(number);
    // With accepted charts 10, 5 and 5 degrees wide the second wins, since an equal width does not
    // replace it.
    if (entry.widthDegrees > 0 && holds(entry) &&
        (best == 0 || entry.widthDegrees < catalogue.chart(best).widthDegrees))
      best = number;
  }
  return best;
}

std::optional<ChartProjection> ChartProjection::of(const ChartEntry &entry) {
  if (entry.widthDegrees == 0)
    return std::nullopt;
  // Worked out in double precision first, because converting a value beyond int's range, as
  // markRadius does below, is undefined.
  const double radius = static_cast<double>(SCREEN_WIDTH_PIXELS / entry.widthDegrees) *
                        MARK_RADIUS_ARC_MINUTES / 60.0;
  // Negated rather than written with >, so that a radius that is not a number is refused too.
  if (!(std::fabs(radius) <= 1 << 20))
    return std::nullopt;
  ChartProjection projection;
  projection.west = entry.westLongitude;
  projection.east = entry.eastLongitude;
  projection.north = entry.northLatitude;
  projection.south = entry.southLatitude;
  projection.widthDegrees = entry.widthDegrees;
  projection.pixelsPerDegree = SCREEN_WIDTH_PIXELS / projection.widthDegrees;
  projection.yDivisor = Y_DIVISOR;
  // At 64 pixels per degree, 64 * 5 / 60 = 5.33 gives a radius of 5.
  projection.markRadius = static_cast<int>(static_cast<double>(projection.pixelsPerDegree) *
                                           MARK_RADIUS_ARC_MINUTES / 60.0);
  return projection;
}

// Evaluated in double precision from the single-precision fields, then truncated toward zero.
PixelPoint ChartProjection::project(float latitude, float longitude) const {
  // Longitudes grow westward, so the west edge is x 0: with west 80 and 10 pixels per degree,
  // longitude 75 falls at x 50. With north 30, latitude 20 gives 100 / 1.1 = 90.9, so y 90.
  double x = (static_cast<double>(west) - longitude) * pixelsPerDegree;
  double y = (static_cast<double>(north) - latitude) * pixelsPerDegree / yDivisor;
  return {std::trunc(x), std::trunc(y)};
}

PixelPoint ChartProjection::projectHeld(float latitude, float longitude) const {
  const PixelPoint projected = project(latitude, longitude);
  auto held = [](double value) {
    return std::isnan(value) ? FAR_PX : std::clamp(value, -FAR_PX, FAR_PX);
  };
  return {held(projected.x), held(projected.y)};
}

ChartProjection projectionOfChart(const ChartCatalogue &catalogue, int number) {
  if (std::optional<ChartProjection> projection = ChartProjection::of(catalogue.chart(number)))
    return *projection;
  // A number outside the catalogue is reported as having no width, as its entry is the empty one.
  throw RuntimeError(
      ERR_ILLEGAL_ARGUMENT,
      "chart " + std::to_string(number) +
          (catalogue.chart(number).widthDegrees == 0 ? " has no width" : " is too narrow"));
}

int wholePixel(double value) {
  // Clamped before the cast, which is undefined for values an int cannot hold.
  return std::isnan(value) ? -static_cast<int>(FAR_PX)
                           : static_cast<int>(std::clamp(value, -FAR_PX, FAR_PX));
}

namespace {

// One number item of a record; a record cut short by the end of the file raises error 62.
float nextCatalogueNumber(ItemReader &reader) {
  std::optional<double> value = reader.nextNumberOrZero();
  if (!value)
    throw RuntimeError(ERR_INPUT_PAST_END, "MAPS.DAT ends inside a record");
  return static_cast<float>(*value);
}

} // namespace

// Records are counted before they are read, so a record cut short still counts; its zero width
// keeps it from ever being drawn. Records beyond the twentieth do not fit and are left unread.
void loadChartCatalogue(ChartCatalogue &catalogue) {
  // Emptied before the file is looked for, so a failed load leaves no charts of an earlier one.
  catalogue.count = 0;
  catalogue.entries = {};
  ItemReader reader(readFileBytes(requireDataFile(CATALOGUE_FILE).string(), CATALOGUE_MAX_BYTES));
  do {
    if (catalogue.count == MAX_CHARTS)
      break;
    ChartEntry &entry = catalogue.entries[static_cast<std::size_t>(catalogue.count)];
    ++catalogue.count;
    entry.scale = nextCatalogueNumber(reader);
    // Has to be read although unused, or the fields after it would each take the wrong item.
    entry.reserved = nextCatalogueNumber(reader);
    entry.northLatitude = nextCatalogueNumber(reader);
    entry.westLongitude = nextCatalogueNumber(reader);
    entry.southLatitude = nextCatalogueNumber(reader);
    entry.eastLongitude = nextCatalogueNumber(reader);
    entry.centreLatitude = nextCatalogueNumber(reader);
    entry.centreLongitude = nextCatalogueNumber(reader);
    entry.widthDegrees = nextCatalogueNumber(reader);
    std::optional<std::string> stem = reader.nextText();
    if (!stem)
      throw RuntimeError(ERR_INPUT_PAST_END, "MAPS.DAT ends inside a record");
    entry.fileStem = *stem;
  } while (!reader.atEnd());
}

} // namespace galeplot
