// The pictures of plot, plot-history and season: a chart as the program has its charts after
// start-up, with what the command lays over it, drawn on a screen nobody watches with records of
// its own, and written as a PNG through the writer's temporary file and rename. All three are
// one composition: the chart scene with its layers and its prompt row (and the city names over
// it when asked, then the prompt row again, as the C key does). Everything that can fail is
// done before the picture is written, so a failed run leaves no file.
//
// Usage: ChartPicture picture;
//        picture.chart = 1;
//        picture.layers = {[&](Screen &screen, const DrawnChart &drawn) { ... }};
//        picture.prompt = [&](int) { return caption; };
//        picture.outPath = "out.png";
//        auto written = writeChartPicture(picture); // the chart's number, or a message
#pragma once

#include "charts/scene.h"
#include "shell/arguments.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace galeplot {

struct ChartEntry;

struct ChartPicture {
  int chart = 0; // 0: `choose` picks it once the charts' catalogue is read
  std::function<int(const ChartCatalogue &catalogue)> choose; // 0: no chart holds what is shown
  std::string noChart;                                        // the message then
  // Whether the chart shows what the picture is for; when it does not, nothing is written and
  // `offChart` is the message.
  std::function<bool(const ChartEntry &)> shows;
  std::string offChart;
  const StormTrack *track = nullptr; // the storm drawn, if any
  ChartOptions options;
  std::vector<ChartLayer> layers;
  std::function<std::string(int chart)> prompt; // the prompt row's text on the chart drawn
  bool cityNames = false; // the city names lettered over it, as the C key does
  std::string outPath;
};

// Draws the picture and writes it: the number of the chart drawn, or the message of what failed.
std::variant<int, std::string> writeChartPicture(const ChartPicture &picture);

// Whether a position (degrees north and west) lies within a chart's edges.
bool chartHolds(const ChartEntry &entry, double latitude, double longitudeWest);

// The chart --chart N names (1 when it is not given), or nothing with --auto; the usage message
// when N is not a chart number or both are given.
std::variant<std::optional<int>, std::string> chartChoice(const SubcommandOptions &options);

} // namespace galeplot
