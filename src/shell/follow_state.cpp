/*
 * Turns the poll state into its text form and back, and makes the product hashes stored in it. The
 * reader splits the text into lines, hands each storm line to a word-by-word check, and returns
 * either the whole state or a message about the first bad entry, so a caller never gets a
 * half-read state. The writer's output can be read back as long as the state holds a feed address
 * and well-formed storms.
 */
#include "shell/follow_state.h"

#include "platform/text.h"
#include "storm/file.h"
#include "storm/product_text.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace galeplot {

namespace {

constexpr std::string_view STATE_HEADING = "galeplot follow state 1";

// Exactly two capital letters, then six digits: "AL282020" passes, "al282020" and "AL2820" do not.
bool isStormId(std::string_view id) {
  if (id.size() != 8)
    return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    if (i < 2 ? !(c >= 'A' && c <= 'Z') : !(c >= '0' && c <= '9'))
      return false;
  }
  return true;
}

bool isHash(std::string_view text) {
  return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::optional<FollowedStorm> stormOf(std::string_view value) {
  const std::vector<std::string_view> words = galeplot::words(value);
  if (words.size() != 5)
    return std::nullopt;
  FollowedStorm storm;
  storm.id = words[0];
  storm.stem = words[1];
  // Any number a product gives (the writer writes what the product said).
  const std::string_view number = words[2];
  // The digit check is needed beside from_chars, which would read "21A" as 21 and accept "-3".
  // from_chars in turn refuses a number too large for an int.
  if (!isStormId(storm.id) || !isValidStormName(storm.stem) ||
      storm.stem.find_first_of(" .") != std::string::npos || number.empty() ||
      number.find_first_not_of("0123456789") != std::string_view::npos ||
      std::from_chars(number.data(), number.data() + number.size(), storm.advisory).ec !=
          std::errc() ||
      !isHash(words[3]))
    return std::nullopt;
  storm.product = std::string(words[3]);
  if (words[4] != "following" && words[4] != "ended")
    return std::nullopt;
  storm.ended = words[4] == "ended";
  return storm;
}

} // namespace

std::variant<FollowState, std::string> readFollowState(std::string_view text) {
  FollowState state;
  const std::vector<std::string_view> lines = textLinesOf(text);
  if (lines.empty() || lines[0] != STATE_HEADING)
    return "line 1: not \"" + std::string(STATE_HEADING) + "\"";
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    if (line.empty())
      continue;
    // Only the first blank separates, so a date keeps its own blanks. A line without one is all
    // key, with an empty value.
    const std::size_t blank = line.find(' ');
    const std::string_view key = line.substr(0, blank);
    const std::string value(blank == std::string_view::npos ? "" : line.substr(blank + 1));
    std::string *field = key == "feed"            ? &state.feedUrl
                         : key == "etag"          ? &state.validators.entityTag
                         : key == "last-modified" ? &state.validators.lastModified
                         : key == "feed-date"     ? &state.feedDate
                         : key == "changed"       ? &state.changed
                                                  : nullptr;
    if (field) {
      // A field that already holds text marks a repeated key. This works only because empty values
      // are refused.
      if (value.empty() || !field->empty())
        return where + std::string(key) + (value.empty() ? " without a value" : " given twice");
      *field = value;
    } else if (key == "storm") {
      auto storm = stormOf(value);
      if (!storm)
        return where + "not \"storm ID NAME ADVISORY HASH following|ended\"";
      for (const FollowedStorm &other : state.storms)
        if (other.id == storm->id)
          return where + storm->id + " is given twice";
      state.storms.push_back(*storm);
    } else {
      return where + "unknown entry \"" + std::string(key.substr(0, 40)) + "\"";
    }
  }
  if (state.feedUrl.empty())
    return std::string("no feed line");
  return state;
}

// Empty optional fields are left out, since the reader refuses a key without a value. The feed
// line is written regardless, so feedUrl must be set.
std::string followStateText(const FollowState &state) {
  std::string text = std::string(STATE_HEADING) + "\nfeed " + state.feedUrl + "\n";
  for (const auto &[key, value] :
       {std::pair<const char *, const std::string &>{"etag", state.validators.entityTag},
        {"last-modified", state.validators.lastModified},
        {"feed-date", state.feedDate},
        {"changed", state.changed}})
    if (!value.empty())
      text += std::string(key) + " " + value + "\n";
  for (const FollowedStorm &storm : state.storms)
    text += "storm " + storm.id + " " + storm.stem + " " + std::to_string(storm.advisory) + " " +
            storm.product + (storm.ended ? " ended\n" : " following\n");
  return text;
}

std::string productHash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (char c : text) {
    // Where char is signed, a byte such as 0xE9 would otherwise be sign-extended and change the
    // upper bits of the hash too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  char digits[17];
  // Padded with zeros to 16 digits, the only length isHash accepts; the 17th character is the
  // terminator.
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

} // namespace galeplot
