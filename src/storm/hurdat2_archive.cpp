// The reader takes the archive in pieces: whole lines are read where they lie in the piece, and
// only a line cut by the end of a piece is copied, so a file of any size is read in one pass
// with one piece and one storm in memory. A line longer than any HURDAT2 line is refused as soon
// as it is seen, so that no damaged file makes the reader hold it whole.
#include "storm/hurdat2_archive.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "storm/intensity.h"
#include "storm/product_text.h"
#include "storm/utc_time.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace galeplot {

namespace {

constexpr std::size_t DATA_FIELDS = 20; // without the radius of maximum wind of newer releases
constexpr std::size_t MAX_WIND_RADIUS_FIELD = 20;
constexpr std::size_t HEADER_FIELDS = 3;
constexpr std::size_t MAX_LINE_CHARACTERS = 1000; // real lines have about 120
constexpr std::size_t EXCERPT_CHARACTERS = 60;
constexpr std::size_t READ_PIECE_BYTES = 256 * 1024;
constexpr int MAX_RADIUS_NM = 2000;

// The comma-separated fields of a line, blanks trimmed; the empty field after a closing comma
// is dropped. The commas are found eight bytes at a time: most fields are a few characters, too
// short for a search per field to pay.
void splitFields(std::string_view line, std::vector<std::string_view> &fields) {
  constexpr std::uint64_t ONES = 0x0101010101010101u;
  constexpr std::uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Fu;
  fields.clear();
  const char *const data = line.data();
  const std::size_t size = line.size();
  std::size_t start = 0;
  auto endField = [&](std::size_t comma) {
    fields.push_back(trimmed({data + start, comma - start}));
    start = comma + 1;
  };
  std::size_t at = 0;
  // The lowest set bit is the first byte in memory only on a little-endian machine.
  for (; std::endian::native == std::endian::little && at + 8 <= size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + at, 8);
    const std::uint64_t x = word ^ (ONES * ',');
    // The high bit of each byte that was a comma, and of no other byte.
    std::uint64_t commas = ~(((x & LOW7) + LOW7) | x | LOW7);
    while (commas) {
      endField(at + static_cast<std::size_t>(std::countr_zero(commas)) / 8);
      commas &= commas - 1;
    }
  }
  for (; at < size; ++at)
    if (data[at] == ',')
      endField(at);
  endField(size);
  if (fields.size() > 1 && fields.back().empty())
    fields.pop_back();
}

// The value of a run of digits (at most 9 of them, so it cannot overflow).
int digitsValue(std::string_view digits) {
  int value = 0;
  for (char c : digits)
    value = value * 10 + (c - '0');
  return value;
}

// An optional minus sign and at most 9 digits. (Answers by a flag and an out-parameter: an
// optional<int> returned through memory stalls the hot loop of the reader.)
bool readWholeNumber(std::string_view text, int &value) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || digits.size() > 9)
    return false;
  int number = 0;
  for (char c : digits) {
    if (!isDigit(c))
      return false;
    number = number * 10 + (c - '0');
  }
  value = negative ? -number : number;
  return true;
}

} // namespace

bool readHurdat2Coordinate(std::string_view text, char positive, char negative, float &value) {
  if (text.size() < 2)
    return false;
  const char hemisphere = text.back();
  if (hemisphere != positive && hemisphere != negative)
    return false;
  text.remove_suffix(1);
  if (!isDigit(text.front()))
    return false;
  // Digits with at most one point: their value as a whole number over a power of ten. While
  // both are exact in a float, the one division is the correctly rounded float of the text,
  // as from_chars gives it (which reads the rarer longer forms).
  std::int32_t digits = 0;
  std::int32_t scale = 1;
  bool point = false;
  const bool exact = text.size() <= 7; // at most 7 digits: below 2^24
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (isDigit(c) && exact) {
      digits = digits * 10 + (c - '0');
      scale *= point ? 10 : 1;
    } else if (!isDigit(c)) {
      return false;
    }
  }
  float degrees = static_cast<float>(digits) / static_cast<float>(scale);
  if (!exact) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, degrees, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end)
      return false;
  }
  value = hemisphere == positive ? degrees : -degrees;
  return true;
}

