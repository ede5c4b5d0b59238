#include "shell/history_chart_commands.h"

#include "charts/scene.h"
#include "overlay/history_layer.h"
#include "platform/screen.h"
#include "shell/chart_picture.h"
#include "shell/command_inputs.h"

#include <ostream>

namespace galeplot {

namespace {

// A picture's --chart N (1 when not given) or --auto (nothing then), and --out FILE.png; the
// usage message when one is wrong or --out is missing.
std::optional<std::string> readPictureOptions(const SubcommandOptions &options,
                                              std::optional<int> &chart, std::string &outPath) {
  auto choice = chartChoice(options);
  if (auto *problem = std::get_if<std::string>(&choice))
    return *problem;
  chart = std::get<std::optional<int>>(choice);
  const auto out = options.find("--out");
  if (out == options.end() || out->second.empty())
    return std::string("--out FILE.png is wanted");
  outPath = out->second;
  return std::nullopt;
}

// Why the picture may not be written to `outPath`: it is the archive, a file the chart is
// drawn from, or not a regular file.
std::optional<std::string> outputProblem(const std::string &outPath,
                                         const std::string &archivePath) {
  return checkChartOutputPath(outPath, {archivePath});
}

// The picture: the chart's scene with the history layer over it and the caption in the prompt
// row; written, it is said on `out`.
std::optional<std::string> writeHistoryPicture(ChartPicture picture, ChartLayer layer,
                                               const std::string &caption, std::ostream &out) {
  picture.layers = {std::move(layer)};
  picture.prompt = [&](int) { return caption; };
  auto written = writeChartPicture(picture);
  if (auto *problem = std::get_if<std::string>(&written))
    return *problem;
  out << "chart " << std::get<int>(written) << " written to " << picture.outPath << ": " << caption
      << "\n";
  return std::nullopt;
}

} // namespace

std::variant<PlotHistoryRequest, std::string> plotHistoryRequest(const std::string &archivePath,
                                                                 const SubcommandOptions &options) {
  auto history = historyRequest(archivePath, options);
  if (auto *problem = std::get_if<std::string>(&history))
    return *problem;
  PlotHistoryRequest request;
  request.history = std::get<HistoryRequest>(std::move(history));
  // Chart 1, the entire western Atlantic, unless another is named or --auto asks for a choice.
  if (auto problem = readPictureOptions(options, request.chart, request.outPath))
    return *problem;
  return request;
}

std::variant<SeasonRequest, std::string> seasonRequest(const std::string &archivePath,
                                                       const std::string &year,
                                                       const SubcommandOptions &options) {
  SeasonRequest request;
  request.archivePath = archivePath;
  if (year.size() != 4 || year.find_first_not_of("0123456789") != std::string::npos)
    return "YEAR wants a season of four digits, not \"" + printableText(year, 20) + "\"";
  request.season = std::stoi(year);
  std::optional<int> chart; // always one: season has no --auto
  if (auto problem = readPictureOptions(options, chart, request.outPath))
    return *problem;
  request.chart = chart.value_or(1);
  return request;
}

std::optional<std::string> runPlotHistory(PlotHistoryRequest request, std::ostream &out) {
  HistoryRequest &history = request.history;
  if (auto problem = outputProblem(request.outPath, history.archivePath))
    return *problem;
  auto found = findHistoryStorms(history);
  if (auto *problem = std::get_if<std::string>(&found))
    return *problem;
  const auto &storms = std::get<std::vector<HistoryStorm>>(found);
  const HistoryPlace place{history.query.latitude, history.query.longitude,
                           history.query.withinMiles};

  ChartPicture picture;
  picture.chart = request.chart.value_or(0);
  picture.choose = [&](const ChartCatalogue &catalogue) {
    return chooseChartForPlace(catalogue, place);
  };
  picture.noChart = "no chart of MAPS.DAT holds the place with its " +
                    std::to_string(place.radiusMiles) + "-mile ring; --chart N draws one anyway";
  picture.outPath = request.outPath;
  return writeHistoryPicture(
      picture,
      [&](Screen &screen, const DrawnChart &drawn) {
        drawPlaceHistory(screen, drawn.projection, storms, place);
      },
      historyCaption(storms.size(), history), out);
}

std::optional<std::string> runSeason(const SeasonRequest &request, std::ostream &out) {
  if (auto problem = outputProblem(request.outPath, request.archivePath))
    return *problem;
  auto read = archiveResult(request.archivePath, [&] {
    return seasonOfArchiveFile(request.archivePath, request.season);
  });
  if (auto *problem = std::get_if<std::string>(&read))
    return *problem;
  const SeasonStorms &season = std::get<SeasonStorms>(read);
  if (season.storms.empty())
    return request.archivePath + " has no storm of " + std::to_string(request.season) +
           (season.firstSeason ? " (its seasons: " + std::to_string(season.firstSeason) + " to " +
                                     std::to_string(season.lastSeason) + ")"
                               : " (it holds no storm)");

  ChartPicture picture;
  picture.chart = request.chart;
  picture.outPath = request.outPath;
  return writeHistoryPicture(
      picture,
      [&](Screen &screen, const DrawnChart &drawn) {
        drawSeason(screen, drawn.projection, season.storms);
      },
      seasonCaption(request.season, seasonCounts(season.storms)), out);
}

} // namespace galeplot
