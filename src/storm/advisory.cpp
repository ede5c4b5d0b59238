// The reader takes a file apart in three steps: the text lines (from inside the <pre> blocks of
// a web page), the products (each from its heading line to the next heading), and the lines of
// one forecast/advisory, recognised by how they begin, in any order NHC has used.
#include "storm/advisory.h"

#include "storm/intensity.h"
#include "storm/product_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace galeplot {

namespace {

constexpr int SYNOPTIC_HOURS = 6;     // forecasts start from 00, 06, 12 or 18 UTC
constexpr int ADVISORY_LAG_HOURS = 3; // an advisory comes out 3 hours after its synoptic time

// The number is kept with the text because a web page gives only its <pre> lines, so an index into
// the vector is not a line number in the file.
struct TextLine {
  int number = 0;   // in the file
  std::string text; // upper case, blanks at both ends cut
};

// ---- text lines --------------------------------------------------------------------------------

// The characters an archive page escapes in its <pre> block.
std::string decodeEntities(std::string_view text) {
  static constexpr std::pair<std::string_view, char> ENTITIES[] = {
      {"&amp;", '&'},  {"&lt;", '<'},    {"&gt;", '>'},   {"&quot;", '"'},
      {"&#39;", '\''}, {"&apos;", '\''}, {"&nbsp;", ' '}, {"&#160;", ' '}};
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool decoded = false;
    if (text[i] == '&')
      for (const auto &[name, character] : ENTITIES)
        if (text.substr(i, name.size()) == name) {
          result += character;
          // The loop's own ++i steps over the last character: "&#39;" has 5, so 4 are added here.
          i += name.size() - 1;
          decoded = true;
          break;
        }
    if (!decoded)
      result += text[i];
  }
  return result;
}

// Tags inside a <pre> block (links, spans) are dropped; their text stays.
std::string withoutTags(std::string_view text) {
  std::string result;
  // The state starts anew with each call, so a tag is followed within one line only. A '>' outside
  // a tag is ordinary text and stays.
  bool inTag = false;
  for (char c : text) {
    if (c == '<')
      inTag = true;
    else if (c == '>' && inTag)
      inTag = false;
    else if (!inTag)
      result += c;
  }
  return result;
}

// Expects text already in upper case. "<PRE" is sought without its '>' so that a tag with
// attributes is found too.
bool looksLikeHtml(std::string_view upperFile) {
  return upperFile.find("<PRE") != std::string_view::npos ||
         upperFile.find("<HTML") != std::string_view::npos ||
         upperFile.find("<!DOCTYPE") != std::string_view::npos;
}

// The lines of a plain text file, or those inside the <pre> blocks of a web page.
std::variant<std::vector<TextLine>, ReadError> textLines(std::string_view fileText) {
  // Raising the whole file to upper case once lets each later comparison use capitals only. The
  // lines are views into this string, so each TextLine takes its own copy of the text.
  const std::string upperFile = upperCase(fileText);
  const std::vector<std::string_view> lines = textLinesOf(upperFile);
  std::vector<TextLine> result;
  if (!looksLikeHtml(upperFile)) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      result.push_back({static_cast<int>(i + 1), std::string(trimmed(lines[i]))});
    return result;
  }
  // Carried from line to line, since a block usually spans many; a line may also open and close
  // several blocks.
  bool inPre = false;
  bool sawPre = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    std::string kept;
    bool keep = false;
    // Each pass eats one piece of the line, outside or inside a block. "X<PRE>A</PRE>B" first
    // loses "X<PRE>", then gives "A" and loses "</PRE>", and stops at "B", where no further block
    // opens.
    while (!line.empty()) {
      if (!inPre) {
        const std::size_t open = line.find("<PRE");
        if (open == std::string_view::npos)
          break;
        const std::size_t close = line.find('>', open);
        if (close == std::string_view::npos)
          break;
        line.remove_prefix(close + 1);
        inPre = sawPre = true;
        continue;
      }
      keep = true;
      const std::size_t end = line.find("</PRE");
      // With no closing tag `end` is npos, and substr then takes the rest of the line.
      kept += line.substr(0, end);
      if (end == std::string_view::npos)
        break;
      inPre = false;
      const std::size_t close = line.find('>', end);
      line.remove_prefix(close == std::string_view::npos ? line.size() : close + 1);
    }
    // An empty line inside a block does not enter the loop and so leaves `keep` false; the second
    // test keeps it as a blank line. Lines wholly outside the blocks are dropped.
    if (keep || (inPre && line.empty()))
      result.push_back(
          {static_cast<int>(i + 1), std::string(trimmed(decodeEntities(withoutTags(kept))))});
  }
  if (!sawPre)
    return ReadError{0, "a web page without a <pre> block: the advisory's text is not in it"};
  return result;
}

