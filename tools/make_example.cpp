// make_example: writes the tutorial's storm file EXAMPLE.STM from the HURDAT2 best track of
// Hurricane Hugo (1989).
//
//   make_example HURDAT2.csv EXAMPLE.STM
//
// The best track gives six-hourly positions plus landfall rows. The example storm is reported at
// 04, 10, 16 and 22 UTC instead, the times of the morning and evening advisories on the US east
// coast that the chart legend colours, from the first of those times after genesis to the South
// Carolina landfall of 22 September 04 UTC. Each report is interpolated linearly in time between
// the two best-track rows around it:
//   - latitude and longitude to the tenth of a degree (longitude west, written positive),
//   - wind in knots, then converted to miles per hour (x 1.15078) and rounded,
//   - pressure rounded to the millibar when both rows give one; otherwise none (0).
// Halves round up. Only the latest report carries wind fields: the best track has no radii
// before 2004, so these are illustrative (see README.md).
//
// Every record is checked as observation entry would check it; the tool writes nothing and fails
// when one would be refused. The file is written by the program's own storm file writer.

#include "platform/errors.h"
#include "platform/files.h"
#include "storm/file.h"
#include "storm/geo.h"
#include "storm/intensity.h"
#include "storm/observation_rules.h"
#include "storm/track.h"
#include "storm/track_distances.h"
#include "storm/utc_time.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using galeplot::Observation;

constexpr long END_DATE = 19890922; // the South Carolina landfall
constexpr int END_HOUR = 4;
constexpr int REPORT_HOURS[] = {4, 10, 16, 22};
constexpr const char *LATEST_HURRICANE_FIELD = "140NE060SW";
constexpr const char *LATEST_STORM_FIELD = "250NE150SW";

struct BestTrackRow {
  long date = 0;    // YYYYMMDD
  long minutes = 0; // since the start of 1 January 1970, UTC
  long latitudeTenths = 0;
  long longitudeTenths = 0; // west positive
  long windKnots = 0;
  long pressure = -999;
  std::string recordId;
};

long dateMinutes(long yyyymmdd, long hhmm) {
  const galeplot::UtcTime time{
      static_cast<int>(yyyymmdd / 10000), static_cast<int>(yyyymmdd / 100 % 100),
      static_cast<int>(yyyymmdd % 100), static_cast<int>(hhmm / 100), static_cast<int>(hhmm % 100)};
  return static_cast<long>(galeplot::minutesSinceEpoch(time));
}

std::vector<std::string> splitCsv(const std::string &line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ','))
    fields.push_back(field);
  if (!line.empty() && line.back() == ',')
    fields.emplace_back();
  return fields;
}

// Tenths of a degree from a decimal text such as "-61.3".
long tenths(const std::string &text) { return std::lround(std::stod(text) * 10.0); }

std::optional<std::vector<BestTrackRow>> readBestTrack(const std::string &path,
                                                       std::string &message) {
  std::ifstream in(path);
  if (!in) {
    message = "cannot open " + path;
    return std::nullopt;
  }
  std::vector<BestTrackRow> rows;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#' || line.rfind("date,", 0) == 0)
      continue;
    const std::vector<std::string> f = splitCsv(line);
    if (f.size() < 8) {
      message = path + ":" + std::to_string(lineNumber) + ": expected at least 8 fields";
      return std::nullopt;
    }
    try {
      BestTrackRow row;
      row.date = std::stol(f[0]);
      row.minutes = dateMinutes(row.date, std::stol(f[1]));
      row.recordId = f[2];
      row.latitudeTenths = tenths(f[4]);
      row.longitudeTenths = -tenths(f[5]);
      row.windKnots = std::stol(f[6]);
      row.pressure = std::stol(f[7]);
      if (!rows.empty() && row.minutes <= rows.back().minutes) {
        message = path + ":" + std::to_string(lineNumber) + ": rows out of time order";
        return std::nullopt;
      }
      rows.push_back(row);
    } catch (const std::exception &) {
      message = path + ":" + std::to_string(lineNumber) + ": not a best-track row";
      return std::nullopt;
    }
  }
  if (rows.empty()) {
    message = path + ": no best-track rows";
    return std::nullopt;
  }
  return rows;
}

