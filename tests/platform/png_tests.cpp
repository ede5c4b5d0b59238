// Rendering the console to RGB, and the PNG writer and reader.
#include "platform/backends/null_backend.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace galeplot {
namespace {

// Pixels lie row by row from the top left, three bytes each, so pixel (x, y) starts at (y * width
// + x) * 3: in a picture 640 wide, (1, 1) starts at byte 1923. The place is not checked against
// the picture's size, which is why callers assert the width and height first.
std::array<std::uint8_t, 3> rgbAt(const RgbImage &image, int x, int y) {
  const std::uint8_t *p = &image.rgb[static_cast<std::size_t>((y * image.width + x) * 3)];
  return {p[0], p[1], p[2]};
}

// The palette counts each channel from 0 to 63 and the picture from 0 to 255, rounded to nearest:
// red 1 gives 4.05, so 4; green 32 gives 129.52, so 130; blue 63 gives 255.
TEST(RenderScreen, GraphicsThroughThePalette) {
  NullBackend backend;
  auto screen = std::make_unique<Console>(backend);
  screen->selectGraphicsScreen();
  screen->setPixel(0, 0, 1);
  screen->setPixel(639, 479, 9);
  // The entry changes after the pixel is set, so the pixel must hold a colour number that is
  // looked up when the screen is rendered, not an RGB value fixed when it was drawn.
  screen->setPaletteEntry(9, 65536L * 63 + 256 * 32 + 1); // blue 63, green 32, red 1
  RgbImage image = renderScreen(*screen);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(rgbAt(image, 0, 0), (std::array<std::uint8_t, 3>{0, 0, 170}));
  EXPECT_EQ(rgbAt(image, 639, 479), (std::array<std::uint8_t, 3>{4, 130, 255}));
  EXPECT_EQ(rgbAt(image, 1, 0), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

// Compares the whole rendered picture with a plain lookup of each pixel, so a fast path in the
// renderer cannot mix up neighbours or rows.
TEST(RenderScreen, EveryPixelThroughItsOwnColour) {
  NullBackend backend;
  auto screen = std::make_unique<Console>(backend);
  screen->selectGraphicsScreen();
  // Sixteen distinct entries: blue rises with the number while green falls, and red goes up in
  // fours to 60. A pixel looked up through a wrong entry therefore cannot come out right by
  // chance.
  for (int a = 0; a < 16; ++a)
    screen->setPaletteEntry(a, 65536L * a + 256 * (63 - a) + a * 4 % 64);
  // 7 is odd, so any sixteen pixels in a row go through all sixteen colours; the next row is
  // shifted by 3, so a pixel also differs from the one above it.
  for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
    for (int x = 0; x < GRAPHICS_WIDTH; ++x)
      screen->setPixel(x, y, (x * 7 + y * 3) % 16);
  RgbImage image = renderScreen(*screen);
  // Mismatches are counted, so a broken renderer gives one failure with a number instead of a
  // message for each of some 300,000 pixels.
  int wrong = 0;
  for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
    for (int x = 0; x < GRAPHICS_WIDTH; ++x) {
      // The expected bytes are worked out here from the levels and the rounding rule, without the
      // renderer's own conversion.
      auto levels = screen->paletteLevels(screen->pixel(x, y));
      std::array<std::uint8_t, 3> expected{};
      for (int c = 0; c < 3; ++c)
        expected[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
            std::lround(levels[static_cast<std::size_t>(c)] * 255.0 / 63));
      wrong += rgbAt(image, x, y) != expected;
    }
  EXPECT_EQ(wrong, 0);
}

// The three text modes have different cells but the same picture: 80 columns of 8 and 40 of 16
// both make 640 across, 25 rows of 16 and 50 of 8 both make 400 down.
TEST(RenderScreen, TextScreensWithTheirFontAndColours) {
  NullBackend backend;
  auto screen = std::make_unique<Console>(backend);
  struct Case {
    int columns, rows, cellWidth, cellHeight;
  } cases[] = {{80, 25, 8, 16}, {80, 50, 8, 8}, {40, 25, 16, 16}};
  for (const Case &c : cases) {
    // The round before ends with paper 4, so black has to be set before the next screen is
    // selected, or the cell checked for black at the end might come up red.
    screen->setColour(7, 0); // colours carry over between text screens
    screen->selectTextScreen(c.columns, c.rows);
    screen->setColour(16 + 14, 1); // blinking yellow on blue, shown on
    // Row and column count from 1, so this cell's top left pixel is at (cellWidth, cellHeight),
    // and the blank printed after it starts at 2 * cellWidth.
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
    // The opposite corner of the block: with the check before it, this shows the ink fills the
    // cell at this mode's size, doubled width included.
    EXPECT_EQ(rgbAt(image, 2 * x - 1, 2 * y - 1), (std::array<std::uint8_t, 3>{255, 255, 85}));
    EXPECT_EQ(rgbAt(image, 2 * x, y), (std::array<std::uint8_t, 3>{170, 0, 0}))
        << "red paper of the blank";
    // The last pixel of the untouched cell to the left: the block must not spill over its edge.
    EXPECT_EQ(rgbAt(image, x - 1, y), (std::array<std::uint8_t, 3>{0, 0, 0}));
  }
}

// A PNG put together chunk by chunk, as another program may write one.
struct Chunk {
  // The four letters that stand before the data in the file.
  std::string type;
  // The contents alone; pngOf adds the length and the check sum.
  std::vector<std::uint8_t> data;
};

// Writes the signature, then each chunk as length, type, data and CRC. The chunks are taken as
// they come, in the order given, so a test can leave one out or give it wrong contents and still
// have sound lengths and check sums around it.
std::vector<std::uint8_t> pngOf(const std::vector<Chunk> &chunks) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // PNG stores its numbers with the highest byte first: a length of 13 becomes 0, 0, 0, 13.
  auto put32 = [&](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  for (const Chunk &chunk : chunks) {
    put32(static_cast<std::uint32_t>(chunk.data.size()));
    // The CRC covers the type and the data but not the length, so these two are joined in one
    // buffer first.
    std::vector<std::uint8_t> typed(chunk.type.begin(), chunk.type.end());
    typed.insert(typed.end(), chunk.data.begin(), chunk.data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(static_cast<std::uint32_t>(crc32(0L, typed.data(), static_cast<uInt>(typed.size()))));
  }
  return out;
}

// The 13 bytes of IHDR: width, height, bit depth, colour type, then compression and filter method,
// both 0, and the interlace method. Colour type 2 is RGB and 3 is palette indices.
Chunk header(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colourType,
             std::uint8_t interlace = 0) {
  Chunk chunk{"IHDR", {}};
  for (std::uint32_t value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      chunk.data.push_back(static_cast<std::uint8_t>(value >> shift));
  chunk.data.insert(chunk.data.end(), {depth, colourType, 0, 0, interlace});
  return chunk;
}

// The rows must already be packed and each start with its filter byte. compressBound gives the
// room for the worst case; compress then puts the length really used into size, and the buffer is
// cut to it so that no spare bytes land in the chunk.
Chunk pixelData(const std::vector<std::uint8_t> &filteredRows) {
  uLongf size = compressBound(static_cast<uLong>(filteredRows.size()));
  Chunk chunk{"IDAT", std::vector<std::uint8_t>(size)};
  compress(chunk.data.data(), &size, filteredRows.data(), static_cast<uLong>(filteredRows.size()));
  chunk.data.resize(size);
  return chunk;
}

const Chunk END{"IEND", {}};
// Red, green and blue as indices 0 to 2; index 3 is the first one past the end, which the refusal
// test relies on.
const Chunk THREE_COLOURS{"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}};

// What a reader should make of the indices. Each index must be below the palette's size, as none
// is checked.
std::vector<std::uint8_t> rgbOfIndices(const std::vector<int> &indices,
                                       const std::vector<Rgb8> &palette) {
  std::vector<std::uint8_t> rgb;
  for (int index : indices)
    rgb.insert(rgb.end(), palette[static_cast<std::size_t>(index)].begin(),
               palette[static_cast<std::size_t>(index)].end());
  return rgb;
}

// Encodes four pictures with each pairing of five filters and four ways of matching, and expects
// decodePng to give the same pixels back.
TEST(Png, IndexedPicturesReadBackWithEveryPacking) {
  using Filter = PngPacking::RowFilter;
  using Matching = PngPacking::Matching;
  // A fixed seed gives the same pictures on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // An odd width such as 37 ends its rows on half a byte at 4 bits a pixel (19 bytes a row); 1 by
  // 1 is the smallest picture there is, and 640 by 480 is a full screen. No case goes past the 16
  // colours that 4 bits can tell apart.
  struct Size {
    int width, height, colours;
  } sizes[] = {{37, 11, 16}, {1, 1, 1}, {640, 480, 5}, {2, 3, 2}};
  for (const Size &size : sizes) {
    std::vector<Rgb8> palette;
    for (int i = 0; i < size.colours; ++i)
      palette.push_back({static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                         static_cast<std::uint8_t>(random())});
    // Runs of one colour broken up at random, as on a chart.
    std::vector<std::uint8_t> indices;
    std::uint8_t colour = 0;
    for (int i = 0; i < size.width * size.height; ++i) {
      // About one pixel in nine draws a new colour, which leaves runs of varied length, some
      // crossing the ends of rows.
      if (random() % 9 == 0)
        colour = static_cast<std::uint8_t>(random() % static_cast<unsigned>(size.colours));
      indices.push_back(colour);
    }
    const std::vector<std::uint8_t> expected =
        rgbOfIndices(std::vector<int>(indices.begin(), indices.end()), palette);
    for (Filter filter : {Filter::None, Filter::Sub, Filter::Up, Filter::Average, Filter::Paeth})
      for (Matching matching :
           {Matching::Runs, Matching::Strings, Matching::HuffmanOnly, Matching::RunsAndRowAbove}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                     ", filter " + std::to_string(static_cast<int>(filter)) + ", matching " +
                     std::to_string(static_cast<int>(matching)));
        PngPacking packing;
        packing.filter = filter;
        packing.matching = matching;
        packing.level = 6;
        std::vector<std::uint8_t> bytes =
            encodeIndexedPng(indices.data(), size.width, size.height, palette, packing);
        // 33 bytes are the signature (8) and the whole IHDR chunk (25). The assert stops the test
        // before the next two lines read past a shorter result.
        ASSERT_GT(bytes.size(), 33u);
        // IHDR's data starts at byte 16 with width and height, four bytes each, so the depth is
        // byte 24 and the colour type byte 25.
        EXPECT_EQ(bytes[24], 4) << "4 bits a pixel";
        EXPECT_EQ(bytes[25], 3) << "palette indices";
        RgbImage back = decodePng(bytes);
        EXPECT_EQ(back.width, size.width);
        EXPECT_EQ(back.height, size.height);
        EXPECT_TRUE(back.rgb == expected);
      }
  }
}

// 32-bit 0x00RRGGBB words, as a map's image holds them, read back as the same RGB through every
// filter: flat areas (the runs the coder looks for), a gradient, noise, rows padded past their
// pixels, odd widths, a picture tall enough to be coded in bands on threads of their own (whose
// parts and check sums zlib must read as one stream); and a row too long for deflate's window
// is refused.
TEST(Png, XrgbPicturesReadBackThroughEachFilter) {
  struct Picture {
    int width, height;
    std::size_t padWords; // words past the row's pixels, which must not be read as pixels
  };
  std::mt19937 random(7);
  for (const Picture picture :
       {Picture{1, 1, 0}, Picture{37, 19, 3}, Picture{640, 48, 0}, Picture{301, 1100, 1}}) {
    const std::size_t stride = static_cast<std::size_t>(picture.width) + picture.padWords;
    // The padding keeps this fill of all ones. Were it taken for pixels it would come out white
    // and upset the comparison.
    std::vector<std::uint32_t> words(stride * static_cast<std::size_t>(picture.height), 0xffffffff);
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        // The top third is flat, the middle a gradient, the rest noise. In the gradient y can pass
        // 255 in the tall picture and then carries into green: row 700 gives green 2, blue 188. At
        // height 1 both bounds are 0, so the one pixel is noise.
        std::uint32_t rgb = y < picture.height / 3 ? 0xd4e6f1u
                            : y < 2 * picture.height / 3
                                ? static_cast<std::uint32_t>((x * 255 / picture.width) << 16 | y)
                                : static_cast<std::uint32_t>(random() & 0xffffff);
        words[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] = rgb;
        expected.insert(expected.end(),
                        {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb)});
      }
    for (const auto filter :
         {PngPacking::RowFilter::None, PngPacking::RowFilter::Sub, PngPacking::RowFilter::Up}) {
      // The stride is wanted in bytes, hence four for each word, padding included.
      const auto bytes = encodeXrgbPng(reinterpret_cast<const std::uint8_t *>(words.data()),
                                       picture.width, picture.height, stride * 4, filter);
      const RgbImage back = decodePng(bytes);
      EXPECT_EQ(back.width, picture.width);
      EXPECT_EQ(back.height, picture.height);
      EXPECT_TRUE(back.rgb == expected)
          << picture.width << " x " << picture.height << ", filter " << static_cast<int>(filter);
    }
  }
  // 11000 pixels at three bytes, with the filter byte, make a row of 33001 bytes, more than
  // deflate's window of 32768. The refusal is an empty result, not an exception.
  std::vector<std::uint32_t> wide(11000, 0);
  EXPECT_TRUE(
      encodeXrgbPng(reinterpret_cast<const std::uint8_t *>(wide.data()), 11000, 1, 11000 * 4)
          .empty());
}

TEST(Png, ReadsRgbAndIndexedPicturesOfOtherDepths) {
  // Two RGB pixels a row, one row for each filter type; the rows below are worked out by hand.
  const std::vector<std::uint8_t> filtered = {
      0, 10, 20, 30, 40,  50, 60, // none
      1, 5,  5,  5,  1,   2,  3,  // sub: the pixel to the left added
      2, 1,  1,  1,  250, 0,  0,  // up: the pixel above added, modulo 256
      3, 2,  2,  2,  0,   0,  0,  // average of left and above
      4, 0,  0,  0,  1,   1,  1,  // Paeth: whichever of left, above, above-left is nearest
  };
  RgbImage rgb = decodePng(pngOf({header(2, 5, 8, 2), pixelData(filtered), END}));
  ASSERT_EQ(rgb.width, 2);
  ASSERT_EQ(rgb.height, 5);
  // In row 4 the average is rounded down: 5 to the left and 0 above give 2, 5 and 8 give 6. In row
  // 5 the second pixel's red has 5 to the left, 2 above and 5 above-left; 5 + 2 - 5 = 2 is nearest
  // to above, so 2 + 1 = 3.
  const std::vector<std::uint8_t> expected = {
      10, 20, 30, 40, 50, 60, // row 1
      5,  5,  5,  6,  7,  8,  // row 2
      6,  6,  6,  0,  7,  8,  // row 3
      5,  5,  5,  2,  6,  6,  // row 4
      5,  5,  5,  3,  7,  7,  // row 5
  };
  EXPECT_EQ(rgb.rgb, expected);

  const std::vector<Rgb8> colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
  // Indices are packed from the high bits down. 0xB3 0x80 at 1 bit is 10110011 10, and the last
  // six bits are padding that must not become pixels; 0x1B at 2 bits is 00 01 10 11.
  struct Case {
    std::uint8_t depth;
    std::uint32_t width;
    std::vector<std::uint8_t> row; // without its filter byte
    std::vector<int> indices;
  } cases[] = {
      {1, 10, {0xB3, 0x80}, {1, 0, 1, 1, 0, 0, 1, 1, 1, 0}},
      {2, 4, {0x1B}, {0, 1, 2, 3}},
      {8, 2, {2, 0}, {2, 0}},
  };
  for (const Case &c : cases) {
    std::vector<std::uint8_t> rows = {0};
    rows.insert(rows.end(), c.row.begin(), c.row.end());
    Chunk palette{"PLTE", {}};
    for (const Rgb8 &colour : colours)
      palette.data.insert(palette.data.end(), colour.begin(), colour.end());
    RgbImage image =
        decodePng(pngOf({header(c.width, 1, c.depth, 3), palette, pixelData(rows), END}));
    EXPECT_EQ(image.width, static_cast<int>(c.width)) << "depth " << int{c.depth};
    EXPECT_EQ(image.rgb, rgbOfIndices(c.indices, colours)) << "depth " << int{c.depth};
  }
}

TEST(Png, DamagedOrUnreadablePicturesAreRefused) {
  const Chunk row = pixelData({0, 0x12}); // two pixels of a 4-bit picture
  std::vector<std::uint8_t> good = pngOf({header(2, 1, 4, 3), THREE_COLOURS, row, END});
  // Each refusal below departs from this picture or one like it, so it must be readable itself, or
  // the refusals would prove nothing.
  ASSERT_EQ(decodePng(good).width, 2);
  std::vector<std::uint8_t> flipped = good;
  // The middle byte lies among the palette's colours, where any value is allowed, so the chunk's
  // CRC is what gives the change away.
  flipped[flipped.size() / 2] ^= 0x40;
  // Takes off the 12 bytes of IEND, the check sum of IDAT and the last four bytes of its data.
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 20);
  struct Case {
    const char *what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"a byte changed", flipped},
      {"cut short", cut},
      {"no palette", pngOf({header(2, 1, 4, 3), row, END})},
      {"index beyond the palette",
       pngOf({header(2, 1, 4, 3), THREE_COLOURS, pixelData({0, 0x13}), END})},
      {"unknown filter", pngOf({header(2, 1, 4, 3), THREE_COLOURS, pixelData({5, 0x12}), END})},
      {"rows too short", pngOf({header(2, 2, 4, 3), THREE_COLOURS, row, END})},
      {"rows too long", pngOf({header(2, 1, 4, 3), THREE_COLOURS, pixelData({0, 0x12, 0}), END})},
      {"16 bits a channel", pngOf({header(1, 1, 16, 2), pixelData({0, 1, 2, 3, 4, 5, 6}), END})},
      {"interlaced", pngOf({header(2, 1, 4, 3, 1), THREE_COLOURS, row, END})},
      {"no end", pngOf({header(2, 1, 4, 3), THREE_COLOURS, row})},
      {"no header", pngOf({THREE_COLOURS, row, END})},
      {"a huge size", pngOf({header(1u << 30, 1u << 30, 4, 3), THREE_COLOURS, row, END})},
  };
  // A refusal is a picture of width 0; an exception would fail the test. The huge size would need
  // 2^60 pixels, so it has to be turned down without making room for them.
  for (const Case &c : cases)
    EXPECT_EQ(decodePng(c.bytes).width, 0) << c.what;
}

TEST(Png, ScreenPicturesOnFile) {
  namespace fs = std::filesystem;
  NullBackend backend;
  auto screen = std::make_unique<Console>(backend);
  screen->selectGraphicsScreen();
  screen->setPaletteEntry(3, 65536L * 10 + 256 * 20 + 30);
  // The largest radius is 39 * 6 = 234, so around (320, 240) the circles stay on the screen.
  for (int i = 0; i < 40; ++i)
    screen->circle(320, 240, i * 6, i & 15);
  // A random number in the name keeps runs going on at the same time out of each other's folder.
  fs::path dir =
      fs::temp_directory_path() / ("galeplot-png-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const std::string path = (dir / "shot.png").string();
  writeScreenPng(path, *screen);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep the line from being read as the declaration of a function.
  std::vector<std::uint8_t> onDisk((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, encodeScreenPng(*screen));
  RgbImage back = decodePng(onDisk);
  EXPECT_EQ(back.height, 480);
  EXPECT_TRUE(back.rgb == renderScreen(*screen).rgb) << "the screen through its own palette";
  EXPECT_THROW(writeScreenPng((dir / "missing" / "shot.png").string(), *screen), RuntimeError);
  // Shows that neither the good write nor the failed one left a temporary file, and that the
  // missing folder was not created.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "only shot.png";
  fs::remove_all(dir);

  // A text screen, in the text colours with its font.
  screen->selectTextScreen(80, 25);
  screen->setColour(14, 1);
  screen->print("GALE");
  // The same screen object has gone from graphics to text, so the encoder must follow the mode now
  // selected: 400 rows, no longer 480.
  back = decodePng(encodeScreenPng(*screen));
  EXPECT_EQ(back.height, 400);
  EXPECT_TRUE(back.rgb == renderScreen(*screen).rgb);
}

} // namespace
} // namespace galeplot
