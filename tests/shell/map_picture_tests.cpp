// --map on plot, plot-history and season through the subcommands: the options a map takes and
// refuses, the files by --out's extension, --print through lp, and a storm off the map or the
// chart said with status 1 and nothing written.
#include "platform/files.h"
#include "shell/map_picture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace galeplot {
namespace {

namespace fs = std::filesystem;
using testing::runSubcommandWords;

std::string shippedData() { return (testing::sourceDir() / "data").string(); }
std::string archiveFixture() {
  return (testing::sourceDir() / "tests/fixtures/history_archive.txt").string();
}

// Michael at advisory 13 and its forecast, and Lorenzo at advisory 40, east of every chart.
constexpr const char *MICHAEL_STORM =
    "\"100918\",1500,24.5,85.9,104,965,\"\",\"\"\r\n"
    "\"100918\",2100,26,86.4,121,957,\"046NE023SW\",\"173NE081SW\"\r\n";
constexpr const char *MICHAEL_FORECAST =
    "storm,advisory,issued,hour,valid,latitude_n,longitude_w,wind_mph,status,ne34_mi,se34_mi,"
    "sw34_mi,nw34_mi,ne50_mi,se50_mi,sw50_mi,nw50_mi,ne64_mi,se64_mi,sw64_mi,nw64_mi\r\n"
    "AL142018,13,2018-10-09T21:00Z,0,2018-10-09T21:00Z,26,86.4,121,,173,161,81,161,81,58,35,58,46,"
    "35,23,35\r\n"
    "AL142018,13,2018-10-09T21:00Z,12,2018-10-10T06:00Z,27.6,86.6,127,,,,,,,,,,,,,\r\n"
    "AL142018,13,2018-10-09T21:00Z,24,2018-10-10T18:00Z,29.7,85.9,127,,,,,,,,,,,,,\r\n"
    "AL142018,13,2018-10-09T21:00Z,36,2018-10-11T06:00Z,31.8,84.1,69,INLAND,,,,,,,,,,,,\r\n";
constexpr const char *LORENZO_STORM = "\"100219\",900,42.3,29.4,104,955,\"\",\"\"\r\n";

class MapPictureTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir.write("MICHAEL.STM", MICHAEL_STORM);
    dir.write("MICHAEL.FCT", MICHAEL_FORECAST);
    dir.write("LORENZO.STM", LORENZO_STORM);
  }
  testing::SubcommandRun plot(std::vector<std::string> words) const {
    words.insert(words.begin(), {"plot", "MICHAEL.STM", "--data", shippedData()});
    return runSubcommandWords(words);
  }
  testing::TempWorkDir dir;
};

// Each format by --out's extension, whole: the PNG of the asked size, an SVG, a one-page PDF;
// like the chart pictures, made again from their inputs and so not flushed to disk.
TEST_F(MapPictureTest, TheMapIsWrittenAsItsExtensionSays) {
  struct Case {
    const char *out;
    std::string_view magic;
  };
  for (const Case &c :
       {Case{"m.png", "\x89PNG\r\n"}, Case{"m.SVG", "<?xml"}, Case{"m.pdf", "%PDF-"}}) {
    const std::size_t flushes = diskFlushCount();
    const auto ran = plot({"--forecast", "MICHAEL.FCT", "--map", "--auto", "--size", "800x600",
                           "--tz", "America/New_York", "--out", c.out});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(diskFlushCount(), flushes) << c.out;
    EXPECT_EQ(ran.out, std::string("map written to ") + c.out + "\n");
    const std::string bytes = testing::fileBytes(dir.path() / c.out);
    EXPECT_EQ(std::string_view(bytes).substr(0, c.magic.size()), c.magic) << c.out;
  }
  const std::string png = testing::fileBytes(dir.path() / "m.png");
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8)) << "800 x 600";
  const std::string svg = testing::fileBytes(dir.path() / "m.SVG");
  EXPECT_NE(svg.find("width=\"800px\" height=\"600px\""), std::string::npos);
}

