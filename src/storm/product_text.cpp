/*
 * Splits text into lines and comma-separated fields, and turns values into quoted, CSV or decimal
 * text. The splitters return views into the caller's text, which must outlive them; the writers
 * return strings of their own.
 */
#include "storm/product_text.h"

#include <charconv>

namespace galeplot {

std::vector<std::string_view> commaFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = line.find(',');
    fields.push_back(trimmed(line.substr(0, comma)));
    if (comma == std::string_view::npos)
      break;
    line.remove_prefix(comma + 1);
  }
  // Only one empty field goes: "a,b,," yields a, b and one empty field. An empty line keeps its
  // single empty field, so the result has at least one element.
  if (fields.size() > 1 && fields.back().empty())
    fields.pop_back();
  return fields;
}

std::vector<std::string_view> textLinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t end = position;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
      ++end;
    lines.push_back(text.substr(position, end - position));
    position = end + 1;
    // CR LF must count as one end; without this step its LF would add an empty line after each
    // such line.
    if (end < text.size() && text[end] == '\r' && position < text.size() && text[position] == '\n')
      ++position;
  }
  return lines;
}

bool endsWithLineEnd(std::string_view text) {
  return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

bool isStormId(std::string_view text) {
  return text.size() == 8 && isLetter(text[0]) && isLetter(text[1]) && allDigits(text.substr(2));
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string csvCell(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos)
    return std::string(text);
  std::string cell = "\"";
  for (char c : text) {
    if (c == '"')
      cell += '"';
    cell += c;
  }
  return cell + '"';
}

std::string shortestText(float value) {
  char text[64]; // the longest float in fixed decimals: a sign, 39 digits and a point
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  // A failed conversion gives an empty string.
  return std::string(text, ec == std::errc() ? end : text);
}

} // namespace galeplot
