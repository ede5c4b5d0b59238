// The cities of STATION.DAT: one fixed-column line per city, with its position and whether it
// is marked for distances. The chart marks and names them, distances and history measure from
// them.
//
// The file is read afresh on every pass, so that edits show at the next use.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace galeplot {

inline constexpr const char *STATION_FILE = "STATION.DAT";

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

// Calls visit for every line of STATION.DAT (a data file, found without regard to case), in
// file order. A missing STATION.DAT raises error 53.
void forEachStation(const std::function<void(const Station &)> &visit);

} // namespace galeplot
