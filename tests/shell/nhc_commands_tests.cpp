#include "shell/nhc_commands.h"

#include "shell/cli.h"
#include "storm/advisory.h"
#include "storm/atcf.h"
#include "storm/file.h"
#include "storm/forecast.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::SubcommandRun;
const auto run = testing::runSubcommandWords;

std::string fixturePath(const std::string &name) {
  return (testing::sourceDir() / "tests/fixtures/nhc" / name).string();
}

std::map<std::string, std::string> directoryFiles() {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::directory_iterator("."))
    files[entry.path().filename().string()] =
        entry.is_regular_file() ? testing::fileBytes(entry.path()) : "(folder)";
  return files;
}

TEST(ImportAdvisory, WritesTheStormAndForecastFiles) {
  testing::TempWorkDir dir;
  Outcome ok =
      run({"import-advisory", fixturePath("zebulon-12.txt"), fixturePath("zebulon-11.html")});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "AL172026: 2 observations written to ZEBULO26.STM\n"
                    "forecast of advisory 12 (2026-09-28T21:00Z), 6 points, written to "
                    "ZEBULO26.FCT\n");
  EXPECT_EQ(dir.read("ZEBULO26.STM"),
            "\"092826\",1500,34,38,63,992,\"\",\"115NW081SE\"\r\n"
            "\"092826\",2100,34.6,36.9,81,979,\"023NE012SW\",\"150NW115SE\"\r\n");
  EXPECT_EQ(
      dir.read("ZEBULO26.FCT"),
      std::string(FORECAST_FILE_HEADER) + "\r\n" +
          "AL172026,12,2026-09-28T21:00Z,0,2026-09-28T21:00Z,34.6,36.9,81,,138,115,69,150,58,"
          "46,23,46,23,17,12,23\r\n"
          "AL172026,12,2026-09-28T21:00Z,12,2026-09-29T06:00Z,35.5,34.5,86,,150,127,69,150,"
          "58,46,29,46,29,23,12,23\r\n"
          "AL172026,12,2026-09-28T21:00Z,36,2026-09-30T06:00Z,38.5,25.5,69,POST-TROP/"
          "EXTRATROP,173,230,115,69,46,69,0,0,,,,\r\n"
          "AL172026,12,2026-09-28T21:00Z,72,2026-10-01T18:00Z,42.5,8,40,INLAND,69,104,0,0,,"
          ",,,,,,\r\n"
          "AL172026,12,2026-09-28T21:00Z,96,2026-10-02T18:00Z,45.5,-1.5,29,INLAND,,,,,,,,,,"
          ",,\r\n"
          "AL172026,12,2026-09-28T21:00Z,120,2026-10-03T18:00Z,,,,DISSIPATED,,,,,,,,,,,,\r\n");
  // The storm file is one the program loads.
  StormTrack track;
  EXPECT_FALSE(parseStormFile(dir.read("ZEBULO26.STM"), track));
  EXPECT_EQ(track.count, 2);
}

