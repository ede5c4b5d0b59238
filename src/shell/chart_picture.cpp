#include "shell/chart_picture.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/scene.h"
#include "platform/backends/null_backend.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/png.h"

namespace galeplot {

std::variant<int, std::string> writeChartPicture(const ChartPicture &picture) {
  resetChartRecords();
  NullBackend backend;
  Console screen(backend);
  ConsoleScope scope(screen);
  int chart = picture.chart;
  try {
    probePictureFiles();
    loadChartCatalogue();
    if (chart == 0 && picture.choose)
      chart = picture.choose();
    if (chart == 0)
      return picture.noChart;
    if (chart > chartCatalogue().count)
      return "MAPS.DAT has " + std::to_string(chartCatalogue().count) + " charts, not " +
             std::to_string(chart);
    picture.draw(chart);
  } catch (const RuntimeError &error) {
    return failureText("drawing the chart", error);
  }
  try {
    // What pictures killed there earlier left behind goes.
    const std::filesystem::path folder = std::filesystem::path(picture.outPath).parent_path();
    removeStaleTemporaryFiles(folder.empty() ? "." : folder);
    writeScreenPng(picture.outPath, screen);
  } catch (const RuntimeError &error) {
    return failureText(picture.outPath, error);
  }
  return chart;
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
