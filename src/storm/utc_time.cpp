/*
 * Converts between calendar dates, minute counts and their texts. Minutes are split into whole
 * days, which chrono turns into dates, and a remainder that gives the time of day. makeUtcTime
 * checks the fields, and the parser goes through it; the conversions that take a UtcTime check
 * nothing themselves.
 */
#include "storm/utc_time.h"

#include "storm/product_text.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace galeplot {

namespace {

constexpr int MOST_DAYS_IN_MONTH = 31;

// chrono keeps a month and a day in one byte each: a larger number would wrap into a valid one,
// so only numbers in range are handed to it.
std::chrono::year_month_day chronoDate(int year, int month, int day) {
  return {std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
          std::chrono::day{static_cast<unsigned>(day)}};
}

bool inMonthRange(int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= MOST_DAYS_IN_MONTH;
}

} // namespace

bool isCalendarDate(int year, int month, int day) {
  // The range test must come first to keep chronoDate within its limits. 30 February passes it and
  // is then refused by ok(), which knows month lengths and leap years.
  return inMonthRange(month, day) && chronoDate(year, month, day).ok();
}

long long daysFromCivil(int year, int month, int day) {
  // chrono counts a day past the month's end on into the next month.
  const std::chrono::sys_days date{chronoDate(year, month, day)};
  return static_cast<long long>(date.time_since_epoch().count());
}

CivilDate civilFromDays(long long days) {
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  // chrono's month and day convert only to unsigned, hence the second cast.
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::optional<UtcTime> makeUtcTime(int year, int month, int day, int hour, int minute) {
  // Four-digit years, as the files write them.
  if (year < 1 || year > 9999 || !isCalendarDate(year, month, day) || hour < 0 || hour > 23 ||
      minute < 0 || minute >= MINUTES_PER_HOUR)
    return std::nullopt;
  return UtcTime{year, month, day, hour, minute};
}

long long minutesSinceEpoch(const UtcTime &time) {
  // The long long day count keeps the product from overflowing an int: 9999-12-31 is day 2932896,
  // or 4223370240 minutes.
  return daysFromCivil(time.year, time.month, time.day) * MINUTES_PER_DAY +
         time.hour * MINUTES_PER_HOUR + time.minute;
}

UtcTime utcTimeFromMinutes(long long minutes) {
  long long days = minutes / MINUTES_PER_DAY;
  long long rest = minutes % MINUTES_PER_DAY;
  // Division truncates toward zero, so a time before 1970 leaves a negative remainder. Minute -1
  // gives day 0 and rest -1, corrected to day -1 and rest 1439: 1969-12-31 23:59.
  if (rest < 0) {
    rest += MINUTES_PER_DAY;
    --days;
  }
  const CivilDate date = civilFromDays(days);
  return UtcTime{date.year, date.month, date.day, static_cast<int>(rest / MINUTES_PER_HOUR),
                 static_cast<int>(rest % MINUTES_PER_HOUR)};
}

UtcTime utcTimeNearestMinute(double minutes) {
  // floor is needed below zero, where a cast alone would round toward zero: -0.6 becomes -0.1,
  // then -1, not 0. A half goes up on both sides, 10.5 to 11 and -1.5 to -1.
  return utcTimeFromMinutes(static_cast<long long>(std::floor(minutes + 0.5)));
}

std::string isoTimeText(const UtcTime &time) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02dZ", time.year, time.month, time.day,
                time.hour, time.minute);
  return text;
}

std::optional<UtcTime> parseIsoTime(std::string_view text) {
  // 2018-10-11T09:00Z
  if (text.size() != 17 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != 'Z')
    return std::nullopt;
  // The exact length was checked above, so these fixed positions all lie inside the text.
  const auto year = wholeNumber(text.substr(0, 4));
  const auto month = wholeNumber(text.substr(5, 2));
  const auto day = wholeNumber(text.substr(8, 2));
  const auto hour = wholeNumber(text.substr(11, 2));
  const auto minute = wholeNumber(text.substr(14, 2));
  if (!year || !month || !day || !hour || !minute)
    return std::nullopt;
  // A text of the right shape can still name no real time, such as 2018-02-30T09:00Z, and is
  // refused here.
  return makeUtcTime(*year, *month, *day, *hour, *minute);
}

std::string listingTimeText(const UtcTime &time) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", time.year, time.month, time.day,
                time.hour, time.minute);
  return text;
}

} // namespace galeplot