// ---- products ----------------------------------------------------------------------------------

enum class ProductKind { ForecastAdvisory, PublicAdvisory, IntermediateAdvisory, Discussion };

// The views point into the text of the line given to heading(), which must outlive them.
struct Heading {
  ProductKind kind = ProductKind::ForecastAdvisory;
  std::string_view title; // the words before the product's name: "HURRICANE MICHAEL SPECIAL"
  std::string_view number;
  std::string_view after; // what follows the number: "", "...CORRECTED"
};

// A product's heading: "<TITLE> FORECAST/ADVISORY NUMBER  13", "<TITLE> ADVISORY NUMBER  16A",
// "<TITLE> INTERMEDIATE ADVISORY NUMBER  16A", "<TITLE> DISCUSSION NUMBER  16", each perhaps
// followed by "...CORRECTED".
std::optional<Heading> heading(std::string_view line) {
  constexpr std::string_view NUMBER = " NUMBER ";
  const std::size_t at = line.find(NUMBER);
  if (at == std::string_view::npos)
    return std::nullopt;
  Heading result;
  std::string_view rest = trimmed(line.substr(at + NUMBER.size()));
  std::size_t digits = 0;
  while (digits < rest.size() && isDigit(rest[digits]))
    ++digits;
  if (digits == 0)
    return std::nullopt;
  // One letter may follow the digits: "16A" has two digits and ends at 3.
  std::size_t numberEnd = digits;
  if (numberEnd < rest.size() && isLetter(rest[numberEnd]))
    ++numberEnd;
  result.number = rest.substr(0, numberEnd);
  result.after = trimmed(rest.substr(numberEnd));
  // Anything after the number but a "..." tail means running text that merely mentions a number,
  // not a heading.
  if (!result.after.empty() && !startsWith(result.after, "..."))
    return std::nullopt;
  const std::string_view before = line.substr(0, at);
  struct Ending {
    std::string_view words;
    ProductKind kind;
  };
  // " INTERMEDIATE ADVISORY" must stand before " ADVISORY", because a line that ends in the first
  // also ends in the second. The leading blanks make each ending start at a whole word.
  static constexpr Ending ENDINGS[] = {
      {" FORECAST/ADVISORY", ProductKind::ForecastAdvisory},
      {" INTERMEDIATE ADVISORY", ProductKind::IntermediateAdvisory},
      {" ADVISORY", ProductKind::PublicAdvisory},
      {" DISCUSSION", ProductKind::Discussion},
  };
  for (const Ending &ending : ENDINGS)
    if (before.size() > ending.words.size() &&
        before.substr(before.size() - ending.words.size()) == ending.words) {
      result.kind = ending.kind;
      result.title = trimmed(before.substr(0, before.size() - ending.words.size()));
      // A title is required: readProduct takes the storm's name from its last word and counts on
      // there being one.
      return result.title.empty() ? std::nullopt : std::optional<Heading>(result);
    }
  return std::nullopt;
}

// Says why the product is refused, and for a public advisory which product to use instead. A
// forecast/advisory gives an empty text, so callers ask only about the other kinds.
std::string notAForecastAdvisory(const Heading &found, std::string_view line) {
  switch (found.kind) {
  case ProductKind::PublicAdvisory:
    return "a public advisory (" + quoted(line) +
           ") is not a forecast/advisory: it gives local times and no wind radii; use the "
           "forecast/advisory of the same number (\"... FORECAST/ADVISORY NUMBER " +
           std::string(found.number) + "\")";
  case ProductKind::IntermediateAdvisory:
    return "an intermediate public advisory (" + quoted(line) +
           ") is not a forecast/advisory: it comes between two of them and gives no wind radii";
  case ProductKind::Discussion:
    return "a forecast discussion (" + quoted(line) + ") is not a forecast/advisory";
  case ProductKind::ForecastAdvisory:
    break;
  }
  return {};
}

