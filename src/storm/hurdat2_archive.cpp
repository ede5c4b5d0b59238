// The reader takes the archive in pieces: whole lines are read where they lie in the piece, and
// only a line cut by the end of a piece is copied, so a file of any size is read in one pass
// with one piece and one storm in memory. A line longer than any HURDAT2 line is refused as soon
// as it is seen, so that no damaged file makes the reader hold it whole.
#include "storm/hurdat2_archive.h"

#include "shell/errors.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace galeplot {

namespace {

constexpr std::size_t DATA_FIELDS = 20; // without the radius of maximum wind of newer releases
constexpr std::size_t MAX_WIND_RADIUS_FIELD = 20;
constexpr std::size_t HEADER_FIELDS = 3;
constexpr std::size_t MAX_LINE_CHARACTERS = 1000; // real lines have about 120
constexpr std::size_t EXCERPT_CHARACTERS = 60;
constexpr std::size_t READ_PIECE_BYTES = 256 * 1024;
constexpr int MAX_WIND_KNOTS = 300;
constexpr int MAX_PRESSURE_MB = 1100;
constexpr int MAX_RADIUS_NM = 2000;
constexpr double MINUTES_PER_DAY = 24 * 60;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// The comma-separated fields of a line, blanks trimmed; the empty field after a closing comma
// is dropped.
void splitFields(std::string_view line, std::vector<std::string_view> &fields) {
  fields.clear();
  for (;;) {
    const std::size_t comma = line.find(',');
    fields.push_back(trimBlanks(line.substr(0, comma)));
    if (comma == std::string_view::npos)
      break;
    line.remove_prefix(comma + 1);
  }
  if (fields.size() > 1 && fields.back().empty())
    fields.pop_back();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "AL111989": basin letters, number and year.
bool isStormId(std::string_view text) {
  return text.size() == 8 && isLetter(text[0]) && isLetter(text[1]) && allDigits(text.substr(2));
}

// The value of a run of digits (at most 9 of them, so it cannot overflow).
int digitsValue(std::string_view digits) {
  int value = 0;
  for (char c : digits)
    value = value * 10 + (c - '0');
  return value;
}

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const char *end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end)
    return std::nullopt;
  return value;
}

// "13.2N" or "20.0W": degrees and a hemisphere letter; positive for `positive`.
std::optional<float> coordinate(std::string_view text, char positive, char negative) {
  if (text.size() < 2)
    return std::nullopt;
  const char hemisphere = text.back();
  if (hemisphere != positive && hemisphere != negative)
    return std::nullopt;
  text.remove_suffix(1);
  float value = 0;
  const char *end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != end || value < 0 || !isDigit(text.front()))
    return std::nullopt;
  return hemisphere == positive ? value : -value;
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char &c : result)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return result;
}

Hurdat2Error fieldError(int line, const char *what, std::string_view text) {
  return {line, std::string(what) + " " + quotedExcerpt(text) + " is not valid"};
}

