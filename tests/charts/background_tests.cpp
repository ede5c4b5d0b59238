/*
 * Checks how a chart's background reaches the screen, either from four picture strips side by side
 * or from an outline file of coded lines, fills and marks. Most ChartBackground and ChartOutline
 * tests write small made-up files into a temporary work directory, draw them, and probe single
 * pixels and palette levels. The ShippedCharts tests make the same calls on the data files the
 * program ships with. outcomeOf turns each run into text such as "done" or "error 53", so one
 * string comparison covers success and failure alike.
 */
#include "charts/background.h"

#include "charts/catalogue.h"
#include "platform/png.h"
#include "platform/screen.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace galeplot {
namespace {

using testing::outcomeOf;
using testing::TempWorkDir;

// A picture strip file: header, then a block of w x h pixels of one colour.
std::string stripFile(int width, int height, int colour, int declaredBytes = -1,
                      unsigned char mark = 0xFD) {
  // One plane's row packs eight pixels to a byte, rounded up: width 160 takes 20 bytes, width 168
  // takes 21.
  int rowBytes = (width + 7) / 8;
  std::vector<std::uint8_t> block;
  block.push_back(static_cast<std::uint8_t>(width & 0xFF));
  block.push_back(static_cast<std::uint8_t>(width >> 8));
  block.push_back(static_cast<std::uint8_t>(height & 0xFF));
  block.push_back(static_cast<std::uint8_t>(height >> 8));
  // Each row holds its four planes in turn, lowest colour bit first. Colour 9 is 1001 in binary,
  // so planes 0 and 3 are 0xFF and planes 1 and 2 are 0x00. A strip of 160 by 480 comes to 4 + 480
  // * 4 * 20 = 38404 bytes, the first 4 being width and height.
  for (int y = 0; y < height; ++y)
    for (int plane = 0; plane < 4; ++plane)
      for (int b = 0; b < rowBytes; ++b)
        block.push_back((colour >> plane) & 1 ? 0xFF : 0x00);
  // declaredBytes changes only the count in the header, not the block itself, so a test can make
  // the two disagree.
  int n = declaredBytes < 0 ? static_cast<int>(block.size()) : declaredBytes;
  std::string file;
  file += static_cast<char>(mark);
  // The length must be given because the literal starts with a zero byte; without it the string
  // would be empty and the header four bytes short.
  file += std::string("\x00\xA0\x00\x00", 4);
  file += static_cast<char>(n & 0xFF);
  file += static_cast<char>((n >> 8) & 0xFF);
  file.append(block.begin(), block.end());
  return file;
}

// Chart 1 (always drawn from pictures) and chart 2 (drawn from its outline unless the full
// picture set is present), both 10 degrees wide.
void useTwoCharts(ChartCatalogue &catalogue, const std::string &firstStem = "ONE",
                  const std::string &secondStem = "TWO", float secondWidth = 10) {
  catalogue.count = 2;
  for (std::size_t i = 0; i < 2; ++i) {
    ChartEntry &entry = catalogue.entries[i];
    entry.widthDegrees = i == 0 ? 10 : secondWidth;
    entry.northLatitude = 30;
    entry.westLongitude = 85;
    entry.eastLongitude = 85 - entry.widthDegrees;
    entry.southLatitude = 30 - 0.825f * entry.widthDegrees;
    entry.fileStem = i == 0 ? firstStem : secondStem;
  }
}

// A chart's background as the chart scene draws it.
void drawBackground(Screen &screen, const ChartRecords &records, int chart) {
  drawChartBackground(screen, records, chart, projectionOfChart(records.catalogue, chart));
}

// Each strip is 160 columns wide and the full height, so strip s fills columns 160 * s to 160 * s
// + 159 with colours[s]. One probe in each range then tells which file landed there.
void writeFourStrips(const TempWorkDir &dir, const std::string &prefix,
                     const std::array<std::string, 4> &suffixes,
                     const std::array<int, 4> &colours) {
  for (std::size_t s = 0; s < 4; ++s)
    dir.write(prefix + suffixes[s], stripFile(160, 480, colours[s]));
}

// Tries one file too few, the exact count and one too many: the set counts as present at 52 files,
// and a surplus fails just as a shortage does.
TEST(PictureProbe, CountsImgFilesOfAnyCase) {
  struct Case {
    int imgFiles;
    bool present;
  } cases[] = {{51, false}, {52, true}, {53, false}};
  for (const Case &c : cases) {
    Screen screen;
    ChartRecords records;
    TempWorkDir dir;
    const char *extensions[] = {".img", ".IMG", ".Img"};
    for (int i = 0; i < c.imgFiles; ++i) {
      std::string name = std::to_string(i);
      name += extensions[i % 3];
      dir.write(name, "x");
    }
    // None of these count.
    dir.write("WATLANA.PIM", "x");
    // With 51 real files, a single decoy counted by mistake would make 52 and turn the expected
    // false into true. This name has no dot and so no extension, the next has a longer one, and
    // the last is a directory.
    dir.write("IMG", "x");
    dir.write("NOTE.IMGX", "x");
    std::filesystem::create_directory(dir.path() / "FOLDER.IMG");
    ASSERT_EQ(outcomeOf([&] { probePictureFiles(records); }), "done");
    EXPECT_EQ(records.picturesPresent, c.present) << c.imgFiles << " IMG files";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "DIR.DAT"));
  }
}

