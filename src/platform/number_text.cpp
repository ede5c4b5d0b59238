// Numbers as the console prints and reads them, and the template formatting of reports.
#include "platform/number_text.h"

#include "platform/errors.h"
#include "platform/text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace galeplot {

namespace {

// Length of the number at the start of `text` ([sign] digits [. digits] [E|D [sign] digits]),
// 0 when there is none. `mantissaEnd` gets the end of the part before the exponent.
std::size_t scanNumber(std::string_view text, bool &hasExponent) {
  std::size_t at = 0;
  hasExponent = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    ++at;
  std::size_t digits = 0;
  while (at < text.size() && isDigit(text[at])) {
    ++at;
    ++digits;
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && isDigit(text[at])) {
      ++at;
      ++digits;
    }
  }
  if (digits == 0)
    return 0;
  if (at < text.size() &&
      (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
      ++exponent;
    if (exponent < text.size() && isDigit(text[exponent])) {
      while (exponent < text.size() && isDigit(text[exponent]))
        ++exponent;
      at = exponent;
      hasExponent = true;
    }
  }
  return at;
}

double parseScanned(std::string_view text) {
  std::string copy(text);
  for (char &c : copy)
    if (c == 'D' || c == 'd')
      c = 'E';
  return std::strtod(copy.c_str(), nullptr);
}

// The exact decimal expansion of |value| rounded half away from zero to `decimals` places:
// whole digits and fraction digits.
void roundDecimal(double value, int decimals, std::string &whole, std::string &fraction) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals + 40, std::fabs(value));
  std::string text = buffer;
  std::size_t point = text.find('.');
  std::string digits =
      text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(decimals));
  bool roundUp = text[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
  if (roundUp) {
    int at = static_cast<int>(digits.size()) - 1;
    while (at >= 0 && digits[static_cast<std::size_t>(at)] == '9')
      digits[static_cast<std::size_t>(at--)] = '0';
    if (at < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[static_cast<std::size_t>(at)];
  }
  whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  fraction = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
  std::size_t firstNonZero = whole.find_first_not_of('0');
  whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
}

// One "#" field: `integerDigits` positions before the point (the sign takes one), and
// `decimals` after it when `point` is set.
std::string formatNumberField(double value, int integerDigits, bool point, int decimals) {
  float single = static_cast<float>(value);
  if (!std::isfinite(single))
    return "%" + std::string(trimmed(numberText(value)));
  std::string whole;
  std::string fraction;
  roundDecimal(static_cast<double>(single), point ? decimals : 0, whole, fraction);
  bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
  std::string sign = (single < 0 && !zero) ? "-" : "";
  std::string tail = point ? "." + fraction : "";
  std::string head = sign + whole;
  if (static_cast<int>(head.size()) > integerDigits && whole == "0" && point)
    head = sign;
  if (static_cast<int>(head.size()) > integerDigits)
    return "%" + sign + whole + tail;
  return std::string(static_cast<std::size_t>(integerDigits) - head.size(), ' ') + head + tail;
}

} // namespace

