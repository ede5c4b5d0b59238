// plot --forecast on the shipped charts: the chart exactly as without, the forecast over it.
#include "charts/background.h"
#include "charts/scene.h"
#include "overlay/forecast_layer.h"
#include "platform/png.h"
#include "platform/screen.h"
#include "shell/cli.h"
#include "storm/forecast_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::SubcommandRun;
const auto run = testing::runSubcommandWords;

// From the example storm's latest position (32.8 N, 79.8 W) over the Carolinas for three days.
Forecast carolinaForecast(float latitude72 = 37.5f, float longitude72 = 79) {
  // Each row starts with the forecast hour, then latitude north and longitude west. Only hour 72
  // takes its place from the arguments, so a test can push the third day off a chart while the
  // other points stay put.
  Forecast forecast = testing::forecastOf({{0, 32.8f, 79.8f, 138},
                                           {12, 34, 80.5f, 100},
                                           {24, 35.2f, 81, 60},
                                           {36, 36, 81, 45},
                                           {48, 36.5f, 80.5f, 35},
                                           {72, latitude72, longitude72, 30},
                                           {96, 40, 75, 30}},
                                          {1989, 9, 22, 4, 0}, "AL111989");
  // Only the first point gets wind radii, and all three sets are needed: the colour test expects
  // the 34, 50 and 64 kt colours to appear in the picture. In each quadrant they nest, as in the
  // first: 250, 190, 140 miles.
  forecast.points[0].radii34Miles = {250, 200, 150, 200};
  forecast.points[0].radii64Miles = {140, 100, 60, 100};
  forecast.points[0].radii50Miles = {190, 150, 100, 150};
  return forecast;
}

class PlotForecastTest : public ::testing::Test {
protected:
  // Runs before each test, so every test starts with its own shipped files and a fresh HUGO.FCT
  // holding the default forecast.
  void SetUp() override {
    dir.copyShippedData();
    dir.write("HUGO.FCT", forecastFileText(carolinaForecast()));
  }
  testing::TempWorkDir dir;
};