TEST(ChartBackground, PicturesOnlyForChartOneUnlessTheSetIsComplete) {
  Screen screen;
  ChartRecords records;
  TempWorkDir dir;
  useTwoCharts(records.catalogue, "one", "TWO");
  // Lower-case names on disk are found all the same.
  writeFourStrips(dir, "one", {"a.pim", "B.PIM", "c.Pim", "D.PIM"}, {1, 2, 3, 4});
  writeFourStrips(dir, "TWO", {"A.IMG", "B.IMG", "C.IMG", "D.IMG"}, {7, 8, 9, 13});
  // One line at y = 5 across the whole screen. The outline gives 10 on that row and the first
  // strip gives 7, so the row tells the two sources apart.
  dir.write("TWO.LLC", "0,1,0,5,639,5\n");

  // Chart 1 without the picture set: its strips, and no outline file is needed.
  ASSERT_EQ(outcomeOf([&] { drawBackground(screen, records, 1); }), "done");
  EXPECT_EQ(screen.pixel(0, 0), 1);
  EXPECT_EQ(screen.pixel(200, 479), 2);
  EXPECT_EQ(screen.pixel(400, 100), 3);
  EXPECT_EQ(screen.pixel(639, 240), 4);
  EXPECT_EQ(screen.paletteLevels(11), (std::array<std::uint8_t, 3>{27, 38, 32}));
  EXPECT_EQ(screen.foreground(), 10);
  EXPECT_EQ(screen.columns(), 80);
  EXPECT_EQ(screen.rows(), 30);

  // Chart 2 without the set: its outline over the cleared screen.
  ASSERT_EQ(outcomeOf([&] { drawBackground(screen, records, 2); }), "done");
  EXPECT_EQ(screen.pixel(0, 0), 0);
  EXPECT_EQ(screen.pixel(320, 5), 10);

  // Chart 2 with the set: its strips, the outline unread.
  records.picturesPresent = true;
  // The flag is set by hand because four IMG files are far from the 52 that probePictureFiles
  // wants. With the outline gone, an attempt to read it would end in error 53.
  std::filesystem::remove(dir.path() / "TWO.LLC");
  ASSERT_EQ(outcomeOf([&] { drawBackground(screen, records, 2); }), "done");
  EXPECT_EQ(screen.pixel(100, 5), 7);
  EXPECT_EQ(screen.pixel(639, 479), 13);
}