// ---- the pieces of a forecast/advisory -----------------------------------------------------

constexpr std::array<std::string_view, 12> MONTHS = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// "2100 UTC TUE OCT 09 2018", or as NHC wrote it until 2005, "0900Z SUN AUG 28 2005".
std::optional<UtcTime> issueTime(std::string_view line) {
  std::vector<std::string_view> w = words(line);
  // The older form is reshaped into the newer one, so that one set of checks serves both: "0900Z
  // SUN AUG 28 2005" becomes "0900", "UTC", "SUN", "AUG", "28", "2005".
  if (w.size() == 5 && w[0].size() == 5 && w[0].back() == 'Z') {
    w.insert(w.begin() + 1, "UTC");
    w[0].remove_suffix(1);
  }
  // The weekday, w[2], is not compared with the date.
  if (w.size() != 6 || w[1] != "UTC" || w[0].size() != 4)
    return std::nullopt;
  const auto hhmm = wholeNumber(w[0]);
  const auto month = std::find(MONTHS.begin(), MONTHS.end(), w[3]);
  const auto day = wholeNumber(w[4]);
  const auto year = wholeNumber(w[5]);
  if (!hhmm || month == MONTHS.end() || !day || !year || w[5].size() != 4)
    return std::nullopt;
  // The month's index counts from 0, hence the + 1. "2100" splits into 2100 / 100 = 21 hours and
  // 2100 % 100 = 0 minutes.
  return makeUtcTime(*year, static_cast<int>(month - MONTHS.begin()) + 1, *day, *hhmm / 100,
                     *hhmm % 100);
}

// "09/2100Z" in the issue's month, or the next month for a day before the issue's.
std::optional<UtcTime> dayTime(std::string_view text, const UtcTime &issued) {
  // The shape is fixed at 8 characters, so the substr calls below stay inside the text.
  if (text.size() != 8 || text[2] != '/' || text[7] != 'Z')
    return std::nullopt;
  const auto day = wholeNumber(text.substr(0, 2));
  const auto hhmm = wholeNumber(text.substr(3, 4));
  if (!day || !hhmm)
    return std::nullopt;
  int year = issued.year;
  int month = issued.month;
  // The month is raised only when the day is smaller than the issue's. For an issue on 30 December
  // 2018, "01/0600Z" makes the month 13, which becomes January 2019.
  if (*day < issued.day && ++month > 12) {
    month = 1;
    ++year;
  }
  return makeUtcTime(year, month, *day, *hhmm / 100, *hhmm % 100);
}

