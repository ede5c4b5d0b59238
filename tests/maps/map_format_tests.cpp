// The map's format from the output's name, and --size.
#include "maps/map_format.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

// Runs tables of texts through mapFormatOfPath and parseMapSize and compares what comes back, an
// empty optional being a refusal. The rows of a table share their assertions, so most print the
// row's text to tell which one failed.
TEST(MapFormat, TheExtensionNamesTheFormat) {
  struct Case {
    const char *path;
    std::optional<MapFormat> format;
  };
  // Case is ignored and only the last extension counts, so chart.png.txt is refused; the dot in
  // maps.pdf/chart belongs to a folder.
  for (const Case &c : {Case{"michael.png", MapFormat::Png}, Case{"out/M.SVG", MapFormat::Svg},
                        Case{"a.b.Pdf", MapFormat::Pdf}, Case{"x.jpg", std::nullopt},
                        Case{"png", std::nullopt}, Case{"maps.pdf/chart", std::nullopt},
                        Case{"chart.png.txt", std::nullopt}, Case{".png", MapFormat::Png}})
    EXPECT_EQ(mapFormatOfPath(c.path), c.format) << c.path;
}

TEST(MapFormat, SizesAreWidthByHeightWithinTheirLimits) {
  struct Case {
    const char *text;
    int width, height; // 0: refused
  };
  for (const Case &c :
       {Case{"1600x1200", 1600, 1200}, Case{"8192X8192", 8192, 8192}, Case{"200x200", 200, 200},
        Case{"199x200", 0, 0}, Case{"8193x100", 0, 0}, Case{"1600", 0, 0}, Case{"x1200", 0, 0},
        Case{"1600x", 0, 0}, Case{"-1600x1200", 0, 0}, Case{"1600x1200x3", 0, 0},
        Case{"00001600x1200", 0, 0}, Case{" 1600x1200", 0, 0}}) {
    const auto size = parseMapSize(c.text);
    // Zero can stand for a refusal because even 199 is too small a size.
    if (c.width == 0) {
      EXPECT_FALSE(size) << c.text;
      continue;
    }
    ASSERT_TRUE(size) << c.text;
    EXPECT_EQ(size->widthPx, c.width);
    EXPECT_EQ(size->heightPx, c.height);
  }
}

} // namespace
} // namespace galeplot
