// The console and graphics layer as plain memory.
//
// Text output keeps a pending wrap: writing the last column of a row leaves the cursor there,
// and only the next character or line end moves it down, so that a full-width line on the bottom
// row does not scroll the screen. Graphics primitives compute their pixels here and set them
// through one clipped setter; the flood fill is a scanline fill with an explicit queue.
#include "platform/console.h"

#include "platform/errors.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <numbers>

namespace galeplot {

namespace {

Console *currentConsole = nullptr;

// The standard sixteen colours as 0-63 levels: the text colours and the graphics screen's
// palette when it is selected. Colour 6 is brown (half green), not dark yellow.
constexpr std::array<std::array<std::uint8_t, 3>, 16> STANDARD_COLOURS = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   // black blue green cyan
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},  // red magenta brown white
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},  // grey, light blue green cyan
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},  // light red magenta, yellow, white
}};

struct TextMode {
  ScreenMode mode;
  int columns; // width of the screen in characters
  int rows;    // height of the screen in characters
};

constexpr std::array<TextMode, 3> TEXT_MODES = {{
    {ScreenMode::Text80x25, 80, 25},
    {ScreenMode::Text80x50, 80, 50},
    {ScreenMode::Text40x25, 40, 25},
}};

// Pixel coordinates beyond this are all equally off the screen; clamping keeps loops short and
// conversions defined.
constexpr double COORDINATE_LIMIT = 1 << 20;

int toPixel(double value) {
  if (std::isnan(value))
    return -static_cast<int>(COORDINATE_LIMIT);
  return static_cast<int>(std::nearbyint(std::clamp(value, -COORDINATE_LIMIT, COORDINATE_LIMIT)));
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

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
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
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
  std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(decimals));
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
    return "%" + std::string(trimBlanks(numberText(value)));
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

// Whether a DOS-style pattern (* and ?) matches a name, without regard to case.
bool matchesPattern(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  auto same = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  // "*.*" also matches a name without an extension, as DOS has it.
  if (p + 2 == pattern.size() && pattern.substr(p) == ".*")
    p = pattern.size();
  return p == pattern.size();
}

// A name in the listing's columns: 8-character name, a point, the extension.
std::string listingName(const std::string &name) {
  std::size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
  if (stem.size() > 8 || extension.size() > 3)
    return name;
  stem.resize(8, ' ');
  return stem + "." + extension;
}

} // namespace

std::string extendedKey(unsigned char scanCode) { return std::string("\0", 1) + static_cast<char>(scanCode); }

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char &c : result)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return result;
}

std::array<std::uint8_t, 3> textColourLevels(int colour) {
  return STANDARD_COLOURS[static_cast<std::size_t>(colour & 15)];
}

// ---- the console ---------------------------------------------------------------------------

Console::Console(Backend &backend) : backend_(&backend) {
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), TextCell{});
  palette_ = STANDARD_COLOURS;
}

void Console::selectTextScreen(int columns, int rows) {
  auto found = std::find_if(TEXT_MODES.begin(), TEXT_MODES.end(), [&](const TextMode &m) {
    return m.columns == columns && m.rows == rows;
  });
  if (found == TEXT_MODES.end())
    throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "no text screen of that size");
  if (mode_ == ScreenMode::Graphics) {
    foreground_ = 7;
    background_ = 0;
  }
  mode_ = found->mode;
  columns_ = columns;
  rows_ = rows;
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), TextCell{});
  clearScreen();
}

void Console::setColour(int foreground) {
  foreground_ = foreground & 31;
}

void Console::setColour(int foreground, int background) {
  foreground_ = foreground & 31;
  background_ = background & 7;
}

unsigned char Console::currentAttribute() const {
  if (mode_ == ScreenMode::Graphics)
    return static_cast<unsigned char>(foreground_ & 15);
  return static_cast<unsigned char>(((foreground_ & 16) << 3) | (background_ << 4) | (foreground_ & 15));
}

