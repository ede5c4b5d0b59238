#include "shell/nhc_commands.h"
#include "storm/storm_pair.h"

#include "shell/cli.h"
#include "shell/command_inputs.h"
#include "storm/advisory.h"
#include "storm/atcf.h"
#include "storm/file.h"
#include "storm/forecast.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::SubcommandRun;
const auto run = testing::runSubcommandWords;

std::string fixturePath(const std::string &name) {
  return (testing::sourceDir() / "tests/fixtures/nhc" / name).string();
}

// The folder's files and their bytes; a pair's empty lock file (".NAME.STM.lock"), which stays
// once made, is left out.
std::map<std::string, std::string> directoryFiles() {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.ends_with(".lock") && fs::file_size(entry.path()) == 0)
      continue;
    files[name] = entry.is_regular_file() ? testing::fileBytes(entry.path()) : "(folder)";
  }
  return files;
}

TEST(ImportAdvisory, WritesTheStormAndForecastFiles) {
  testing::TempWorkDir dir;
  // The newer advisory is given first on purpose: the observations must still come out in order of
  // time, 1500 before 2100, and the forecast must be that of advisory 12.
  Outcome ok =
      run({"import-advisory", fixturePath("zebulon-12.txt"), fixturePath("zebulon-11.html")});
  ASSERT_EQ(ok.status, 0) << ok.err;
  // The default name is the first six letters of the storm's name and the two-digit year: ZEBULON
  // in 2026 gives ZEBULO26.
  EXPECT_EQ(ok.out, "AL172026: 2 observations written to ZEBULO26.STM\n"
                    "forecast of advisory 12 (2026-09-28T21:00Z), 6 points, written to "
                    "ZEBULO26.FCT\n");
  // The quoted fields of the second row agree with the radii in the forecast's first row, which
  // run NE, SE, SW, NW. The largest is written with the one opposite: 138, 115, 69, 150 gives
  // 150NW115SE. In 23, 17, 12, 23 the NE and NW radii tie and the first is taken, giving
  // 023NE012SW.
  EXPECT_EQ(dir.read("ZEBULO26.STM"),
            "\"092826\",1500,34,38,63,992,\"\",\"115NW081SE\"\r\n"
            "\"092826\",2100,34.6,36.9,81,979,\"023NE012SW\",\"150NW115SE\"\r\n");
  // The hours after the first row count from 18:00Z, three hours before the issue time, so hour 12
  // is valid at 06:00Z the next day and not at 09:00Z. Longitude is positive to the west, hence
  // -1.5 once the storm is east of Greenwich. The dissipated point has no position or wind but
  // still counts among the 6.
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
  // The parser's result tests false when the file was read without an error.
  EXPECT_FALSE(parseStormFile(dir.read("ZEBULO26.STM"), track));
  EXPECT_EQ(track.count, 2);
}

