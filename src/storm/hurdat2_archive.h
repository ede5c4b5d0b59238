// The NHC best-track archive HURDAT2, read as a stream.
//
// An archive is a series of storms, each a header line "AL111989, HUGO, 64," followed by as
// many data lines: date YYYYMMDD, time HHMM, record identifier (L = landfall), status,
// latitude "13.2N", longitude "20.0W", wind in knots, pressure in millibars, then the 34-, 50-
// and 64-knot wind radii in nautical miles for the NE, SE, SW and NW quadrants and, in newer
// releases, the radius of maximum wind in nautical miles. -999 (or -99) marks a missing value.
// Lines end in LF, CR LF or CR alone. Each storm appears once.
//
// Usage:
//   Hurdat2Reader reader([](const BestTrackStorm &header) { return true; },
//                        [&](BestTrackStorm &storm) { use(storm); return true; });
//   for each piece of the file: if (auto problem = reader.feed(piece)) stop;
//   if (auto problem = reader.finish()) ...
#pragma once

#include "platform/errors.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace galeplot {

// Quadrants of the radii in the order the file gives them.
enum Quadrant { QUADRANT_NE, QUADRANT_SE, QUADRANT_SW, QUADRANT_NW };
using QuadrantRadii = std::array<int, 4>; // nautical miles, negative when missing

struct BestTrackRow {
  int lineNumber = 0;
  std::string date; // YYYYMMDD
  int year = 0;
  int month = 0;
  int day = 0;
  int time = 0; // HHMM
  std::string recordIdentifier;
  std::string status;
  float latitude = 0;  // degrees north
  float longitude = 0; // degrees west, positive
  int windKnots = 0;   // negative when missing
  int pressureMb = 0;  // negative when missing
  QuadrantRadii radii34{}, radii50{}, radii64{};
  int maxWindRadiusNm = -999; // negative when missing or not in the row
};

struct BestTrackStorm {
  std::string id;   // "AL111989", upper case
  std::string name; // as the header gives it, unprintable bytes shown as '?'
  int headerLine = 0;
  int announcedRows = 0;
  std::vector<BestTrackRow> rows;
};

// The season of a storm: the year its ID ends in.
int stormSeason(const BestTrackStorm &storm);

// Minutes since 1 January 1970 00:00 UTC of a row's date and time.
double bestTrackMinutes(const BestTrackRow &row);

// A latitude "13.2N" or longitude "20.0W" of a row: degrees and a hemisphere letter, the degrees
// positive for the letter `positive` and negative for `negative`. False when the text is not one.
bool readHurdat2Coordinate(std::string_view text, char positive, char negative, float &degrees);

// Outside text made fit for a message: a byte that is not printable ASCII becomes '?', and
// text longer than maxCharacters is cut there and marked with "...".
std::string printableText(std::string_view text, std::size_t maxCharacters);
// The same, at most 60 characters, in double quotes: how a message shows a bad line or field.
std::string quotedExcerpt(std::string_view text);

class Hurdat2Reader {
public:
  // Asked at each storm's header (rows still empty): true when the storm's rows are to be read
  // field by field and handed over; the other storms' rows are checked for their shape only.
  using WantsStorm = std::function<bool(const BestTrackStorm &header)>;
  // Given each wanted storm with all its rows after its last one; false ends the reading. The
  // storm is the reader's buffer: take what is needed (moving from it is allowed).
  using TakeStorm = std::function<bool(BestTrackStorm &storm)>;

  Hurdat2Reader(WantsStorm wants, TakeStorm take);

  // The next bytes of the archive, in pieces of any size. A malformed line ends the reading:
  // the error is returned, here and from every later call.
  std::optional<ReadError> feed(std::string_view bytes);
  // After the last piece: reads an unfinished last line and closes the last storm.
  std::optional<ReadError> finish();
  // A whole archive in one piece: feed, then finish.
  std::optional<ReadError> readWhole(std::string_view text);
  // True once a TakeStorm answered false; later bytes are ignored.
  bool stopped() const { return stopped_; }

private:
  std::optional<ReadError> takeLine(std::string_view line);
  std::optional<ReadError> closeStorm(int lineNumber);

  WantsStorm wants_;
  TakeStorm take_;
  std::optional<ReadError> error_;
  bool stopped_ = false;
  bool finished_ = false;
  int lineNumber_ = 0;
  std::string pending_;       // the start of a line whose end has not come yet
  bool skipLineFeed_ = false; // the last piece ended in CR: an LF opening the next belongs to it
  std::vector<std::string_view> fields_;
  BestTrackStorm storm_;
  bool inStorm_ = false;
  bool wanted_ = false;
  int rowsLeft_ = 0;
  std::unordered_map<std::string, int> headerLines_; // each storm's ID and header line
};

// Reads the archive file at `path` through the reader, in pieces, without holding the whole
// file. A file that cannot be read, or larger than an archive may be (HURDAT2_ARCHIVE_MAX_BYTES),
// raises RuntimeError; a malformed archive is the result.
std::optional<ReadError> readHurdat2File(const std::string &path, Hurdat2Reader &reader);

} // namespace galeplot
