// plot-history and season on the shipped charts: the picture is the headless drawing of the
// same chart and layer, read back from the PNG; bad inputs write nothing.
#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/scene.h"
#include "overlay/history_layer.h"
#include "platform/png.h"
#include "shell/cli.h"
#include "storm/history.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::SubcommandRun;
// A pointer to the helper, so a braced list of words at a call still converts to the helper's
// parameter type. The first word is the subcommand; the result carries the exit status and the
// texts of standard output and standard error.
const auto run = testing::runSubcommandWords;

// The path starts from the source directory because the tests work inside a temporary folder,
// where a path relative to the repository would find nothing.
std::string fixture() {
  return (testing::sourceDir() / "tests/fixtures/history_archive.txt").string();
}

// The file's bytes arrive as a string and are copied into unsigned bytes for the decoder.
// Comparing decoded pixels keeps the tests independent of how the PNG was compressed.
RgbImage decodedFile(const std::string &path) {
  const std::string bytes = testing::fileBytes(path);
  return decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The chart and the layer drawn on the headless backend, as the program's own screen; the
// caption row's text beside the picture.
struct Drawn {
  // Decoded pixels, three bytes each, that a test compares byte for byte with those read back from
  // the program's file.
  RgbImage picture;
  // Read from the console as text, so a test can check the wording without recognising glyphs in
  // the pixels.
  std::string captionRow;
};
// Builds the expected picture without going through the command line: a scripted console, freshly
// loaded records, the chart's scene, then the layer and caption the caller passes. A test that
// calls it with the storms it looked up itself checks that the subcommand chose the same chart,
// storms and caption.
Drawn headlessDrawing(int chart,
                      const std::function<void(Screen &, const ChartProjection &)> &layer,
                      const std::string &caption) {
  testing::ScriptedConsole sc;
  ChartRecords records;
  // The records are filled before the scene is drawn, since drawChartScene takes its chart from
  // them. Each call starts from new records and a new console, so nothing of an earlier drawing
  // can show through in a later one.
  probePictureFiles(records);
  loadChartCatalogue(records.catalogue);
  // The small lambda adapts the scene's layer signature, which receives the DrawnChart, to the
  // callers' simpler one, which wants the projection alone. It holds the caller's layer by
  // reference, which is enough because the drawing is over before this function returns.
  drawChartScene(
      sc.console(), records,
      {chart,
       nullptr,
       ChartOptions{},
       {[&](Screen &screen, const DrawnChart &drawn) { layer(screen, drawn.projection); }},
       caption});
  // Picture and text come from the same console after the scene is complete, so both describe one
  // state of the screen.
  return {renderScreen(sc.console()), sc.console().rowText(30)};
}

class HistoryChartsTest : public ::testing::Test {
protected:
  // Drawing a chart reads data files such as STATION.DAT and MAPS.DAT from the working directory,
  // so they must be in place before a test body runs its first command.
  void SetUp() override { dir.copyShippedData(); }
  // GoogleTest constructs a new fixture object for each test, so each gets its own folder and may
  // delete or overwrite files there without disturbing the next.
  testing::TempWorkDir dir;
};

// Checks the season subcommand from two sides: its message on standard output, and its picture
// against one drawn from the same archive through the season functions directly.
TEST_F(HistoryChartsTest, SeasonIsTheHeadlessDrawingOfItsTracks) {
  // No --chart is given, so this run also fixes the default: the message has to name chart 1, and
  // the expected drawing below is made on chart 1.
  const Outcome drawn = run({"season", fixture(), "1990", "--out", "s.png"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(drawn.out, "chart 1 written to s.png: 1990: 2 tropical cyclones, 2 named storms, 1 "
                       "hurricane, 1 major hurricane\n");
  // The size is asserted first; comparing the pixels of pictures with different dimensions would
  // say little about what went wrong.
  const RgbImage picture = decodedFile("s.png");
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);

  // The result is a variant. Should the archive be refused, std::get throws and the test fails
  // there instead of comparing with an empty season.
  const SeasonResult season = seasonOfArchiveFile(fixture(), 1990);
  // A reference into the named result above, which therefore has to stay alive until the drawing
  // that uses these storms is done.
  const auto &storms = std::get<SeasonStorms>(season).storms;
  const Drawn expected = headlessDrawing(
      1,
      [&](Screen &screen, const ChartProjection &projection) {
        drawSeason(screen, projection, storms);
      },
      "1990: 2 tropical cyclones, 2 named storms, 1 hurricane, 1 major hurricane");
  // Equal pixels would not show that the caption is readable, since both pictures come from the
  // same drawing code. The row's text is checked on its own for that.
  EXPECT_EQ(expected.captionRow,
            "1990: 2 tropical cyclones, 2 named storms, 1 hurricane, 1 major hurricane");
  EXPECT_EQ(picture.rgb, expected.picture.rgb);
  // The tracks are there: the chart alone is another picture.
  const Drawn bare = headlessDrawing(
      1, [](Screen &, const ChartProjection &) {}, "");
  EXPECT_NE(picture.rgb, bare.picture.rgb);

  // Another chart, and a season whose storm crosses the prime meridian off every chart.
  const Outcome detail = run({"season", fixture(), "1991", "--chart", "10", "--out", "d.png"});
  ASSERT_EQ(detail.status, 0) << detail.err;
  EXPECT_EQ(detail.out, "chart 10 written to d.png: 1991: 3 tropical cyclones, 1 named storm, 0 "
                        "hurricanes, 0 major hurricanes\n");
  // Held by value, unlike the 1990 storms: the variant here is a temporary, and a reference to its
  // member would dangle at the end of the statement.
  const auto of1991 = std::get<SeasonStorms>(seasonOfArchiveFile(fixture(), 1991)).storms;
  EXPECT_EQ(decodedFile("d.png").rgb,
            headlessDrawing(
                10,
                [&](Screen &screen, const ChartProjection &projection) {
                  drawSeason(screen, projection, of1991);
                },
                "1991: 3 tropical cyclones, 1 named storm, 0 hurricanes, 0 major hurricanes")
                .picture.rgb);
}

// Follows one search from the words of the command to single pixels: the automatic choice of
// chart, the message, the whole picture, and then the marks that a reader of the chart looks for.
TEST_F(HistoryChartsTest, PlotHistoryDrawsThePlaceTheRingAndTheNames) {
  // FAST, YEAREND and ONEFIX pass within 65 miles of 30 N 80 W; --auto takes the narrowest
  // chart round the ring (0.94 degrees up to 30.94 N): detail Florida, to 31.5 N.
  const Outcome drawn =
      run({"plot-history", fixture(), "--near", "30,-80", "--auto", "--out", "p.png"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(drawn.out, "chart 10 written to p.png: 3 storms within 65 miles of 30.00N 80.00W\n");

  // Only the place is filled in. Radius and filters keep the defaults of HistoryQuery, which have
  // to agree with the command's own for the two storm lists, and so the two pictures, to match.
  HistoryQuery query;
  query.latitude = 30;
  // West is positive in the query and the projection, while the command line takes west as
  // negative: --near 30,-80 becomes latitude 30, longitude 80.
  query.longitude = 80;
  const auto found = std::get<std::vector<HistoryStorm>>(searchArchiveFile(fixture(), query));
  // Stops the test if the search itself changed; the name count below loops over these storms and
  // would pass without checking anything on an empty list.
  ASSERT_EQ(found.size(), 3u);
  const Drawn expected = headlessDrawing(
      10,
      [&](Screen &screen, const ChartProjection &projection) {
        // The last number is the ring's radius in miles. It is given by hand here and has to equal
        // the radius the command used, the 65 in its message.
        drawPlaceHistory(screen, projection, found, {30, 80, 65});
      },
      "3 storms within 65 miles of 30.00N 80.00W");
  const RgbImage picture = decodedFile("p.png");
  EXPECT_EQ(picture.rgb, expected.picture.rgb);

  // In the picture: the white place, and the three names in yellow beside the closest points.
  ChartCatalogue catalogue;
  loadChartCatalogue(catalogue);
  // The chart's own projection, used to work out where in the picture a latitude and longitude
  // must fall.
  const ChartProjection chart10 = projectionOfChart(catalogue, 10);
  // Pixels are stored row by row, 640 to a row and three bytes each: x 5, y 10 starts at byte 3 *
  // (10 * 640 + 5) = 19215. Fractions are cut off, and nothing checks the range, so callers must
  // pass points inside the picture.
  auto colourAt = [&](double x, double y) {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x));
    return std::array<std::uint8_t, 3>{picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
  };
  const PixelPoint place = chart10.project(30, 80);
  EXPECT_EQ(colourAt(place.x, place.y), (std::array<std::uint8_t, 3>{255, 255, 255}));
  for (const HistoryStorm &storm : found) {
    // A name is set beside its storm's closest point, so the search for its colour is centred
    // there and not on the place.
    const PixelPoint closest = chart10.project(storm.closest.latitude, storm.closest.longitude);
    int yellow = 0;
    // The window is 201 by 51 pixels, wide enough to find the name on either side of the point
    // without fixing its exact position. It must lie wholly inside the picture, because colourAt
    // indexes without a range check.
    for (int dy = -25; dy <= 25; ++dy)
      for (int dx = -100; dx <= 100; ++dx)
        yellow +=
            colourAt(closest.x + dx, closest.y + dy) == std::array<std::uint8_t, 3>{255, 255, 101};
    // A count well above a few stray pixels shows lettering near the point, while leaving its
    // shape and placement free to change.
    EXPECT_GT(yellow, 60) << storm.name;
  }

  // Chart 1 unless another is named; a city of STATION.DAT by its name.
  const Outcome full = run({"plot-history", fixture(), "--near", "Jacksonville", "--within", "100",
                            "--since", "1991", "--out", "j.png"});
  ASSERT_EQ(full.status, 0) << full.err;
  // The filters appear in the message too: a start year without an end prints as an open range,
  // one storm takes the singular, and the city is shown as STATION.DAT spells it.
  EXPECT_EQ(full.out, "chart 1 written to j.png: 1 storm within 100 miles of JACKSONVILLE, "
                      "seasons 1991-\n");
}

// FARAWAY passes 15 N 50 W; the central Atlantic chart stops a quarter of a degree north of the
// place but holds the storm's second fix: the chart is drawn with the track. Puerto Rico's chart
// holds neither, and nothing is written.
TEST_F(HistoryChartsTest, AChartOfTheTracksIsDrawnWithoutThePlaceAndAnEmptyOneIsRefused) {
  const Outcome drawn =
      run({"plot-history", fixture(), "--near", "15,-50", "--chart", "6", "--out", "p.png"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  HistoryQuery query;
  query.latitude = 15;
  query.longitude = 50;
  const auto found = std::get<std::vector<HistoryStorm>>(searchArchiveFile(fixture(), query));
  // With a single storm found, its track alone decides whether a chart has something to show.
  ASSERT_EQ(found.size(), 1u);
  const Drawn expected = headlessDrawing(
      6,
      [&](Screen &screen, const ChartProjection &projection) {
        // The place and ring are handed to the layer although the place lies off this chart, so
        // the expected picture includes whatever the layer does with a place it cannot show.
        drawPlaceHistory(screen, projection, found, {15, 50, 65});
      },
      "1 storm within 65 miles of 15.00N 50.00W");
  EXPECT_EQ(decodedFile("p.png").rgb, expected.picture.rgb);

  const Outcome empty =
      run({"plot-history", fixture(), "--near", "15,-50", "--chart", "9", "--out", "e.png"});
  // Status 1, not 2: the words of the command are well formed, and the refusal comes from what the
  // chosen chart covers.
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "galeplot plot-history: the place is outside the map\n");
  // A refused run must leave no file behind, not even an empty one.
  EXPECT_FALSE(fs::exists("e.png"));
}

// One table covers the refusals of both subcommands. The files made first are the traps: a damaged
// archive, second names for input files, an older picture that must survive, and a folder with a
// picture's name.
TEST_F(HistoryChartsTest, BadInputsWriteNothing) {
  // One latitude gets an impossible hemisphere letter, so the archive stays well formed up to that
  // row and the error has to name the row where reading failed.
  dir.write("bad.txt", testing::replacedOnce(testing::fileBytes(fixture()), "15.5N", "15.5X"));
  // A hard link is the same file under another name. Comparing the two names would miss it, and
  // writing the picture would then overwrite the archive being read.
  fs::create_hard_link("bad.txt", "bad.png");
  // The same trap for an input that the command line does not mention: STATION.DAT is read for the
  // chart's cities.
  fs::create_hard_link("STATION.DAT", "stations.png");
  // Most cases aim their output here. The short text is no PNG, so any write by a failed run would
  // show.
  dir.write("keep.png", "old");
  fs::create_directory("folder.png");
  const std::string archive = fixture();
  // Status 2 stands for a command line that is wrong in itself and is answered with the usage
  // text; status 1 for correct words that the files or the data refuse.
  struct Case {
    std::vector<std::string> words;
    int status;
    // A string rather than a literal pointer, because one expected message is joined with the
    // archive's path when the test runs.
    std::string says;
  } cases[] = {
      {{"plot-history", archive, "--near", "30,-80"}, 2, "--out FILE.png is wanted"},
      {{"plot-history", archive, "--out", "keep.png"}, 2, "--near PLACE is wanted"},
      {{"plot-history", archive, "--near", "30,-80", "--chart", "0", "--out", "keep.png"},
       2,
       "--chart wants a chart number 1 to 20"},
      {{"plot-history", archive, "--near", "30,-80", "--chart", "3", "--auto", "--out", "keep.png"},
       2,
       "--chart and --auto exclude each other"},
      {{"plot-history", archive, "--near", "30,-80", "--sort", "date", "--out", "keep.png"},
       2,
       "unknown option --sort"},
      {{"plot-history", archive, "--near", "30,-80", "--within", "x", "--out", "keep.png"},
       2,
       "--within wants whole miles"},
      {{"plot-history", archive, "--near", "Nowhere", "--out", "keep.png"},
       1,
       "no city NOWHERE in STATION.DAT"},
      {{"plot-history", archive, "--near", "45.5,4", "--auto", "--out", "keep.png"},
       1,
       "no chart of MAPS.DAT holds the place with its 65-mile ring"},
      {{"plot-history", archive, "--near", "30,-80", "--chart", "20", "--out", "keep.png"},
       1,
       "MAPS.DAT has 14 charts, not 20"},
      {{"plot-history", "none.txt", "--near", "30,-80", "--out", "keep.png"},
       1,
       "none.txt: file not found"},
      {{"plot-history", "bad.txt", "--near", "30,-80", "--out", "keep.png"},
       1,
       "bad.txt, line 15: "},
      {{"plot-history", "bad.txt", "--near", "30,-80", "--out", "bad.png"},
       1,
       "bad.png is the same file as the run's input bad.txt"},
      {{"plot-history", archive, "--near", "30,-80", "--out", "folder.png"},
       1,
       "folder.png is a folder"},
      {{"season", archive, "1990", "--out", "stations.png"},
       1,
       "stations.png is the same file as the run's input"},
      {{"season", archive, "1990", "--out", "STATION.DAT"},
       2,
       "--out STATION.DAT: a chart picture is written as FILE.png"},
      {{"season", archive}, 2, "YEAR is wanted after the archive " + archive},
      {{"season", archive, "19x0", "--out", "keep.png"}, 2, "YEAR wants a season of four digits"},
      {{"season", archive, "1990"}, 2, "--out FILE.png is wanted"},
      {{"season", archive, "1990", "--chart", "x", "--out", "keep.png"}, 2, "--chart wants"},
      {{"season", archive, "1990", "--auto", "--out", "keep.png"},
       2,
       "--auto chooses the extent of a map (--map)"},
      {{"season", archive, "1995", "--out", "keep.png"},
       1,
       "has no storm of 1995 (its seasons: 1990 to 1991)"},
      {{"season", "bad.txt", "1990", "--out", "keep.png"}, 1, "bad.txt, line 15: latitude"},
      {{"season", "none.txt", "1990", "--out", "keep.png"}, 1, "none.txt: file not found"},
  };
  for (const Case &c : cases) {
    const Outcome failed = run(c.words);
    EXPECT_EQ(failed.status, c.status) << c.says;
    // A part of the message is enough here, which leaves the wording around it free.
    EXPECT_NE(failed.err.find(c.says), std::string::npos) << failed.err;
    // The usage line has to be that of the subcommand that was called, which the first word of the
    // case names.
    if (c.status == 2) {
      EXPECT_NE(failed.err.find("usage: galeplot " + c.words[0]), std::string::npos);
    }
    EXPECT_TRUE(failed.out.empty()) << failed.out;
    // Checked after each case, not once at the end, so a failure points to the run that touched
    // the old picture.
    EXPECT_EQ(testing::fileBytes("keep.png"), "old") << c.says;
    EXPECT_TRUE(fs::is_directory("folder.png"));
  }

  // Without STATION.DAT no chart can be drawn: its cities are part of every chart.
  fs::remove("STATION.DAT");
  // This comes after the table because it removes a file the earlier cases need. The link
  // stations.png still holds the same data, but the program looks for the name STATION.DAT.
  const Outcome noCities = run({"season", archive, "1990", "--out", "keep.png"});
  EXPECT_EQ(noCities.status, 1);
  EXPECT_NE(noCities.err.find("drawing the chart: file not found"), std::string::npos)
      << noCities.err;
  EXPECT_EQ(testing::fileBytes("keep.png"), "old");
}

// NHC's own releases, read from beside the repository: the counts of a season are NHC's
// (2005: 15 hurricanes, 7 major; 2019: 6 and 3, Rebekah's extratropical 65 knots not counted).
// Without an ARCHIVE the three read hurdat2-atlantic.txt of the data folders (here --data's, as
// update-archive leaves it in the user's); --archive FILE names one as ARCHIVE does.
TEST_F(HistoryChartsTest, TheArchiveComesFromTheDataFoldersWhenNoneIsNamed) {
  fs::create_directory("user");
  // The fixture is copied under the name that the search expects, so a run without an archive
  // reads the same storms as a run that names it.
  fs::copy_file(fixture(), "user/hurdat2-atlantic.txt");
  // Appends further words to a list and returns it. The list is taken by value, so the caller's
  // words are not changed.
  auto words = [&](std::vector<std::string> start, std::initializer_list<std::string> more) {
    start.insert(start.end(), more.begin(), more.end());
    return start;
  };
  struct Pair {
    std::vector<std::string> named, found; // the same run, with and without its archive named
    // Null for the history subcommand, which prints its result and draws nothing.
    const char *output;                    // the picture each writes, or none
  } pairs[] = {
      {words({"history", fixture()}, {"--near", "30,-80", "--format", "csv"}),
       words({"history"}, {"--near", "30,-80", "--format", "csv", "--data", "user"}), nullptr},
      {words({"history", "--archive", fixture()}, {"--near", "30,-80"}),
       words({"history", "--near", "30,-80"}, {"--data", "user"}), nullptr},
      {words({"plot-history", fixture()}, {"--near", "30,-80", "--out", "OUT.png"}),
       words({"plot-history", "--data", "user"}, {"--near", "30,-80", "--out", "OUT.png"}),
       "OUT.png"},
      {words({"season", fixture(), "1990"}, {"--out", "OUT.png"}),
       words({"season", "1990", "--data", "user"}, {"--out", "OUT.png"}), "OUT.png"},
  };
  for (const Pair &pair : pairs) {
    const Outcome named = run(pair.named);
    ASSERT_EQ(named.status, 0) << named.err;
    // Read before the second run, since both runs write to the same file name. The name has to be
    // the same because it is part of the message compared below.
    const std::string picture = pair.output ? testing::fileBytes(pair.output) : "";
    const Outcome found = run(pair.found);
    ASSERT_EQ(found.status, 0) << found.err;
    // Identical output means the same storms were found, wherever the archive came from.
    EXPECT_EQ(found.out, named.out);
    if (pair.output) {
      EXPECT_EQ(testing::fileBytes(pair.output), picture) << pair.found[0];
    }
  }

  struct Case {
    std::vector<std::string> words;
    int status;
    const char *says;
  } cases[] = {
      {{"history", fixture(), "--archive", fixture(), "--near", "30,-80"},
       2,
       "the archive is named twice"},
      {{"season", "--archive", "", "1990", "--out", "none.png"}, 2, "--archive needs a file name"},
      // The request's own refusals come first, then the archive that is nowhere.
      {{"season", "19x0", "--out", "none.png"}, 2, "YEAR wants a season of four digits"},
      {{"season", "1990", "--out", "none.png"},
       1,
       "no ARCHIVE named, and no hurdat2-atlantic.txt in the working directory; name a HURDAT2 "
       "archive, or fetch NHC's with galeplot update-archive"},
      {{"plot-history", "--near", "30,-80", "--out", "none.png"}, 1, "no ARCHIVE named"},
  };
  // These runs give no --data, so the copy in the user folder is out of reach and the missing
  // archive is really missed.
  for (const Case &c : cases) {
    const Outcome outcome = run(c.words);
    EXPECT_EQ(outcome.status, c.status) << c.says;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists("none.png")) << c.says;
  }
}

// Runs on archives kept outside the repository and skips itself where they are absent, so a plain
// checkout still passes.
TEST_F(HistoryChartsTest, RealArchives) {
  const fs::path real = testing::sourceDir() / "../shared/data/real/hurdat2";
  // Both files are needed, since the cases draw on the two of them; one missing file skips the
  // whole test.
  const fs::path archive = real / "hurdat2-1970-2018.txt", season2019 = real / "hurdat2-2019.txt";
  if (!fs::exists(archive) || !fs::exists(season2019))
    GTEST_SKIP() << "no real archives in " << real;
  struct Case {
    std::vector<std::string> words;
    const char *says;
  } cases[] = {
      {{"season", archive.string(), "2005", "--out", "a.png"},
       "chart 1 written to a.png: 2005: 31 tropical cyclones, 28 named storms, 15 hurricanes, "
       "7 major hurricanes\n"},
      {{"season", season2019.string(), "2019", "--out", "b.png"},
       "chart 1 written to b.png: 2019: 19 tropical cyclones, 17 named storms, 6 hurricanes, "
       "3 major hurricanes\n"},
      {{"plot-history", archive.string(), "--near", "wilmington", "--auto", "--out", "c.png"},
       "chart 11 written to c.png: 40 storms within 65 miles of WILMINGTON\n"},
      {{"plot-history", archive.string(), "--near", "san juan", "--auto", "--min-wind", "74",
        "--out", "d.png"},
       "chart 9 written to d.png: 9 storms within 65 miles of SAN JUAN, at least 74 mph there\n"},
  };
  for (const Case &c : cases) {
    const Outcome drawn = run(c.words);
    // Expectations instead of assertions, so one failing archive does not hide the results of the
    // others.
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.out, c.says);
    // The output file is found as the last word of the command, so a new case has to keep --out
    // and its file at the end.
    EXPECT_EQ(decodedFile(c.words[c.words.size() - 1]).width, 640) << c.says;
  }
}

} // namespace
} // namespace galeplot
