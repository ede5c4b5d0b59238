// The screen as plain memory: the three text screens (cells with their PC attribute bytes, the
// cursor, the colours) and the 640 x 480 sixteen-colour graphics screen with its 80 x 30 text
// grid. A Screen has no backend: nothing shows it, nothing types on it. The chart pictures are
// drawn on one; the console builds the interactive program on one.
//
// Usage: Screen screen; screen.selectGraphicsScreen(); screen.locate(30, 1);
//        screen.print("2019: 19 storms"); writeScreenPng("chart.png", screen);
#pragma once

#include "platform/graphics.h"
#include "platform/number_text.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

constexpr int GRAPHICS_COLUMNS = 80; // text grid of the graphics screen: 8 x 16 cells
constexpr int GRAPHICS_ROWS = 30;

enum class ScreenMode { Text80x25, Text80x50, Text40x25, Graphics };

// One character cell of a text screen (or of the graphics screen's text grid).
struct TextCell {
  unsigned char ch = ' ';
  // The PC attribute byte: bit 7 blink, bits 4-6 background, bits 0-3 foreground.
  unsigned char attr = 0x07;
};

class Screen : public Graphics {
public:
  Screen();

  // ---- text screens -------------------------------------------------------------------
  // Selects a text screen of 80 x 25, 80 x 50 or 40 x 25 and clears it. From the graphics
  // screen the colours return to 7 on 0; between text screens they are kept.
  void selectTextScreen(int columns, int rows);
  void setColour(int foreground);                 // 0-15, 16 + n blinks
  void setColour(int foreground, int background); // background 0-7 (higher values use bits 0-2)
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  // Clears the current screen (in the current background on a text screen, attribute 0 on
  // the graphics screen) and homes the cursor.
  void clearScreen();
  void locate(int row, int column); // both from 1
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  // Prints text at the cursor. Text reaching the last column continues on the next row; a
  // line end on the bottom row scrolls the screen up.
  void print(std::string_view text);
  void printLine(std::string_view text = {});
  // A number as the console prints it: numberText followed by one blank.
  void printNumber(double value);
  // printFormatted(template, args): see formatUsing; printed without a line end.
  void printFormatted(std::string_view tmpl, std::initializer_list<FormatArg> args);

  ScreenMode mode() const { return mode_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const TextCell &cell(int row, int column) const; // from 1; also the graphics text grid
  std::string rowText(int row) const;              // characters of a row, trailing blanks cut

  // ---- graphics screen ------------------------------------------------------------------
  // Selects the 640 x 480 graphics screen and clears it; its text grid is 80 x 30 cells.
  void selectGraphicsScreen();
  bool isGraphics() const { return mode_ == ScreenMode::Graphics; }
  // The pixels, the palette and the drawing primitives are those of Graphics.

protected:
  // Line input edits the text at the cursor.
  void newLine();
  // Blanks the character before the cursor and moves the cursor there (Backspace).
  void eraseLastEcho();

private:
  void putChar(unsigned char ch);
  void scrollUp();
  void drawCellGlyph(int row, int column);
  // Attribute of a printed character, and of the blanks that clearing and scrolling leave.
  unsigned char currentAttribute() const;
  unsigned char blankAttribute() const;

  ScreenMode mode_ = ScreenMode::Text80x25;
  int columns_ = 80;
  int rows_ = 25;
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
  int foreground_ = 7;
  int background_ = 0;
  std::vector<TextCell> cells_;
};

// Glyph bitmaps compiled in from the console font: 8 x 16 and 8 x 8, one byte a row, most
// significant bit leftmost, indexed by character code (code page 437).
const std::uint8_t *glyph8x16(unsigned char ch);
const std::uint8_t *glyph8x8(unsigned char ch);

} // namespace galeplot