// "26.0N" or "86.4W": degrees with a hemisphere letter; positive for `positive`.
std::optional<float> coordinate(std::string_view text, char positive, char negative) {
  if (text.size() < 2 || (text.back() != positive && text.back() != negative))
    return std::nullopt;
  const char hemisphere = text.back();
  text.remove_suffix(1);
  float value = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // from_chars would take a minus sign, so the first character must be a digit: the hemisphere
  // letter alone gives the sign. The test of `end` refuses anything left over after the number.
  if (!isDigit(text.front()) || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  // The positive letter tells which axis is read: 'N' means a latitude, up to 90; otherwise a
  // longitude, up to 180.
  if (value > (positive == 'N' ? 90.0f : 180.0f))
    return std::nullopt;
  return hemisphere == positive ? value : -value;
}

// Splits "...TAG" off a line's end: "84.1W...INLAND" gives "84.1W" and "INLAND".
std::pair<std::string_view, std::string> splitStatus(std::string_view text) {
  // The split is at the first "...", and further dots on either side of the tag are stripped.
  // "15/1800Z...DISSIPATED" gives "15/1800Z" and "DISSIPATED"; a line without dots gives an empty
  // status.
  const std::size_t dots = text.find("...");
  if (dots == std::string_view::npos)
    return {trimmed(text), {}};
  std::string_view status = text.substr(dots);
  while (!status.empty() && status.front() == '.')
    status.remove_prefix(1);
  while (!status.empty() && status.back() == '.')
    status.remove_suffix(1);
  return {trimmed(text.substr(0, dots)), std::string(trimmed(status))};
}

// "26.0N  86.4W" into the fix.
bool readPosition(std::string_view latitude, std::string_view longitude, CycloneFix &fix) {
  fix.latitude = coordinate(latitude, 'N', 'S');
  fix.longitude = coordinate(longitude, 'W', 'E');
  return fix.latitude && fix.longitude;
}

// "... CENTER LOCATED NEAR 26.0N  86.4W AT 09/2100Z[...TAG]" (also after "REPEAT...").
std::optional<std::string> readCentre(std::string_view line, const UtcTime &issued,
                                      CycloneFix &fix) {
  constexpr std::string_view NEAR = "CENTER LOCATED NEAR";
  const auto [place, status] = splitStatus(line.substr(line.find(NEAR) + NEAR.size()));
  const std::vector<std::string_view> w = words(place);
  // Four words are expected: latitude, longitude, "AT" and the time.
  if (w.size() != 4 || w[2] != "AT")
    return "the centre's line is not \"CENTER LOCATED NEAR 26.0N  86.4W AT 09/2100Z\"";
  if (!readPosition(w[0], w[1], fix))
    return "the centre's position " + quoted(std::string(w[0]) + " " + std::string(w[1])) +
           " is not one such as 26.0N  86.4W";
  const auto time = dayTime(w[3], issued);
  if (!time)
    return "the centre's time " + quoted(w[3]) + " is not a day and time such as 09/2100Z";
  fix.time = *time;
  fix.status = status;
  return std::nullopt;
}

// "FORECAST VALID 10/0600Z 27.6N  86.6W[...TAG]" or "OUTLOOK VALID 15/1800Z...DISSIPATED".
std::optional<std::string> readValidLine(std::string_view line, const UtcTime &issued,
                                         CycloneFix &fix) {
  // The 5 is the length of "VALID", so FORECAST and OUTLOOK lines are read alike.
  const auto [place, status] = splitStatus(line.substr(line.find("VALID") + 5));
  const std::vector<std::string_view> w = words(place);
  // Three words are a time and a position. One word is a time alone, accepted only with a status
  // such as DISSIPATED; the fix then has no latitude, which later frees the point from needing a
  // wind.
  if (w.empty() || (w.size() != 1 && w.size() != 3) || (w.size() == 1 && status.empty()))
    return "a forecast point is \"FORECAST VALID 10/0600Z 27.6N  86.6W\" or "
           "\"... VALID 10/0600Z...DISSIPATED\"";
  const auto time = dayTime(w[0], issued);
  // Forecasts are for whole hours, which number the forecast file's rows.
  if (!time || time->minute != 0)
    return "the forecast time " + quoted(w[0]) + " is not a day and hour such as 10/0600Z";
  fix.time = *time;
  fix.status = status;
  if (w.size() == 3 && !readPosition(w[1], w[2], fix))
    return "the forecast position " + quoted(std::string(w[1]) + " " + std::string(w[2])) +
           " is not one such as 27.6N  86.6W";
  return std::nullopt;
}

// The knots in "MAX SUSTAINED WINDS 105 KT WITH GUSTS TO 130 KT." or "MAX WIND 110 KT...".
std::optional<int> windKnots(std::string_view line, std::string_view lead) {
  const std::vector<std::string_view> w = words(line.substr(lead.size()));
  // Only the start of the word is compared, because dots and more text may follow without a blank,
  // as in "KT...".
  if (w.size() < 2 || !startsWith(w[1], "KT"))
    return std::nullopt;
  const auto knots = wholeNumber(w[0]);
  return knots && *knots <= MOST_WIND_KNOTS ? knots : std::nullopt;
}

// The millibars in "ESTIMATED MINIMUM CENTRAL PRESSURE  957 MB".
std::optional<int> pressureMb(std::string_view line) {
  constexpr std::string_view LEAD = "MINIMUM CENTRAL PRESSURE";
  const std::vector<std::string_view> w = words(line.substr(line.find(LEAD) + LEAD.size()));
  // Nothing may follow "MB", unlike the wind lines, where gusts come after the knots.
  if (w.size() != 2 || w[1] != "MB")
    return std::nullopt;
  const auto mb = wholeNumber(w[0]);
  return mb && *mb <= MOST_PRESSURE_MB ? mb : std::nullopt;
}

// A radii line "64 KT....... 40NE  30SE  20SW  30NW." gives 64; 0 for any other line.
int radiiThreshold(std::string_view line) {
  std::size_t digits = 0;
  while (digits < line.size() && isDigit(line[digits]))
    ++digits;
  if (digits == 0 || !startsWith(line.substr(digits), " KT."))
    return 0;
  return wholeNumber(line.substr(0, digits)).value_or(0);
}

// The four radii of a radii line, NE, SE, SW, NW in that order.
std::optional<QuadrantRadii> readRadii(std::string_view line) {
  // Skips the 4 characters of " KT."; radiiThreshold has already found them in the line. The dots
  // that fill the gap go next, then one closing dot.
  std::string_view rest = line.substr(line.find(" KT.") + 4);
  while (!rest.empty() && rest.front() == '.')
    rest.remove_prefix(1);
  if (!rest.empty() && rest.back() == '.')
    rest.remove_suffix(1);
  static constexpr std::string_view QUADRANTS[] = {"NE", "SE", "SW", "NW"};
  const std::vector<std::string_view> w = words(rest);
  if (w.size() != 4)
    return std::nullopt;
  QuadrantRadii radii{};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string_view token = w[i];
    // A token needs at least one digit before its two letters, and the quadrants must come in the
    // fixed order. "40NE 30SE 20SW 30NW" becomes 40, 30, 20, 30.
    if (token.size() < 3 || token.substr(token.size() - 2) != QUADRANTS[i])
      return std::nullopt;
    const auto radius = wholeNumber(token.substr(0, token.size() - 2));
    if (!radius || *radius > MOST_RADIUS_NM)
      return std::nullopt;
    radii[i] = *radius;
  }
  return radii;
}