unsigned char Console::blankAttribute() const {
  if (mode_ == ScreenMode::Graphics)
    return 0;
  return static_cast<unsigned char>((background_ << 4) | (foreground_ & 15));
}

void Console::clearScreen() {
  std::fill(cells_.begin(), cells_.end(), TextCell{' ', blankAttribute()});
  if (mode_ == ScreenMode::Graphics)
    pixels_.fill(0);
  row_ = 1;
  column_ = 1;
  wrapPending_ = false;
  touch();
}

void Console::locate(int row, int column) {
  row_ = std::clamp(row, 1, rows_);
  column_ = std::clamp(column, 1, columns_);
  wrapPending_ = false;
}

void Console::print(std::string_view text) {
  for (char c : text) {
    if (c == '\n')
      newLine();
    else
      putChar(static_cast<unsigned char>(c));
  }
  touch();
}

void Console::printLine(std::string_view text) {
  print(text);
  newLine();
  touch();
}

void Console::printNumber(double value) { print(numberText(value) + " "); }

void Console::printFormatted(std::string_view tmpl, std::initializer_list<FormatArg> args) {
  print(formatUsing(tmpl, args));
}

const TextCell &Console::cell(int row, int column) const {
  assert(row >= 1 && row <= rows_ && column >= 1 && column <= columns_);
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

std::string Console::rowText(int row) const {
  if (row < 1 || row > rows_)
    return {};
  std::string text;
  for (int column = 1; column <= columns_; ++column)
    text += static_cast<char>(cell(row, column).ch);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void Console::putChar(unsigned char ch) {
  if (wrapPending_)
    newLine();
  cells_[static_cast<std::size_t>((row_ - 1) * columns_ + (column_ - 1))] = TextCell{ch, currentAttribute()};
  if (mode_ == ScreenMode::Graphics)
    drawCellGlyph(row_, column_);
  if (column_ == columns_)
    wrapPending_ = true;
  else
    ++column_;
}

void Console::newLine() {
  wrapPending_ = false;
  column_ = 1;
  if (row_ == rows_)
    scrollUp();
  else
    ++row_;
}

void Console::scrollUp() {
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), TextCell{' ', blankAttribute()});
  if (mode_ == ScreenMode::Graphics) {
    constexpr int band = GRAPHICS_WIDTH * (GRAPHICS_HEIGHT / GRAPHICS_ROWS);
    std::move(pixels_.begin() + band, pixels_.end(), pixels_.begin());
    std::fill(pixels_.end() - band, pixels_.end(), 0);
  }
  touch();
}

void Console::drawCellGlyph(int row, int column) {
  const TextCell &c = cell(row, column);
  const std::uint8_t *glyph = glyph8x16(c.ch);
  int left = (column - 1) * 8;
  int top = (row - 1) * 16;
  std::uint8_t ink = c.attr & 15;
  for (int y = 0; y < 16; ++y) {
    std::uint8_t *out = &pixels_[static_cast<std::size_t>((top + y) * GRAPHICS_WIDTH + left)];
    for (int x = 0; x < 8; ++x)
      out[x] = (glyph[y] & (0x80 >> x)) ? ink : 0;
  }
}

// ---- keyboard ------------------------------------------------------------------------------

void Console::pushKey(std::string key) {
  pendingKeys_.push_back(std::move(key));
  ++keyPresses_;
}

std::string Console::readKey() {
  backend_->pumpEvents(*this);
  if (pendingKeys_.empty())
    return {};
  std::string key = std::move(pendingKeys_.front());
  pendingKeys_.erase(pendingKeys_.begin());
  return key;
}

void Console::idle() { backend_->idle(*this); }

std::string Console::pollKey() {
  for (;;) {
    std::string key = readKey();
    if (!key.empty())
      return key;
    idle();
  }
}

