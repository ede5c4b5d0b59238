/*
 * Searches a storm archive for tracks that passed near a place and renders the result as a table,
 * CSV or a one-line caption. historyRequest judges the words alone; a city name stays unresolved
 * until findHistoryStorms looks it up and writes its name and position into the request. The table
 * and the caption read those fields, so they must be made after that call. Longitudes are west
 * positive throughout, and are turned only where text typed by the user is read and where CSV is
 * written. An unknown wind or bearing becomes empty text, which the table shows as a dash and CSV
 * leaves empty.
 */
#include "shell/history_command.h"

#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "storm/geo.h"
#include "storm/product_text.h"
#include "storm/stations.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace galeplot {

namespace {

constexpr int MAX_WITHIN_MILES = 12500; // half the Earth's circumference
constexpr std::size_t MAX_CANDIDATES = 12;
constexpr const char *COORDINATES_HINT =
    "a city of STATION.DAT or LAT,LON in decimal degrees, north and east positive (34.2,-77.9)";

// A decimal number with an optional sign and an optional hemisphere letter: `positive` keeps
// the sign, `negative` turns it.
std::optional<float> degrees(std::string_view text, char positive, char negative) {
  // With 'E' and 'W' as the letters, "77.9W" loses its W, takes sign -1 and gives -77.9. The text
  // is trimmed only here, so a blank between number and letter makes it fail below.
  text = trimmed(text);
  double sign = 1;
  if (!text.empty()) {
    const char letter = upperChar(text.back());
    if (letter == positive || letter == negative) {
      sign = letter == negative ? -1 : 1;
      text.remove_suffix(1);
      if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        return std::nullopt; // a sign and a letter: which one is meant?
    }
  }
  // std::from_chars takes a minus sign but no plus sign, so the plus is removed first.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  double value = 0;
  const char *end = text.data() + text.size();
  // The fixed format leaves an exponent unread, so "1e5" stops short of the end and is refused
  // with other trailing text. "inf" and "nan" do parse, hence the test for a finite value.
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
    return std::nullopt;
  return static_cast<float>(sign * value);
}

std::optional<int> parseMonth(std::string_view text) {
  const auto month = wholeNumberOption(text, 2);
  return month && *month >= 1 && *month <= 12 ? month : std::nullopt;
}

// Levenshtein distance: the fewest insertions, deletions and replacements that turn one text into
// the other, so "TAMPA" and "TAMPS" are 1 apart. One row of the table is enough, as each row needs
// only the one before it.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value one column to the left, which the loop overwrites before it
    // is needed.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // At this point row[j] still belongs to the previous row and row[j - 1] already to this one:
      // the three choices are a deletion, an insertion, and a match or replacement.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A number with two decimals, as long as it takes.
std::string twoDecimals(double value) {
  // The first call only measures. The second may write size() + 1 characters, because the
  // terminator lands on the string's own closing null.
  const int size = std::snprintf(nullptr, 0, "%.2f", value);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.2f", value);
  return text;
}

// "34.20N 77.94W": a west-positive position as people read it.
std::string positionText(float latitude, float longitudeWest) {
  return twoDecimals(std::fabs(double{latitude})) + (latitude < 0 ? "S " : "N ") +
         twoDecimals(std::fabs(double{longitudeWest})) + (longitudeWest < 0 ? "E" : "W");
}

struct Place {
  std::string name;
  float latitude = 0;
  float longitude = 0; // west positive
};

std::string stationEntry(const Station &station) {
  return station.name + " (" + positionText(station.latitude, station.longitude) + ")";
}

// The city of STATION.DAT named `wanted` (letter case ignored), or the message listing the
// candidates.
std::variant<Place, std::string> findCity(const std::string &wanted) {
  // Only the wanted name is put in capitals; the station names are compared as they stand.
  const std::string name = upperCase(wanted);
  std::vector<Station> same, containing;
  // Names within a few edits, kept with their distance for sorting. The limit is a quarter of the
  // wanted name's length but at least 2: 2 edits for a name of 8 letters, 4 for one of 16.
  std::vector<std::pair<std::size_t, Station>> near;
  // A station goes to the first group that fits: same name, name containing the wanted text, or
  // near spelling. Stations without a name are passed over.
  forEachStation([&](const Station &station) {
    if (station.name.empty())
      return;
    if (station.name == name)
      same.push_back(station);
    else if (station.name.find(name) != std::string::npos)
      containing.push_back(station);
    else if (const std::size_t distance = editDistance(station.name, name);
             distance <= std::max<std::size_t>(2, name.size() / 4))
      near.emplace_back(distance, station);
  });
  // Only a single exact match is accepted. A lone near match is offered in the message but never
  // taken silently.
  if (same.size() == 1)
    return Place{same.front().name, same.front().latitude, same.front().longitude};

  auto listing = [](const std::vector<Station> &stations) {
    std::string text;
    // With 15 candidates, 12 are listed and the line after them says "... and 3 more".
    for (std::size_t i = 0; i < stations.size() && i < MAX_CANDIDATES; ++i)
      text += "\n  " + stationEntry(stations[i]);
    if (stations.size() > MAX_CANDIDATES)
      text += "\n  ... and " + std::to_string(stations.size() - MAX_CANDIDATES) + " more";
    return text;
  };
  const std::string shown = printableText(name, 40);
  if (same.size() > 1)
    return shown + " names " + std::to_string(same.size()) +
           " cities of STATION.DAT; give the place as LAT,LON:" + listing(same);
  // Near spellings are used only when no name contains the wanted text. The stable sort puts the
  // closest first and keeps the station order among equals.
  if (containing.empty()) {
    std::stable_sort(near.begin(), near.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[distance, station] : near)
      containing.push_back(station);
  }
  if (containing.empty())
    return "no city " + shown + " in STATION.DAT; give the place as LAT,LON";
  return "no city " + shown + " in STATION.DAT; did you mean:" + listing(containing);
}

std::string dateTimeText(double minutes) { return listingTimeText(utcTimeNearestMinute(minutes)); }

std::string bearingText(const HistoryStorm &storm) {
  return storm.bearingDegrees ? std::string(compassPoint(*storm.bearingDegrees)) : "";
}

std::string mphText(std::optional<int> knots) {
  // A negative wind is treated like a missing one; 0 knots is a real value and is printed.
  return knots && *knots >= 0 ? std::to_string(wholeMphFromKnots(*knots)) : "";
}

std::string classText(std::optional<int> knots) {
  return knots && *knots >= 0 ? std::string(windClassOfKnots(*knots).number) : "";
}

std::optional<int> peakOf(const HistoryStorm &storm) {
  // The peak marks an unknown wind with a negative number; this gives it the same form as the wind
  // at the closest approach.
  return storm.peakWindKnots >= 0 ? std::optional<int>(storm.peakWindKnots) : std::nullopt;
}

// Degrees with two decimals, without a minus sign before zero.
std::string degreesText(double value) {
  // Without this, -0.004 would be printed as "-0.00".
  return twoDecimals(std::fabs(value) < 0.005 ? 0.0 : value);
}

std::string orDash(const std::string &text) { return text.empty() ? "-" : text; }

// The listing's columns, two blanks apart.
struct ListingColumn {
  std::string_view heading;
  std::size_t width; // characters; a longer cell is kept whole but for the name's
  Align align;
};
constexpr std::size_t LISTING_COLUMN_COUNT = 9;
// An index into LISTING_COLUMNS, to be changed with the order there; the cells of each row follow
// the same order.
constexpr std::size_t NAME_COLUMN = 1;
constexpr std::array<ListingColumn, LISTING_COLUMN_COUNT> LISTING_COLUMNS = {{
    {"ID", 8, Align::Left},
    {"NAME", 10, Align::Left},
    {"YEAR", 4, Align::Right},
    {"MILES", 5, Align::Right},
    {"BEARING", 7, Align::Left},
    {"CLOSEST (UTC)", 16, Align::Left},
    {"WIND MPH", 8, Align::Right},
    {"CAT", 3, Align::Right},
    {"PEAK MPH", 8, Align::Right},
}};
constexpr std::string_view ELLIPSIS = "...";

// A name longer than its column, cut to fit and ended with an ellipsis.
std::string fittedName(const std::string &name) {
  const std::size_t width = LISTING_COLUMNS[NAME_COLUMN].width;
  if (name.size() <= width)
    return name;
  // At a width of 10, a longer name keeps its first 7 characters before the three dots.
  return name.substr(0, width - ELLIPSIS.size()) + std::string(ELLIPSIS);
}

std::string listingRow(const std::array<std::string, LISTING_COLUMN_COUNT> &cells) {
  std::string row;
  for (std::size_t i = 0; i < LISTING_COLUMN_COUNT; ++i)
    row +=
        (i ? "  " : "") + alignedText(cells[i], LISTING_COLUMNS[i].width, LISTING_COLUMNS[i].align);
  return row + "\n";
}

std::string storms(std::size_t count) {
  return countedText(static_cast<long long>(count), "storm");
}

std::string miles(int count) { return countedText(count, "mile"); }

// The query's limits beyond the distance, as the listing's first line gives them.
std::string filtersText(const HistoryQuery &query) {
  std::string text;
  // An open end stays blank: since 1996 alone gives "1996-", until 1999 alone gives "-1999".
  if (query.sinceSeason || query.untilSeason)
    text += ", seasons " + (query.sinceSeason ? std::to_string(*query.sinceSeason) : "") + "-" +
            (query.untilSeason ? std::to_string(*query.untilSeason) : "");
  // Only firstMonth is tested, because historyRequest sets both months or refuses the option. A
  // single month 9 reads "9-9".
  if (query.firstMonth)
    text += ", closest in months " + std::to_string(*query.firstMonth) + "-" +
            std::to_string(*query.lastMonth);
  if (query.minWindMph)
    text += ", at least " + std::to_string(*query.minWindMph) + " mph there";
  return text;
}

} // namespace

