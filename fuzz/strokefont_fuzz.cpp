// The stroke-command interpreter on any command string, and the lettering on any text. The
// first byte splits the input between the two and picks the lettering's scale.
#include "fuzz_support.h"

#include "overlay/strokefont.h"

using namespace galeplot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Screen &screen = fuzz::fuzzScreen();
  if (size == 0)
    return 0;
  static bool graphics = (screen.selectGraphicsScreen(), true);
  (void)graphics;
  const int scale = 3 + data[0] % 5;
  std::string_view text = fuzz::asText(data + 1, size - 1);
  StrokePen pen(screen);
  pen.run(text);
  if (pen.scale() < 1 || pen.scale() > 255 || pen.colour() < 0 || pen.colour() > 15)
    std::abort();
  pen.run(text); // position, scale and colour carry over into the next string
  StrokeFont::letter(screen, text.substr(0, 40), scale, 14, {320, 240}, {}, (data[0] & 0x80) != 0);
  StrokeFont::letter(screen, text.substr(0, 40), scale, 14, {}, {320, 240}, false);
  return 0;
}
