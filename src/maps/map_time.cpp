/*
 * Letters a UTC moment in UTC or in a zone of the system's database. named() checks the name and
 * the file behind it and keeps only the name; pointTime() and fullTime() both get their fields
 * from local() and differ in wording. For a zone, local() changes the process's TZ variable while
 * it runs, so no other thread may use the environment or local time meanwhile.
 */
#include "maps/map_time.h"

#include "platform/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace galeplot {

namespace {

constexpr const char *WEEKDAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char *MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::size_t LONGEST_ZONE_NAME = 100;

// The zone database's names are words of letters, digits, '_', '-' and '+' between slashes.
bool isZoneName(std::string_view name) {
  if (name.empty() || name.size() > LONGEST_ZONE_NAME || name.front() == '/' || name.back() == '/')
    return false;
  std::size_t start = 0;
  // The last word ends at name.size(), which puts start one past it and stops the loop:
  // "America/New_York" has words at 0 and 8, then start is 17. Refusing "." and ".." keeps the
  // path inside the zone folder.
  while (start <= name.size()) {
    const std::size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view word = name.substr(start, slash - start);
    if (word.empty() || word == "." || word == ".." ||
        !std::all_of(word.begin(), word.end(), [](char c) {
          return isLetter(c) || isDigit(c) || c == '_' || c == '-' || c == '+' || c == '.';
        }))
      return false;
    start = slash + 1;
  }
  return true;
}

// Whether the file is a compiled zone: a regular file that starts "TZif".
bool isZoneFile(const std::string &path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  // O_NONBLOCK keeps open() from waiting for a writer if the path has become a pipe since stat().
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return false;
  char magic[4] = {};
  const bool zone = ::read(fd, magic, sizeof magic) == 4 && std::string_view(magic, 4) == "TZif";
  ::close(fd);
  return zone;
}

// TZ set for the scope and put back after it, for the C library's local time. The zone is named
// by the path of the file that named() checked, so that TZDIR cannot send the C library to
// another file (or to UTC, when that folder lacks it).
class ZoneScope {
public:
  explicit ZoneScope(const std::string &name) {
    // Copied before setenv(), which may invalidate the pointer from getenv(). An unset TZ leaves
    // previous_ empty, so the destructor can tell it from a TZ set to "".
    if (const char *previous = std::getenv("TZ"))
      previous_ = previous;
    ::setenv("TZ", (":" + std::string(ZONE_FOLDER) + "/" + name).c_str(), 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (previous_)
      ::setenv("TZ", previous_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  // A copy would put TZ back a second time.
  ZoneScope(const ZoneScope &) = delete;
  ZoneScope &operator=(const ZoneScope &) = delete;

private:
  std::optional<std::string> previous_;
};

// Midnight and noon both read 12: 0 gives 12, 13 gives 1.
int hourOf12(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

} // namespace

std::optional<MapTimeZone> MapTimeZone::named(std::string_view name) {
  // An empty name_ is the mark for UTC in the other methods, and no zone file is needed for it.
  if (name == "UTC" || name == "Z")
    return MapTimeZone();
  if (!isZoneName(name) || !isZoneFile(std::string(ZONE_FOLDER) + "/" + std::string(name)))
    return std::nullopt;
  MapTimeZone zone;
  zone.name_ = name;
  return zone;
}

MapTimeZone::LocalTime MapTimeZone::local(const UtcTime &time) const {
  const long long minutes = minutesSinceEpoch(time);
  // Rounds down, where plain division would round towards zero: minute -1 gives -((1 + 1439) /
  // 1440) = -1, the last day of 1969. The weekday below adds 7 for the same reason, as % keeps a
  // negative sign.
  const long long days = minutes >= 0 ? minutes / MINUTES_PER_DAY
                                      : -((-minutes + MINUTES_PER_DAY - 1) / MINUTES_PER_DAY);
  // 1 January 1970 was a Thursday.
  const int utcWeekday = static_cast<int>(((days + 4) % 7 + 7) % 7);
  if (name_.empty())
    return {time.year, time.month, time.day, time.hour, time.minute, utcWeekday, "UTC"};
  const ZoneScope scope(name_);
  const std::time_t seconds = static_cast<std::time_t>(minutes) * 60;
  std::tm fields{};
  ::localtime_r(&seconds, &fields);
  // The abbreviation is copied into the result before scope ends, since tm_zone points to storage
  // of the C library that the next tzset() may replace.
  return {fields.tm_year + 1900,
          fields.tm_mon + 1,
          fields.tm_mday,
          fields.tm_hour,
          fields.tm_min,
          fields.tm_wday,
          fields.tm_zone ? fields.tm_zone : ""};
}

std::string MapTimeZone::pointTime(const UtcTime &time) const {
  // UTC letters the hour alone and drops the minutes. A zone shows them when they are not zero:
  // 06Z in Asia/Kolkata is 11:30 AM.
  const LocalTime at = local(time);
  char text[48];
  if (name_.empty())
    std::snprintf(text, sizeof text, "%s %02dZ", WEEKDAYS[at.weekday], at.hour);
  else if (at.minute == 0)
    std::snprintf(text, sizeof text, "%s %d %s", WEEKDAYS[at.weekday], hourOf12(at.hour),
                  at.hour < 12 ? "AM" : "PM");
  else
    std::snprintf(text, sizeof text, "%s %d:%02d %s", WEEKDAYS[at.weekday], hourOf12(at.hour),
                  at.minute, at.hour < 12 ? "AM" : "PM");
  return text;
}

std::string MapTimeZone::fullTime(const UtcTime &time) const {
  const LocalTime at = local(time);
  char text[96];
  if (name_.empty())
    std::snprintf(text, sizeof text, "%02d%02d UTC %s %s %d %d", at.hour, at.minute,
                  WEEKDAYS[at.weekday], MONTHS[at.month - 1], at.day, at.year);
  else
    std::snprintf(text, sizeof text, "%d:%02d %s %s %s %s %d %d", hourOf12(at.hour), at.minute,
                  at.hour < 12 ? "AM" : "PM", at.abbreviation.c_str(), WEEKDAYS[at.weekday],
                  MONTHS[at.month - 1], at.day, at.year);
  return text;
}

} // namespace galeplot