void Console::waitForKey(double seconds) {
  const std::uint64_t pressesBefore = keyPresses_;
  const double deadline = backend_->now() + seconds;
  for (;;) {
    backend_->pumpEvents(*this);
    if (keyPresses_ != pressesBefore)
      return;
    if (seconds > 0) {
      double remaining = deadline - backend_->now();
      if (remaining <= 0)
        return;
      backend_->waitForInput(*this, remaining);
    } else {
      backend_->waitForInput(*this, 0);
    }
  }
}

void Console::eraseLastEcho() {
  if (wrapPending_) {
    wrapPending_ = false;
  } else if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = columns_;
  } else {
    return;
  }
  cells_[static_cast<std::size_t>((row_ - 1) * columns_ + (column_ - 1))] = TextCell{' ', currentAttribute()};
  if (mode_ == ScreenMode::Graphics)
    drawCellGlyph(row_, column_);
  touch();
}

std::string Console::inputLine(std::string_view prompt) {
  print(prompt);
  print("? ");
  std::string line;
  for (;;) {
    std::string key = readKey();
    if (key.empty()) {
      idle();
      continue;
    }
    if (key.size() != 1)
      continue; // extended keys do not edit the line
    char c = key[0];
    if (c == KEY_ENTER) {
      newLine();
      touch();
      return std::string(trimBlanks(line));
    }
    if (c == KEY_BACKSPACE) {
      if (!line.empty()) {
        line.pop_back();
        eraseLastEcho();
      }
    } else if (c >= 32 && c <= 126) {
      line += c;
      print(key);
    }
  }
}

double Console::inputNumber(std::string_view prompt) {
  for (;;) {
    std::string line = inputLine(prompt);
    if (line.empty())
      return 0;
    if (isNumberText(line))
      return textToNumber(line);
    printLine("Redo from start");
  }
}

// ---- sound, printer, clock, files ----------------------------------------------------------

void Console::beep() { backend_->beep(*this); }

void Console::tone(double hz, double ticks) {
  if (hz == 0) {
    backend_->tone(*this, 0, 0);
    return;
  }
  backend_->tone(*this, hz, ticks);
  backend_->pause(*this, ticks / CLOCK_TICKS_PER_SECOND);
}

void Console::printerLine(std::string_view line) { backend_->printLine(*this, std::string(line)); }

void Console::endPrintJob() { backend_->endPrintJob(*this); }

namespace {
std::tm localClock(double secondsSinceEpoch) {
  // A clock run far ahead by a key script's waits still reads as some date.
  double whole = std::floor(secondsSinceEpoch);
  whole = std::isnan(whole) ? 0 : std::clamp(whole, -1e15, 1e15);
  std::time_t t = static_cast<std::time_t>(whole);
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}
} // namespace

std::string Console::dateText() {
  std::tm parts = localClock(backend_->now());
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900);
  return text;
}

std::string Console::timeText() {
  std::tm parts = localClock(backend_->now());
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

void Console::listDirectory(std::string_view pattern) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError))
      continue;
    std::string name = it->path().filename().string();
    if (matchesPattern(pattern, name))
      names.push_back(name);
  }
  if (names.empty())
    throw RuntimeError(ERR_FILE_NOT_FOUND, std::string(pattern));
  std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
    std::string ua = upperCase(a);
    std::string ub = upperCase(b);
    return ua != ub ? ua < ub : a < b;
  });
  constexpr int entryWidth = 18;
  const int perRow = std::max(1, columns_ / entryWidth);
  int inRow = 0;
  for (const std::string &name : names) {
    std::string entry = listingName(name);
    if (entry.size() < entryWidth)
      entry.resize(entryWidth, ' ');
    print(entry);
    if (++inRow == perRow) {
      printLine();
      inRow = 0;
    }
  }
  if (inRow != 0)
    printLine();
  fs::space_info space = fs::space(".", error);
  unsigned long long freeBytes = error ? 0ULL : static_cast<unsigned long long>(space.available);
  printLine(" " + std::to_string(freeBytes) + " Bytes free");
}

