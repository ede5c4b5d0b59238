// The screen as plain memory: the text screens' cells and cursor, and the graphics screen with
// its text grid drawn in the console font.
//
// Text output keeps a pending wrap: writing the last column of a row leaves the cursor there,
// and only the next character or line end moves it down, so that a full-width line on the bottom
// row does not scroll the screen.
#include "platform/screen.h"

#include "platform/errors.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace galeplot {

namespace {

// Printing runs from print through putChar and newLine to scrollUp, with the cell grid, the cursor
// (counted from 1) and the current colours as shared state. On the graphics screen a stored
// character is also drawn into the pixels at once, and scrolling moves cells and pixels together,
// so both must be changed in step. Selecting a screen sets the mode and the grid size before
// clearScreen runs, since that picks its blanks by mode.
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

} // namespace

Screen::Screen() { cells_.assign(static_cast<std::size_t>(columns_ * rows_), TextCell{}); }

void Screen::selectTextScreen(int columns, int rows) {
  auto found = std::find_if(TEXT_MODES.begin(), TEXT_MODES.end(), [&](const TextMode &m) {
    return m.columns == columns && m.rows == rows;
  });
  // Thrown before any member changes, so a refused size leaves the screen as it was.
  if (found == TEXT_MODES.end())
    throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "no text screen of that size");
  // Looks at the mode being left, so it has to come before mode_ is overwritten.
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

void Screen::setColour(int foreground) { foreground_ = foreground & 31; }

void Screen::setColour(int foreground, int background) {
  foreground_ = foreground & 31;
  background_ = background & 7;
}

unsigned char Screen::currentAttribute() const {
  if (mode_ == ScreenMode::Graphics)
    return static_cast<unsigned char>(foreground_ & 15);
  // The blink flag, 16 in foreground_, moves up to bit 7: foreground 20 on background 1 gives 128
  // + 16 + 4 = 148.
  return static_cast<unsigned char>(((foreground_ & 16) << 3) | (background_ << 4) |
                                    (foreground_ & 15));
}

unsigned char Screen::blankAttribute() const {
  if (mode_ == ScreenMode::Graphics)
    return 0;
  // Blink is left out, so foreground 20 on background 1 gives 20 here.
  return static_cast<unsigned char>((background_ << 4) | (foreground_ & 15));
}

void Screen::clearScreen() {
  std::fill(cells_.begin(), cells_.end(), TextCell{' ', blankAttribute()});
  if (mode_ == ScreenMode::Graphics)
    clearPixels();
  row_ = 1;
  column_ = 1;
  wrapPending_ = false;
  touch();
}

void Screen::locate(int row, int column) {
  // Positions off the screen go to the nearest edge: locate(0, 100) on 80 x 25 lands on row 1,
  // column 80.
  row_ = std::clamp(row, 1, rows_);
  column_ = std::clamp(column, 1, columns_);
  wrapPending_ = false;
}

void Screen::print(std::string_view text) {
  for (char c : text) {
    if (c == '\n')
      newLine();
    else
      putChar(static_cast<unsigned char>(c));
  }
  touch();
}

void Screen::printLine(std::string_view text) {
  print(text);
  // newLine drops a pending wrap, so a text that exactly fills the row moves down one row, not
  // two.
  newLine();
  touch();
}

void Screen::printNumber(double value) { print(numberText(value) + " "); }

void Screen::printFormatted(std::string_view tmpl, std::initializer_list<FormatArg> args) {
  print(formatUsing(tmpl, args));
}

const TextCell &Screen::cell(int row, int column) const {
  assert(row >= 1 && row <= rows_ && column >= 1 && column <= columns_);
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

std::string Screen::rowText(int row) const {
  if (row < 1 || row > rows_)
    return {};
  std::string text;
  for (int column = 1; column <= columns_; ++column)
    text += static_cast<char>(cell(row, column).ch);
  // In a row of blanks nothing is found, and npos + 1 wraps to 0, which erases the whole text.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void Screen::putChar(unsigned char ch) {
  if (wrapPending_)
    newLine();
  cells_[static_cast<std::size_t>((row_ - 1) * columns_ + (column_ - 1))] =
      TextCell{ch, currentAttribute()};
  if (mode_ == ScreenMode::Graphics)
    drawCellGlyph(row_, column_);
  if (column_ == columns_)
    wrapPending_ = true;
  else
    ++column_;
}

void Screen::newLine() {
  wrapPending_ = false;
  column_ = 1;
  if (row_ == rows_)
    scrollUp();
  else
    ++row_;
}

void Screen::scrollUp() {
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), TextCell{' ', blankAttribute()});
  if (mode_ == ScreenMode::Graphics) {
    // The pixels of one text row: 640 * (480 / 30) = 10,240.
    constexpr int band = GRAPHICS_WIDTH * (GRAPHICS_HEIGHT / GRAPHICS_ROWS);
    std::uint8_t *px = pixelData();
    std::move(px + band, px + GRAPHICS_WIDTH * GRAPHICS_HEIGHT, px);
    std::fill(px + GRAPHICS_WIDTH * GRAPHICS_HEIGHT - band, px + GRAPHICS_WIDTH * GRAPHICS_HEIGHT,
              0);
  }
  touch();
}

void Screen::drawCellGlyph(int row, int column) {
  const TextCell &c = cell(row, column);
  const std::uint8_t *glyph = glyph8x16(c.ch);
  int left = (column - 1) * 8;
  int top = (row - 1) * 16;
  // The glyph covers its whole cell: pixels outside the character become 0, whatever was drawn
  // there before.
  std::uint8_t ink = c.attr & 15;
  for (int y = 0; y < 16; ++y) {
    std::uint8_t *out = pixelData() + (top + y) * GRAPHICS_WIDTH + left;
    for (int x = 0; x < 8; ++x)
      out[x] = (glyph[y] & (0x80 >> x)) ? ink : 0;
  }
}

void Screen::eraseLastEcho() {
  // With a wrap pending the cursor still stands on the character last printed, so it must not step
  // back.
  if (wrapPending_) {
    wrapPending_ = false;
  } else if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    // From column 1 the erasing goes on at the last column of the row above.
    --row_;
    column_ = columns_;
  } else {
    return;
  }
  cells_[static_cast<std::size_t>((row_ - 1) * columns_ + (column_ - 1))] =
      TextCell{' ', currentAttribute()};
  if (mode_ == ScreenMode::Graphics)
    drawCellGlyph(row_, column_);
  touch();
}

void Screen::selectGraphicsScreen() {
  mode_ = ScreenMode::Graphics;
  columns_ = GRAPHICS_COLUMNS;
  rows_ = GRAPHICS_ROWS;
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), TextCell{' ', 0});
  resetPalette();
  clearScreen();
}

} // namespace galeplot
