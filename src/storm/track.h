// The one storm in memory: its name, up to 150 observations in slots numbered 1 to 150, and
// whether anything confirmed since the last load or save would be lost.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace galeplot {

constexpr int MAX_OBSERVATIONS = 150;
constexpr float END_OF_TRACK_LATITUDE = 999.0f; // a file may mark the end of the plottable track

// One advisory. Numbers are single precision; longitudes are degrees west, positive.
struct Observation {
  std::string date;           // "MMDDYY"
  float time = 0;             // HHMM as a number: 1800 is 18:00
  float latitude = 0;         // degrees north
  float longitude = 0;        // degrees west
  float windSpeed = 0;        // as the user gives it (mph or knots)
  float pressure = 0;         // millibars; 0 (or anything not above 0) means not given
  std::string hurricaneField; // a WindField text, empty or 10 characters
  std::string stormField;     // a WindField text, empty or 10 characters

  bool operator==(const Observation &) const = default;
};

struct StormTrack {
  std::string name;
  int count = 0;
  bool unsavedChanges = false;

  // Slots are numbered 1 to 150, as the user sees them.
  Observation &slot(int number);
  const Observation &slot(int number) const;
  const Observation &latest() const { return slot(count); }

private:
  std::array<Observation, MAX_OBSERVATIONS> observations_{};
};

// The largest radius of a hurricane-force and of a storm-force wind field, in statute miles.
constexpr int HURRICANE_FIELD_CAP_MILES = 400;
constexpr int STORM_FIELD_CAP_MILES = 500;

// Asked before a command replaces a storm whose changes are not saved.
inline constexpr std::string_view CHANGED_DATA_QUESTION =
    "CHANGED DATA NOT SAVED. CONTINUE? (Y OR N)";

// The storm of the whole run.
StormTrack &stormTrack();

// A name and at least one observation: what the menu calls a storm being present.
bool isStormPresent(const StormTrack &track);

// Wind-field texts, "RRRDDrrrdd": radius and code of a northern quadrant, radius and code of
// the opposite quadrant. The five northern codes, the opposite stored with each, and the way
// each points.
struct DirectionCode {
  const char *code;      // "WE", "NW", "NO", "NE", "EA"
  const char *opposite;  // "EA", "SE", "SO", "SW", "WE"
  double bearingDegrees; // clockwise from north
  int across;            // the same way in steps east (+1) or west (-1), and north (+1)
  int up;
};
inline constexpr DirectionCode DIRECTION_CODES[] = {
    {"WE", "EA", 270, -1, 0}, {"NW", "SE", 315, -1, 1}, {"NO", "SO", 0, 0, 1},
    {"NE", "SW", 45, 1, 1},   {"EA", "WE", 90, 1, 0},
};
// The entry of a northern code, or nullptr when it is none of the five.
const DirectionCode *findDirectionCode(std::string_view code);
// The opposite code of a northern code, or nullptr when it is none of the five.
const char *oppositeDirection(std::string_view code);
// "150NE100SW" shown as "150NE-100SW".
std::string windFieldDisplay(const std::string &field);

// A wind-field text as the chart reads it: the radius toward the code, the code, the radius the
// other way, each number read as the console reads one (0 where there is none).
struct WindFieldReading {
  float nearMiles = 0;
  std::string code;
  float farMiles = 0;
};
WindFieldReading readWindField(std::string_view field);

} // namespace galeplot