// ---- graphics screen -----------------------------------------------------------------------

void Console::selectGraphicsScreen() {
  mode_ = ScreenMode::Graphics;
  columns_ = GRAPHICS_COLUMNS;
  rows_ = GRAPHICS_ROWS;
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), TextCell{' ', 0});
  palette_ = STANDARD_COLOURS;
  clearScreen();
}

void Console::setPaletteEntry(int attribute, long value) {
  if (attribute < 0 || attribute > 15 || value < 0 || (value & ~0x3F3F3FL) != 0)
    throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "palette entry");
  palette_[static_cast<std::size_t>(attribute)] = {static_cast<std::uint8_t>(value & 0x3F),
                                                   static_cast<std::uint8_t>((value >> 8) & 0x3F),
                                                   static_cast<std::uint8_t>((value >> 16) & 0x3F)};
  touch();
}

std::array<std::uint8_t, 3> Console::paletteLevels(int attribute) const {
  return palette_[static_cast<std::size_t>(attribute & 15)];
}

void Console::setPixel(int x, int y, int attribute) {
  plot(x, y, attribute);
  touch();
}

int Console::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= GRAPHICS_WIDTH || y >= GRAPHICS_HEIGHT)
    return 0;
  return pixels_[static_cast<std::size_t>(y * GRAPHICS_WIDTH + x)];
}

