/*
 * Draws one chart into a local Screen and saves it as a PNG, and reads the chart options that lead
 * to it. chartChoice gives nothing for --auto, which a caller passes on as chart 0, so that
 * writeChartPicture asks choose once the catalogue is loaded. Drawing and saving have separate try
 * blocks, so a failure names the stage or the output path.
 */
#include "shell/chart_picture.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/cities.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/screen.h"

namespace galeplot {

std::variant<int, std::string> writeChartPicture(const ChartPicture &picture) {
  ChartRecords records;
  Screen screen;
  int chart = picture.chart;
  try {
    probePictureFiles(records);
    loadChartCatalogue(records.catalogue);
    if (chart == 0 && picture.choose)
      chart = picture.choose(records.catalogue);
    if (chart == 0)
      return picture.noChart;
    // Tested before catalogue.chart(chart) below: chartChoice admits numbers up to MAX_CHARTS, but
    // the catalogue read may hold fewer.
    if (chart > records.catalogue.count)
      return "MAPS.DAT has " + std::to_string(records.catalogue.count) + " charts, not " +
             std::to_string(chart);
    if (picture.shows && !picture.shows(records.catalogue.chart(chart)))
      return picture.offChart;
    const std::string prompt = picture.prompt ? picture.prompt(chart) : std::string();
    const DrawnChart drawn = drawChartScene(
        screen, records, {chart, picture.track, picture.options, picture.layers, prompt});
    if (picture.cityNames) {
      letterCityNames(screen, drawn.projection);
      printPromptRow(screen, prompt);
    }
  } catch (const RuntimeError &error) {
    return failureText("drawing the chart", error);
  }
  try {
    // What pictures killed there earlier left behind goes.
    const std::filesystem::path folder = std::filesystem::path(picture.outPath).parent_path();
    // A bare file name has no parent folder, so "." stands for the working directory.
    removeStaleTemporaryFiles(folder.empty() ? "." : folder);
    writeScreenPng(picture.outPath, screen);
  } catch (const RuntimeError &error) {
    return failureText(picture.outPath, error);
  }
  return chart;
}

// Longitudes count up to the west, so the east edge is the smaller number: edges 60 and 100 hold
// 75, and a position right on an edge counts as inside.
bool chartHolds(const ChartEntry &entry, double latitude, double longitudeWest) {
  return entry.southLatitude <= latitude && latitude <= entry.northLatitude &&
         entry.eastLongitude <= longitudeWest && longitudeWest <= entry.westLongitude;
}

std::variant<std::optional<int>, std::string> chartChoice(const SubcommandOptions &options) {
  const auto chartText = options.find("--chart");
  const bool automatic = options.find("--auto") != options.end();
  if (chartText != options.end() && automatic)
    return std::string("--chart and --auto exclude each other");
  if (automatic)
    return std::optional<int>();
  if (chartText == options.end())
    return std::optional<int>(1);
  const auto chart = wholeNumberOption(chartText->second, MOST_OPTION_DIGITS);
  if (!chart || *chart < 1 || *chart > MAX_CHARTS)
    return "--chart wants a chart number 1 to " + std::to_string(MAX_CHARTS);
  return chart;
}

} // namespace galeplot
