// The maps of plot, plot-history and season (--map): the options that ask for one, and the step
// that fits the map to its extent, lays the coasts and the cities under what the command put
// together, and writes the map as PNG, SVG or PDF (by --out's extension) through the writer's
// temporary file and rename, or sends its PDF to the printer. The chart pictures' --out is read
// here too: a chart picture is a PNG, and only a map is anything else.
//
// Usage: auto map = mapPictureRequest(options); // nothing without --map, or a usage message
//        MapPicture picture{*request, stormMapContent(...), "the storm is outside the map"};
//        if (auto problem = writeMapPicture(picture, std::cout)) ... // status 1
#pragma once

#include "maps/map_content.h"
#include "maps/map_format.h"
#include "maps/map_time.h"
#include "shell/arguments.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

namespace galeplot {

// What says that a chart picture or a map shows nothing of what it is for.
inline constexpr const char *STORM_OFF_MAP = "the storm is outside the map";

struct MapPictureRequest {
  MapSize size;
  std::optional<int> chart; // --chart N: its box; chart 1 when no extent is asked for
  bool automatic = false;   // --auto: what the map shows and a margin
  std::optional<GeoBox> region;
  std::optional<std::string> outPath;
  MapFormat format = MapFormat::Png; // of outPath
  bool print = false;                // the PDF to the printer
  MapTimeZone zone;                  // --tz
};

// The options of a map: nothing when --map is not given (after checking that no option of a
// map alone is, and that --out names a PNG), else the request; the usage message when an
// option is wrong. `zones`: whether the command takes --tz.
std::variant<std::optional<MapPictureRequest>, std::string>
mapPictureRequest(const SubcommandOptions &options, bool zones);

struct MapPicture {
  MapPictureRequest request;
  MapContent content;  // without its extent, size, coasts and cities, which this step adds
  std::string offMap;  // said when the content is not on the map, as STORM_OFF_MAP
  std::string caption; // said after what was written, when not empty
};

// Draws the map, prints it and writes it, and says so on `out`; the message of what failed
// otherwise. Everything that can fail but the printer and the file is done first, so that then
// nothing is printed or written; a printer that fails leaves no file.
std::optional<std::string> writeMapPicture(MapPicture picture, std::ostream &out);

} // namespace galeplot
