/*
 * Draws storm tracks from an archive over a chart or on a map and writes the picture as a PNG.
 * Each of the two commands runs in two steps: a request function checks the words, then a run
 * function takes the finished request. The run function checks the output path before it reads the
 * archive, so a bad path is told without a search. It then builds a caption and hands it to the
 * picture writer with the callbacks that judge the chart and draw on it. Those callbacks refer to
 * locals of the run function and must not outlive it. Failures come back as text; an empty
 * optional means success.
 */
#include "shell/history_chart_commands.h"

#include "charts/scene.h"
#include "maps/storm_maps.h"
#include "overlay/history_layer.h"
#include "platform/screen.h"
#include "shell/chart_picture.h"
#include "shell/command_inputs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace galeplot {

namespace {

// A picture's --chart N (1 when not given) or --auto (nothing then), and --out FILE.png; or with
// --map the map's options. The usage message when one is wrong or --out is missing.
std::optional<std::string> readPictureOptions(const SubcommandOptions &options,
                                              std::optional<int> &chart, std::string &outPath,
                                              std::optional<MapPictureRequest> &map) {
  // The map is tried first because it replaces the chart: when there is one, chart and outPath
  // keep the caller's values and the path to write is the map's own.
  auto mapRequest = mapPictureRequest(options, false);
  if (auto *problem = std::get_if<std::string>(&mapRequest))
    return *problem;
  map = std::get<std::optional<MapPictureRequest>>(mapRequest);
  if (map)
    return std::nullopt;
  auto choice = chartChoice(options);
  if (auto *problem = std::get_if<std::string>(&choice))
    return *problem;
  chart = std::get<std::optional<int>>(choice);
  outPath = options.find("--out")->second;
  return std::nullopt;
}

// "34.20N 77.94W".
std::string placeText(float latitude, float longitudeWest) {
  char text[48];
  // The letters carry the signs, so the numbers are printed without them: 34.2 and -77.9 give
  // "34.20N 77.90E", as longitude is west positive here. Zero counts as N and W.
  std::snprintf(text, sizeof text, "%.2f%c %.2f%c", std::fabs(double{latitude}),
                latitude < 0 ? 'S' : 'N', std::fabs(double{longitudeWest}),
                longitudeWest < 0 ? 'E' : 'W');
  return text;
}

// Why the picture may not be written to `outPath`: it is the archive, a file the chart is
// drawn from, or not a regular file.
std::optional<std::string> outputProblem(const std::string &outPath,
                                         const std::optional<MapPictureRequest> &map,
                                         const std::string &archivePath) {
  // A map request without a path gives nothing to compare with the archive.
  if (map && !map->outPath)
    return std::nullopt;
  return checkChartOutputPath(map ? *map->outPath : outPath, {archivePath});
}

// The picture: the chart's scene with the history layer over it and the caption in the prompt
// row; written, it is said on `out`.
std::optional<std::string> writeHistoryPicture(ChartPicture picture, ChartLayer layer,
                                               const std::string &caption, std::ostream &out) {
  // The caption is captured by reference, which holds because the picture is written before this
  // function returns.
  picture.layers = {std::move(layer)};
  picture.prompt = [&](int) { return caption; };
  auto written = writeChartPicture(picture);
  if (auto *problem = std::get_if<std::string>(&written))
    return *problem;
  // The number is the one the writer returns, not the one asked for, since with --auto the request
  // names no chart.
  out << "chart " << std::get<int>(written) << " written to " << picture.outPath << ": " << caption
      << "\n";
  return std::nullopt;
}

// Whether a fix of any of the storms lies on the chart.
bool anyFixOnChart(const ChartEntry &entry, const std::vector<HistoryStorm> &storms) {
  // Stops at the first fix that lies on the chart. With no storms the answer is false, so the
  // caller's other conditions decide.
  return std::any_of(storms.begin(), storms.end(), [&](const HistoryStorm &storm) {
    return std::any_of(storm.track.begin(), storm.track.end(), [&](const TrackPoint &fix) {
      return chartHolds(entry, fix.latitude, fix.longitude);
    });
  });
}

} // namespace

std::variant<PlotHistoryRequest, std::string> plotHistoryRequest(const std::string &archivePath,
                                                                 const SubcommandOptions &options) {
  // The place and filters are checked before the picture's options, so when both are wrong the
  // message is about the search.
  auto history = historyRequest(archivePath, options);
  if (auto *problem = std::get_if<std::string>(&history))
    return *problem;
  PlotHistoryRequest request;
  request.history = std::get<HistoryRequest>(std::move(history));
  // Chart 1, the entire western Atlantic, unless another is named or --auto asks for a choice.
  if (auto problem = readPictureOptions(options, request.chart, request.outPath, request.map))
    return *problem;
  return request;
}

