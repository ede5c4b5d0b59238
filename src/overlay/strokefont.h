// Stroke lettering: a small pen-command language (StrokePen) and the 40-glyph font written in it
// (StrokeFont), for text lettered at any pixel position of the graphics screen it is handed.
//
// Usage: StrokeFont::letter(screen, "090189/0000 70  995", 4, 14, {x, y}, {}, false);
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace galeplot {

class Graphics;

struct PenPoint {
  int x = 0;
  int y = 0;
};

// One move of a command string read beforehand: by `across` and `down` units, after a B
// (`blind`) or an N (`returning`) when the string had one.
struct PenStep {
  int across = 0;
  int down = 0;
  bool blind = false;
  bool returning = false;
};

// Runs command strings such as "S4;C14;BM95,50ND3U3R3D3NL3D3" on the graphics it draws on. Pen
// position, scale and colour carry over from one string to the next.
class StrokePen {
public:
  explicit StrokePen(Graphics &target) : target_(&target) {}

  void run(std::string_view commands);
  // What "S<scale>;C<colour>;BM<x>,<y>" does, without a string to read: a scale of 1 to 255 and
  // a colour of 0 to 15 are taken, and the pen moves to `at` without drawing.
  void place(int scale, int colour, PenPoint at);
  // Makes the moves as run would make them from the string they were read from.
  void trace(std::span<const PenStep> steps);

  PenPoint position() const { return position_; }
  int scale() const { return scale_; }
  int colour() const { return colour_; }

private:
  void setScale(int value);
  void setColour(int value);
  void moveBy(int dx, int dy);
  void moveTo(PenPoint target);
  int unitsToPixels(int units) const { return units * scale_ / 4; } // truncates toward zero

  Graphics *target_;
  PenPoint position_{};
  int scale_ = 4;          // one unit is scale / 4 pixels
  int colour_ = 15;        // every string the font runs sets its own colour
  bool blind_ = false;     // B: the next move does not draw
  bool returning_ = false; // N: the pen comes back after the next move
};

class StrokeFont {
public:
  // The character's strokes (empty for the blank), or none when the font has no glyph for it.
  static std::optional<std::string_view> glyphFor(char ch);

  // Letters text at scale (3 to 7 for notes, 4 for names) in colour. A centre with both
  // coordinates above 0 centres the text on it; otherwise the text runs from start.
  static void letter(Graphics &target, std::string_view text, int scale, int colour, PenPoint start,
                     PenPoint centre, bool wideSpacing);
};

} // namespace galeplot