namespace {

ReadError fieldError(int line, const char *what, std::string_view text) {
  return {line, std::string(what) + " " + quotedExcerpt(text) + " is not valid"};
}

// Reads every field of a data line.
std::optional<ReadError> parseRow(int lineNumber, const std::vector<std::string_view> &f,
                                  BestTrackRow &row) {
  row.lineNumber = lineNumber;

  const std::string_view date = f[0]; // eight digits, as the line was taken for a data line
  row.year = digitsValue(date.substr(0, 4));
  row.month = digitsValue(date.substr(4, 2));
  row.day = digitsValue(date.substr(6, 2));
  if (!isCalendarDate(row.year, row.month, row.day))
    return fieldError(lineNumber, "date", date);
  row.date = std::string(date);

  const std::string_view time = f[1];
  if (time.size() != 4 || !allDigits(time) || digitsValue(time.substr(0, 2)) > 23 ||
      digitsValue(time.substr(2, 2)) > 59)
    return fieldError(lineNumber, "time", time);
  row.time = digitsValue(time);

  row.recordIdentifier = std::string(f[2]);
  row.status = std::string(f[3]);

  if (!readHurdat2Coordinate(f[4], 'N', 'S', row.latitude) || std::fabs(row.latitude) > 90)
    return fieldError(lineNumber, "latitude", f[4]);
  if (!readHurdat2Coordinate(f[5], 'W', 'E', row.longitude) || std::fabs(row.longitude) > 360)
    return fieldError(lineNumber, "longitude", f[5]);
  if (!readWholeNumber(f[6], row.windKnots) || row.windKnots > MOST_WIND_KNOTS)
    return fieldError(lineNumber, "wind", f[6]);
  if (!readWholeNumber(f[7], row.pressureMb) || row.pressureMb > MOST_PRESSURE_MB)
    return fieldError(lineNumber, "pressure", f[7]);

  QuadrantRadii *groups[] = {&row.radii34, &row.radii50, &row.radii64};
  std::size_t index = 8;
  for (QuadrantRadii *group : groups)
    for (int &radius : *group) {
      if (!readWholeNumber(f[index], radius) || radius > MAX_RADIUS_NM)
        return fieldError(lineNumber, "wind radius", f[index]);
      ++index;
    }
  row.maxWindRadiusNm = -999;
  if (f.size() > MAX_WIND_RADIUS_FIELD &&
      (!readWholeNumber(f[MAX_WIND_RADIUS_FIELD], row.maxWindRadiusNm) ||
       row.maxWindRadiusNm > MAX_RADIUS_NM))
    return fieldError(lineNumber, "radius of maximum wind", f[MAX_WIND_RADIUS_FIELD]);
  return std::nullopt;
}

} // namespace

int stormSeason(const BestTrackStorm &storm) {
  return storm.id.size() == 8 ? digitsValue(std::string_view(storm.id).substr(4)) : 0;
}