// Reads every field of a data line.
std::optional<Hurdat2Error> parseRow(int lineNumber, const std::vector<std::string_view> &f,
                                     BestTrackRow &row) {
  row.lineNumber = lineNumber;

  const std::string_view date = f[0]; // eight digits, as the line was taken for a data line
  row.year = digitsValue(date.substr(0, 4));
  row.month = digitsValue(date.substr(4, 2));
  row.day = digitsValue(date.substr(6, 2));
  const std::chrono::year_month_day calendarDay{
      std::chrono::year{row.year}, std::chrono::month{static_cast<unsigned>(row.month)},
      std::chrono::day{static_cast<unsigned>(row.day)}};
  if (!calendarDay.ok())
    return fieldError(lineNumber, "date", date);
  row.date = std::string(date);

  const std::string_view time = f[1];
  if (time.size() != 4 || !allDigits(time) || digitsValue(time.substr(0, 2)) > 23 ||
      digitsValue(time.substr(2, 2)) > 59)
    return fieldError(lineNumber, "time", time);
  row.time = digitsValue(time);

  row.recordIdentifier = std::string(f[2]);
  row.status = std::string(f[3]);

  const auto latitude = coordinate(f[4], 'N', 'S');
  if (!latitude || std::fabs(*latitude) > 90)
    return fieldError(lineNumber, "latitude", f[4]);
  const auto longitude = coordinate(f[5], 'W', 'E');
  if (!longitude || std::fabs(*longitude) > 360)
    return fieldError(lineNumber, "longitude", f[5]);
  row.latitude = *latitude;
  row.longitude = *longitude;

  const auto wind = wholeNumber(f[6]);
  if (!wind || *wind > MAX_WIND_KNOTS)
    return fieldError(lineNumber, "wind", f[6]);
  row.windKnots = *wind;
  const auto pressure = wholeNumber(f[7]);
  if (!pressure || *pressure > MAX_PRESSURE_MB)
    return fieldError(lineNumber, "pressure", f[7]);
  row.pressureMb = *pressure;

  QuadrantRadii *groups[] = {&row.radii34, &row.radii50, &row.radii64};
  std::size_t index = 8;
  for (QuadrantRadii *group : groups)
    for (int &radius : *group) {
      const auto value = wholeNumber(f[index]);
      if (!value || *value > MAX_RADIUS_NM)
        return fieldError(lineNumber, "wind radius", f[index]);
      radius = *value;
      ++index;
    }
  row.maxWindRadiusNm = -999;
  if (f.size() > MAX_WIND_RADIUS_FIELD) {
    const auto value = wholeNumber(f[MAX_WIND_RADIUS_FIELD]);
    if (!value || *value > MAX_RADIUS_NM)
      return fieldError(lineNumber, "radius of maximum wind", f[MAX_WIND_RADIUS_FIELD]);
    row.maxWindRadiusNm = *value;
  }
  return std::nullopt;
}

} // namespace

int stormSeason(const BestTrackStorm &storm) {
  return storm.id.size() == 8 ? digitsValue(std::string_view(storm.id).substr(4)) : 0;
}

double bestTrackMinutes(const BestTrackRow &row) {
  using namespace std::chrono;
  const sys_days date{year{row.year} / month{static_cast<unsigned>(row.month)} /
                      day{static_cast<unsigned>(row.day)}};
  return static_cast<double>(date.time_since_epoch().count()) * MINUTES_PER_DAY +
         static_cast<double>(row.time / 100 * 60 + row.time % 100);
}

std::string printableText(std::string_view text, std::size_t maxCharacters) {
  const bool cut = text.size() > maxCharacters;
  std::string result(text.substr(0, maxCharacters));
  for (char &c : result)
    if (c < ' ' || c > '~')
      c = '?';
  if (cut)
    result += "...";
  return result;
}

std::string quotedExcerpt(std::string_view text) {
  const bool cut = text.size() > EXCERPT_CHARACTERS;
  std::string result = "\"" + printableText(text.substr(0, EXCERPT_CHARACTERS), EXCERPT_CHARACTERS);
  result += cut ? "\"..." : "\"";
  return result;
}

Hurdat2Reader::Hurdat2Reader(WantsStorm wants, TakeStorm take)
    : wants_(std::move(wants)), take_(std::move(take)) {}

std::optional<Hurdat2Error> Hurdat2Reader::feed(std::string_view bytes) {
  if (error_ || stopped_ || finished_)
    return error_;
  std::size_t position = 0;
  if (skipLineFeed_ && !bytes.empty()) {
    if (bytes.front() == '\n')
      position = 1;
    skipLineFeed_ = false;
  }
  const std::size_t size = bytes.size();
  while (position < size && !stopped_) {
    std::size_t end = position;
    while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
      ++end;
    const std::string_view piece = bytes.substr(position, end - position);
    if (pending_.size() + piece.size() > MAX_LINE_CHARACTERS) {
      std::string start = pending_;
      start.append(piece.substr(0, EXCERPT_CHARACTERS + 1));
      error_ = Hurdat2Error{lineNumber_ + 1, "a line of more than " +
                                                 std::to_string(MAX_LINE_CHARACTERS) +
                                                 " characters: " + quotedExcerpt(start)};
      return error_;
    }
    if (end == size) {
      pending_.append(piece);
      break;
    }
    std::string_view line = piece;
    if (!pending_.empty()) {
      pending_.append(piece);
      line = pending_;
    }
    if (bytes[end] == '\r') {
      if (end + 1 == size)
        skipLineFeed_ = true;
      else if (bytes[end + 1] == '\n')
        ++end;
    }
    position = end + 1;
    error_ = takeLine(line);
    pending_.clear();
    if (error_)
      return error_;
  }
  return std::nullopt;
}

