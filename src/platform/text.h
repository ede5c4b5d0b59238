// The character steps every reader and screen shares: letters, digits and blanks of plain ASCII,
// upper-casing and comparing without regard to case, trimming, whole numbers and words.
//
// Usage: if (sameIgnoringCase(upperCase(answer), "Y")) ...; auto n = wholeNumber(trimmed(cell));
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The blanks of typed lines, data items and pen strings: a blank or a tab.
inline bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
// The blanks of a line of a product or a table: also CR, form feed and vertical tab.
inline bool isBlank(char c) { return isSpaceOrTab(c) || c == '\r' || c == '\f' || c == '\v'; }

// a to z made A to Z; every other character as it is.
inline char upperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// Upper-cases a to z only, as the program compares keys, answers and names.
std::string upperCase(std::string_view text);
// Whether two texts are the same without regard to the case of the letters a to z.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The text without blanks (isBlank) at either end. Inline: the archive reader trims every field.
inline std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

bool startsWith(std::string_view text, std::string_view lead);
// At least one character, every one a digit.
bool allDigits(std::string_view text);
// A whole number of digits only (no sign, no blanks); nothing for anything else or an overflow.
std::optional<int> wholeNumber(std::string_view text);
// The words of a line, split at blanks.
std::vector<std::string_view> words(std::string_view text);

enum class Align { Left, Right };
// `text` in a column `width` characters wide: padded with blanks after it (Left) or before it
// (Right); a longer text is kept whole.
std::string alignedText(std::string_view text, std::size_t width, Align align);

} // namespace galeplot
