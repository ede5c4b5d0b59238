// Numbers as the console prints and reads them, and the templates the reports are formatted by.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace galeplot {

// A value for formatUsing: a number or a text.
using FormatArg = std::variant<double, std::string_view>;

// A blank (or "-"), the shortest form of the single-precision value with at most 7 significant
// digits, whole numbers without a point, no zero before the point of a value between -1 and 1:
// 4 -> " 4", -1.5 -> "-1.5", 0.5 -> " .5", 25.3f -> " 25.3".
std::string numberText(double value);
// numberText without the blank in front of a number that is not negative: "4", "-1.5", ".5".
std::string bareNumberText(double value);
// The number at the start of a text (blanks in front skipped), 0 when there is none.
double textToNumber(std::string_view text);
// Whether a whole line is one number, as numeric input accepts it (blanks around allowed).
bool isNumberText(std::string_view text);
// Formats values by a template: "#" digit positions (right-aligned, the sign counts as a
// digit), "." the point (digits after it rounded to the nearest), a number too wide printed in
// full after "%"; a backslash, n blanks and a backslash form a text field n + 2 wide
// (left-aligned, cut or padded). Other characters are literal.
std::string formatUsing(std::string_view tmpl, std::initializer_list<FormatArg> args);
// A count and its noun, plural but for 1: countedText(3, "storm") is "3 storms".
std::string countedText(long long count, std::string_view noun);

} // namespace galeplot