std::optional<Hurdat2Error> Hurdat2Reader::finish() {
  if (error_ || stopped_ || finished_)
    return error_;
  finished_ = true;
  if (!pending_.empty()) {
    const std::string last = std::move(pending_);
    pending_.clear();
    if ((error_ = takeLine(last)))
      return error_;
  }
  if (!stopped_)
    error_ = closeStorm(lineNumber_ + 1);
  return error_;
}

std::optional<Hurdat2Error> Hurdat2Reader::closeStorm(int lineNumber) {
  if (!inStorm_)
    return std::nullopt;
  inStorm_ = false;
  if (rowsLeft_ > 0)
    return Hurdat2Error{
        lineNumber, "storm " + storm_.id + " (header on line " + std::to_string(storm_.headerLine) +
                        ") announces " + std::to_string(storm_.announcedRows) + " rows, only " +
                        std::to_string(storm_.announcedRows - rowsLeft_) + " follow"};
  if (wanted_ && !take_(storm_))
    stopped_ = true;
  return std::nullopt;
}

std::optional<Hurdat2Error> Hurdat2Reader::takeLine(std::string_view rawLine) {
  const int lineNumber = ++lineNumber_;
  const std::string_view line = trimBlanks(rawLine);
  if (line.empty())
    return std::nullopt;

  splitFields(line, fields_);
  if (isStormId(fields_[0])) {
    if (auto problem = closeStorm(lineNumber))
      return problem;
    if (stopped_)
      return std::nullopt;
    const auto count = fields_.size() >= HEADER_FIELDS ? wholeNumber(fields_[2]) : std::nullopt;
    if (fields_.size() != HEADER_FIELDS || !count || *count < 0)
      return Hurdat2Error{lineNumber,
                          "a storm header is ID, NAME, ROWS; found " + quotedExcerpt(line)};
    storm_.id = upper(fields_[0]);
    storm_.name = printableText(fields_[1], MAX_LINE_CHARACTERS);
    storm_.headerLine = lineNumber;
    storm_.announcedRows = rowsLeft_ = *count;
    storm_.rows.clear();
    inStorm_ = true;
    wanted_ = wants_(storm_);
    return std::nullopt;
  }
  if (!(fields_[0].size() == 8 && allDigits(fields_[0])))
    return Hurdat2Error{lineNumber,
                        "neither a storm header nor a data line: " + quotedExcerpt(line)};
  if (!inStorm_)
    return Hurdat2Error{lineNumber, "a data line before the first storm header"};
  if (rowsLeft_ == 0)
    return Hurdat2Error{lineNumber, "storm " + storm_.id + " (header on line " +
                                        std::to_string(storm_.headerLine) + ") announces " +
                                        std::to_string(storm_.announcedRows) +
                                        " rows, this is one more"};
  if (fields_.size() < DATA_FIELDS)
    return Hurdat2Error{lineNumber, "a data line has at least " + std::to_string(DATA_FIELDS) +
                                        " fields, this one " + std::to_string(fields_.size())};
  --rowsLeft_;
  if (!wanted_)
    return std::nullopt;
  storm_.rows.emplace_back();
  return parseRow(lineNumber, fields_, storm_.rows.back());
}

std::optional<Hurdat2Error> readHurdat2File(const std::string &path, Hurdat2Reader &reader) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    raiseFromErrno(path);
  std::vector<char> buffer(READ_PIECE_BYTES);
  std::optional<Hurdat2Error> problem;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      const int readErrno = errno;
      ::close(fd);
      errno = readErrno;
      raiseFromErrno(path);
    }
    if (got == 0) {
      problem = reader.finish();
      break;
    }
    problem = reader.feed({buffer.data(), static_cast<std::size_t>(got)});
    if (problem || reader.stopped())
      break;
  }
  ::close(fd);
  return problem;
}

} // namespace galeplot
