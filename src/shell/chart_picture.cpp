#include "shell/chart_picture.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/scene.h"
#include "platform/backends/null_backend.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/png.h"

namespace galeplot {

namespace {

constexpr std::size_t MOST_CHART_DIGITS = 4; // leading zeros allowed

} // namespace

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
  const std::string &text = chartText->second;
  if (text.empty() || text.size() > MOST_CHART_DIGITS ||
      text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < 1 ||
      std::stoi(text) > MAX_CHARTS)
    return "--chart wants a chart number 1 to " + std::to_string(MAX_CHARTS);
  return std::optional<int>(std::stoi(text));
}

} // namespace galeplot