TEST(ChartBackground, PaletteIsBlackedOutOnlyBeforePictures) {
  Screen screen;
  ChartRecords records;
  useTwoCharts(records.catalogue);
  // The cases share one screen. The outline case comes first, on a fresh screen, so that black
  // left by another case cannot be taken for its own result.
  struct Case {
    int picture;
    bool pictures;
    bool blackedOut;
  } cases[] = {{2, false, false}, {1, false, true}, {2, true, true}, {TITLE_PICTURE, false, true}};
  for (const Case &c : cases) {
    records.picturesPresent = c.pictures;
    ASSERT_EQ(outcomeOf([&] { setUpGraphics(screen, c.picture, records.picturesPresent); }),
              "done");
    bool allBlack = true;
    for (int colour = 0; colour < 16; ++colour)
      allBlack = allBlack && screen.paletteLevels(colour) == std::array<std::uint8_t, 3>{0, 0, 0};
    EXPECT_EQ(allBlack, c.blackedOut) << "picture " << c.picture;
    EXPECT_TRUE(screen.isGraphics());
  }
}

// The catalogue stays empty, as the title picture needs no entry: its strips have the fixed stem
// "intro" and the digits 1 to 4. setUpGraphics leaves the palette black for this picture, so
// setChartPalette has to come after it.
TEST(ChartBackground, TitlePictureComesFromTheIntroStrips) {
  Screen screen;
  ChartRecords records;
  TempWorkDir dir;
  writeFourStrips(dir, "intro", {"1.pim", "2.PIM", "3.PIM", "4.PIM"}, {14, 15, 13, 7});
  ASSERT_EQ(outcomeOf([&] {
              setUpGraphics(screen, TITLE_PICTURE, false);
              drawPictureStrips(screen, records.catalogue, TITLE_PICTURE);
              setChartPalette(screen);
            }),
            "done");
  EXPECT_EQ(screen.pixel(10, 10), 14);
  EXPECT_EQ(screen.pixel(630, 470), 7);
  EXPECT_EQ(screen.paletteLevels(0), (std::array<std::uint8_t, 3>{50, 40, 15}));
}

// Only the fourth strip varies. Strips are placed in order, so a failure there leaves the first
// three standing, and column 400, in the third, still shows 3.
TEST(ChartBackground, BrokenStripsAreRefused) {
  const std::string good = stripFile(160, 480, 9);
  // The header takes 7 bytes, so a cut to 6 loses the high byte of the count. The fourth strip
  // starts at column 480, so a width of 168 would reach column 647, past the last one, 639. The
  // strip of 80 by 100 ends at column 559 and row 99, which leaves the bottom right corner 0.
  // Bytes after the declared count are ignored.
  struct Case {
    const char *what;
    std::string fourthStrip; // "" for no file
    std::string result;
    int bottomRight; // colour at (639, 479) when the strip was placed
  } cases[] = {
      {"missing file", "", "error 53", 0},
      {"bad mark", stripFile(160, 480, 9, -1, 0xFE), "error 54", 0},
      {"shorter than its header", good.substr(0, 6), "error 54", 0},
      {"ends inside its block", good.substr(0, good.size() - 1), "error 54", 0},
      {"block larger than the buffer",
       stripFile(160, 480, 9, static_cast<int>(PICTURE_BLOCK_BYTES) + 2), "error 54", 0},
      {"block reaching past the screen", stripFile(168, 400, 9), "error 5", 0},
      {"trailing end-of-file byte", good + "\x1A", "done", 9},
      {"smaller block", stripFile(80, 100, 9), "done", 0},
  };
  for (const Case &c : cases) {
    Screen screen;
    ChartRecords records;
    TempWorkDir dir;
    useTwoCharts(records.catalogue);
    writeFourStrips(dir, "ONE", {"A.PIM", "B.PIM", "C.PIM", "D.PIM"}, {1, 2, 3, 4});
    std::filesystem::remove(dir.path() / "ONED.PIM");
    if (!c.fourthStrip.empty())
      dir.write("ONED.PIM", c.fourthStrip);
    EXPECT_EQ(outcomeOf([&] { drawBackground(screen, records, 1); }), c.result) << c.what;
    EXPECT_EQ(screen.pixel(400, 0), 3) << c.what << ": strips already placed stay";
    if (c.result == "done") {
      EXPECT_EQ(screen.pixel(480, 0), 9) << c.what;
      EXPECT_EQ(screen.pixel(639, 479), c.bottomRight) << c.what;
    }
  }
}