// a + (b - a) * part / whole, rounded half up, in whole units.
long interpolateRounded(long a, long b, long part, long whole) {
  const long numerator = a * whole + (b - a) * part; // the value times whole
  return static_cast<long>(
      std::floor((2.0 * static_cast<double>(numerator) + static_cast<double>(whole)) /
                 (2.0 * static_cast<double>(whole))));
}

Observation reportAt(const std::vector<BestTrackRow> &rows, long minutes) {
  std::size_t i = 0;
  while (i + 1 < rows.size() && rows[i + 1].minutes < minutes)
    ++i;
  const BestTrackRow &a = rows[i];
  const BestTrackRow &b = i + 1 < rows.size() ? rows[i + 1] : rows[i];
  const long whole = b.minutes > a.minutes ? b.minutes - a.minutes : 1;
  const long part = b.minutes > a.minutes ? minutes - a.minutes : 0;

  Observation obs;
  const galeplot::UtcTime time = galeplot::utcTimeFromMinutes(minutes);
  obs.date = galeplot::observationDate(time);
  obs.time = static_cast<float>(time.hour * 100 + time.minute);
  obs.latitude =
      static_cast<float>(interpolateRounded(a.latitudeTenths, b.latitudeTenths, part, whole)) /
      10.0f;
  obs.longitude =
      static_cast<float>(interpolateRounded(a.longitudeTenths, b.longitudeTenths, part, whole)) /
      10.0f;
  const double knots =
      static_cast<double>(a.windKnots) + static_cast<double>(b.windKnots - a.windKnots) *
                                             static_cast<double>(part) / static_cast<double>(whole);
  obs.windSpeed = static_cast<float>(galeplot::wholeMphFromKnots(knots));
  if (a.pressure > 0 && b.pressure > 0)
    obs.pressure = static_cast<float>(interpolateRounded(a.pressure, b.pressure, part, whole));
  return obs;
}

// A wind-field text "RRRDDrrrdd" with its two radii, or nullopt when entry would refuse it.
struct FieldRadii {
  double northern = 0;
  double opposite = 0;
};

std::optional<FieldRadii> checkField(const std::string &field, double maxRadius) {
  if (field.size() != 10)
    return std::nullopt;
  for (int i : {0, 1, 2, 5, 6, 7})
    if (field[static_cast<std::size_t>(i)] < '0' || field[static_cast<std::size_t>(i)] > '9')
      return std::nullopt;
  const char *opposite = galeplot::oppositeDirection(field.substr(3, 2));
  if (opposite == nullptr || field.substr(8, 2) != opposite)
    return std::nullopt;
  FieldRadii radii{std::stod(field.substr(0, 3)), std::stod(field.substr(5, 3))};
  if (radii.northern > maxRadius || radii.opposite > maxRadius)
    return std::nullopt;
  return radii;
}

