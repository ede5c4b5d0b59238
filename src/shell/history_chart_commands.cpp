// Both pictures are drawn as plot draws its own: the charts as the program has them after
// start-up, on a console nobody watches, through the one chart-scene entry point (the chart and
// its city markers), with the history layer over it; the screen goes out through the PNG
// writer's temporary file and rename. Everything that can fail is done before the picture is
// written, so a failed run leaves no file.
#include "shell/history_chart_commands.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/scene.h"
#include "overlay/history_layer.h"
#include "platform/backends/null_backend.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/png.h"
#include "shell/cli.h"

#include <ostream>

namespace galeplot {

namespace {

const std::string *optionValue(const SubcommandOptions &options, std::string_view name) {
  auto it = options.find(name);
  return it == options.end() ? nullptr : &it->second;
}

// --chart N within the catalogue's bounds; nothing when not given.
std::variant<std::optional<int>, std::string> chartOption(const SubcommandOptions &options) {
  const std::string *text = optionValue(options, "--chart");
  if (!text)
    return std::optional<int>();
  const std::string usage = "--chart wants a chart number 1 to " + std::to_string(MAX_CHARTS);
  if (text->empty() || text->size() > 2 ||
      text->find_first_not_of("0123456789") != std::string::npos)
    return usage;
  const int chart = std::stoi(*text);
  if (chart < 1 || chart > MAX_CHARTS)
    return usage;
  return std::optional<int>(chart);
}

// --out's file name; nothing when it is missing or empty.
std::optional<std::string> outOption(const SubcommandOptions &options) {
  const std::string *text = optionValue(options, "--out");
  return text && !text->empty() ? std::optional<std::string>(*text) : std::nullopt;
}

constexpr const char *OUT_WANTED = "--out FILE.png is wanted";

// Why the picture may not be written to `outPath`: it is the archive, a file the chart is
// drawn from, or not a regular file.
std::optional<std::string> outputProblem(const std::string &outPath,
                                         const std::string &archivePath) {
  std::vector<std::string> inputs = chartDataFiles();
  inputs.push_back(archivePath);
  return checkOutputPath(outPath, inputs);
}

// What a picture needs to be drawn: the chart to draw (0: `choose` picks it once the catalogue
// is read, and 0 from it means none holds what is to be shown), the layer over it.
struct HistoryPicture {
  int chart = 0;
  std::function<int()> choose;
  std::string noChart; // the message when none is chosen
  std::function<void(const ChartProjection &)> layer;
  std::string caption;
  std::string outPath;
};

// Draws and writes the picture and says so on `out`; else the message.
std::optional<std::string> writeHistoryPicture(const HistoryPicture &picture, std::ostream &out) {
  resetChartRecords();
  NullBackend backend;
  Console screen(backend);
  ConsoleScope scope(screen);
  int chart = picture.chart;
  try {
    probePictureFiles();
    loadChartCatalogue();
    if (chart == 0)
      chart = picture.choose();
    if (chart == 0)
      return picture.noChart;
    if (chart > chartCatalogue().count)
      return "MAPS.DAT has " + std::to_string(chartCatalogue().count) + " charts, not " +
             std::to_string(chart);
    drawChartScene({chart, nullptr, ChartOptions{}, {[&](const DrawnChart &drawn) {
                      picture.layer(drawn.projection);
                    }}});
    printChartCaption(picture.caption);
  } catch (const RuntimeError &error) {
    return failureText("drawing the chart", error);
  }
  try {
    writeScreenPng(picture.outPath, screen);
  } catch (const RuntimeError &error) {
    return failureText(picture.outPath, error);
  }
  out << "chart " << chart << " written to " << picture.outPath << ": " << picture.caption << "\n";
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
  if (optionValue(options, "--chart") && optionValue(options, "--auto"))
    return std::string("--chart and --auto exclude each other");
  auto chart = chartOption(options);
  if (auto *problem = std::get_if<std::string>(&chart))
    return *problem;
  // Chart 1, the entire western Atlantic, unless another is named or --auto asks for a choice.
  request.chart = std::get<std::optional<int>>(chart).value_or(1);
  if (optionValue(options, "--auto"))
    request.chart.reset();
  const auto out = outOption(options);
  if (!out)
    return std::string(OUT_WANTED);
  request.outPath = *out;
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
  auto chart = chartOption(options);
  if (auto *problem = std::get_if<std::string>(&chart))
    return *problem;
  request.chart = std::get<std::optional<int>>(chart).value_or(1);
  const auto out = outOption(options);
  if (!out)
    return std::string(OUT_WANTED);
  request.outPath = *out;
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

  HistoryPicture picture;
  picture.chart = request.chart.value_or(0);
  picture.choose = [&] { return chooseChartForPlace(place); };
  picture.noChart = "no chart of MAPS.DAT holds the place with its " +
                    std::to_string(place.radiusMiles) + "-mile ring; --chart N draws one anyway";
  picture.layer = [&](const ChartProjection &projection) {
    drawPlaceHistory(projection, storms, place);
  };
  picture.caption = historyCaption(storms.size(), history);
  picture.outPath = request.outPath;
  return writeHistoryPicture(picture, out);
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

  HistoryPicture picture;
  picture.chart = request.chart;
  picture.layer = [&](const ChartProjection &projection) { drawSeason(projection, season.storms); };
  picture.caption = seasonCaption(request.season, seasonCounts(season.storms));
  picture.outPath = request.outPath;
  return writeHistoryPicture(picture, out);
}

} // namespace galeplot