// The radii lines already read for one position, by threshold, and where.
struct RadiiLines {
  int line34 = 0, line50 = 0, line64 = 0;
};

// A product is whole when it reaches its close: the "$$" line and a line after it (the
// forecaster's name, or NNNN), or the end-of-message line NNNN.
bool isWhole(const std::vector<TextLine> &lines, std::size_t first, std::size_t end) {
  bool closed = false;
  for (std::size_t i = first + 1; i < end; ++i) {
    if (lines[i].text == "NNNN" || (closed && !lines[i].text.empty()))
      return true;
    // Set after the test above, so that the "$$" line does not count as the line that must follow
    // it.
    closed = closed || lines[i].text == "$$";
  }
  return false;
}

// Reads one forecast/advisory from its heading to the line before `end`.
std::variant<Advisory, ReadError> readProduct(const std::vector<TextLine> &lines, std::size_t first,
                                              std::size_t end, const Heading &head) {
  Advisory advisory;
  advisory.headerLine = lines[first].number;
  std::string_view title = head.title;
  constexpr std::string_view SPECIAL = " SPECIAL";
  // The strict comparison leaves at least one character of the title, so there is still a word to
  // take the name from. "HURRICANE MICHAEL SPECIAL" becomes "HURRICANE MICHAEL", which splits into
  // the name MICHAEL and the classification HURRICANE.
  if (title.size() > SPECIAL.size() && title.substr(title.size() - SPECIAL.size()) == SPECIAL) {
    advisory.special = true;
    title = trimmed(title.substr(0, title.size() - SPECIAL.size()));
  }
  const std::vector<std::string_view> titleWords = words(title);
  advisory.stormName = std::string(titleWords.back());
  advisory.classification =
      std::string(trimmed(title.substr(0, title.size() - titleWords.back().size())));
  // heading() lets a trailing letter through, as in "16A", but a forecast/advisory has to carry a
  // plain number.
  const auto number = wholeNumber(head.number);
  if (!number)
    return ReadError{advisory.headerLine,
                     "the advisory number " + quoted(head.number) + " is not a whole number"};
  advisory.number = *number;
  advisory.corrected = head.after.find("CORRECT") != std::string_view::npos;

  auto error = [](int line, const std::string &message) { return ReadError{line, message}; };
  // Tested before the body is read, so a cut-off product is reported as such and not as one that
  // lacks a line. The message uses advisoryTitle, so the number and both flags must be set by now.
  if (!isWhole(lines, first, end))
    return error(lines[end - 1].number, advisoryTitle(advisory) +
                                            " ends before its close (\"$$\" and the forecaster's " +
                                            "name, or NNNN): the product is cut short");
  std::size_t i = first + 1;
  // Gives the next line that is not blank and steps past it, or null at the product's end. It
  // moves the shared index, so after the identifier and the issue time the main loop starts on the
  // line that follows them.
  auto nextText = [&]() -> const TextLine * {
    while (i < end && lines[i].text.empty())
      ++i;
    return i < end ? &lines[i++] : nullptr;
  };
  const TextLine *idLine = nextText();
  const std::vector<std::string_view> idWords =
      idLine ? words(idLine->text) : std::vector<std::string_view>{};
  // Without a line to point at, the error falls back to the heading's line.
  if (!idLine || idWords.empty() || !isStormId(idWords.back()))
    return error(idLine ? idLine->number : advisory.headerLine,
                 "the line after the heading ends with the storm's identifier, such as "
                 "\"NWS NATIONAL HURRICANE CENTER MIAMI FL       AL142018\"");
  advisory.stormId = std::string(idWords.back());
  const TextLine *issueLine = nextText();
  const auto issued = issueLine ? issueTime(issueLine->text) : std::nullopt;
  if (!issued)
    return error(issueLine ? issueLine->number : advisory.headerLine,
                 "the issue line is not a time such as \"2100 UTC TUE OCT 09 2018\" (or, as older "
                 "products have it, \"2100Z TUE OCT 09 2018\")");
  // Must be set before the loop: the other times in the product give only a day, and dayTime takes
  // month and year from here.
  advisory.issued = *issued;

  bool haveCentre = false;
  // Both line numbers also serve as "found" marks: 0 until the line has been read.
  int &windLine = advisory.windLine;
  int &pressureLine = advisory.pressureLine;
  std::string repeatStatus;
  CycloneFix *block = nullptr; // the position the next radii lines belong to
  RadiiLines blockRadii;
  // Runs in step with advisory.forecast: one entry is pushed with each point.
  std::vector<int> windLines; // of the forecast points, 0 where none
  // The lines may come in any order, except that forecast points and radii need a position before
  // them. A line that matches no test is passed over.
  for (; i < end; ++i) {
    const std::string &text = lines[i].text;
    const int lineNumber = lines[i].number;
    // Must be tested first, since a REPEAT line also holds the words of the centre's line. One
    // that cannot be read is ignored, as only its status is wanted.
    if (startsWith(text, "REPEAT...")) {
      CycloneFix repeated;
      if (text.find("CENTER LOCATED NEAR") != std::string::npos &&
          !readCentre(text, advisory.issued, repeated))
        repeatStatus = repeated.status;
    } else if (!haveCentre && text.find("CENTER LOCATED NEAR") != std::string::npos) {
      // Only the first centre line gets here; the radii lines after it belong to the centre until
      // a forecast point begins.
      if (auto problem = readCentre(text, advisory.issued, advisory.centre))
        return error(lineNumber, *problem);
      advisory.centre.lineNumber = lineNumber;
      haveCentre = true;
      block = &advisory.centre;
      blockRadii = {};
    } else if (startsWith(text, "MAX SUSTAINED WINDS")) {
      const auto knots = windKnots(text, "MAX SUSTAINED WINDS");
      if (!knots)
        return error(lineNumber, "the wind is not such as \"MAX SUSTAINED WINDS 105 KT\"");
      advisory.centre.windKnots = *knots;
      windLine = lineNumber;
    } else if (text.find("MINIMUM CENTRAL PRESSURE") != std::string::npos && !pressureLine) {
      // The first pressure line counts and later ones are ignored, whereas a later MAX SUSTAINED
      // WINDS line replaces the earlier wind.
      const auto mb = pressureMb(text);
      if (!mb)
        return error(lineNumber, "the pressure is not such as \"MINIMUM CENTRAL PRESSURE 957 MB\"");
      advisory.centre.pressureMb = *mb;
      pressureLine = lineNumber;
    } else if (startsWith(text, "FORECAST VALID") || startsWith(text, "OUTLOOK VALID")) {
      // The centre's time is the lower bound for the first point, so it has to be known already.
      if (!haveCentre)
        return error(lineNumber, "a forecast point before the centre's position");
      ForecastFix point;
      point.fix.lineNumber = lineNumber;
      if (auto problem = readValidLine(text, advisory.issued, point.fix))
        return error(lineNumber, *problem);
      const UtcTime &previous =
          advisory.forecast.empty() ? advisory.centre.time : advisory.forecast.back().fix.time;
      // Times must rise strictly, so two points for the same hour are refused as well.
      if (point.fix.time <= previous)
        return error(lineNumber, "the forecast time " + isoTimeText(point.fix.time) +
                                     " is not after " + isoTimeText(previous));
      advisory.forecast.push_back(point);
      windLines.push_back(0);
      // push_back may have moved the points in memory, so the pointer is taken again after each
      // push; an earlier one must not be used.
      block = &advisory.forecast.back().fix;
      blockRadii = {};
    } else if (startsWith(text, "MAX WIND")) {
      if (advisory.forecast.empty())
        return error(lineNumber, "a MAX WIND line before the first forecast point");
      const auto knots = windKnots(text, "MAX WIND");
      if (!knots)
        return error(lineNumber, "the forecast wind is not such as \"MAX WIND 110 KT...\"");
      // A MAX WIND line belongs to the latest point.
      advisory.forecast.back().fix.windKnots = *knots;
      windLines.back() = lineNumber;
    } else if (const int threshold = radiiThreshold(text)) {
      if (!block)
        return error(lineNumber, "wind radii before the centre's position");
      // Picks the mark for this threshold, which holds the line where it was first read. A null
      // pointer means a threshold other than 34, 50 or 64.
      int *seen = threshold == 34   ? &blockRadii.line34
                  : threshold == 50 ? &blockRadii.line50
                  : threshold == 64 ? &blockRadii.line64
                                    : nullptr;
      if (!seen)
        return error(lineNumber, "wind radii are given for 34, 50 and 64 KT, not " +
                                     std::to_string(threshold) + " KT");
      // A repeated threshold is an error rather than an overwrite, and the message names both
      // lines. The mark is set only after the radii have been read.
      if (*seen)
        return error(lineNumber, "a second " + std::to_string(threshold) +
                                     " KT line for the same position (the first on line " +
                                     std::to_string(*seen) + ")");
      const auto radii = readRadii(text);
      if (!radii)
        return error(lineNumber, "the radii are not such as \"" + std::to_string(threshold) +
                                     " KT....... 40NE  30SE  20SW  30NW.\"");
      *seen = lineNumber;
      (threshold == 34   ? block->radii34Nm
       : threshold == 50 ? block->radii50Nm
                         : block->radii64Nm) = *radii;
    }
  }
  const std::string which = advisoryTitle(advisory);
  if (!haveCentre)
    return error(advisory.headerLine, which + " has no \"CENTER LOCATED NEAR\" line");
  if (!windLine)
    return error(advisory.headerLine, which + " has no \"MAX SUSTAINED WINDS\" line");
  if (!pressureLine)
    return error(advisory.headerLine, which + " has no \"MINIMUM CENTRAL PRESSURE\" line");
  // The centre line's own status wins; the one from a REPEAT line only fills a gap.
  if (advisory.centre.status.empty())
    advisory.centre.status = repeatStatus;
  // Points without a position, such as dissipated ones, need no wind.
  for (std::size_t p = 0; p < advisory.forecast.size(); ++p)
    if (advisory.forecast[p].fix.latitude && !windLines[p])
      return error(advisory.forecast[p].fix.lineNumber, "the forecast point has no MAX WIND line");

  // Forecast hours count from the synoptic time the forecast starts from: the last of 00, 06, 12
  // and 18 UTC at least 3 hours before the advisory, so that a special advisory issued between
  // two regular ones numbers its points as the forecast it updates does.
  const long long lagged =
      minutesSinceEpoch(advisory.centre.time) - ADVISORY_LAG_HOURS * MINUTES_PER_HOUR;
  const long long synopticMinutes = SYNOPTIC_HOURS * MINUTES_PER_HOUR;
  // Rounds down to a multiple of 6 hours. For a centre at 2100 UTC, `lagged` is 1800 and stays;
  // for a special one at 2300 it is 2000, the remainder is 120 minutes, and the base is again
  // 1800. Adding synopticMinutes and taking the remainder twice keeps it from going negative for
  // times before the epoch: -60 gives 300, so the base is -360.
  const long long base = lagged - ((lagged % synopticMinutes) + synopticMinutes) % synopticMinutes;
  for (ForecastFix &point : advisory.forecast) {
    // The division is exact, because readValidLine admits whole hours only and the base is one
    // too. With a base of 1800 on the 9th, 10/0600Z is hour 12. Points lie after the centre, which
    // is at least 3 hours after the base, so no point gets hour 0.
    point.hour = static_cast<int>((minutesSinceEpoch(point.fix.time) - base) / MINUTES_PER_HOUR);
    if (point.hour > MOST_FORECAST_HOURS)
      return error(point.fix.lineNumber,
                   "the forecast time " + isoTimeText(point.fix.time) + " is more than " +
                       std::to_string(MOST_FORECAST_HOURS) + " hours after the advisory");
  }
  return advisory;
}

} // namespace