std::optional<std::pair<float, float>> parseCoordinates(std::string_view text) {
  const std::size_t comma = text.find(',');
  // Exactly one comma is wanted, so a decimal comma such as "34,2,-77,9" is refused and not
  // misread.
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
    return std::nullopt;
  const auto latitude = degrees(text.substr(0, comma), 'N', 'S');
  const auto longitudeEast = degrees(text.substr(comma + 1), 'E', 'W');
  if (!latitude || !longitudeEast || std::fabs(*latitude) > 90 || std::fabs(*longitudeEast) > 180)
    return std::nullopt;
  // Typed longitudes are east positive and the query's are west positive: -77.9 becomes 77.9. Zero
  // is handled apart so that it does not turn into minus zero.
  return std::pair<float, float>{*latitude, *longitudeEast == 0 ? 0.0f : -*longitudeEast};
}

std::variant<HistoryRequest, std::string> historyRequest(const std::string &archivePath,
                                                         const SubcommandOptions &options) {
  HistoryRequest request;
  request.archivePath = archivePath;
  // Null when the option was not given, so that each field not mentioned keeps its default.
  auto value = [&](std::string_view name) -> const std::string * {
    auto it = options.find(name);
    return it == options.end() ? nullptr : &it->second;
  };

  const std::string *near = value("--near");
  if (!near || near->empty())
    return std::string("--near PLACE is wanted: ") + COORDINATES_HINT;
  // The comma alone decides: text with one is read as coordinates and never looked up as a city.
  if (near->find(',') != std::string::npos) {
    const auto coordinates = parseCoordinates(*near);
    if (!coordinates)
      return std::string("--near wants ") + COORDINATES_HINT;
    request.placeIsCoordinates = true;
    request.query.latitude = coordinates->first;
    request.query.longitude = coordinates->second;
  } else {
    request.place = *near;
  }

  HistoryQuery &query = request.query;
  if (const std::string *text = value("--within")) {
    const auto miles = wholeNumberOption(*text, 5);
    if (!miles || *miles > MAX_WITHIN_MILES)
      return "--within wants whole miles, 0 to " + std::to_string(MAX_WITHIN_MILES);
    query.withinMiles = *miles;
  }
  // Both years obey the same rule, so one loop fills either field through a pointer to member.
  for (auto [option, field] : {std::pair{"--since", &HistoryQuery::sinceSeason},
                               std::pair{"--until", &HistoryQuery::untilSeason}}) {
    if (const std::string *text = value(option)) {
      const auto year = wholeNumberOption(*text, 4);
      // The length is tested too, so that "96" is not taken as the year 96.
      if (!year || text->size() != 4)
        return std::string(option) + " wants a year of four digits";
      query.*field = year;
    }
  }
  if (query.sinceSeason && query.untilSeason && *query.sinceSeason > *query.untilSeason)
    return std::string("--since is after --until");
  if (const std::string *text = value("--min-wind")) {
    const auto mph = wholeNumberOption(*text, 3);
    if (!mph || *mph > MOST_WIND_MPH)
      return "--min-wind wants miles per hour, 0 to " + std::to_string(MOST_WIND_MPH);
    query.minWindMph = mph;
  }
  if (const std::string *text = value("--months")) {
    const std::size_t dash = text->find('-');
    // Without a dash substr takes the whole text, and "9" becomes both first and last month. A
    // first month after the last is allowed and means a span over the new year.
    query.firstMonth = parseMonth(std::string_view(*text).substr(0, dash));
    query.lastMonth = dash == std::string::npos
                          ? query.firstMonth
                          : parseMonth(std::string_view(*text).substr(dash + 1));
    if (!query.firstMonth || !query.lastMonth)
      return std::string("--months wants M-M, months 1 to 12 (11-2 wraps the year)");
  }
  if (const std::string *text = value("--sort")) {
    const std::string sort = upperCase(*text);
    if (sort == "DATE")
      query.sort = HistorySort::Date;
    else if (sort == "DISTANCE")
      query.sort = HistorySort::Distance;
    else if (sort == "WIND")
      query.sort = HistorySort::Wind;
    else
      return std::string("--sort wants distance, date or wind");
  }
  if (const std::string *text = value("--format")) {
    const std::string format = upperCase(*text);
    if (format != "TEXT" && format != "CSV")
      return std::string("--format wants text or csv");
    request.csv = format == "CSV";
  }
  return request;
}

