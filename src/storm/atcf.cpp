#include "storm/atcf.h"

#include "platform/text.h"
#include "storm/hurdat2_archive.h"
#include "storm/intensity.h"
#include "storm/product_text.h"

#include <algorithm>
#include <map>
#include <optional>

namespace galeplot {

namespace {

// Field positions of a row, counted from 0.
enum Field : std::size_t {
  BASIN,
  CYCLONE,
  DATE_TIME,
  TECHNIQUE_OR_MINUTES,
  TECHNIQUE,
  TAU,
  LATITUDE,
  LONGITUDE,
  WIND,
  PRESSURE,
  LEVEL,
  RADII_WIND,
  RADII_CODE,
  RADIUS_1,
  RADIUS_4 = RADIUS_1 + 3,
  // The four radii take indices 13 to 16, then the numbering jumps. Index 27 is the field the
  // header calls 28, because that count starts at 1.
  STORM_NAME = 27,
};
constexpr std::size_t RECORD_FIELDS = RADIUS_4 + 1; // an ATCF record's fields, BASIN to RAD4
constexpr std::size_t POSITION_FIELDS = LONGITUDE + 1;
// A storm's rows follow one another every 6 hours, with a gap of days where it faded and came
// back; rows farther apart than this are of two storms.
constexpr int MOST_DAYS_BETWEEN_ROWS = 20;

// What the level of development (TY) says where it is no tropical or subtropical cyclone, in
// the words of the forecast/advisory where it has them.
struct LevelWords {
  std::string_view code;
  std::string_view words;
};
constexpr LevelWords LEVEL_WORDS[] = {
    {"EX", "POST-TROP/EXTRATROP"}, {"LO", "REMNANT LOW"}, {"IN", "INLAND"},
    {"DS", "DISSIPATED"},          {"DB", "DISTURBANCE"}, {"WV", "TROPICAL WAVE"},
};

// Gives an empty status for a code not in the table, such as HU.
std::string levelStatus(std::string_view code) {
  for (const LevelWords &level : LEVEL_WORDS)
    if (level.code == code)
      return std::string(level.words);
  return {};
}

// "178N" or "866W": tenths of a degree and a hemisphere letter; positive for `positive`.
std::optional<float> tenths(std::string_view text, char positive, char negative, int most) {
  // `most` is in tenths as well, so 900 stands for 90.0 degrees. "178N" gives 17.8 and "178S"
  // gives -17.8.
  if (text.size() < 2 || (text.back() != positive && text.back() != negative))
    return std::nullopt;
  const auto value = wholeNumber(text.substr(0, text.size() - 1));
  if (!value || *value > most)
    return std::nullopt;
  const auto degrees = static_cast<float>(*value) / 10.0f;
  return text.back() == positive ? degrees : -degrees;
}

// A number field that may be blank (-1 then).
std::optional<int> optionalNumber(std::string_view text, int most) {
  // Three outcomes must be kept apart: no value means the field is faulty, -1 means it was blank,
  // anything else is the number read.
  if (text.empty())
    return -1;
  const auto value = wholeNumber(text);
  return value && *value <= most ? value : std::nullopt;
}

// One checked deck line, before rows of the same time are merged. Its fix holds radii for at most
// one wind, the one in radiiWind, which is 0 when the row gives none.
struct Row {
  int lineNumber = 0;
  UtcTime time;
  int tau = 0;
  CycloneFix fix; // the position, wind, pressure and status, and this row's radii
  int radiiWind = 0;
  std::string name;
};

std::string fieldProblem(const char *what, std::string_view text) {
  return std::string(what) + " " + quoted(text) + " is not valid";
}

// Returns the row, or the text of its first fault without a line number, which the caller adds.
// `f` must hold at least POSITION_FIELDS entries. `best` decides whether the fourth field is read
// as minutes.
std::variant<Row, std::string> readRow(int lineNumber, const std::vector<std::string_view> &f,
                                       bool best) {
  Row row;
  row.lineNumber = lineNumber;
  const std::string_view stamp = f[DATE_TIME];
  // The length test comes first because substr throws when its start lies past the end of the
  // text. It also refuses stamps with extra characters.
  const auto hour = stamp.size() == 10 ? wholeNumber(stamp.substr(8, 2)) : std::nullopt;
  const auto day = stamp.size() == 10 ? wholeNumber(stamp.substr(6, 2)) : std::nullopt;
  const auto month = stamp.size() == 10 ? wholeNumber(stamp.substr(4, 2)) : std::nullopt;
  const auto year = stamp.size() == 10 ? wholeNumber(stamp.substr(0, 4)) : std::nullopt;
  // A best-track row keeps the minutes of a fix off the synoptic hours where aids keep a number.
  const auto minutes = best ? optionalNumber(f[TECHNIQUE_OR_MINUTES], 59) : std::optional<int>(0);
  if (!minutes)
    return fieldProblem("minutes", f[TECHNIQUE_OR_MINUTES]);
  const auto time = year && month && day && hour
                        ? makeUtcTime(*year, *month, *day, *hour, std::max(0, *minutes))
                        : std::nullopt;
  if (!time)
    return fieldProblem("date and time (YYYYMMDDHH)", stamp);
  row.time = *time;
  const auto tau = optionalNumber(f[TAU], MOST_FORECAST_HOURS);
  if (!tau)
    return fieldProblem("forecast hour (TAU)", f[TAU]);
  // A blank TAU counts as hour 0.
  row.tau = std::max(0, *tau);
  row.fix.lineNumber = lineNumber;
  row.fix.time = row.time;
  row.fix.latitude = tenths(f[LATITUDE], 'N', 'S', 900);
  if (!row.fix.latitude)
    return fieldProblem("latitude", f[LATITUDE]);
  // West is the positive direction here, so "851W" becomes 85.1 and an eastern longitude is
  // negative.
  row.fix.longitude = tenths(f[LONGITUDE], 'W', 'E', 1800);
  if (!row.fix.longitude)
    return fieldProblem("longitude", f[LONGITUDE]);
  // Fields after the longitude may be missing from a short row. They then read as blank, which the
  // number checks below accept as not given.
  auto field = [&](std::size_t index) { return index < f.size() ? f[index] : std::string_view(); };
  const auto wind = optionalNumber(field(WIND), MOST_WIND_KNOTS);
  if (!wind)
    return fieldProblem("wind (VMAX)", field(WIND));
  row.fix.windKnots = *wind;
  const auto pressure = optionalNumber(field(PRESSURE), MOST_PRESSURE_MB);
  if (!pressure)
    return fieldProblem("pressure (MSLP)", field(PRESSURE));
  // A pressure of 0 is stored as -1, the same as a blank one, so the two also count as equal in
  // mergeRow. A wind of 0 stays 0.
  row.fix.pressureMb = *pressure > 0 ? *pressure : -1;
  row.fix.status = levelStatus(field(LEVEL));
  row.name = std::string(field(STORM_NAME));

  const auto radiiWind = optionalNumber(field(RADII_WIND), MOST_WIND_KNOTS);
  if (!radiiWind || (*radiiWind > 0 && *radiiWind != 34 && *radiiWind != 50 && *radiiWind != 64))
    return fieldProblem("radii wind (RAD, 34, 50 or 64)", field(RADII_WIND));
  row.radiiWind = std::max(0, *radiiWind);
  // Without a radii wind, the radius code and radii are not looked at, and the fix keeps its
  // default radii.
  if (row.radiiWind == 0)
    return row;
  const std::string_view code = field(RADII_CODE);
  if (code != "NEQ" && code != "AAA")
    return fieldProblem("radius code (NEQ or AAA)", code);
  // With NEQ, q walks through indices 13 to 16. With AAA, index 13 is read four times, so all
  // quadrants get the same radius. The conditional after the loop yields the member itself, so the
  // assignment goes straight into the set for this row's wind.
  QuadrantRadii radii{};
  for (std::size_t q = 0; q < radii.size(); ++q) {
    // AAA gives one radius all round; the other three fields are not used.
    const std::string_view text = field(RADIUS_1 + (code == "AAA" ? 0 : q));
    const auto radius = wholeNumber(text);
    if (!radius || *radius > MOST_RADIUS_NM)
      return fieldProblem("wind radius", text);
    radii[q] = *radius;
  }
  (row.radiiWind == 34   ? row.fix.radii34Nm
   : row.radiiWind == 50 ? row.fix.radii50Nm
                         : row.fix.radii64Nm) = radii;
  return row;
}

// Folds a further row of the same time into its fix: the same position and intensity, radii for
// another wind.
std::optional<std::string> mergeRow(CycloneFix &fix, const Row &row) {
  // Exact comparison of the degrees works because both sides come from whole tenths through the
  // same division. The status is not compared, so the first row's status stands.
  if (row.fix.latitude != fix.latitude || row.fix.longitude != fix.longitude ||
      row.fix.windKnots != fix.windKnots || row.fix.pressureMb != fix.pressureMb)
    return "the position, wind or pressure differs from line " + std::to_string(fix.lineNumber) +
           " of the same time";
  QuadrantRadii *target = row.radiiWind == 34   ? &fix.radii34Nm
                          : row.radiiWind == 50 ? &fix.radii50Nm
                          : row.radiiWind == 64 ? &fix.radii64Nm
                                                : nullptr;
  // A further row without radii adds nothing and is accepted once its position and intensity
  // match.
  if (!target)
    return std::nullopt;
  // A first quadrant of 0 or more means this set was already filled, since a radius of 0 is a real
  // value. Sets not yet filled hold a negative number.
  if ((*target)[0] >= 0)
    return "a second row of " + std::to_string(row.radiiWind) + "-knot radii for the same time";
  const QuadrantRadii &source = row.radiiWind == 34   ? row.fix.radii34Nm
                                : row.radiiWind == 50 ? row.fix.radii50Nm
                                                      : row.fix.radii64Nm;
  *target = source;
  return std::nullopt;
}

} // namespace

std::variant<AtcfDeck, ReadError> readAtcfDeck(std::string_view text) {
  AtcfDeck deck;
  std::string basinAndNumber;
  int lineNumber = 0;
  std::vector<Row> best;
  std::vector<Row> official;
  auto fail = [&](const std::string &message) { return ReadError{lineNumber, message}; };
  const std::vector<std::string_view> lines = textLinesOf(text);
  for (const std::string_view rawLine : lines) {
    ++lineNumber;
    const std::string_view line = trimmed(rawLine);
    if (line.empty())
      continue;
    if (std::any_of(line.begin(), line.end(), [](char c) {
          return (static_cast<unsigned char>(c) < ' ' && c != '\t') || c == '\x7f';
        }))
      return fail("the row holds a control character: " + quotedExcerpt(line));
    std::vector<std::string_view> fields = commaFields(line);
    // A row is whole once its line ends; the last may lack its end only when its record (BASIN
    // to RAD4) is whole, each field closed by the comma after it, or followed by more. What
    // follows its last comma may then be cut (a storm name) and is not read.
    if (static_cast<std::size_t>(lineNumber) == lines.size() && !endsWithLineEnd(text)) {
      if (fields.size() <= RECORD_FIELDS && !(fields.size() == RECORD_FIELDS && line.back() == ','))
        return fail("the last row ends without its line end inside its first " +
                    std::to_string(RECORD_FIELDS) +
                    " fields (BASIN to RAD4): the deck is cut short");
      if (line.back() != ',')
        fields.pop_back();
    }
    if (fields.size() <= TECHNIQUE)
      return fail("an ATCF row begins BASIN, CY, YYYYMMDDHH, TECHNUM/MIN, TECH; this line has " +
                  std::to_string(fields.size()) + " fields");
    const std::string_view technique = fields[TECHNIQUE];
    if (technique.empty() || technique.size() > 4 ||
        !std::all_of(technique.begin(), technique.end(),
                     [](char c) { return isLetter(c) || isDigit(c); }))
      return fail("the technique " + quotedExcerpt(technique) +
                  " is not an aid's name such as BEST or OFCL");
    // The basin and number name the storm file when the rows name no storm.
    if (!isStormId(std::string(fields[BASIN]) + std::string(fields[CYCLONE]) + "0000"))
      return fail("a row begins with the basin and the storm's number, such as \"AL, 14,\", not " +
                  quoted(std::string(fields[BASIN]) + ", " + std::string(fields[CYCLONE])));
    const std::string key = std::string(fields[BASIN]) + std::string(fields[CYCLONE]);
    if (basinAndNumber.empty())
      basinAndNumber = key;
    else if (key != basinAndNumber)
      return fail("a row of storm " + key + " in a deck of storm " + basinAndNumber);
    const bool isBest = fields[TECHNIQUE] == "BEST";
    if (!isBest && fields[TECHNIQUE] != "OFCL")
      continue;
    if (fields.size() < POSITION_FIELDS)
      return fail("a " + std::string(fields[TECHNIQUE]) + " row has at least " +
                  std::to_string(POSITION_FIELDS) + " fields (to LAT and LON), this one " +
                  std::to_string(fields.size()));
    auto row = readRow(lineNumber, fields, isBest);
    if (auto *problem = std::get_if<std::string>(&row))
      return fail(*problem);
    (isBest ? best : official).push_back(std::get<Row>(std::move(row)));
  }
  if (best.empty() && official.empty())
    return ReadError{0, "no BEST (b-deck) or OFCL (a-deck) rows in the file"};
  deck.kind = best.empty() ? AtcfDeck::Kind::OfficialForecast : AtcfDeck::Kind::BestTrack;
  const std::vector<Row> &rows = best.empty() ? official : best;
  // One storm: its season is that of its first time, and its times follow without a gap of weeks.
  std::vector<const Row *> byTime;
  for (const Row &row : rows)
    byTime.push_back(&row);
  std::stable_sort(byTime.begin(), byTime.end(),
                   [](const Row *a, const Row *b) { return a->time < b->time; });
  for (std::size_t i = 1; i < byTime.size(); ++i) {
    const long long minutes =
        minutesSinceEpoch(byTime[i]->time) - minutesSinceEpoch(byTime[i - 1]->time);
    if (minutes > static_cast<long long>(MOST_DAYS_BETWEEN_ROWS) * MINUTES_PER_DAY) {
      lineNumber = byTime[i]->lineNumber;
      return fail("the time " + isoTimeText(byTime[i]->time) + " is " +
                  std::to_string(minutes / MINUTES_PER_DAY) + " days after the deck's time " +
                  isoTimeText(byTime[i - 1]->time) + " before it: a deck's rows are of one storm");
    }
  }
  deck.stormId = basinAndNumber + std::to_string(byTime.front()->time.year);
  for (const Row &row : rows)
    if (!row.name.empty())
      deck.stormName = row.name;

  std::map<UtcTime, std::size_t> cycleOfTime;
  for (const Row &row : rows) {
    lineNumber = row.lineNumber;
    if (deck.kind == AtcfDeck::Kind::BestTrack) {
      if (!deck.bestTrack.empty() && row.time < deck.bestTrack.back().time)
        return fail("the time " + isoTimeText(row.time) + " comes after " +
                    isoTimeText(deck.bestTrack.back().time) + ": the rows are not in time order");
      if (deck.bestTrack.empty() || row.time != deck.bestTrack.back().time)
        deck.bestTrack.push_back(row.fix);
      else if (auto problem = mergeRow(deck.bestTrack.back(), row))
        return fail(*problem);
      continue;
    }
    // An a-deck holds the aids of each cycle together, and OFCL rows by forecast hour; a
    // cycle is found by its time in one lookup, however many the deck holds.
    const auto [found, fresh] = cycleOfTime.try_emplace(row.time, deck.cycles.size());
    if (fresh)
      deck.cycles.push_back({row.time, {}});
    AtcfCycle *cycle = &deck.cycles[found->second];
    CycloneFix fix = row.fix;
    fix.time = utcTimeFromMinutes(minutesSinceEpoch(row.time) +
                                  row.tau * static_cast<long long>(MINUTES_PER_HOUR));
    if (fix.time.year > 9999)
      return fail("OFCL hour " + std::to_string(row.tau) + " falls after the year 9999");
    if (!cycle->points.empty() && cycle->points.back().hour == row.tau) {
      if (auto problem = mergeRow(cycle->points.back().fix, row))
        return fail(*problem);
    } else if (!cycle->points.empty() && cycle->points.back().hour > row.tau)
      return fail("OFCL hour " + std::to_string(row.tau) + " comes after hour " +
                  std::to_string(cycle->points.back().hour) + " of the same forecast");
    else
      cycle->points.push_back({row.tau, fix});
  }
  std::sort(deck.cycles.begin(), deck.cycles.end(),
            [](const AtcfCycle &a, const AtcfCycle &b) { return a.time < b.time; });
  return deck;
}

bool looksLikeAtcfDeck(std::string_view text) {
  for (const std::string_view rawLine : textLinesOf(text)) {
    const std::string_view line = trimmed(rawLine);
    if (line.empty())
      continue;
    const std::vector<std::string_view> fields = commaFields(line);
    return fields.size() > TECHNIQUE && fields[BASIN].size() == 2 &&
           fields[DATE_TIME].size() == 10 && allDigits(fields[DATE_TIME]);
  }
  return false;
}

// `cycle` should belong to `deck`, since the storm id is taken from the deck and the issue time
// and points from the cycle. The points keep their order of rising hours.
Forecast forecastOfCycle(const AtcfDeck &deck, const AtcfCycle &cycle) {
  Forecast forecast;
  forecast.stormId = deck.stormId;
  forecast.issued = cycle.time;
  for (const ForecastFix &point : cycle.points)
    forecast.points.push_back(forecastPointFromFix(point.hour, point.fix));
  return forecast;
}

} // namespace galeplot