TEST(ImportAdvisory, AppendsAfterTheLastObservationOnly) {
  testing::TempWorkDir dir;
  ASSERT_EQ(run({"import-advisory", fixturePath("zebulon-11.html"), "--out", "z.stm"}).status, 0);
  EXPECT_TRUE(fs::exists("z.fct"));
  Outcome added = run({"import-advisory", "--append", "--out", "z.stm",
                       fixturePath("zebulon-12.txt"), fixturePath("zebulon-13-special.txt")});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.out.find("2 observations added to the 1 observation of z.stm"), std::string::npos)
      << added.out;
  StormTrack track;
  ASSERT_FALSE(parseStormFile(dir.read("z.stm"), track));
  EXPECT_EQ(track.count, 3);
  EXPECT_NE(dir.read("z.fct").find(",13,2026-09-29T00:00Z,"), std::string::npos);

  const auto before = directoryFiles();
  Outcome again =
      run({"import-advisory", "--append", "--out", "z.stm", fixturePath("zebulon-12.txt")});
  EXPECT_EQ(again.status, EXIT_FAILED);
  EXPECT_NE(again.err.find("zebulon-12.txt, line 10: advisory 12: DATE (MODA): 092826 is before "
                           "the previous observation's 092926 (the storm file's last observation)"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(directoryFiles(), before);
  Outcome nothing = run({"import-advisory", "--append", fixturePath("zebulon-12.txt")});
  EXPECT_NE(nothing.err.find("ZEBULO26.STM: no such storm file to add to"), std::string::npos);
}

TEST(ImportAdvisory, FailuresLeaveTheFilesAsTheyWere) {
  testing::TempWorkDir dir;
  dir.write("ZEBULO26.STM", "old storm");
  dir.write("ZEBULO26.FCT", "old forecast");
  dir.write("bad.txt",
            "HURRICANE ZEBULON FORECAST/ADVISORY NUMBER  12\nNWS NHC AL172026\nNO TIME\n");
  fs::copy_file(fixturePath("zebulon-12.txt"), "z12.txt");
  fs::copy_file(fixturePath("zebulon-12.txt"), "p.fct");
  fs::copy_file(fixturePath("bal172026.dat"), "deck.dat");
  fs::create_directory("Z.FCT");
  const auto before = directoryFiles();
  struct Case {
    std::vector<std::string> words;
    int status;
    const char *expected;
  } cases[] = {
      {{"import-advisory", "bad.txt"}, EXIT_FAILED, "bad.txt, line 3: the issue line"},
      {{"import-advisory", fixturePath("zebulon-12.txt"), "missing.txt"},
       EXIT_FAILED,
       "missing.txt"},
      {{"import-advisory", fixturePath("zebulon-12a-public.txt")}, EXIT_FAILED, "intermediate"},
      {{"import-advisory"}, EXIT_BAD_USAGE, "one or more files are wanted"},
      {{"import-advisory", "a.txt", "--out", ""}, EXIT_BAD_USAGE, "--out needs a file name"},
      {{"import-atcf", fixturePath("zebulon-12.txt")}, EXIT_FAILED, "line 1: an ATCF row begins"},
      // An output is never one of the products read, nor anything but a regular file.
      {{"import-advisory", "z12.txt", "--out", "z12.txt"}, EXIT_FAILED, "z12.txt is also this"},
      {{"import-advisory", "p.fct", "--out", "p.stm"}, EXIT_FAILED, "p.fct is also this"},
      {{"import-advisory", "z12.txt", "--out", "Z.STM"}, EXIT_FAILED, "Z.FCT is a folder"},
      {{"import-atcf", "deck.dat", "--out", "deck.dat"}, EXIT_FAILED, "deck.dat is also this"},
  };
  for (const Case &c : cases) {
    Outcome outcome = run(c.words);
    EXPECT_EQ(outcome.status, c.status) << c.expected;
    EXPECT_NE(outcome.err.find(c.expected), std::string::npos) << outcome.err;
    EXPECT_EQ(directoryFiles(), before) << c.expected;
  }
  // The storm file cannot be replaced (it is read-only): the forecast file is put back as it was.
  fs::remove("Z.FCT");
  dir.write("Z.STM", "read-only storm");
  fs::permissions("Z.STM", fs::perms(0444));
  dir.write("Z.FCT", "old forecast");
  Outcome blocked = run({"import-advisory", fixturePath("zebulon-12.txt"), "--out", "Z.STM"});
  EXPECT_EQ(blocked.status, EXIT_FAILED);
  EXPECT_EQ(dir.read("Z.FCT"), "old forecast");
  fs::remove("Z.FCT");
  blocked = run({"import-advisory", fixturePath("zebulon-12.txt"), "--out", "Z.STM"});
  EXPECT_EQ(blocked.status, EXIT_FAILED);
  EXPECT_FALSE(fs::exists("Z.FCT"));
  EXPECT_EQ(dir.read("Z.STM"), "read-only storm");
}

TEST(ImportAtcf, BestTrackAndOfficialForecast) {
  testing::TempWorkDir dir;
  Outcome best = run({"import-atcf", fixturePath("bal172026.dat")});
  ASSERT_EQ(best.status, 0) << best.err;
  EXPECT_NE(best.err.find("line 1: 1 time with a wind below 20 mph left out"), std::string::npos);
  EXPECT_EQ(dir.read("ZEBULO26.STM"),
            "\"092726\",1200,32.2,41,35,1007,\"\",\"\"\r\n"
            "\"092826\",0,33.5,39,52,1000,\"\",\"069NE000SW\"\r\n"
            "\"092826\",1200,34.2,37.5,69,990,\"\",\"092NE092SW\"\r\n"
            "\"092926\",0,34.9,36,86,975,\"029NW017SE\",\"150NW115SE\"\r\n"
            "\"092926\",630,35.5,35,98,968,\"029NE000SW\",\"150NW115SE\"\r\n"
            "\"092926\",1200,36.1,33.8,75,985,\"\",\"173NE104SW\"\r\n");
  EXPECT_FALSE(fs::exists("ZEBULO26.FCT")); // a best track has no forecast

  Outcome official = run({"import-atcf", fixturePath("aal172026.dat"), "--out", "OFCL.STM"});
  ASSERT_EQ(official.status, 0) << official.err;
  EXPECT_EQ(dir.read("OFCL.STM"), "\"092826\",1800,34.4,37.5,81,979,\"\",\"150NW115SE\"\r\n"
                                  "\"092926\",0,34.9,36,98,970,\"035NW023SE\",\"150NW115SE\"\r\n");
  auto forecast = readForecastFile(dir.read("OFCL.FCT"));
  ASSERT_TRUE(std::holds_alternative<Forecast>(forecast));
  EXPECT_EQ(std::get<Forecast>(forecast).points.size(), 4u);
}

// NHC's own texts, read from beside the repository: every forecast/advisory reads, each storm's
// set imports, the public advisory is refused for what it is, every b-deck imports.
TEST(RealNhcProducts, ReadOrAreRefusedForAStatedReason) {
  const auto folder = testing::realNhcProducts();
  if (!folder)
    GTEST_SKIP() << "../shared/data/real/nhc is not there";
  testing::TempWorkDir dir;
  std::map<std::string, std::vector<std::string>> storms; // by storm
  int forecastAdvisories = 0;
  for (const auto &entry : fs::directory_iterator(*folder)) {
    const std::string name = entry.path().filename().string();
    const std::string path = entry.path().string();
    if (name.rfind("tcm-", 0) == 0) {
      auto read = readAdvisories(testing::fileBytes(path));
      ASSERT_TRUE(std::holds_alternative<std::vector<Advisory>>(read))
          << name << ": " << std::get<ReadError>(read).message;
      storms[name.substr(4, 8)].push_back(path);
      ++forecastAdvisories;
    } else if (name.rfind("tcp-", 0) == 0) {
      Outcome refused = run({"import-advisory", path});
      EXPECT_EQ(refused.status, EXIT_FAILED);
      EXPECT_NE(refused.err.find("a public advisory"), std::string::npos) << refused.err;
    } else if (name.rfind("bdeck-", 0) == 0) {
      Outcome best = run({"import-atcf", path, "--out", name + ".STM"});
      EXPECT_EQ(best.status, 0) << name << ": " << best.err;
    }
  }
  EXPECT_EQ(forecastAdvisories, 18);
  for (const auto &[storm, files] : storms) {
    std::vector<std::string> words = {"import-advisory"};
    words.insert(words.end(), files.begin(), files.end());
    words.insert(words.end(), {"--out", storm + ".STM"});
    Outcome imported = run(words);
    EXPECT_EQ(imported.status, 0) << storm << ": " << imported.err;
    StormTrack track;
    EXPECT_FALSE(parseStormFile(dir.read(storm + ".STM"), track)) << storm;
    EXPECT_EQ(track.count, static_cast<int>(files.size())) << storm;
  }
  // The README's worked example.
  ASSERT_EQ(run({"import-advisory", (*folder / "tcm-al142018-013.txt").string()}).status, 0);
  EXPECT_EQ(dir.read("MICHAE18.STM"),
            "\"100918\",2100,26,86.4,121,957,\"046NE023SW\",\"173NE081SW\"\r\n");
}

TEST(ImportAdvisory, ForecastFileBesideTheStormFile) {
  EXPECT_EQ(forecastPathFor("MICHAE18.STM"), "MICHAE18.FCT");
  EXPECT_EQ(forecastPathFor("x/michael.stm"), "x/michael.fct");
  EXPECT_EQ(forecastPathFor("storm"), "storm.FCT");
}

} // namespace
} // namespace galeplot
