// Small text steps shared by the readers and writers of the storm's formats.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

// Blank, tab, CR, form feed or vertical tab. Inline with trimmed: the HURDAT2 reader trims every
// field of an archive's rows.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

inline std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

bool startsWith(std::string_view text, std::string_view lead);
bool allDigits(std::string_view text);
// A whole number of digits only (no sign, no blanks); nothing for anything else or an overflow.
std::optional<int> wholeNumber(std::string_view text);
// The words of a line, split at blanks.
std::vector<std::string_view> words(std::string_view text);
// The comma-separated fields of a line, blanks trimmed; the empty field after a closing comma is
// dropped.
std::vector<std::string_view> commaFields(std::string_view line);
// The lines of a text, split at LF (a CR before it stays).
std::vector<std::string_view> textLinesOf(std::string_view text);
// "AL142018": two basin letters, the storm's number and the year.
bool isStormId(std::string_view text);
std::string quoted(std::string_view text);
// A cell as CSV writes it: quoted, its quotes doubled, when it holds a comma, a quote or a line
// end.
std::string csvCell(std::string_view text);
// The shortest text in fixed decimals (never an exponent) that reads back as the same
// single-precision value: 34.6f gives "34.6", 0.0004f "0.0004".
std::string shortestText(float value);

} // namespace galeplot
