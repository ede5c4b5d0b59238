// Times as the storm's formats give them: a date and time of day in UTC, and minutes since
// 1970-01-01 00:00 UTC, the one count in which track, archive and forecast times are measured.
// Dates are those of the Gregorian calendar, extended before 1582 as chrono's civil calendar is.
//
// Usage: auto time = makeUtcTime(2018, 10, 11, 9, 0); // nothing for no such time
//        long long minutes = minutesSinceEpoch(*time); isoTimeText(*time) == "2018-10-11T09:00Z"
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace galeplot {

inline constexpr int MINUTES_PER_HOUR = 60;
inline constexpr int MINUTES_PER_DAY = 24 * MINUTES_PER_HOUR;

// A time of day on a calendar date, UTC.
struct UtcTime {
  int year = 1970;
  int month = 1; // 1 to 12
  int day = 1;
  int hour = 0;
  int minute = 0;
  auto operator<=>(const UtcTime &) const = default;
};

struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;
  bool operator==(const CivilDate &) const = default;
};

// Whether the day exists in the month of the year (any year from -32767 to 32767).
bool isCalendarDate(int year, int month, int day);
// Days since 1970-01-01 of a date (negative before it). A day from 1 to 31 past its month's end
// counts on into the next month, so that 31 June is 1 July.
long long daysFromCivil(int year, int month, int day);
// The date of such a day count.
CivilDate civilFromDays(long long days);

// Nothing when the date does not exist (or its year is not 1 to 9999) or the time of day is out
// of range.
std::optional<UtcTime> makeUtcTime(int year, int month, int day, int hour, int minute);
// Minutes since 1970-01-01 00:00 UTC, and back.
long long minutesSinceEpoch(const UtcTime &time);
UtcTime utcTimeFromMinutes(long long minutes);
// The time of minutes with a fraction (a time interpolated between two fixes), to the nearest
// minute, a half minute up.
UtcTime utcTimeNearestMinute(double minutes);

// "2018-10-11T09:00Z", and back (nothing for any other text).
std::string isoTimeText(const UtcTime &time);
std::optional<UtcTime> parseIsoTime(std::string_view text);
// "2018-10-11 09:00": a time as the listings show it.
std::string listingTimeText(const UtcTime &time);

} // namespace galeplot
