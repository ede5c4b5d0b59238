// The cities of STATION.DAT: markers on every chart drawing, names on request.
//
// The file is read afresh on every pass, one fixed-column line per city, so edits show at the
// next drawing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace galeplot {

class ChartProjection;
struct ChartOptions;
struct Observation;

// One line of STATION.DAT and what is read from it.
struct Station {
  std::string line;
  std::string name;    // columns 1-25 up to the first double blank, upper-cased
  bool marked = false; // a capital X in column 36: distances and names on large charts
  float latitude = 0;  // degrees north, columns 47-50
  float longitude = 0; // degrees west, positive: columns 54-58 without their sign
};

// Reads one line (without its line end). Fields the line is too short to reach read empty.
Station parseStationLine(std::string_view line);

// Inside the chart's edges, edges included.
bool isOnChart(const Station &station, const ChartProjection &projection);

// Calls visit for every line of STATION.DAT (found without regard to case), in file order. A
// missing STATION.DAT raises error 53.
void forEachStation(const std::function<void(const Station &)> &visit);

// Marks every city on the chart, with its distance from the storm's latest position where the
// options ask for it (no distances without a position).
void drawCityMarkers(const ChartProjection &projection, const ChartOptions &options,
                     const Observation *latest);

// Letters the cities' names beside their markers: all of them on detailed charts, only the
// marked ones on charts wider than 15 degrees.
void letterCityNames(const ChartProjection &projection);

} // namespace galeplot
