// Small text steps shared by the readers and writers of the storm's formats.
#pragma once

#include "platform/text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

// The comma-separated fields of a line, blanks trimmed; the empty field after a closing comma is
// dropped.
std::vector<std::string_view> commaFields(std::string_view line);
// The lines of a text without their ends: LF, CR LF or CR alone.
std::vector<std::string_view> textLinesOf(std::string_view text);
// Whether the text's last line has its line end.
bool endsWithLineEnd(std::string_view text);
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