// The program's PDF has every stream deflated at zlib's fastest level: Cairo binds the
// program's deflateInit_ (exported by the program, or in galeplot-pdf-deflate.so beside it where
// zlib is inside the program) before zlib's. A stream's zlib header says its level: 78 01 for the
// fastest, 78 9C for zlib's default.
TEST_F(MapPictureTest, ThePdfIsDeflatedAtZlibsFastestLevel) {
  const std::string command = std::string("'") + GALEPLOT_BINARY +
                              "' plot MICHAEL.STM --forecast MICHAEL.FCT --map --auto --size "
                              "800x600 --out m.pdf --data '" +
                              shippedData() + "' >out.txt 2>err.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("err.txt");
  const std::string pdf = testing::fileBytes(dir.path() / "m.pdf");
  int streams = 0;
  for (std::size_t at = pdf.find("/FlateDecode"); at != std::string::npos;
       at = pdf.find("/FlateDecode", at + 1)) {
    const std::size_t data = pdf.find("stream\n", at) + 7;
    EXPECT_EQ(pdf.substr(data, 2), "\x78\x01") << "the stream at byte " << data;
    ++streams;
  }
  EXPECT_GE(streams, 2) << "the page and its font";
}

// What a map refuses, as a usage error, and what a chart picture refuses that a map takes.
TEST_F(MapPictureTest, OptionsAMapRefuses) {
  struct Case {
    std::vector<std::string> words;
    const char *says;
  };
  const std::vector<Case> cases = {
      {{"--out", "x.jpg"}, "--out x.jpg: a chart picture is written as FILE.png"},
      {{"--out", "x.svg"}, "a chart picture is a PNG; --map draws a map as SVG or PDF"},
      {{"--map", "--out", "x.jpg"}, "a map is written as FILE.png, FILE.svg or FILE.pdf"},
      {{"--map"}, "--out FILE.png, .svg or .pdf (or --print) is wanted"},
      {{"--size", "800x600", "--out", "x.png"}, "--size is an option of a map: add --map"},
      {{"--print", "--out", "x.png"}, "--print is an option of a map: add --map"},
      {{"--map", "--size", "9000x600", "--out", "x.png"}, "--size wants WIDTHxHEIGHT"},
      {{"--map", "--chart", "2", "--region", "-80,-51,9.2,29.6", "--out", "x.png"},
       "--chart, --auto and --region exclude each other"},
      {{"--map", "--region", "-51,-80,9.2,29.6", "--out", "x.png"}, "west edge"},
      {{"--map", "--tz", "Mars/Olympus", "--out", "x.png"}, "no time zone \"Mars/Olympus\""},
      {{"--map", "--notes", "off", "--out", "x.png"}, "--notes sets the chart screen"},
  };
  for (const Case &c : cases) {
    const auto ran = plot(c.words);
    EXPECT_EQ(ran.status, 2) << c.says;
    EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
  }
  for (const char *written : {"x.png", "x.svg", "x.jpg"})
    EXPECT_FALSE(fs::exists(dir.path() / written));
  const auto season = runSubcommandWords(
      {"season", archiveFixture(), "1990", "--map", "--tz", "UTC", "--out", "s.png"});
  EXPECT_EQ(season.status, 2) << "season letters no times";
  const auto chart = runSubcommandWords(
      {"season", archiveFixture(), "1990", "--auto", "--out", "s.png", "--data", shippedData()});
  EXPECT_EQ(chart.status, 2);
  EXPECT_NE(chart.err.find("--auto chooses the extent of a map"), std::string::npos);
}