// A record's first number has no effect on the figure, as the one starting with 9 shows; then come
// the code and two points. Lines join both points, while fills, circle, dot and pixel use only the
// second. Records take effect in file order: the fill at (30, 30) runs before the line at y = 35
// exists, so water reaches (30, 40) as well.
TEST(ChartOutline, EachCodeDrawsItsFigure) {
  Screen screen;
  ChartRecords records;
  TempWorkDir dir;
  useTwoCharts(records.catalogue, "ONE", "TWO", 10); // mark radius 5
  dir.write("TWO.LLC",
            // a box, filled with water, then a line across it that the fill ignores
            "0,1,10,10,60,10\n9,0,60,10,60,60\n0,1.5,60,60,10,60\n0,-3,10,60,10,10\n"
            "0,4,0,0,30,30\n"
            "0,1,10,35,60,35\n"
            // a second box filled with water, then cleared back with code 3
            "0,1,100,10,120,10\n0,1,120,10,120,30\n0,1,120,30,100,30\n0,1,100,30,100,10\n"
            "0,4,0,0,110,20\n0,3,0,0,110,20\n"
            "0,2,999,999,200,100\n"   // a circle of the mark radius; its first point is ignored
            "0,5,0,0,300,100\n"       // a red dot
            "0,6,0,0,400,100\n"       // a single pixel
            "0,4.5,150,50,190,50\n"); // codes are exact numbers: a line, not a fill
  ASSERT_EQ(outcomeOf([&] { drawBackground(screen, records, 2); }), "done");
  const Screen &s = screen;
  // The first box gets its sides from codes 1, 0, 1.5 and -3. Were one of them not drawn, the fill
  // would leak out and (70, 30) would turn 11.
  struct Probe {
    int x, y, colour;
    const char *what;
  } probes[] = {
      {35, 10, 10, "line code 1"},       {60, 35, 10, "line code 0"},
      {35, 60, 10, "line code 1.5"},     {10, 35, 10, "line code -3"},
      {30, 30, 11, "water fill"},        {30, 40, 11, "fill beyond a later line"},
      {35, 35, 10, "the later line"},    {70, 30, 0, "outside the box"},
      {110, 20, 0, "cleared by code 3"}, {105, 10, 10, "box of code 3"},
      {205, 100, 10, "circle rim"},      {200, 100, 0, "circle centre"},
      {999, 999, 0, "unused point"},     {300, 100, 6, "dot fill"},
      {301, 100, 5, "dot rim"},          {302, 100, 0, "beside the dot"},
      {400, 100, 10, "pixel"},           {401, 100, 0, "beside the pixel"},
      {170, 50, 10, "line code 4.5"},    {170, 51, 0, "no fill from code 4.5"},
  };
  for (const Probe &p : probes)
    EXPECT_EQ(s.pixel(p.x, p.y), p.colour) << p.what;

  // On a chart whose mark radius is 0 a code 2 sets one pixel.
  useTwoCharts(records.catalogue, "ONE", "WIDE", 60);
  dir.write("wide.llc", "0,2,0,0,50,50\n");
  ASSERT_EQ(outcomeOf([&] { drawBackground(screen, records, 2); }), "done");
  EXPECT_EQ(s.pixel(50, 50), 10);
  EXPECT_EQ(s.pixel(51, 50) + s.pixel(49, 50) + s.pixel(50, 51) + s.pixel(50, 49), 0);

  useTwoCharts(records.catalogue, "ONE", "GONE");
  EXPECT_EQ(outcomeOf([&] { drawBackground(screen, records, 2); }), "error 53");
}