// The identity of a file's contents on disk: a file rewritten, even with the same bytes, is a
// new one.
ino_t inodeOf(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Polling NHC: an advisory the storm holds is said to be held and nothing is rewritten; a
// correction replaces its observation; only a time after the last one is added.
TEST(ImportAdvisory, AppendsHoldsAndCorrects) {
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
  const ino_t storm = inodeOf("z.stm"), forecast = inodeOf("z.fct");
  for (const auto &[held, said] : {std::pair{"zebulon-12.txt", "advisory 12"},
                                   std::pair{"zebulon-13-special.txt", "special advisory 13"}}) {
    Outcome again = run({"import-advisory", "--append", "--out", "z.stm", fixturePath(held)});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, std::string(said) + " is already in z.stm\n");
  }
  EXPECT_EQ(directoryFiles(), before);
  EXPECT_EQ(inodeOf("z.stm"), storm);
  EXPECT_EQ(inodeOf("z.fct"), forecast);

  dir.write("13c.txt",
            testing::replacedOnce(
                testing::replacedOnce(testing::fileBytes(fixturePath("zebulon-13-special.txt")),
                                      "NUMBER  13", "NUMBER  13...CORRECTED"),
                "WINDS  85 KT", "WINDS  90 KT"));
  Outcome corrected = run({"import-advisory", "--append", "--out", "z.stm", "13c.txt"});
  ASSERT_EQ(corrected.status, 0) << corrected.err;
  EXPECT_NE(corrected.out.find("special advisory 13 (corrected) corrects the observation of "
                               "092926 0000 in z.stm\nforecast of advisory 13"),
            std::string::npos)
      << corrected.out;
  ASSERT_FALSE(parseStormFile(dir.read("z.stm"), track));
  EXPECT_EQ(track.count, 3);
  EXPECT_EQ(track.latest().windSpeed, 104.0f); // 90 knots
  EXPECT_NE(dir.read("z.fct").find(",0,2026-09-29T00:00Z,34.8,36.3,104,"), std::string::npos);

  // An advisory it does not hold, before its last observation: refused, nothing changes.
  dir.write("12early.txt", testing::replacedOnce(testing::fileBytes(fixturePath("zebulon-12.txt")),
                                                 "36.9W AT 28/2100Z", "36.9W AT 28/1800Z"));
  const auto now = directoryFiles();
  Outcome early = run({"import-advisory", "--append", "--out", "z.stm", "12early.txt"});
  EXPECT_EQ(early.status, EXIT_FAILED);
  EXPECT_NE(early.err.find("12early.txt, line 10: advisory 12: DATE (MODA): 092826 is before "
                           "the previous observation's 092926 (the storm file's last observation)"),
            std::string::npos)
      << early.err;
  EXPECT_EQ(directoryFiles(), now);
  Outcome nothing = run({"import-advisory", "--append", fixturePath("zebulon-12.txt")});
  EXPECT_NE(nothing.err.find("ZEBULO26.STM: no such storm file to add to"), std::string::npos);
}