std::variant<SeasonRequest, std::string> seasonRequest(const std::string &archivePath,
                                                       const std::string &year,
                                                       const SubcommandOptions &options) {
  SeasonRequest request;
  request.archivePath = archivePath;
  // Length and digits are checked before std::stoi, which would throw on "abcd" and accept " 199"
  // or "+199". Past this test it sees four digits only, 0 to 9999.
  if (year.size() != 4 || year.find_first_not_of("0123456789") != std::string::npos)
    return "YEAR wants a season of four digits, not \"" + printableText(year, 20) + "\"";
  request.season = std::stoi(year);
  // A local optional, because the request holds a plain int and could not show that --auto left
  // the number out.
  std::optional<int> chart;
  if (auto problem = readPictureOptions(options, chart, request.outPath, request.map))
    return *problem;
  // Without a map, no number means --auto. That choice is made from a place, and a season has
  // none, so it is refused here.
  if (!request.map && !chart)
    return std::string("--auto chooses the extent of a map (--map); the season's chart is --chart "
                       "N, 1 when not given");
  // The fallback is reached only with a map, where the chart number is not used.
  request.chart = chart.value_or(1);
  return request;
}

std::optional<std::string> runPlotHistory(PlotHistoryRequest request, std::ostream &out) {
  // A reference and not a copy: the search below writes the city's name and position into this
  // request, and the lines after it read them from here.
  HistoryRequest &history = request.history;
  if (auto problem = outputProblem(request.outPath, request.map, history.archivePath))
    return *problem;
  auto found = findHistoryStorms(history);
  if (auto *problem = std::get_if<std::string>(&found))
    return *problem;
  const auto &storms = std::get<std::vector<HistoryStorm>>(found);
  // Built only after the search, because for a city the latitude and longitude are not known
  // before it. The caption needs the resolved name for the same reason.
  const HistoryPlace place{history.query.latitude, history.query.longitude,
                           history.query.withinMiles};
  const std::string caption = historyCaption(storms.size(), history);
  constexpr const char *PLACE_OFF_MAP = "the place is outside the map";
  if (request.map) {
    // The label is the city's name, or the position as text when the place was given as LAT,LON
    // and has no name.
    const MapPlace mapPlace{{place.latitude, place.longitude},
                            static_cast<double>(place.radiusMiles),
                            history.placeIsCoordinates ? placeText(place.latitude, place.longitude)
                                                       : history.place};
    return writeMapPicture(
        {*request.map, historyMapContent(storms, mapPlace, caption), PLACE_OFF_MAP, caption}, out);
  }

  ChartPicture picture;
  // 0 goes in when --auto gave no number; the callback below picks a chart that suits the place
  // and its ring.
  picture.chart = request.chart.value_or(0);
  picture.choose = [&](const ChartCatalogue &catalogue) {
    return chooseChartForPlace(catalogue, place);
  };
  picture.noChart = "no chart of MAPS.DAT holds the place with its " +
                    std::to_string(place.radiusMiles) + "-mile ring; --chart N draws one anyway";
  // Refused only when nothing would be drawn: neither the place nor a fix of a storm found.
  picture.shows = [&](const ChartEntry &entry) {
    return chartHolds(entry, place.latitude, place.longitude) || anyFixOnChart(entry, storms);
  };
  picture.offChart = PLACE_OFF_MAP;
  picture.outPath = request.outPath;
  return writeHistoryPicture(
      picture,
      [&](Screen &screen, const DrawnChart &drawn) {
        drawPlaceHistory(screen, drawn.projection, storms, place);
      },
      caption, out);
}

std::optional<std::string> runSeason(const SeasonRequest &request, std::ostream &out) {
  if (auto problem = outputProblem(request.outPath, request.map, request.archivePath))
    return *problem;
  // Turns an exception or a read error into a message, so only a readable archive gets past the
  // next check.
  auto read = archiveResult(request.archivePath, [&] {
    return seasonOfArchiveFile(request.archivePath, request.season);
  });
  if (auto *problem = std::get_if<std::string>(&read))
    return *problem;
  const SeasonStorms &season = std::get<SeasonStorms>(read);
  // An empty season ends here with a message, while a place with no storms near it is still drawn.
  // A firstSeason of 0 marks an archive without storms, so no range is given then.
  if (season.storms.empty())
    return request.archivePath + " has no storm of " + std::to_string(request.season) +
           (season.firstSeason ? " (its seasons: " + std::to_string(season.firstSeason) + " to " +
                                     std::to_string(season.lastSeason) + ")"
                               : " (it holds no storm)");

  const std::string caption = seasonCaption(request.season, seasonCounts(season.storms));
  constexpr const char *SEASON_OFF_MAP = "the season's storms are outside the map";
  if (request.map)
    return writeMapPicture(
        {*request.map, seasonMapContent(season.storms, caption), SEASON_OFF_MAP, caption}, out);

  ChartPicture picture;
  picture.chart = request.chart;
  // There is no place to fall back on, so at least one fix must lie on the chart.
  picture.shows = [&](const ChartEntry &entry) { return anyFixOnChart(entry, season.storms); };
  picture.offChart = SEASON_OFF_MAP;
  picture.outPath = request.outPath;
  return writeHistoryPicture(
      picture,
      [&](Screen &screen, const DrawnChart &drawn) {
        drawSeason(screen, drawn.projection, season.storms);
      },
      caption, out);
}

} // namespace galeplot