// Every shipped chart: its pictures and its outline give the same pixels, and the picture set
// is complete.
TEST(ShippedCharts, PicturesAndOutlinesAgree) {
  Screen screen;
  ChartRecords records;
  TempWorkDir dir;
  dir.copyShippedData();
  ASSERT_EQ(outcomeOf([&] {
              // The probe has to run first: with picturesPresent false, drawBackground would take
              // charts 2 to 14 from their outlines, and the test would compare each outline with
              // itself.
              probePictureFiles(records);
              loadChartCatalogue(records.catalogue);
            }),
            "done");
  EXPECT_TRUE(records.picturesPresent);
  ASSERT_EQ(records.catalogue.count, 14);
  for (int n = 1; n <= records.catalogue.count; ++n) {
    SCOPED_TRACE("chart " + std::to_string(n));
    ASSERT_EQ(outcomeOf([&] { drawBackground(screen, records, n); }), "done");
    std::vector<std::uint8_t> fromPictures(screen.pixels(),
                                           screen.pixels() + GRAPHICS_WIDTH * GRAPHICS_HEIGHT);
    ASSERT_EQ(outcomeOf([&] {
                // drawOutline is called directly, since drawBackground would choose the pictures
                // again.
                screen.selectGraphicsScreen();
                drawOutline(screen, records.catalogue.chart(n),
                            projectionOfChart(records.catalogue, n));
              }),
              "done");
    std::vector<std::uint8_t> fromOutline(screen.pixels(),
                                          screen.pixels() + GRAPHICS_WIDTH * GRAPHICS_HEIGHT);
    EXPECT_TRUE(fromPictures == fromOutline);
    // Two blank screens would also agree, so the counts make sure that land, lines and water all
    // occur. Pixel values serve as indexes and must stay below 16.
    std::array<int, 16> counts{};
    for (std::uint8_t p : fromOutline)
      ++counts[p];
    EXPECT_GT(counts[0], 0) << "land";
    EXPECT_GT(counts[10], 0) << "lines";
    EXPECT_GT(counts[11], 0) << "water";
  }
}

// The PNG of every shipped chart and of the title picture, written as the program writes it and
// read back, gives the pixels the screen shows, in a file of 4 bits a pixel.
TEST(ShippedCharts, PicturesWrittenAsPngReadBackTheSame) {
  Screen screen;
  ChartRecords records;
  TempWorkDir dir;
  dir.copyShippedData();
  ASSERT_EQ(outcomeOf([&] {
              probePictureFiles(records);
              loadChartCatalogue(records.catalogue);
            }),
            "done");
  // A failed ASSERT leaves only the lambda, which must therefore return void; the loop below still
  // goes on to the next chart.
  auto writtenAndReadBack = [&](const std::string &what) {
    SCOPED_TRACE(what);
    writeScreenPng("back.png", screen);
    const std::string bytes = dir.read("back.png");
    ASSERT_GT(bytes.size(), 25u);
    // A PNG starts with 8 bytes of signature, 8 for the length and type of the IHDR chunk, and 4
    // each for width and height, so byte 24 is the bit depth. The size check keeps the index in
    // range.
    EXPECT_EQ(bytes[24], 4) << "bits a pixel";
    RgbImage back = decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const RgbImage shown = renderScreen(screen);
    ASSERT_EQ(back.width, shown.width);
    ASSERT_EQ(back.height, shown.height);
    EXPECT_TRUE(back.rgb == shown.rgb);
  };
  ASSERT_EQ(outcomeOf([&] { drawTitlePicture(screen); }), "done");
  writtenAndReadBack("title picture");
  for (int n = 1; n <= records.catalogue.count; ++n) {
    ASSERT_EQ(outcomeOf([&] { drawBackground(screen, records, n); }), "done");
    writtenAndReadBack("chart " + std::to_string(n));
  }
}