void Console::line(double x1, double y1, double x2, double y2, int attribute) {
  int x = toPixel(x1);
  int y = toPixel(y1);
  const int xEnd = toPixel(x2);
  const int yEnd = toPixel(y2);
  touch();
  // A line wholly beyond one edge has no pixel on the screen.
  if ((x < 0 && xEnd < 0) || (y < 0 && yEnd < 0) || (x >= GRAPHICS_WIDTH && xEnd >= GRAPHICS_WIDTH) ||
      (y >= GRAPHICS_HEIGHT && yEnd >= GRAPHICS_HEIGHT))
    return;
  const int dx = std::abs(xEnd - x);
  const int dy = -std::abs(yEnd - y);
  const int stepX = x < xEnd ? 1 : -1;
  const int stepY = y < yEnd ? 1 : -1;
  long error = static_cast<long>(dx) + dy;
  for (;;) {
    plot(x, y, attribute);
    if (x == xEnd && y == yEnd)
      break;
    long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

void Console::rectangle(double x1, double y1, double x2, double y2, int attribute) {
  line(x1, y1, x2, y1, attribute);
  line(x2, y1, x2, y2, attribute);
  line(x2, y2, x1, y2, attribute);
  line(x1, y2, x1, y1, attribute);
}

namespace {

// Midpoint circle: walks one octant and mirrors it; `plot` gets offsets from the centre with
// y down the screen.
template <typename Plot> void walkCircle(int radius, Plot plot) {
  if (radius == 0) {
    plot(0, 0);
    return;
  }
  int x = radius;
  int y = 0;
  int decision = 1 - radius;
  while (x >= y) {
    plot(x, y);
    plot(y, x);
    plot(-y, x);
    plot(-x, y);
    plot(-x, -y);
    plot(-y, -x);
    plot(y, -x);
    plot(x, -y);
    ++y;
    if (decision < 0) {
      decision += 2 * y + 1;
    } else {
      --x;
      decision += 2 * (y - x) + 1;
    }
  }
}

} // namespace

void Console::circle(double cx, double cy, double radius, int attribute) {
  const int x0 = toPixel(cx);
  const int y0 = toPixel(cy);
  const int r = toPixel(radius);
  touch();
  if (r < 0)
    return;
  walkCircle(r, [&](int dx, int dy) { plot(x0 + dx, y0 + dy, attribute); });
}

void Console::arc(double cx, double cy, double radius, int attribute, double startRadians,
                  double endRadians) {
  constexpr double fullTurn = 2 * std::numbers::pi;
  const int x0 = toPixel(cx);
  const int y0 = toPixel(cy);
  const int r = toPixel(radius);
  touch();
  if (r < 0)
    return;
  if (endRadians - startRadians >= fullTurn) {
    circle(cx, cy, radius, attribute);
    return;
  }
  auto normalised = [&](double angle) {
    double a = std::fmod(angle, fullTurn);
    return a < 0 ? a + fullTurn : a;
  };
  const double start = normalised(startRadians);
  const double end = normalised(endRadians);
  walkCircle(r, [&](int dx, int dy) {
    double angle = (dx == 0 && dy == 0) ? start : normalised(std::atan2(-dy, dx));
    bool inside = start <= end ? (angle >= start && angle <= end) : (angle >= start || angle <= end);
    if (inside)
      plot(x0 + dx, y0 + dy, attribute);
  });
}

void Console::floodFill(double x, double y, int fillAttribute, int borderAttribute) {
  const int seedX = toPixel(x);
  const int seedY = toPixel(y);
  const std::uint8_t border = static_cast<std::uint8_t>(borderAttribute & 15);
  if (seedX < 0 || seedY < 0 || seedX >= GRAPHICS_WIDTH || seedY >= GRAPHICS_HEIGHT)
    return;
  std::uint8_t *px = pixels_.data();
  if (px[seedY * GRAPHICS_WIDTH + seedX] == border)
    return;
  touch();
  // Filled pixels carry a visited mark in bit 4 (attributes use bits 0-3) until the fill ends,
  // so the fill runs through pixels that already have the fill colour without looping.
  constexpr std::uint8_t VISITED = 0x10;
  const std::uint8_t filled = static_cast<std::uint8_t>((fillAttribute & 15) | VISITED);
  auto open = [px, border](int at) {
    const std::uint8_t value = px[at];
    return value != border && !(value & VISITED);
  };
  // Eight pixels at a time: whether all are open, or all already visited.
  constexpr std::uint64_t ONES = 0x0101010101010101ULL;
  const std::uint64_t borderBytes = ONES * border;
  auto word = [px](int at) {
    std::uint64_t value;
    std::memcpy(&value, px + at, sizeof value);
    return value;
  };
  auto allOpen8 = [&](int at) {
    const std::uint64_t value = word(at);
    const std::uint64_t matches = value ^ borderBytes; // a zero byte is a border pixel
    const bool anyBorder = ((matches - ONES) & ~matches & (ONES * 0x80)) != 0;
    return !anyBorder && (value & (ONES * VISITED)) == 0;
  };
  auto allVisited8 = [&](int at) { return (word(at) & (ONES * VISITED)) == ONES * VISITED; };

  fillQueue_.clear();
  fillQueue_.push_back(seedY * GRAPHICS_WIDTH + seedX);
  for (std::size_t next = 0; next < fillQueue_.size(); ++next) {
    const int at = fillQueue_[next];
    if (!open(at))
      continue;
    const int rowStart = at - at % GRAPHICS_WIDTH;
    const int rowEnd = rowStart + GRAPHICS_WIDTH - 1;
    int left = at;
    while (left - 8 >= rowStart && allOpen8(left - 8))
      left -= 8;
    while (left > rowStart && open(left - 1))
      --left;
    int right = at;
    while (right + 8 <= rowEnd && allOpen8(right + 1))
      right += 8;
    while (right < rowEnd && open(right + 1))
      ++right;
    std::fill(px + left, px + right + 1, filled);
    // Seed the first pixel of every open run just above and below the span.
    for (int offset : {-GRAPHICS_WIDTH, GRAPHICS_WIDTH}) {
      const int neighbourRow = rowStart + offset;
      if (neighbourRow < 0 || neighbourRow >= GRAPHICS_WIDTH * GRAPHICS_HEIGHT)
        continue;
      const int last = right + offset;
      for (int i = left + offset; i <= last;) {
        while (i + 7 <= last && allVisited8(i))
          i += 8;
        if (i > last)
          break;
        if (!open(i)) {
          ++i;
          continue;
        }
        fillQueue_.push_back(i);
        while (i + 7 <= last && allOpen8(i))
          i += 8;
        while (i <= last && open(i))
          ++i;
      }
    }
  }
  for (std::uint8_t &value : pixels_)
    value &= 15;
}

void Console::putPixelBlock(std::span<const std::uint8_t> block, int x, int y) {
  if (block.size() < 4)
    throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "pixel block without its size");
  const int width = block[0] | (block[1] << 8);
  const int height = block[2] | (block[3] << 8);
  const std::size_t bytesPerPlane = static_cast<std::size_t>((width + 7) / 8);
  const std::size_t rowBytes = 4 * bytesPerPlane;
  if (block.size() < 4 + rowBytes * static_cast<std::size_t>(height))
    throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "pixel block shorter than its size");
  if (x < 0 || y < 0 || static_cast<long long>(x) + width > GRAPHICS_WIDTH ||
      static_cast<long long>(y) + height > GRAPHICS_HEIGHT)
    throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "pixel block off the screen");
  touch();
  // Each plane byte spreads to eight pixel bytes holding bit 0 (leftmost pixel first); the
  // four planes shifted into place give eight colour numbers at once.
  static const std::array<std::uint64_t, 256> spread = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
      std::uint8_t pixelsOfByte[8];
      for (int bit = 0; bit < 8; ++bit)
        pixelsOfByte[bit] = static_cast<std::uint8_t>((byte >> (7 - bit)) & 1);
      std::memcpy(&table[byte], pixelsOfByte, 8);
    }
    return table;
  }();
  const std::uint8_t *rowData = block.data() + 4;
  for (int row = 0; row < height; ++row, rowData += rowBytes) {
    std::uint8_t *out = &pixels_[static_cast<std::size_t>((y + row) * GRAPHICS_WIDTH + x)];
    for (std::size_t byte = 0; byte < bytesPerPlane; ++byte) {
      const std::uint64_t colours = spread[rowData[byte]] | (spread[rowData[bytesPerPlane + byte]] << 1) |
                                    (spread[rowData[2 * bytesPerPlane + byte]] << 2) |
                                    (spread[rowData[3 * bytesPerPlane + byte]] << 3);
      const int firstPixel = static_cast<int>(byte * 8);
      const int pixelsHere = std::min(8, width - firstPixel);
      if (pixelsHere == 8) {
        std::uint64_t screenEight;
        std::memcpy(&screenEight, out + firstPixel, 8);
        screenEight ^= colours;
        std::memcpy(out + firstPixel, &screenEight, 8);
        continue;
      }
      std::uint8_t eight[8];
      std::memcpy(eight, &colours, 8);
      for (int bit = 0; bit < pixelsHere; ++bit)
        out[firstPixel + bit] ^= eight[bit];
    }
  }
}

// ---- numbers -------------------------------------------------------------------------------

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
  std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return sign + mantissa + exponentText;
}

double textToNumber(std::string_view text) {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  bool hasExponent = false;
  std::size_t length = scanNumber(text, hasExponent);
  if (length == 0)
    return 0;
  return parseScanned(text.substr(0, length));
}

bool isNumberText(std::string_view text) {
  text = trimBlanks(text);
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

// ---- the current console -------------------------------------------------------------------

Console &console() {
  assert(currentConsole != nullptr && "no current console");
  return *currentConsole;
}

void setCurrentConsole(Console *current) { currentConsole = current; }

Console *ConsoleScope::currentOrNull() { return currentConsole; }

} // namespace galeplot