TEST(ImportAdvisory, FailuresLeaveTheFilesAsTheyWere) {
  testing::TempWorkDir dir;
  dir.write("ZEBULO26.STM", "old storm");
  dir.write("ZEBULO26.FCT", "old forecast");
  dir.write(
      "bad.txt",
      "HURRICANE ZEBULON FORECAST/ADVISORY NUMBER  12\nNWS NHC AL172026\nNO TIME\n$$\nFORECASTER "
      "TESTING\n");
  fs::copy_file(fixturePath("zebulon-12.txt"), "z12.txt");
  fs::copy_file(fixturePath("zebulon-12.txt"), "p.fct");
  fs::copy_file(fixturePath("bal172026.dat"), "deck.dat");
  fs::create_directory("Z.FCT");
  // Hugo 1989, once without a forecast file and once with its own.
  fs::copy_file(testing::sourceDir() / "data/EXAMPLE.STM", "HUGO.STM");
  fs::copy_file(testing::sourceDir() / "data/EXAMPLE.STM", "HUGO2.STM");
  dir.write("HUGO2.FCT", std::string(FORECAST_FILE_HEADER) +
                             "\r\nAL111989,40,1989-09-22T03:00Z,0,1989-09-22T04:00Z,32.8,79.8,138,"
                             ",,,,,,,,,,,,\r\n");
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
      // Nor is one output the other: the storm file may not take the forecast file's name.
      {{"import-advisory", "z12.txt", "--out", "ZEBULO26.FCT"},
       EXIT_FAILED,
       "ZEBULO26.FCT would be both the storm file and its forecast file"},
      {{"import-atcf", "deck.dat", "--out", "d.fct"}, EXIT_FAILED, "d.fct would be both"},
      // Another storm's advisory is not added to a storm.
      {{"import-advisory", "z12.txt", "--append", "--out", "HUGO.STM"},
       EXIT_FAILED,
       "z12.txt: advisory 12 is of storm AL172026, of another season than HUGO.STM's last "
       "observation (092289 0400)"},
      {{"import-advisory", "z12.txt", "--append", "--out", "HUGO2.STM"},
       EXIT_FAILED,
       "and the forecast beside HUGO2.STM is of storm AL111989: --append takes only"},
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

// The pair as a reader finds it: the storm file loads, and the forecast file beside it, when
// there is one, is the forecast of the storm's latest observation.
void expectOnePair(const std::string &stormPath, const std::string &when) {
  StormTrack track;
  ASSERT_FALSE(loadStormPath(stormPath, track)) << when;
  const std::string forecastPath = forecastPathFor(stormPath);
  if (!fs::exists(forecastPath))
    return;
  auto forecast = readForecastFile(testing::fileBytes(forecastPath));
  ASSERT_TRUE(std::holds_alternative<Forecast>(forecast)) << when;
  const auto why = forecastMismatch(std::get<Forecast>(forecast), track);
  EXPECT_FALSE(why) << when << ": " << *why;
}

// Runs the words in a child process once a byte can be read from `start`.
pid_t runInChild(const std::vector<std::string> &words, int start) {
  const pid_t child = fork();
  if (child == 0) {
    char go = 0;
    const bool started = ::read(start, &go, 1) == 1;
    _exit(started ? run(words).status : 99);
  }
  return child;
}

int exitStatus(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two runs adding to one storm at the same moment: the second waits for the first, and neither
// addition is lost whichever goes first.
TEST(ImportAdvisory, TwoRunsAtOnceLoseNoAddition) {
  testing::TempWorkDir dir;
  for (int round = 0; round < 12; ++round) {
    ASSERT_EQ(run({"import-advisory", fixturePath("zebulon-11.html"), "--out", "z.stm"}).status, 0);
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const pid_t both =
        runInChild({"import-advisory", "--append", "--out", "z.stm", fixturePath("zebulon-12.txt"),
                    fixturePath("zebulon-13-special.txt")},
                   start[0]);
    const pid_t one = runInChild(
        {"import-advisory", "--append", "--out", "z.stm", fixturePath("zebulon-12.txt")}, start[0]);
    ASSERT_EQ(::write(start[1], "go", 2), 2);
    ::close(start[0]);
    ::close(start[1]);
    EXPECT_EQ(exitStatus(both), 0) << "round " << round;
    EXPECT_EQ(exitStatus(one), 0) << "round " << round;
    StormTrack track;
    ASSERT_FALSE(parseStormFile(dir.read("z.stm"), track));
    EXPECT_EQ(track.count, 3) << "round " << round;
    expectOnePair("z.stm", "round " + std::to_string(round));
  }
}

// An import killed at any moment leaves the old pair or the new one, and the next run or reader
// finds the storm and its forecast together; no temporary file stays.
TEST(ImportAdvisory, AKilledImportLeavesTheOldPairOrTheNew) {
  testing::TempWorkDir dir;
  std::mt19937 random(4);
  for (int round = 0; round < 40; ++round) {
    ASSERT_EQ(run({"import-advisory", fixturePath("zebulon-11.html"), "--out", "z.stm"}).status, 0);
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const pid_t child =
        runInChild({"import-advisory", "--append", "--out", "z.stm", fixturePath("zebulon-12.txt"),
                    fixturePath("zebulon-13-special.txt")},
                   start[0]);
    ASSERT_EQ(::write(start[1], "g", 1), 1);
    ::close(start[0]);
    ::close(start[1]);
    ::usleep(std::uniform_int_distribution<unsigned>(0, 6000)(random));
    ::kill(child, SIGKILL);
    exitStatus(child);
    expectOnePair("z.stm", "round " + std::to_string(round));
  }
  ASSERT_EQ(run({"import-advisory", fixturePath("zebulon-11.html"), "--out", "z.stm"}).status, 0);
  for (const auto &entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(!name.starts_with(".") || name == ".z.stm.lock") << name;
  }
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
            "\"092926\",1200,36.1,33.8,75,985,\"\",\"000NW207SE\"\r\n");
  EXPECT_FALSE(fs::exists("ZEBULO26.FCT")); // a best track has no forecast

  Outcome official = run({"import-atcf", fixturePath("aal172026.dat"), "--out", "OFCL.STM"});
  ASSERT_EQ(official.status, 0) << official.err;
  EXPECT_EQ(dir.read("OFCL.STM"), "\"092826\",1800,34.4,37.5,81,979,\"\",\"150NW115SE\"\r\n"
                                  "\"092926\",0,34.9,36,98,970,\"035NW023SE\",\"150NW115SE\"\r\n");
  auto forecast = readForecastFile(dir.read("OFCL.FCT"));
  ASSERT_TRUE(std::holds_alternative<Forecast>(forecast));
  EXPECT_EQ(std::get<Forecast>(forecast).points.size(), 4u);
}

// NHC's own texts, read from beside the repository: every forecast/advisory (text or archive
// page, of any year) reads and each storm's set imports, at once and one advisory at a time as a
// poll brings them; the public advisory is refused for what it is; every b-deck and OFCL cycle
// imports.
TEST(RealNhcProducts, EveryOneImports) {
  const auto folder = testing::realNhcProducts();
  if (!folder)
    GTEST_SKIP() << "../shared/data/real/nhc is not there";
  testing::TempWorkDir dir;
  std::map<std::string, std::map<UtcTime, std::string>> storms; // a file of each time, by storm
  for (const auto &entry : fs::recursive_directory_iterator(*folder)) {
    const std::string name = entry.path().filename().string();
    const std::string path = entry.path().string();
    // A feed's cycles are numbered; its unnumbered names were the snapshot's links to the
    // latest cycle, kept as text naming it.
    if (entry.path().parent_path().parent_path().filename() == "feeds" &&
        (name.empty() || name[0] < '0' || name[0] > '9'))
      continue;
    if (name.starts_with("tcm-") || name.find(".fstadv.") != std::string::npos) {
      auto read = readAdvisories(testing::fileBytes(path));
      ASSERT_TRUE(std::holds_alternative<std::vector<Advisory>>(read))
          << name << ", line " << std::get<ReadError>(read).lineNumber << ": "
          << std::get<ReadError>(read).message;
      for (const Advisory &advisory : std::get<std::vector<Advisory>>(read))
        storms[advisory.stormId][advisory.centre.time] = path;
    } else if (name.starts_with("tcp-")) {
      Outcome refused = run({"import-advisory", path});
      EXPECT_EQ(refused.status, EXIT_FAILED);
      EXPECT_NE(refused.err.find("a public advisory"), std::string::npos) << refused.err;
    } else if (name.ends_with(".dat") || name.ends_with(".fst")) {
      Outcome deck = run({"import-atcf", path, "--out", name + ".STM"});
      EXPECT_EQ(deck.status, 0) << path << ": " << deck.err;
      EXPECT_EQ(fs::exists(name + ".FCT"), name.ends_with(".fst")) << path;
    }
  }
  for (const auto &[storm, files] : storms) {
    std::vector<std::string> words = {"import-advisory", "--out", storm + ".STM"};
    for (const auto &[time, file] : files)
      words.push_back(file);
    Outcome imported = run(words);
    EXPECT_EQ(imported.status, 0) << storm << ": " << imported.err;
    StormTrack track;
    EXPECT_FALSE(parseStormFile(dir.read(storm + ".STM"), track)) << storm;
    EXPECT_EQ(track.count, static_cast<int>(files.size())) << storm;
    // The same advisories one at a time, each run adding the next; then the last one again.
    const std::string polled = storm + "-POLLED.STM";
    for (const auto &[time, file] : files) {
      const bool first = time == files.begin()->first;
      std::vector<std::string> poll = {"import-advisory", file, "--out", polled};
      if (!first)
        poll.push_back("--append");
      Outcome added = run(poll);
      ASSERT_EQ(added.status, 0) << storm << " " << file << ": " << added.err;
    }
    EXPECT_EQ(dir.read(polled), dir.read(storm + ".STM")) << storm;
    EXPECT_EQ(dir.read(forecastPathFor(polled)), dir.read(storm + ".FCT")) << storm;
    Outcome again = run({"import-advisory", files.rbegin()->second, "--out", polled, "--append"});
    EXPECT_NE(again.out.find(" is already in " + polled), std::string::npos) << again.out;
  }
  // The README's worked example.
  ASSERT_EQ(run({"import-advisory", (*folder / "tcm-al142018-013.txt").string()}).status, 0);
  EXPECT_EQ(dir.read("MICHAE18.STM"),
            "\"100918\",2100,26,86.4,121,957,\"046NE023SW\",\"173NE081SW\"\r\n");
}

} // namespace
} // namespace galeplot