// The shipped title picture leaves the banner's cells and the logo's place in light colours,
// so that the black banner and the dark-red logo stand out.
TEST(ShippedCharts, TitlePictureIsLightWhereBannerAndLogoGo) {
  Screen screen;
  ChartRecords records;
  TempWorkDir dir;
  dir.copyShippedData();
  ASSERT_EQ(outcomeOf([&] {
              setUpGraphics(screen, TITLE_PICTURE, false);
              drawPictureStrips(screen, records.catalogue, TITLE_PICTURE);
              setChartPalette(screen);
            }),
            "done");
  const Screen &s = screen;
  // Sums the palette levels of the pixel's colour. Colour 0 has 50 + 40 + 15 = 105 and so counts
  // as dark. The sums mean something only once setChartPalette has run.
  auto isLight = [&](int x, int y) {
    std::array<std::uint8_t, 3> rgb = s.paletteLevels(s.pixel(x, y));
    return rgb[0] + rgb[1] + rgb[2] >= 120;
  };
  int light = 0, total = 0;
  // The square holds 81 * 81 = 6561 pixels, so more than 5904 must be light. The limit multiplies
  // before it divides, since 9 / 10 alone is 0 in integers.
  for (int y = 240 - 40; y <= 240 + 40; ++y)
    for (int x = 320 - 40; x <= 320 + 40; ++x, ++total)
      light += isLight(x, y);
  EXPECT_GT(light, total * 9 / 10) << "around the logo";
  light = total = 0;
  // Cells are 8 by 16 pixels and counted from 1, so row 10 starts at y = 144 and column 23 at x =
  // 176. The area is 288 * 64 = 18432 pixels, of which more than 14745 must be light.
  for (int y = 9 * 16 - 16; y < 11 * 16 + 16; ++y) // around the banner at row 10, columns 23 to 58
    for (int x = 22 * 8; x < 58 * 8; ++x, ++total)
      light += isLight(x, y);
  EXPECT_GT(light, total * 8 / 10) << "around the banner";
}

// A few places a forecaster knows, on the charts as shipped.
TEST(ShippedCharts, LandAndWaterWhereTheyBelong) {
  Screen screen;
  ChartRecords records;
  TempWorkDir dir;
  dir.copyShippedData();
  // probePictureFiles is not called, so chart 1 comes from its pictures and the other charts from
  // their outlines.
  ASSERT_EQ(outcomeOf([&] { loadChartCatalogue(records.catalogue); }), "done");
  struct Place {
    int chart;
    float latitude, longitude;
    int colour;
    const char *what;
  } places[] = {
      // Points off the graticule lines, which would be black.
      {1, 38, 58, 11, "open Atlantic"},
      {1, 35.5f, 86.5f, 0, "Tennessee"},
      {1, 26, 91, 11, "Gulf of Mexico"},
      {1, 4.5f, 59, 0, "Guyana"},
      {10, 28.5f, 81.4f, 0, "Orlando"},
      {10, 26.5f, 84.3f, 11, "eastern Gulf"},
      {10, 26.95f, 80.8f, 11, "Lake Okeechobee"},
      {11, 34.2f, 81.2f, 0, "Columbia"},
      {11, 32.3f, 78.3f, 11, "off Charleston"},
      {13, 43.2f, 71.6f, 0, "New Hampshire"},
      {13, 40.3f, 70.3f, 11, "south of Cape Cod"},
      {5, 15, 65, 11, "Caribbean Sea"},
      {5, 7.5f, 64.5f, 0, "Venezuela"},
      {9, 18.2f, 66.5f, 0, "Puerto Rico"},
      {9, 17.4f, 66.3f, 11, "south of Puerto Rico"},
  };
  for (const Place &p : places) {
    ASSERT_EQ(outcomeOf([&] { drawBackground(screen, records, p.chart); }), "done");
    PixelPoint at = projectionOfChart(records.catalogue, p.chart).project(p.latitude, p.longitude);
    EXPECT_EQ(screen.pixel(static_cast<int>(at.x), static_cast<int>(at.y)), p.colour)
        << p.what << " on chart " << p.chart;
  }
}

} // namespace
} // namespace galeplot
