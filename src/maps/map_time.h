// The times a map letters: UTC, or the local time of a zone of the system's time zone database
// (--tz America/New_York), with the zone's own abbreviation (EDT, AST).
//
// Usage: auto zone = MapTimeZone::named("America/Chicago"); // nothing for no such zone
//        zone->pointTime(valid) == "Wed 1 AM"; MapTimeZone().pointTime(valid) == "Wed 06Z"
#pragma once

#include "storm/utc_time.h"

#include <optional>
#include <string>
#include <string_view>

namespace galeplot {

// Where the system keeps its time zones (Debian's tzdata).
inline constexpr const char *ZONE_FOLDER = "/usr/share/zoneinfo";

class MapTimeZone {
public:
  // UTC.
  MapTimeZone() = default;
  // The zone of the database with that name ("Europe/London", "UTC"); nothing for a name that
  // is no zone of it (a path out of the folder is none).
  static std::optional<MapTimeZone> named(std::string_view name);

  // A forecast point's time: "Wed 06Z" in UTC, "Wed 2 AM" in a zone.
  std::string pointTime(const UtcTime &time) const;
  // The time in full: "2100 UTC Tue Oct 9 2018", "4:00 PM CDT Tue Oct 9 2018".
  std::string fullTime(const UtcTime &time) const;

private:
  std::string name_; // empty for UTC

  struct LocalTime {
    int year, month, day, hour, minute, weekday; // weekday 0 for Sunday
    std::string abbreviation;
  };
  LocalTime local(const UtcTime &time) const;
};

} // namespace galeplot
