// The pen language is read one command at a time: a letter, then its number or, for M, its two
// numbers. Blanks and tabs may stand anywhere and ";" or "," only separate, so the lettering can
// build its strings with whatever number texts it likes.
#include "overlay/strokefont.h"

#include "platform/graphics.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace galeplot {

namespace {

struct GlyphEntry {
  char character;
  const char *strokes; // drawn from the middle of the glyph's left edge
};

// Each glyph spans 0 to 4 units right and 3 units up and down of its reference point.
constexpr std::array<GlyphEntry, 40> GLYPHS{{
    {' ', ""},
    {'.', "BD3BR2R0"},
    {'-', "R3"},
    {'/', "BD3M+3,-6"},
    {'0', "NU3D3R3U6L3"},
    {'1', "BR2NU3ND3"},
    {'2', "BU3R3D3L3D3R3"},
    {'3', "BU3R3D3NL3D3L3"},
    {'4', "NU3R3NU3D3"},
    {'5', "U3R3BD3NL3D3L3"},
    {'6', "NU3R3D3L3U3"},
    {'7', "BU3R3D6"},
    {'8', "NU3NR3D3R3U6L3"},
    {'9', "U3R3D3NL3D3"},
    {'A', "ND3U3R3D3NL3D3"},
    {'B', "U3R3M+1,+1D1M-1,+1NL2M+1,+1D1M-1,+1L3U3"},
    {'C', "U2E1R3BD6L3H1U2"},
    {'D', "U3R3F1D4G1L3U3"},
    {'E', "NR4U3R4BD6L4U3"},
    {'F', "ND3NR4U3R4"},
    {'G', "U3R4BD3L2R1D3L3U3"},
    {'H', "NU3ND3R4NU3ND3"},
    {'I', "BR2U3L1R2BD6L2R1U3"},
    {'J', "D2F1R1E1U5"},
    {'K', "NU3ND3NE3F3"},
    {'L', "NU3D3R4U1"},
    {'M', "ND3U3F2E2D6"},
    {'N', "ND3U3F4ND2U4"},
    {'O', "U3R4D6L4U3"},
    {'P', "ND3U3R3F1D1G1L3"},
    {'Q', "U3R4D6NH1NF1L4U3"},
    {'R', "ND3U3R3F1D1G1L3R1F3"},
    {'S', "BU3BR4L3G1D1F1R2F1D1G1L3"},
    {'T', "BR2U3NL2NR2D6"},
    {'U', "NU3D2F1R2E1U5"},
    {'V', "NU3D1F2E2U4"},
    {'W', "NU3D3M+2,-3M+2,+3U6"},
    {'X', "BU3M+4,+6BU6M-4,+6"},
    {'Y', "BU3D1F2ND3E2U1"},
    {'Z', "BU3R4M-4,+6R4"},
}};

// The eight moves by a number of units; a diagonal moves as many pixels across as down.
struct PenMove {
  char letter;
  int across; // +1 right
  int down;   // +1 down the screen
};
constexpr PenMove PEN_MOVES[] = {
    {'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
    {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1},
};

const PenMove *findMove(char letter) {
  for (const PenMove &move : PEN_MOVES)
    if (move.letter == letter)
      return &move;
  return nullptr;
}

constexpr int MAX_NUMBER_DIGITS = 5;

class CommandReader {
public:
  explicit CommandReader(std::string_view text) : text_(text) {}

  // The next non-blank character, or '\0' at the end.
  char next() {
    skipBlanks();
    return pos_ < text_.size() ? text_[pos_++] : '\0';
  }

  struct Number {
    int value = 1; // a command without a number takes 1
    bool hasSign = false;
  };

  Number number() {
    Number result;
    skipBlanks();
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      result.hasSign = true;
      negative = text_[pos_] == '-';
      ++pos_;
    }
    int digits = 0;
    int value = 0;
    for (skipBlanks(); pos_ < text_.size() && isDigit(text_[pos_]) && digits < MAX_NUMBER_DIGITS;
         skipBlanks()) {
      value = value * 10 + (text_[pos_++] - '0');
      ++digits;
    }
    if (digits > 0)
      result.value = negative ? -value : value;
    else if (negative)
      result.value = -1;
    return result;
  }

  // Skips the "," between the two numbers of M.
  void skipComma() {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ',')
      ++pos_;
  }

private:
  void skipBlanks() {
    while (pos_ < text_.size() && isSpaceOrTab(text_[pos_]))
      ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// A glyph's strokes as steps, read once from the table: every glyph is relative moves alone,
// each after any B or N of its own.
std::vector<PenStep> readGlyphSteps(std::string_view strokes) {
  std::vector<PenStep> steps;
  PenStep next;
  CommandReader reader(strokes);
  for (char command = reader.next(); command != '\0'; command = reader.next()) {
    const char letter = upperChar(command);
    if (const PenMove *move = findMove(letter)) {
      const int units = reader.number().value;
      next.across = move->across * units;
      next.down = move->down * units;
    } else if (letter == 'M') {
      next.across = reader.number().value;
      reader.skipComma();
      next.down = reader.number().value;
    } else {
      next.blind = next.blind || letter == 'B';
      next.returning = next.returning || letter == 'N';
      continue;
    }
    steps.push_back(next);
    next = PenStep{};
  }
  return steps;
}

const std::array<std::vector<PenStep>, GLYPHS.size()> &glyphSteps() {
  static const std::array<std::vector<PenStep>, GLYPHS.size()> steps = [] {
    std::array<std::vector<PenStep>, GLYPHS.size()> read;
    for (std::size_t i = 0; i < GLYPHS.size(); ++i)
      read[i] = readGlyphSteps(GLYPHS[i].strokes);
    return read;
  }();
  return steps;
}

const std::vector<PenStep> *glyphStepsFor(char ch) {
  for (std::size_t i = 0; i < GLYPHS.size(); ++i)
    if (GLYPHS[i].character == ch)
      return &glyphSteps()[i];
  return nullptr;
}

} // namespace

void StrokePen::run(std::string_view commands) {
  CommandReader reader(commands);
  for (char command = reader.next(); command != '\0'; command = reader.next()) {
    const char letter = upperChar(command);
    if (const PenMove *move = findMove(letter)) {
      const int step = unitsToPixels(reader.number().value);
      moveBy(move->across * step, move->down * step);
      continue;
    }
    switch (letter) {
    case 'M': {
      CommandReader::Number x = reader.number();
      reader.skipComma();
      CommandReader::Number y = reader.number();
      // A sign on the first number makes the move relative and in units; without one the
      // numbers are an unscaled pixel position.
      if (x.hasSign)
        moveBy(unitsToPixels(x.value), unitsToPixels(y.value));
      else
        moveTo({x.value, y.value});
      break;
    }
    case 'B':
      blind_ = true;
      break;
    case 'N':
      returning_ = true;
      break;
    case 'S':
      setScale(reader.number().value);
      break;
    case 'C':
      setColour(reader.number().value);
      break;
    default:
      break; // ";" and "," only separate
    }
  }
}

void StrokePen::place(int scale, int colour, PenPoint at) {
  setScale(scale);
  setColour(colour);
  blind_ = true;
  moveTo(at);
}

void StrokePen::trace(std::span<const PenStep> steps) {
  for (const PenStep &step : steps) {
    blind_ = blind_ || step.blind;
    returning_ = returning_ || step.returning;
    moveBy(unitsToPixels(step.across), unitsToPixels(step.down));
  }
}

void StrokePen::setScale(int value) {
  if (value >= 1 && value <= 255)
    scale_ = value;
}

void StrokePen::setColour(int value) {
  if (value >= 0 && value <= 15)
    colour_ = value;
}

void StrokePen::moveBy(int dx, int dy) {
  // Far off the screen the pen draws nothing; holding it there keeps the sums of moves in range.
  static constexpr long long LIMIT = 1 << 24;
  auto step = [](int from, int by) {
    return static_cast<int>(std::clamp(static_cast<long long>(from) + by, -LIMIT, LIMIT));
  };
  moveTo({step(position_.x, dx), step(position_.y, dy)});
}

void StrokePen::moveTo(PenPoint target) {
  if (!blind_) {
    if (target.x == position_.x && target.y == position_.y)
      target_->setPixel(target.x, target.y, colour_);
    else
      target_->line(position_.x, position_.y, target.x, target.y, colour_);
  }
  if (!returning_)
    position_ = target;
  blind_ = false;
  returning_ = false;
}

std::optional<std::string_view> StrokeFont::glyphFor(char ch) {
  for (const GlyphEntry &entry : GLYPHS)
    if (entry.character == ch)
      return std::string_view(entry.strokes);
  return std::nullopt;
}

void StrokeFont::letter(Graphics &target, std::string_view text, int scale, int colour,
                        PenPoint start, PenPoint centre, bool wideSpacing) {
  const int advance = scale + (wideSpacing ? 2 : 1);
  const int length = static_cast<int>(text.size());
  if (centre.x > 0 && centre.y > 0)
    start = {centre.x - length * advance / 2, centre.y};

  StrokePen pen(target);
  // Character k stands at start x + (k - 2) advances: the first one advance left of start.
  for (int k = 1; k <= length; ++k) {
    const PenPoint reference{start.x + (k - 2) * advance, start.y};
    if (reference.x < 0 || reference.x > GRAPHICS_WIDTH || reference.y < 0 ||
        reference.y > GRAPHICS_HEIGHT)
      continue;
    const std::vector<PenStep> *steps = glyphStepsFor(text[static_cast<std::size_t>(k - 1)]);
    if (steps == nullptr || steps->empty())
      continue;
    pen.place(scale, colour, reference);
    pen.trace(*steps);
  }
}

} // namespace galeplot