std::string historyTable(const std::vector<HistoryStorm> &found, const HistoryRequest &request) {
  const HistoryQuery &query = request.query;
  const std::string position = positionText(query.latitude, query.longitude);
  std::string text =
      "Storms within " + miles(query.withinMiles) + " of " +
      (request.placeIsCoordinates ? position : request.place + " (" + position + ")") +
      filtersText(query) + "\n";
  std::array<std::string, LISTING_COLUMN_COUNT> headings;
  for (std::size_t i = 0; i < LISTING_COLUMN_COUNT; ++i)
    headings[i] = LISTING_COLUMNS[i].heading;
  text += listingRow(headings);
  // The time of the closest approach is read without a test, so every storm passed in must have
  // one.
  for (const HistoryStorm &storm : found)
    text +=
        listingRow({storm.id, fittedName(storm.name), std::to_string(storm.season),
                    std::to_string(storm.closest.miles), orDash(bearingText(storm)),
                    dateTimeText(*storm.closest.minutes), orDash(mphText(storm.windKnotsAtClosest)),
                    orDash(classText(storm.windKnotsAtClosest)), orDash(mphText(peakOf(storm)))});
  // Must come before the summary: std::min_element on an empty list returns its end, which may not
  // be dereferenced.
  if (found.empty())
    return text + "No storm came within " + miles(query.withinMiles) + ".\n";
  const auto hurricanes = std::count_if(found.begin(), found.end(), [](const HistoryStorm &s) {
    // An unknown wind counts as -1 and so never as a hurricane. This is the wind at the closest
    // approach, not the storm's peak.
    return s.windKnotsAtClosest.value_or(-1) >= HURRICANE_WIND_KNOTS;
  });
  // Searched for anew because --sort may have put the list in order of date or wind. Among equals
  // the first listed is named.
  const HistoryStorm &nearest = *std::min_element(found.begin(), found.end(), nearerApproach);
  const std::string bearing = bearingText(nearest);
  text += storms(found.size()) + ", " + std::to_string(hurricanes) +
          " at hurricane strength at their closest approach; nearest " + nearest.name + " " +
          std::to_string(nearest.season) + " (" + nearest.id + "), " +
          miles(nearest.closest.miles) + (bearing.empty() ? "" : " " + bearing) + " on " +
          dateTimeText(*nearest.closest.minutes) + " UTC\n";
  return text;
}