std::string countedText(long long count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string numberText(double value) {
  const float single = static_cast<float>(value);
  if (std::isnan(single))
    return " NaN";
  if (std::isinf(single))
    return single < 0 ? "-Inf" : " Inf";
  const std::string sign = single < 0 ? "-" : " ";
  const double magnitude = std::fabs(static_cast<double>(single));
  if (magnitude == 0)
    return " 0";
  // A whole number below 10^7 is its own shortest form (a single holds every whole number up
  // to 2^24 exactly): its digits, without the search below. Notes print many of them.
  if (magnitude < 1e7 && magnitude == std::floor(magnitude))
    return sign + std::to_string(static_cast<long>(magnitude));
  // The fewest significant digits (at most 7) that read back as the same single.
  char buffer[64];
  int precision = 1;
  for (; precision < 7; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
    if (std::strtof(buffer, nullptr) == std::fabs(single))
      break;
  }
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
  std::string text = buffer;
  const std::size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (isDigit(text[i]))
      digits += text[i];
  digits.erase(digits.find_last_not_of('0') + 1);
  if (digits.empty())
    digits = "0";
  const int count = static_cast<int>(digits.size());
  // Plain digits while they take at most 7 places on either side of the point.
  if (exponent < 7 && count - 1 - exponent <= 7) {
    std::string plain;
    if (exponent < 0) {
      plain = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
      plain = digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
      plain = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
              digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return sign + plain;
  }
  std::string mantissa = digits.substr(0, 1);
  if (count > 1)
    mantissa += "." + digits.substr(1);
  char exponentText[16];
  std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return sign + mantissa + exponentText;
}

std::string bareNumberText(double value) {
  std::string text = numberText(value);
  if (!text.empty() && text.front() == ' ')
    text.erase(0, 1);
  return text;
}

double textToNumber(std::string_view text) {
  while (!text.empty() && isSpaceOrTab(text.front()))
    text.remove_prefix(1);
  bool hasExponent = false;
  std::size_t length = scanNumber(text, hasExponent);
  if (length == 0)
    return 0;
  return parseScanned(text.substr(0, length));
}

bool isNumberText(std::string_view text) {
  text = trimmed(text);
  bool hasExponent = false;
  return !text.empty() && scanNumber(text, hasExponent) == text.size();
}

std::string formatUsing(std::string_view tmpl, std::initializer_list<FormatArg> args) {
  // A field starts at "#", at "." followed by "#", or at a backslash closed by another one
  // with only blanks between.
  auto numberFieldAt = [&](std::size_t at) {
    return tmpl[at] == '#' || (tmpl[at] == '.' && at + 1 < tmpl.size() && tmpl[at + 1] == '#');
  };
  auto textFieldEnd = [&](std::size_t at) -> std::size_t {
    if (tmpl[at] != '\\')
      return std::string_view::npos;
    std::size_t close = at + 1;
    while (close < tmpl.size() && tmpl[close] == ' ')
      ++close;
    return close < tmpl.size() && tmpl[close] == '\\' ? close : std::string_view::npos;
  };
  auto fieldAt = [&](std::size_t at) {
    return numberFieldAt(at) || textFieldEnd(at) != std::string_view::npos;
  };
  bool hasField = false;
  for (std::size_t i = 0; i < tmpl.size(); ++i)
    hasField = hasField || fieldAt(i);

  std::string out;
  std::size_t at = 0;
  if (!hasField) {
    if (args.size() != 0)
      throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "template without a field");
    return std::string(tmpl);
  }
  for (const FormatArg &arg : args) {
    // Literals up to the next field; the template starts again when it runs out.
    for (;;) {
      if (at == tmpl.size())
        at = 0;
      if (fieldAt(at))
        break;
      out += tmpl[at++];
    }
    std::size_t close = textFieldEnd(at);
    if (close != std::string_view::npos) {
      const auto *text = std::get_if<std::string_view>(&arg);
      if (!text)
        throw RuntimeError(ERR_TYPE_MISMATCH, "number for a text field");
      std::string field(text->substr(0, close - at + 1));
      field.resize(close - at + 1, ' ');
      out += field;
      at = close + 1;
      continue;
    }
    const auto *number = std::get_if<double>(&arg);
    if (!number)
      throw RuntimeError(ERR_TYPE_MISMATCH, "text for a number field");
    int integerDigits = 0;
    while (at < tmpl.size() && tmpl[at] == '#') {
      ++integerDigits;
      ++at;
    }
    bool point = false;
    int decimals = 0;
    if (at < tmpl.size() && tmpl[at] == '.') {
      point = true;
      ++at;
      while (at < tmpl.size() && tmpl[at] == '#') {
        ++decimals;
        ++at;
      }
    }
    out += formatNumberField(*number, integerDigits, point, decimals);
  }
  while (at < tmpl.size() && !fieldAt(at))
    out += tmpl[at++];
  return out;
}

} // namespace galeplot
