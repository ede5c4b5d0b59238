/*
 * Turns the options of a map command into a checked request, then into a map that is printed,
 * saved or both. mapPictureRequest leaves exactly one choice of extent in the request: a chart
 * number, a region or automatic. writeMapPicture relies on that choice: it settles size and
 * extent, adds cities and coasts, and holds the finished bytes in memory before it turns to the
 * printer or the file. Both hand back the message text when an option or a step is wrong.
 */
#include "shell/map_picture.h"

#include "charts/catalogue.h"
#include "maps/storm_maps.h"
#include "platform/backends/print_spool.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "storm/stations.h"

#include <ostream>

namespace galeplot {

namespace {

// The options that only a map takes.
constexpr const char *MAP_OPTIONS[] = {"--size", "--region", "--tz", "--print"};

// Gives an empty string both for a missing --out and for one with an empty value, so the caller
// looks up the option again to tell them apart.
std::string outName(const SubcommandOptions &options) {
  const auto out = options.find("--out");
  return out == options.end() ? std::string() : out->second;
}

// The chart's edges as a box of longitudes east positive.
GeoBox chartBox(const ChartEntry &entry) {
  // The catalogue counts longitudes west positive, so both change sign: edges of 98 west and 55
  // west become -98 and -55, which keeps west below east.
  return {entry.southLatitude, entry.northLatitude, -entry.westLongitude, -entry.eastLongitude};
}

} // namespace

std::variant<std::optional<MapPictureRequest>, std::string>
mapPictureRequest(const SubcommandOptions &options, bool zones) {
  const std::string out = outName(options);
  const bool hasOut = options.find("--out") != options.end();
  if (hasOut && out.empty())
    return std::string("--out needs a file name");
  const auto format = mapFormatOfPath(out);
  if (options.find("--map") == options.end()) {
    for (const char *option : MAP_OPTIONS)
      if (options.find(option) != options.end())
        return std::string(option) + " is an option of a map: add --map";
    // Tested before the extension, so that a missing --out is not reported as a wrong file type.
    if (!hasOut)
      return std::string("--out FILE.png is wanted");
    if (format && *format != MapFormat::Png)
      return "--out " + out + ": a chart picture is a PNG; --map draws a map as SVG or PDF";
    if (!format)
      return "--out " + out + ": a chart picture is written as FILE.png";
    // The empty request is a success: it tells the caller to go on with a chart picture, where a
    // string would be taken as a usage error.
    return std::optional<MapPictureRequest>();
  }

  MapPictureRequest request;
  request.print = options.find("--print") != options.end();
  // With --print alone there is no file: outPath stays empty and format keeps its default, which
  // then means nothing.
  if (!hasOut && !request.print)
    return std::string("--out FILE.png, .svg or .pdf (or --print) is wanted");
  if (hasOut) {
    if (!format)
      return "--out " + out + ": a map is written as FILE.png, FILE.svg or FILE.pdf";
    request.outPath = out;
    request.format = *format;
  }
  if (const auto size = options.find("--size"); size != options.end()) {
    const auto parsed = parseMapSize(size->second);
    if (!parsed)
      return "--size wants WIDTHxHEIGHT in pixels, each " + std::to_string(LEAST_MAP_SIDE_PX) +
             " to " + std::to_string(MOST_MAP_SIDE_PX) + ", such as 1600x1200";
    request.size = *parsed;
  }
  const auto chart = options.find("--chart");
  const auto region = options.find("--region");
  request.automatic = options.find("--auto") != options.end();
  // The three tests count as 0 or 1: --chart 3 with --auto adds up to 2 and is refused, while none
  // at all gives 0 and falls to chart 1 below.
  if ((chart != options.end()) + request.automatic + (region != options.end()) > 1)
    return std::string("--chart, --auto and --region exclude each other");
  if (chart != options.end()) {
    // Only the fixed limit is checked here; whether the catalogue really holds that chart is found
    // out in writeMapPicture, which loads it.
    const auto number = wholeNumberOption(chart->second, MOST_OPTION_DIGITS);
    if (!number || *number < 1 || *number > MAX_CHARTS)
      return "--chart wants a chart number 1 to " + std::to_string(MAX_CHARTS);
    request.chart = number;
  } else if (region != options.end()) {
    std::string problem;
    request.region = parseRegion(region->second, problem);
    if (!request.region)
      return problem;
  } else if (!request.automatic) {
    request.chart = 1; // the entire western Atlantic, as the chart pictures
  }
  if (const auto zone = options.find("--tz"); zone != options.end()) {
    if (!zones)
      return std::string("--tz: this map letters no times");
    const auto named = MapTimeZone::named(zone->second);
    if (!named)
      return "--tz: no time zone \"" + printableText(zone->second, 40) + "\" in " + ZONE_FOLDER +
             " (a name such as America/New_York, or UTC)";
    request.zone = *named;
  }
  return std::optional<MapPictureRequest>(request);
}

std::optional<std::string> writeMapPicture(MapPicture picture, std::ostream &out) {
  const MapPictureRequest &request = picture.request;
  MapContent &content = picture.content;
  content.size = request.size;
  DrawnMap drawn;
  std::string printed;
  try {
    if (request.region) {
      content.extent = *request.region;
    } else if (request.chart) {
      ChartCatalogue catalogue;
      loadChartCatalogue(catalogue);
      if (*request.chart > catalogue.count)
        return "MAPS.DAT has " + std::to_string(catalogue.count) + " charts, not " +
               std::to_string(*request.chart);
      content.extent = chartBox(catalogue.chart(*request.chart));
      // Written as a negated "greater than" so that equal edges, swapped edges and edges that are
      // not numbers are all turned away.
      if (!(content.extent.north > content.extent.south &&
            content.extent.east > content.extent.west))
        return "chart " + std::to_string(*request.chart) + " of MAPS.DAT has no edges to map";
    } else {
      // Reached only for --auto. The cities are added further down, so they cannot widen the
      // extent.
      content.extent = autoExtent(content);
    }
    if (!isStormOnMap(content))
      return picture.offMap;
    forEachStation([&](const Station &station) {
      if (!station.name.empty())
        content.cities.push_back(
            {station.name, {station.latitude, station.longitude}, station.marked});
    });
    const CoastShapes coasts = readMapCoasts(content);
    // content holds only a pointer to coasts, which ends with this block, so both calls of drawMap
    // have to stay inside it.
    content.coasts = &coasts;
    if (request.outPath)
      drawn = drawMap(content, request.format);
    // A PDF already drawn for the file is sent to the printer as it is; --out a.png --print draws
    // twice, once as PNG and once as PDF.
    if (request.print)
      printed = request.outPath && request.format == MapFormat::Pdf
                    ? drawn.bytes
                    : drawMap(content, MapFormat::Pdf).bytes;
  } catch (const RuntimeError &error) {
    return failureText("drawing the map", error);
  }
  // The printer first: a file can be written whole or not at all, a print job cannot be
  // taken back.
  if (request.print) {
    try {
      spoolPrintDocument(printed,
                         {"lp", "-t", content.title.empty() ? "GALEPLOT map" : content.title});
    } catch (const RuntimeError &error) {
      return failureText("printing the map", error);
    }
  }
  if (request.outPath) {
    try {
      // A map is made again from its inputs: written whole, but not flushed to disk.
      writeFileReplacing(*request.outPath, drawn.bytes, Overwrite::RegularFile,
                         Durability::Unflushed);
    } catch (const RuntimeError &error) {
      // The print job is already gone at this point, so the message says so and the user need not
      // print again.
      return failureText(*request.outPath, error) +
             (request.print ? " (the map was sent to the printer)" : "");
    }
  }
  // The caption is said once: after the file's name when there is a file, otherwise after the
  // printer line.
  const std::string said = picture.caption.empty() ? "" : ": " + picture.caption;
  if (request.outPath)
    out << "map written to " << *request.outPath << said << "\n";
  if (request.print)
    out << "map sent to the printer" << (request.outPath ? "" : said) << "\n";
  return std::nullopt;
}

} // namespace galeplot
