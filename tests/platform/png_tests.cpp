// Rendering the console to RGB and the PNG encoder and decoder.
#include "platform/backends/null_backend.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/png.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace galeplot {
namespace {

std::array<std::uint8_t, 3> rgbAt(const RgbImage &image, int x, int y) {
  const std::uint8_t *p = &image.rgb[static_cast<std::size_t>((y * image.width + x) * 3)];
  return {p[0], p[1], p[2]};
}

TEST(RenderScreen, GraphicsThroughThePalette) {
  NullBackend backend;
  auto screen = std::make_unique<Console>(backend);
  screen->selectGraphicsScreen();
  screen->setPixel(0, 0, 1);
  screen->setPixel(639, 479, 9);
  screen->setPaletteEntry(9, 65536L * 63 + 256 * 32 + 1); // blue 63, green 32, red 1
  RgbImage image = renderScreen(*screen);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(rgbAt(image, 0, 0), (std::array<std::uint8_t, 3>{0, 0, 170}));
  EXPECT_EQ(rgbAt(image, 639, 479), (std::array<std::uint8_t, 3>{4, 130, 255}));
  EXPECT_EQ(rgbAt(image, 1, 0), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(RenderScreen, EveryPixelThroughItsOwnColour) {
  NullBackend backend;
  auto screen = std::make_unique<Console>(backend);
  screen->selectGraphicsScreen();
  for (int a = 0; a < 16; ++a)
    screen->setPaletteEntry(a, 65536L * a + 256 * (63 - a) + a * 4 % 64);
  for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
    for (int x = 0; x < GRAPHICS_WIDTH; ++x)
      screen->setPixel(x, y, (x * 7 + y * 3) % 16);
  RgbImage image = renderScreen(*screen);
  int wrong = 0;
  for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
    for (int x = 0; x < GRAPHICS_WIDTH; ++x) {
      auto levels = screen->paletteLevels(screen->pixel(x, y));
      std::array<std::uint8_t, 3> expected{};
      for (int c = 0; c < 3; ++c)
        expected[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
            std::lround(levels[static_cast<std::size_t>(c)] * 255.0 / 63));
      wrong += rgbAt(image, x, y) != expected;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(RenderScreen, TextScreensWithTheirFontAndColours) {
  NullBackend backend;
  auto screen = std::make_unique<Console>(backend);
  struct Case {
    int columns, rows, cellWidth, cellHeight;
  } cases[] = {{80, 25, 8, 16}, {80, 50, 8, 8}, {40, 25, 16, 16}};
  for (const Case &c : cases) {
    screen->setColour(7, 0); // colours carry over between text screens
    screen->selectTextScreen(c.columns, c.rows);
    screen->setColour(16 + 14, 1); // blinking yellow on blue, shown on
    screen->locate(2, 2);
    screen->print("\xdb"); // full block: all ink
    screen->setColour(7, 4);
    screen->print(" ");
    RgbImage image = renderScreen(*screen);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    const int x = c.cellWidth, y = c.cellHeight;
    EXPECT_EQ(rgbAt(image, x, y), (std::array<std::uint8_t, 3>{255, 255, 85}))
        << c.columns << "x" << c.rows;
    EXPECT_EQ(rgbAt(image, 2 * x - 1, 2 * y - 1), (std::array<std::uint8_t, 3>{255, 255, 85}));
    EXPECT_EQ(rgbAt(image, 2 * x, y), (std::array<std::uint8_t, 3>{170, 0, 0}))
        << "red paper of the blank";
    EXPECT_EQ(rgbAt(image, x - 1, y), (std::array<std::uint8_t, 3>{0, 0, 0}));
  }
}

TEST(Png, RoundTripAndFile) {
  RgbImage image;
  image.width = 37;
  image.height = 11;
  std::mt19937 random(7);
  for (int i = 0; i < image.width * image.height * 3; ++i)
    image.rgb.push_back(static_cast<std::uint8_t>(random()));
  std::vector<std::uint8_t> bytes = encodePng(image);
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  RgbImage back = decodePng(bytes);
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 11);
  EXPECT_EQ(back.rgb, image.rgb);

  std::vector<std::uint8_t> damaged = bytes;
  damaged[damaged.size() / 2] ^= 0x40;
  EXPECT_EQ(decodePng(damaged).width, 0) << "a damaged file is refused";
  EXPECT_EQ(decodePng({}).width, 0);

  namespace fs = std::filesystem;
  fs::path dir =
      fs::temp_directory_path() / ("galeplot-png-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const std::string path = (dir / "shot.png").string();
  writePngFile(path, image);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> onDisk((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, bytes);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_THROW(writePngFile((dir / "missing" / "shot.png").string(), image), RuntimeError);
  fs::remove_all(dir);
}

} // namespace
} // namespace galeplot