// All or nothing: the first problem in any product is returned, and the advisories read before it
// are dropped.
std::variant<std::vector<Advisory>, ReadError> readAdvisories(std::string_view fileText) {
  auto read = textLines(fileText);
  if (auto *problem = std::get_if<ReadError>(&read))
    return *problem;
  // The headings found below hold views into these strings, so `read` must stay unchanged until
  // the last product has been read.
  const std::vector<TextLine> &lines = std::get<std::vector<TextLine>>(read);
  std::vector<std::pair<std::size_t, Heading>> headings;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (auto found = heading(lines[i].text)) {
      // One product of another kind refuses the whole file, even beside valid forecast/advisories.
      if (found->kind != ProductKind::ForecastAdvisory)
        return ReadError{lines[i].number, notAForecastAdvisory(*found, lines[i].text)};
      headings.emplace_back(i, *found);
    }
  if (headings.empty())
    return ReadError{0, "no forecast/advisory in the file: no heading such as \"HURRICANE "
                        "MICHAEL FORECAST/ADVISORY NUMBER 13\""};
  std::vector<Advisory> advisories;
  for (std::size_t h = 0; h < headings.size(); ++h) {
    // A product runs up to the next heading, or to the end of the file for the last. With headings
    // at indexes 5 and 60 of 120 lines, the ranges are 5 to 59 and 60 to 119.
    const std::size_t end = h + 1 < headings.size() ? headings[h + 1].first : lines.size();
    auto product = readProduct(lines, headings[h].first, end, headings[h].second);
    if (auto *problem = std::get_if<ReadError>(&product))
      return *problem;
    advisories.push_back(std::get<Advisory>(std::move(product)));
  }
  return advisories;
}

// Gives, for instance, "special advisory 13 (corrected)". It starts in lower case because the
// error messages build on it.
std::string advisoryTitle(const Advisory &advisory) {
  return std::string(advisory.special ? "special " : "") + "advisory " +
         std::to_string(advisory.number) + (advisory.corrected ? " (corrected)" : "");
}

Forecast forecastOfAdvisory(const Advisory &advisory) {
  Forecast forecast;
  forecast.stormId = advisory.stormId;
  forecast.advisory = std::to_string(advisory.number);
  forecast.issued = advisory.issued;
  // The centre becomes the point of hour 0, although the other hours count from the synoptic time
  // before it. An advisory of 2100 UTC with a first point at 0600 UTC the next day thus gives
  // hours 0 and 12.
  forecast.points.push_back(forecastPointFromFix(0, advisory.centre));
  for (const ForecastFix &point : advisory.forecast)
    forecast.points.push_back(forecastPointFromFix(point.hour, point.fix));
  return forecast;
}

} // namespace galeplot