// Lorenzo at advisory 40 is east of every chart: the map and the chart picture say so, with
// status 1, and write nothing.
TEST_F(MapPictureTest, AStormOffTheMapIsSaid) {
  for (const auto &words : std::vector<std::vector<std::string>>{
           {"plot", "LORENZO.STM", "--map", "--out", "off.png"},
           {"plot", "LORENZO.STM", "--map", "--chart", "6", "--out", "off.svg"},
           {"plot", "LORENZO.STM", "--out", "off.png"},
           {"plot", "LORENZO.STM", "--chart", "14", "--out", "off.png"},
       }) {
    std::vector<std::string> run = words;
    run.insert(run.end(), {"--data", shippedData()});
    const auto ran = runSubcommandWords(run);
    EXPECT_EQ(ran.status, 1) << words.back();
    EXPECT_EQ(ran.err, "galeplot plot: the storm is outside the map\n");
    EXPECT_TRUE(ran.out.empty());
  }
  EXPECT_FALSE(fs::exists(dir.path() / "off.png"));
  EXPECT_FALSE(fs::exists(dir.path() / "off.svg"));
  const auto mapped = runSubcommandWords(
      {"plot", "LORENZO.STM", "--map", "--auto", "--out", "on.png", "--data", shippedData()});
  EXPECT_EQ(mapped.status, 0) << "--auto shows it where it is";
  const auto place =
      runSubcommandWords({"plot-history", archiveFixture(), "--near", "28.5,-81.0", "--map",
                          "--region", "-20,-10,10,20", "--out", "p.png", "--data", shippedData()});
  EXPECT_EQ(place.status, 1);
  EXPECT_EQ(place.err, "galeplot plot-history: the place is outside the map\n");
  const auto season = runSubcommandWords({"season", archiveFixture(), "1991", "--chart", "11",
                                          "--out", "s.png", "--data", shippedData()});
  EXPECT_EQ(season.status, 1);
  EXPECT_EQ(season.err, "galeplot season: the season's storms are outside the map\n");
  EXPECT_FALSE(fs::exists(dir.path() / "p.png"));
  EXPECT_FALSE(fs::exists(dir.path() / "s.png"));
}

// The history and season maps, each with its caption said.
TEST_F(MapPictureTest, HistoryAndSeasonMaps) {
  const auto history = runSubcommandWords({"plot-history", archiveFixture(), "--near", "30.0,-80.5",
                                           "--within", "100", "--map", "--auto", "--size",
                                           "640x480", "--out", "h.pdf", "--data", shippedData()});
  ASSERT_EQ(history.status, 0) << history.err;
  EXPECT_EQ(history.out.rfind("map written to h.pdf: ", 0), 0u) << history.out;
  EXPECT_NE(history.out.find("within 100 miles of 30.00N 80.50W"), std::string::npos);
  const auto season = runSubcommandWords(
      {"season", archiveFixture(), "1990", "--map", "--out", "s.svg", "--data", shippedData()});
  ASSERT_EQ(season.status, 0) << season.err;
  EXPECT_EQ(season.out.rfind("map written to s.svg: 1990: ", 0), 0u) << season.out;
}

// --print hands the PDF to lp (found on the PATH, run without a shell: a title with a quote
// and a semicolon is one argument); a printer that refuses leaves no file.
TEST_F(MapPictureTest, PrintingSendsThePdfToLp) {
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  {
    std::ofstream lp(bin / "lp");
    lp << "#!/bin/sh\n"
          "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
          "cat > \"$(dirname \"$0\")/job\"\n"
          "[ -e \"$(dirname \"$0\")/refuse\" ] && exit 1\n"
          "exit 0\n";
  }
  fs::permissions(bin / "lp", fs::perms::owner_all);
  const char *previous = std::getenv("PATH");
  const std::string path = previous ? previous : "/usr/bin:/bin";
  ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  dir.write("O'BRIEN;X.STM", MICHAEL_STORM);

  const auto printed = runSubcommandWords(
      {"plot", "O'BRIEN;X.STM", "--map", "--auto", "--print", "--data", shippedData()});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, "map sent to the printer\n");
  EXPECT_EQ(testing::fileBytes(bin / "job").substr(0, 5), "%PDF-");
  EXPECT_EQ(testing::fileBytes(bin / "arguments"), "-t\nO'BRIEN;X\n");

  std::ofstream(bin / "refuse").put('1');
  const auto refused = runSubcommandWords(
      {"plot", "MICHAEL.STM", "--map", "--print", "--out", "printed.png", "--data", shippedData()});
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("printing the map"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(dir.path() / "printed.png"));
}

} // namespace
} // namespace galeplot