double bestTrackMinutes(const BestTrackRow &row) {
  return static_cast<double>(daysFromCivil(row.year, row.month, row.day)) * MINUTES_PER_DAY +
         static_cast<double>(row.time / 100 * MINUTES_PER_HOUR + row.time % 100);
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

std::optional<ReadError> Hurdat2Reader::feed(std::string_view bytes) {
  if (error_ || stopped_ || finished_)
    return error_;
  std::size_t position = 0;
  if (skipLineFeed_ && !bytes.empty()) {
    if (bytes.front() == '\n')
      position = 1;
    skipLineFeed_ = false;
  }
  const std::size_t size = bytes.size();
  // The next LF is looked for once per piece and not again until it is passed, so that a file
  // of CR line ends is not searched to its end for every line.
  auto lineFeedFrom = [&](std::size_t from) {
    const void *found = std::memchr(bytes.data() + from, '\n', size - from);
    return found ? static_cast<std::size_t>(static_cast<const char *>(found) - bytes.data()) : size;
  };
  std::size_t nextLineFeed = position < size ? lineFeedFrom(position) : size;
  while (position < size && !stopped_) {
    if (nextLineFeed < position)
      nextLineFeed = lineFeedFrom(position);
    std::size_t end = nextLineFeed;
    if (const void *cr = std::memchr(bytes.data() + position, '\r', end - position))
      end = static_cast<std::size_t>(static_cast<const char *>(cr) - bytes.data());
    const std::string_view piece = bytes.substr(position, end - position);
    if (pending_.size() + piece.size() > MAX_LINE_CHARACTERS) {
      std::string start = pending_;
      start.append(piece.substr(0, EXCERPT_CHARACTERS + 1));
      error_ =
          ReadError{lineNumber_ + 1, "a line of more than " + std::to_string(MAX_LINE_CHARACTERS) +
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

std::optional<ReadError> Hurdat2Reader::finish() {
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

std::optional<ReadError> Hurdat2Reader::readWhole(std::string_view text) {
  if (auto problem = feed(text))
    return problem;
  return finish();
}

std::optional<ReadError> Hurdat2Reader::closeStorm(int lineNumber) {
  if (!inStorm_)
    return std::nullopt;
  inStorm_ = false;
  if (rowsLeft_ > 0)
    return ReadError{lineNumber, "storm " + storm_.id + " (header on line " +
                                     std::to_string(storm_.headerLine) + ") announces " +
                                     std::to_string(storm_.announcedRows) + " rows, only " +
                                     std::to_string(storm_.announcedRows - rowsLeft_) + " follow"};
  if (wanted_ && !take_(storm_))
    stopped_ = true;
  return std::nullopt;
}

std::optional<ReadError> Hurdat2Reader::takeLine(std::string_view rawLine) {
  const int lineNumber = ++lineNumber_;
  const std::string_view line = trimmed(rawLine);
  if (line.empty())
    return std::nullopt;

  splitFields(line, fields_);
  if (isStormId(fields_[0])) {
    if (auto problem = closeStorm(lineNumber))
      return problem;
    if (stopped_)
      return std::nullopt;
    int count = 0;
    if (fields_.size() != HEADER_FIELDS || !readWholeNumber(fields_[2], count) || count < 0)
      return ReadError{lineNumber,
                       "a storm header is ID, NAME, ROWS; found " + quotedExcerpt(line)};
    storm_.id = upperCase(fields_[0]);
    // An archive holds each storm once: a second header of one ID is a merged or repeated file.
    if (const auto [first, fresh] = headerLines_.try_emplace(storm_.id, lineNumber); !fresh)
      return ReadError{lineNumber, "storm " + storm_.id + " appears twice (first on line " +
                                       std::to_string(first->second) + ")"};
    storm_.name = printableText(fields_[1], MAX_LINE_CHARACTERS);
    storm_.headerLine = lineNumber;
    storm_.announcedRows = rowsLeft_ = count;
    storm_.rows.clear();
    inStorm_ = true;
    wanted_ = wants_(storm_);
    return std::nullopt;
  }
  if (!(fields_[0].size() == 8 && allDigits(fields_[0])))
    return ReadError{lineNumber, "neither a storm header nor a data line: " + quotedExcerpt(line)};
  if (!inStorm_)
    return ReadError{lineNumber, "a data line before the first storm header"};
  if (rowsLeft_ == 0)
    return ReadError{lineNumber, "storm " + storm_.id + " (header on line " +
                                     std::to_string(storm_.headerLine) + ") announces " +
                                     std::to_string(storm_.announcedRows) +
                                     " rows, this is one more"};
  if (fields_.size() < DATA_FIELDS)
    return ReadError{lineNumber, "a data line has at least " + std::to_string(DATA_FIELDS) +
                                     " fields, this one " + std::to_string(fields_.size())};
  --rowsLeft_;
  if (!wanted_)
    return std::nullopt;
  storm_.rows.emplace_back();
  return parseRow(lineNumber, fields_, storm_.rows.back());
}

std::optional<ReadError> readHurdat2File(const std::string &path, Hurdat2Reader &reader) {
  constexpr std::size_t maxBytes = HURDAT2_ARCHIVE_MAX_BYTES;
  // Opened as every data file is: a FIFO, a device or a folder is refused, never waited on.
  struct stat info {};
  const FileDescriptor file = openDataFile(path, &info);
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
    refuseTooLarge(path, maxBytes);
  std::vector<char> buffer(READ_PIECE_BYTES);
  std::optional<ReadError> problem;
  std::size_t total = 0; // a file that grew after fstat is stopped at the limit too
  for (;;) {
    const ssize_t got =
        retryingInterrupted([&] { return ::read(file.get(), buffer.data(), buffer.size()); });
    if (got < 0)
      raiseFromErrno(path);
    if (got == 0) {
      problem = reader.finish();
      break;
    }
    total += static_cast<std::size_t>(got);
    if (total > maxBytes)
      refuseTooLarge(path, maxBytes);
    problem = reader.feed({buffer.data(), static_cast<std::size_t>(got)});
    if (problem || reader.stopped())
      break;
  }
  return problem;
}

} // namespace galeplot