TEST_F(PlotForecastTest, TheChartIsUnchangedUnderTheForecast) {
  ASSERT_EQ(run({"plot", "EXAMPLE.STM", "--chart", "11", "--out", "plain.png"}).status, 0);
  const Outcome drawn =
      run({"plot", "EXAMPLE.STM", "--chart", "11", "--forecast", "HUGO.FCT", "--out", "f.png"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  auto decoded = [](const char *path) {
    const std::string bytes = testing::fileBytes(path);
    return decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  };
  const RgbImage plain = decoded("plain.png");
  const RgbImage withForecast = decoded("f.png");
  // The loop below uses one index for both pictures, so their sizes must agree before any pixel is
  // read.
  ASSERT_EQ(plain.rgb.size(), withForecast.rgb.size());
  // Every pixel that differs has one of the layer's colours; each of them is drawn.
  auto colourAt = [](const RgbImage &image, std::size_t i) {
    // A pixel is three bytes, so pixel 2 is read from bytes 6, 7 and 8.
    return std::array<std::uint8_t, 3>{image.rgb[3 * i], image.rgb[3 * i + 1],
                                       image.rgb[3 * i + 2]};
  };
  // Holds the new colour of each changed pixel. A pixel the layer paints in the colour it already
  // had doesn't count as changed.
  std::set<std::array<std::uint8_t, 3>> changedTo;
  for (std::size_t i = 0; i < plain.rgb.size() / 3; ++i)
    if (colourAt(plain, i) != colourAt(withForecast, i))
      changedTo.insert(colourAt(withForecast, i));
  // The layer's colours in the chart palette, as a picture shows them.
  std::set<std::array<std::uint8_t, 3>> layerColours;
  {
    // The expected colours go through the chart palette and renderScreen, which gives RGB values
    // comparable with those decoded from the PNG.
    Screen screen;
    screen.selectGraphicsScreen();
    setChartPalette(screen);
    for (int colour : {CONE_DAYS_1_TO_3_COLOUR, CONE_DAYS_4_AND_5_COLOUR, FORECAST_TRACK_COLOUR,
                       WIND_34_KT_COLOUR, WIND_50_KT_COLOUR, WIND_64_KT_COLOUR}) {
      // The same corner pixel is overwritten for each colour, and index 0 is read back before the
      // next one replaces it.
      screen.setPixel(0, 0, colour);
      layerColours.insert(colourAt(renderScreen(screen), 0));
    }
  }
  // Equality of the sets checks both ways: a stray colour fails the test, and so does a layer
  // colour that never shows.
  EXPECT_EQ(changedTo, layerColours);
  EXPECT_EQ(drawn.out, "chart 11 written to f.png\n");
}

// The forecast is a layer of the chart scene, as the history pictures' layers are: the prompt row
// comes after it, and the city names that --names letters (as the C key does) over it.
TEST_F(PlotForecastTest, ThePromptRowAndTheCityNamesStandOverTheForecast) {
  // The output file must be the last word passed in, because words.back() is the path read back.
  auto picture = [&](std::vector<std::string> more) {
    std::vector<std::string> words = {"plot", "EXAMPLE.STM", "--chart", "11"};
    words.insert(words.end(), more.begin(), more.end());
    const Outcome drawn = run(words);
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    const std::string bytes = testing::fileBytes(words.back());
    return decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).rgb;
  };
  const std::vector<std::uint8_t> plain = picture({"--out", "plain.png"});
  const std::vector<std::uint8_t> named = picture({"--names", "--out", "named.png"});
  const std::vector<std::uint8_t> withForecast =
      picture({"--names", "--forecast", "HUGO.FCT", "--out", "f.png"});
  ASSERT_EQ(named.size(), withForecast.size());
  // Byte offset of the prompt row's first pixel: 3 bytes a pixel, 640 pixels a line, 16 lines a
  // text row, with rows counted from 1. Row 25, for example, would start at 3 * 640 * 24 * 16 =
  // 737280.
  const std::size_t promptRow = 3 * 640 * (VIEWING_PROMPT_ROW - 1) * 16;
  std::size_t names = 0, namesKept = 0, forecast = 0, promptKept = 0;
  for (std::size_t i = 0; i < named.size(); i += 3) {
    auto same = [&](const std::vector<std::uint8_t> &a, const std::vector<std::uint8_t> &b) {
      return std::equal(a.begin() + static_cast<std::ptrdiff_t>(i),
                        a.begin() + static_cast<std::ptrdiff_t>(i + 3),
                        b.begin() + static_cast<std::ptrdiff_t>(i));
    };
    if (i >= promptRow) {
      promptKept += same(named, withForecast);
      continue;
    }
    // A pixel belongs to a name if lettering the names changed it from the plain chart. It is kept
    // if adding the forecast leaves it the same.
    const bool name = !same(plain, named);
    names += name;
    namesKept += name && same(named, withForecast);
    forecast += !same(named, withForecast);
  }
  // Without this floor, the equality below would also hold if no names were drawn at all.
  EXPECT_GT(names, 500u);
  EXPECT_EQ(namesKept, names) << "every pixel of the names over the forecast";
  EXPECT_EQ(promptKept, (named.size() - promptRow) / 3) << "the prompt row over the forecast";
  EXPECT_GT(forecast, 1000u) << "the forecast is drawn";
}

TEST_F(PlotForecastTest, AutoTakesTheChartThatHoldsThreeDays) {
  Outcome drawn =
      run({"plot", "EXAMPLE.STM", "--auto", "--forecast", "HUGO.FCT", "--out", "a.png"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(drawn.out, "chart 11 written to a.png\n");
  // Past the Carolinas' chart by hour 72: only the entire western Atlantic holds it.
  dir.write("NORTH.FCT", forecastFileText(carolinaForecast(43, 76)));
  drawn = run({"plot", "EXAMPLE.STM", "--auto", "--forecast", "NORTH.FCT", "--out", "b.png"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(drawn.out, "chart 1 written to b.png\n");
}

TEST_F(PlotForecastTest, BadForecastInputsDrawNothing) {
  dir.write("BAD.FCT", "storm,advisory\r\n");
  dir.write("R.TXT", "12,-1\n");
  // Issued a day before the storm's latest observation, at the same place.
  Forecast early = carolinaForecast();
  // Only the first point's time moves. The cycle time stays at the 22nd, which is why the message
  // expected below gives both dates.
  early.points[0].valid.day = 21;
  dir.write("EARLY.FCT", forecastFileText(early));
  // In these cases status 1 goes with a file that is missing, malformed or not the storm's, and
  // status 2 with an option given without the --forecast it depends on.
  struct Case {
    std::vector<std::string> options;
    int status;
    const char *says;
  } cases[] = {
      {{"--forecast", "NONE.FCT"}, 1, "NONE.FCT: file not found"},
      {{"--forecast", "BAD.FCT"}, 1, "BAD.FCT, line 1: "},
      {{"--forecast", "HUGO.FCT", "--cone-radii", "R.TXT"}, 1, "R.TXT, line 1: the radius"},
      {{"--cone-radii", "R.TXT"}, 2, "--cone-radii draws the cone of a --forecast"},
      {{"--forecast", "EARLY.FCT"},
       1,
       "EARLY.FCT: the forecast of the OFCL cycle of 1989-09-22T04:00Z (AL111989) starts at 092189 "
       "0400, 32.8N 79.8W; "
       "EXAMPLE's latest observation is 092289 0400, 32.8N 79.8W: it is not the storm's"},
      {{"--any-forecast"}, 2, "--any-forecast draws a --forecast"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> words = {"plot", "EXAMPLE.STM", "--out", "none.png"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const Outcome failed = run(words);
    EXPECT_EQ(failed.status, c.status) << c.says;
    EXPECT_NE(failed.err.find(c.says), std::string::npos) << failed.err;
    // All cases share this output name, so a picture left by one would also fail those after it.
    EXPECT_FALSE(fs::exists("none.png"));
  }
  // The file refused above is accepted once --any-forecast is given, so the mismatch alone caused
  // the refusal.
  const Outcome anyway =
      run({"plot", "EXAMPLE.STM", "--forecast", "EARLY.FCT", "--any-forecast", "--out", "any.png"});
  EXPECT_EQ(anyway.status, 0) << anyway.err;
}

} // namespace
} // namespace galeplot