// Why entry would refuse observation `obs` after `previous`; empty when it would accept it.
std::string whyEntryRefuses(const Observation &obs, const Observation *previous) {
  const std::string &d = obs.date;
  if (d.size() != 6 || d.substr(0, 2) < "01" || d.substr(0, 2) > "12" || d.substr(2, 2) < "01" ||
      d.substr(2, 2) > "31")
    return "bad date " + d;
  if (previous != nullptr && previous->date > d)
    return "date goes backwards";
  if (obs.time < 0 || obs.time > 2359)
    return "time out of range";
  if (previous != nullptr && previous->date == d && !(obs.time > previous->time))
    return "time not later than the one before on the same date";
  if (!(obs.latitude > 0 && obs.latitude <= 80))
    return "latitude out of range";
  if (!(obs.longitude > 0 && obs.longitude <= 110))
    return "longitude out of range";
  if (obs.windSpeed < galeplot::LOWEST_WIND_MPH || obs.windSpeed > galeplot::HIGHEST_WIND_MPH)
    return "wind speed out of range";
  if (obs.pressure > 1020 || (obs.pressure > 1 && obs.pressure < 850))
    return "pressure out of range";
  FieldRadii hurricane;
  if (!obs.hurricaneField.empty()) {
    if (obs.windSpeed < galeplot::HURRICANE_WIND_MPH)
      return "hurricane field below " + std::to_string(galeplot::HURRICANE_WIND_MPH);
    auto radii = checkField(obs.hurricaneField, galeplot::HURRICANE_FIELD_CAP_MILES);
    if (!radii)
      return "bad hurricane field " + obs.hurricaneField;
    hurricane = *radii;
  }
  if (!obs.stormField.empty()) {
    auto radii = checkField(obs.stormField, galeplot::STORM_FIELD_CAP_MILES);
    if (!radii)
      return "bad storm field " + obs.stormField;
    if (radii->northern < hurricane.northern || radii->opposite < hurricane.opposite)
      return "storm radii below hurricane radii";
  }
  return {};
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: make_example HURDAT2.csv EXAMPLE.STM\n";
    return 2;
  }
  std::string message;
  auto rows = readBestTrack(argv[1], message);
  if (!rows) {
    std::cerr << "make_example: " << message << "\n";
    return 1;
  }

  const long endMinutes = dateMinutes(END_DATE, END_HOUR * 100);
  bool landfallFound = false;
  for (const BestTrackRow &row : *rows)
    landfallFound = landfallFound || (row.minutes == endMinutes && row.recordId == "L");
  if (!landfallFound || rows->front().minutes > endMinutes) {
    std::cerr << "make_example: no landfall row at 22 September 1989 04 UTC\n";
    return 1;
  }

  std::vector<Observation> reports;
  for (long day = rows->front().minutes / galeplot::MINUTES_PER_DAY;
       day * galeplot::MINUTES_PER_DAY <= endMinutes; ++day)
    for (int hour : REPORT_HOURS) {
      const long minutes = day * galeplot::MINUTES_PER_DAY + hour * galeplot::MINUTES_PER_HOUR;
      if (minutes >= rows->front().minutes && minutes <= endMinutes)
        reports.push_back(reportAt(*rows, minutes));
    }
  reports.back().hurricaneField = LATEST_HURRICANE_FIELD;
  reports.back().stormField = LATEST_STORM_FIELD;

  if (reports.size() > static_cast<std::size_t>(galeplot::MAX_OBSERVATIONS)) {
    std::cerr << "make_example: " << reports.size() << " reports, more than a storm holds\n";
    return 1;
  }
  for (std::size_t i = 0; i < reports.size(); ++i) {
    std::string refusal = whyEntryRefuses(reports[i], i > 0 ? &reports[i - 1] : nullptr);
    if (!refusal.empty()) {
      std::cerr << "make_example: record " << i + 1 << " (" << reports[i].date << " "
                << reports[i].time << "): " << refusal << "\n";
      return 1;
    }
  }

  galeplot::StormTrack track;
  track.name = "EXAMPLE";
  track.count = static_cast<int>(reports.size());
  for (std::size_t i = 0; i < reports.size(); ++i)
    track.slot(static_cast<int>(i) + 1) = reports[i];
  try {
    galeplot::writeFileReplacing(argv[2], galeplot::stormFileText(track));
  } catch (const galeplot::RuntimeError &error) {
    std::cerr << "make_example: cannot write " << argv[2] << " (error " << error.number() << ")\n";
    return 1;
  }
  std::cout << "make_example: wrote " << reports.size() << " records to " << argv[2] << "\n";
  return 0;
}
