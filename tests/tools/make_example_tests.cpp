// The example storm: the make_example tool on small best-track fixtures, and the shipped
// EXAMPLE.STM as the program reads it.
#include "storm/file.h"
#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace galeplot {
namespace {

using testing::ScriptedConsole;
using testing::sourceDir;
using testing::TempWorkDir;

// The tool is looked up beside the program's own binary, so both must be built into the same
// directory.
std::filesystem::path toolPath() {
  return std::filesystem::path(GALEPLOT_BINARY).parent_path() / "make_example";
}

struct ToolRun {
  // This holds the raw result of std::system, which need not equal the tool's exit code, so the
  // tests only compare it with zero.
  int status;
  std::string output; // the file written, empty when none
  std::string errors;
};

// Runs the tool in the current (temporary) directory on a best-track text.
ToolRun runTool(const TempWorkDir &dir, const std::string &bestTrack) {
  dir.write("track.csv", bestTrack);
  // The bare file names resolve against the current directory, so dir must be the current one. The
  // shell creates tool.err even when the tool prints nothing, so it can be read afterwards without
  // a check.
  const std::string command = toolPath().string() + " track.csv OUT.STM > tool.out 2> tool.err";
  ToolRun run;
  run.status = std::system(command.c_str());
  // A missing OUT.STM and an empty one both give an empty string, so a caller can't tell them
  // apart.
  run.output = std::filesystem::exists(dir.path() / "OUT.STM") ? dir.read("OUT.STM") : "";
  run.errors = dir.read("tool.err");
  return run;
}

// The last three best-track rows before Hugo's landfall near Charleston.
const std::string HEADER = "date,time_utc,record_id,status,lat,lon,max_wind_kt,min_pressure_mb,"
                           "rmw_nm\n";
// The row marked L is at 04 UTC, off the six-hourly rows, and the report times count back from it.
// 22 UTC is covered by the first two rows, while 16 UTC would fall before them, so two records
// come out.
const std::string LANDFALL_ROWS = "19890921,1800,,HU,30.2,-77.5,120,944,-999\n"
                                  "19890922,0000,,HU,31.7,-78.8,120,935,-999\n"
                                  "19890922,0400,L,HU,32.8,-79.8,120,934,20\n";

TEST(MakeExample, InterpolatesToTheReportTimesAndWritesStormRecords) {
  TempWorkDir dir;
  // The leading comment line checks that the tool skips it before looking for the header.
  ToolRun run = runTool(dir, "# comment line\n" + HEADER + LANDFALL_ROWS);
  // At 22 UTC latitude is 30.2 + 2/3 of 1.5 = 31.2, longitude 77.5 + 2/3 of 1.3 = 78.4, and
  // pressure 944 - 2/3 of 9 = 938. West longitudes lose their minus sign in the storm file.
  ASSERT_EQ(run.status, 0) << run.errors;
  // 22 UTC lies two thirds of the way from 18 to 00 UTC; 120 knots are 138 mph.
  EXPECT_EQ(run.output, "\"092189\",2200,31.2,78.4,138,938,\"\",\"\"\r\n"
                        "\"092289\",400,32.8,79.8,138,934,\"140NE060SW\",\"250NE150SW\"\r\n");
}

TEST(MakeExample, RefusesATrackThatEntryWouldRefuse) {
  struct Case {
    const char *what;
    std::string rows;
    std::string message;
  };
  // Winds are given in knots but judged in mph: 15 knots are 17 mph, and 60 knots are 69 mph,
  // which passes as a wind speed but falls short of the 74 a hurricane field needs.
  const Case cases[] = {
      {"east of Greenwich",
       "19890921,1800,,HU,30.2,77.5,120,944,-999\n"
       "19890922,0000,,HU,31.7,78.8,120,935,-999\n"
       "19890922,0400,L,HU,32.8,79.8,120,934,20\n",
       "longitude out of range"},
      {"too weak for a record",
       "19890921,1800,,TD,30.2,-77.5,15,1010,-999\n"
       "19890922,0000,,TD,31.7,-78.8,15,1010,-999\n"
       "19890922,0400,L,TD,32.8,-79.8,15,1010,-999\n",
       "wind speed out of range"},
      {"hurricane field on a tropical storm",
       "19890921,1800,,TS,30.2,-77.5,60,990,-999\n"
       "19890922,0000,,TS,31.7,-78.8,60,990,-999\n"
       "19890922,0400,L,TS,32.8,-79.8,60,990,-999\n",
       "hurricane field below 74"},
      {"pressure out of range",
       "19890921,1800,,HU,30.2,-77.5,120,840,-999\n"
       "19890922,0000,,HU,31.7,-78.8,120,840,-999\n"
       "19890922,0400,L,HU,32.8,-79.8,120,840,20\n",
       "pressure out of range"},
      {"no landfall row",
       "19890921,1800,,HU,30.2,-77.5,120,944,-999\n"
       "19890922,0600,,HU,33.5,-80.3,85,952,-999\n",
       "no landfall row"},
  };
  for (const Case &c : cases) {
    // A fresh directory for each case keeps one run's files from being taken for the next one's.
    TempWorkDir dir;
    ToolRun run = runTool(dir, HEADER + c.rows);
    EXPECT_NE(run.status, 0) << c.what;
    // A refusal must leave no partial storm file behind, even if earlier rows were valid.
    EXPECT_EQ(run.output, "") << c.what;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.what << ": " << run.errors;
  }
}

TEST(MakeExample, ShippedFileIsWhatTheToolMakesFromTheBestTrack) {
  const auto bestTrack = sourceDir() / ".." / "shared" / "data" / "hugo1989_hurdat2.csv";
  // The rows live outside the source directory, so a checkout without them skips this test instead
  // of failing it.
  if (!std::filesystem::exists(bestTrack))
    GTEST_SKIP() << "skipped: Hugo's best-track rows (NHC HURDAT2, storm AL111989) are not at "
                 << bestTrack << "; see the README's example storm section to regenerate them";
  TempWorkDir dir;
  const std::string command =
      toolPath().string() + " " + bestTrack.string() + " OUT.STM > tool.out 2> tool.err";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("tool.err");
  TempWorkDir shipped;
  shipped.copyShippedData();
  // The files are compared as whole text, so a change in rounding, quoting or record order in the
  // tool means regenerating the shipped file.
  EXPECT_EQ(dir.read("OUT.STM"), shipped.read("EXAMPLE.STM"));
}

TEST(ExampleStorm, LoadsAsHugoFromGenesisToLandfallEverySixHours) {
  TempWorkDir dir;
  dir.copyShippedData();
  ScriptedConsole sc;
  // readStormFile takes no argument: the name set in the shared track selects the file, so it must
  // be set first.
  stormTrack().name = "EXAMPLE";
  ASSERT_EQ(sc.run([] { readStormFile(); }), "done");
  const StormTrack &track = stormTrack();
  // From 16 UTC on the 10th to 04 UTC on the 22nd is 276 hours, or 46 six-hour steps, hence 47
  // reports. A wrong count stops the test before any slot is read.
  ASSERT_EQ(track.count, 47);

  // Slots count from 1, so the loop below starts at 2 to have a predecessor.
  const Observation &first = track.slot(1);
  EXPECT_EQ(first.date, "091089");
  EXPECT_EQ(first.time, 1600);
  EXPECT_FLOAT_EQ(first.latitude, 13.3f);
  EXPECT_FLOAT_EQ(first.longitude, 21.2f);
  EXPECT_EQ(first.windSpeed, 29); // 25 knots
  EXPECT_EQ(first.pressure, 1010);

  const Observation &last = track.latest();
  EXPECT_EQ(last.date, "092289");
  EXPECT_EQ(last.time, 400);
  EXPECT_FLOAT_EQ(last.latitude, 32.8f);
  EXPECT_FLOAT_EQ(last.longitude, 79.8f);
  EXPECT_EQ(last.windSpeed, 138);
  EXPECT_EQ(last.pressure, 934);
  EXPECT_EQ(last.hurricaneField, "140NE060SW");
  EXPECT_EQ(last.stormField, "250NE150SW");

  // One report every six hours at 04, 10, 16 and 22 UTC; only the latest has wind fields.
  for (int slot = 2; slot <= track.count; ++slot) {
    const Observation &before = track.slot(slot - 1);
    const Observation &obs = track.slot(slot);
    // Times are hhmm numbers, so 2200 + 600 would give 2800; the report after 2200 is 400 on the
    // next day.
    const bool nextDay = before.time == 2200;
    EXPECT_EQ(obs.time, nextDay ? 400 : before.time + 600) << slot;
    // Comparing mmddyy dates as text gives the right order here only because the whole track lies
    // within one month.
    EXPECT_EQ(obs.date > before.date, nextDay) << slot;
    if (slot < track.count) {
      EXPECT_TRUE(obs.hurricaneField.empty() && obs.stormField.empty()) << slot;
    }
  }
}

} // namespace
} // namespace galeplot
