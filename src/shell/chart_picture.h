// The pictures of plot, plot-history and season: a chart as the program has its charts after
// start-up, drawn on a console nobody watches with what the command lays over it, and written
// as a PNG through the writer's temporary file and rename. Everything that can fail is done
// before the picture is written, so a failed run leaves no file.
//
// Usage: ChartPicture picture{.chart = 1, .draw = [&](int chart) { drawChartScene(...); },
//                             .outPath = "out.png"};
//        auto written = writeChartPicture(picture); // the chart's number, or a message
#pragma once

#include "shell/arguments.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace galeplot {

struct ChartEntry;

struct ChartPicture {
  int chart = 0;               // 0: `choose` picks it once the charts' catalogue is read
  std::function<int()> choose; // 0 from it: no chart holds what is to be shown
  std::string noChart;         // the message then
  // Whether the chart shows what the picture is for; when it does not, nothing is written and
  // `offChart` is the message.
  std::function<bool(const ChartEntry &)> shows;
  std::string offChart;
  std::function<void(int chart)> draw; // the chart's scene and layers, on the current console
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