std::string historyCsv(const std::vector<HistoryStorm> &found) {
  std::string text = "id,name,year,miles,bearing,time_utc,latitude,longitude,wind_mph,category,"
                     "peak_wind_mph\n";
  for (const HistoryStorm &storm : found) {
    const ClosestApproach &closest = storm.closest;
    // Latitude and longitude are those of the closest approach. The longitude is negated to east
    // positive, the way --near reads it, so 77.94 west is written as -77.94.
    text += csvCell(storm.id) + "," + csvCell(storm.name) + "," + std::to_string(storm.season) +
            "," + std::to_string(closest.miles) + "," + bearingText(storm) + "," +
            dateTimeText(*closest.minutes) + "," + degreesText(closest.latitude) + "," +
            degreesText(-double{closest.longitude}) + "," + mphText(storm.windKnotsAtClosest) +
            "," + classText(storm.windKnotsAtClosest) + "," + mphText(peakOf(storm)) + "\n";
  }
  return text;
}

std::variant<std::vector<HistoryStorm>, std::string> findHistoryStorms(HistoryRequest &request) {
  if (!request.placeIsCoordinates) {
    std::variant<Place, std::string> city;
    // This catch covers STATION.DAT only, so its errors are not reported under the archive's name,
    // which archiveResult uses for its own.
    try {
      city = findCity(request.place);
    } catch (const RuntimeError &error) {
      return "STATION.DAT: " + std::string(errorCondition(error.number())) +
             " (or give the place as LAT,LON)";
    }
    if (auto *problem = std::get_if<std::string>(&city))
      return *problem;
    const Place &place = std::get<Place>(city);
    // The station's own spelling replaces what was typed, so "wilmington" appears in the outputs
    // as the file has it.
    request.place = place.name;
    request.query.latitude = place.latitude;
    request.query.longitude = place.longitude;
  }

  return archiveResult(request.archivePath,
                       [&] { return searchArchiveFile(request.archivePath, request.query); });
}

std::optional<std::string> runHistory(HistoryRequest request, std::ostream &out) {
  // Works on this function's own copy of the request; the city found here is what historyTable
  // prints below.
  auto found = findHistoryStorms(request);
  if (auto *problem = std::get_if<std::string>(&found))
    return *problem;
  const auto &listed = std::get<std::vector<HistoryStorm>>(found);
  out << (request.csv ? historyCsv(listed) : historyTable(listed, request));
  return std::nullopt;
}

std::string historyCaption(std::size_t found, const HistoryRequest &request) {
  const HistoryQuery &query = request.query;
  // For a city given by name the position is left out, unlike in the table's first line, which
  // shows both.
  return storms(found) + " within " + miles(query.withinMiles) + " of " +
         (request.placeIsCoordinates ? positionText(query.latitude, query.longitude)
                                     : request.place) +
         filtersText(query);
}

} // namespace galeplot
