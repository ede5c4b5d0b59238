/*
 * Builds the longer text helpers from the single-character tests of text.h; upperCase and
 * alignedText return new strings, while words returns views that stay valid only as long as the
 * text they were cut from.
 */
#include "platform/text.h"

#include <algorithm>
#include <charconv>

namespace galeplot {

std::string upperCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), upperChar);
  return result;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upperChar(x) == upperChar(y);
         });
}

bool startsWith(std::string_view text, std::string_view lead) {
  return text.substr(0, lead.size()) == lead;
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars would take a leading minus, so "-5" is turned away by allDigits; "99999999999" is
  // all digits but fails through ec as out of range.
  if (!allDigits(text) || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> result;
  for (;;) {
    text = trimmed(text);
    if (text.empty())
      return result;
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end]))
      ++end;
    result.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

std::string alignedText(std::string_view text, std::size_t width, Align align) {
  // The sizes are unsigned, so the comparison comes first: width 3 for a text of 5 would otherwise
  // wrap to a huge count.
  const std::string blanks(width > text.size() ? width - text.size() : 0, ' ');
  return align == Align::Left ? std::string(text) + blanks : blanks + std::string(text);
}

} // namespace galeplot
