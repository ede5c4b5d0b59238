/*
 * Runs the follow command against a small local HTTP server and compares the files it leaves in a
 * scratch folder with what import-advisory and plot make of the same products. A test of the
 * Follow fixture points /index-at.xml at a feed, polls it once in process, and then checks exit
 * status, output and files. Polls within one test share the folder, so a later poll starts from
 * the FOLLOW.STATE and the pairs an earlier one left, and their order matters. One test starts the
 * real program instead and ends it with signals. The tests at the end need no server: they check
 * option parsing and the text form of the state.
 */
#include "shell/follow.h"

#include "shell/cli.h"
#include "storm/file.h"
#include "storm/forecast.h"
#include "storm/track.h"
#include "storm/utc_time.h"
#include "support/feed_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace galeplot {
namespace {

namespace fs = std::filesystem;
using testing::FeedServer;

// Every file of the working directory and its bytes.
std::map<std::string, std::string> directoryFiles() {
  // Keyed by file name and therefore sorted, so two snapshots compare with == whatever order the
  // directory iteration gives.
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::directory_iterator("."))
    files[entry.path().filename().string()] = testing::fileBytes(entry.path());
  return files;
}

// Splits at newlines and drops one trailing carriage return, so CRLF and LF files give the same
// lines. A final newline adds no empty line: "a\r\nb\r\n" gives "a" and "b", and the size of the
// result can serve as a count of observations.
std::vector<std::string> lineList(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
  return lines;
}

// Strips spaces at both ends and no other white space; text of nothing but spaces gives an empty
// string.
std::string trimmed(const std::string &text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? ""
                                    : text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// What import-advisory writes for one product, in a folder of its own: the storm file's lines
// and the forecast file.
struct Imported {
  std::vector<std::string> stormLines;
  std::string forecast;
};
// Works in a subfolder and removes it before returning, so the reference pair neither touches the
// pair under test nor turns up in a later directoryFiles snapshot. The forecast file is read from
// beside the storm file named by --out, under the same stem. A failed import is recorded as a test
// failure, but the function goes on to read the files.
Imported importAdvisoryOf(const fs::path &product) {
  const fs::path folder = fs::current_path() / "reference";
  fs::create_directories(folder);
  const std::string storm = (folder / "REF.STM").string();
  const auto run =
      testing::runSubcommandWords({"import-advisory", product.string(), "--out", storm});
  EXPECT_EQ(run.status, 0) << run.err;
  Imported imported{lineList(testing::fileBytes(storm)), testing::fileBytes(folder / "REF.FCT")};
  fs::remove_all(folder);
  return imported;
}

// The positions of an OFCL cycle (NHC's official forecast as ATCF rows), each forecast hour's
// valid time and position in tenths of a degree as "2020102818 279N 911W", read field by field.
std::set<std::string> officialPositions(const std::string &deck) {
  std::set<std::string> positions;
  for (const std::string &line : lineList(deck)) {
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');)
      fields.push_back(trimmed(field));
    // Rows that are too short, of another forecaster or for hour 0 are passed over. Hour 0 is the
    // analysed position and not a forecast, and forecastPositions leaves it out too, so the two
    // sets can be compared directly. Rows that repeat an hour and position collapse into one entry
    // of the set.
    if (fields.size() < 8 || fields[4] != "OFCL" || fields[5] == "0")
      continue;
    // The third field is the cycle as YYYYMMDDHH, rebuilt here as an ISO time: "2020102806"
    // becomes "2020-10-28T06:00Z".
    const auto base = parseIsoTime(fields[2].substr(0, 4) + "-" + fields[2].substr(4, 2) + "-" +
                                   fields[2].substr(6, 2) + "T" + fields[2].substr(8, 2) + ":00Z");
    // The valid time is the cycle plus the forecast hour, added in minutes so that days and months
    // carry over: cycle 2020102806 with hour 12 gives 2020102818.
    const UtcTime valid = utcTimeFromMinutes(minutesSinceEpoch(*base) + 60 * std::stoi(fields[5]));
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d %s %s", valid.year, valid.month, valid.day,
                  valid.hour, fields[6].c_str(), fields[7].c_str());
    positions.insert(text);
  }
  return positions;
}
// Writes a forecast read by the program in the same text form as officialPositions, so that the
// sets match exactly when the hours and positions do.
std::set<std::string> forecastPositions(const Forecast &forecast) {
  std::set<std::string> positions;
  for (const ForecastPoint &point : forecast.points) {
    if (point.hour == 0 || !point.latitude)
      continue;
    char text[40];
    // Rounding to no decimals after the multiplication absorbs binary fractions: 27.9 comes out as
    // "279N" even if the product is not exactly 279. Longitude is printed as it is held, a
    // positive number of degrees west.
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d %.0fN %.0fW", point.valid.year,
                  point.valid.month, point.valid.day, point.valid.hour, *point.latitude * 10,
                  *point.longitude * 10);
    positions.insert(text);
  }
  return positions;
}

// The fixture of the tests that poll. A test may change the settings between polls, and followOnce
// uses them as they stand at the call.
class Follow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.started()) << "python3 runs the test server";
    dir.copyShippedData(); // the charts the pictures are drawn on
    settings.feedUrl = server.url("/index-at.xml");
    // Makes followCommand return after a single poll; without it the call would go on polling and
    // the test would not get control back.
    settings.once = true;
    // Two attempts with a 10 ms pause let the failure tests see a retry without waiting for it.
    // The one-second limits stay below the three seconds of the slow server mode used further
    // down, so that case ends in a timeout.
    settings.transfer.attempts = 2;
    settings.transfer.firstBackoffMs = 10;
    settings.transfer.connectTimeoutMs = 1'000;
    settings.transfer.totalTimeoutMs = 1'000;
  }
  testing::SubcommandRun followOnce() {
    std::ostringstream out, err;
    const int status = followCommand(settings, out, err);
    return {status, out.str(), err.str()};
  }

  // Members are constructed in this order and destroyed in reverse, so the folder exists before
  // the server and outlives it.
  testing::TempWorkDir dir;
  FeedServer server;
  FollowSettings settings;
};

// Zeta 2020 as a user following NHC saw it: NHC's feed at each forecast cycle 4 to 21.
TEST_F(Follow, ReplaysZeta2020CycleByCycleAsImportAdvisoryWouldTakeEachProduct) {
  auto real = testing::realNhcProducts();
  if (!real)
    GTEST_SKIP() << "../shared/data/real/nhc is not there";
  const fs::path feeds = *real / "feeds/al282020";
  settings.plot = std::vector<std::string>{"--auto"};
  // Counts the cycles replayed so far, which is not the cycle number: the loop starts at 4 and one
  // cycle is absent. From 4 to 21 there are 18 numbers, less one makes the 17 expected after the
  // loop.
  std::size_t held = 0;
  std::string log;
  for (int cycle = 4; cycle <= 21; ++cycle) {
    char prefix[4];
    // Two digits and a dot, such as "04." for cycle 4, fill the four bytes of the buffer exactly
    // with the terminating null.
    std::snprintf(prefix, sizeof prefix, "%02d.", cycle);
    if (!fs::exists(feeds / (std::string(prefix) + "index-at.xml")))
      continue; // no cycle 14 in the replay
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    // The address stays the same while its content moves on a cycle, as a real feed does. The
    // folder is not reset, so this poll has to add to what the earlier cycles left.
    server.serve("/index-at.xml", (feeds / (std::string(prefix) + "index-at.xml")).string());
    const auto run = followOnce();
    // Epsilon, in the same feed, goes east of every chart: its picture then says that the storm
    // is outside the map, naming which storm's picture, and the run ends with status 1; nothing
    // else may fail.
    if (run.status != 0) {
      EXPECT_EQ(run.err, "galeplot follow: EPSILO20: plot: the storm is outside the map\n");
      EXPECT_NE(run.out.find("EPSILO20"), std::string::npos) << run.out;
    }
    log += run.out;
    const Imported expected = importAdvisoryOf(feeds / (std::string(prefix) + "al282020.fst.html"));
    ASSERT_EQ(expected.stormLines.size(), 1u);

    // One more observation, the one import-advisory makes of this cycle's product.
    const std::vector<std::string> storm = lineList(dir.read("ZETA20.STM"));
    // The counter is raised inside the assertion, once for every cycle replayed. A storm file that
    // gained no line, or two, stops the test here.
    ASSERT_EQ(storm.size(), ++held);
    EXPECT_EQ(storm.back(), expected.stormLines[0]);
    const std::string forecastText = dir.read("ZETA20.FCT");
    EXPECT_EQ(forecastText, expected.forecast);
    // And the forecast is NHC's official one of the cycle, every forecast position of it.
    auto forecast = readForecastFile(forecastText);
    ASSERT_TRUE(std::holds_alternative<Forecast>(forecast));
    EXPECT_EQ(
        forecastPositions(std::get<Forecast>(forecast)),
        officialPositions(testing::fileBytes(feeds / (std::string(prefix) + "al282020.fst"))));
    EXPECT_NE(run.out.find("ZETA20: advisory " + std::to_string(cycle) + " added, "),
              std::string::npos)
        << run.out;
    // The picture asked for is the one plot draws of the pair as it now is.
    const auto plotted = testing::runSubcommandWords(
        {"plot", "ZETA20.STM", "--auto", "--forecast", "ZETA20.FCT", "--out", "check.png"});
    ASSERT_EQ(plotted.status, 0) << plotted.err;
    // The pictures are compared byte for byte, so plot has to be given the same options as
    // settings.plot and the pair just written. The check picture is then removed to keep it out of
    // the later directory snapshots.
    EXPECT_EQ(dir.read("ZETA20.png"), dir.read("check.png"));
    fs::remove("check.png");
  }
  EXPECT_EQ(held, 17u);
  EXPECT_NE(log.find("ZETA20: advisory 15 added, 25.1N 91.8W, 86 mph\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ZETA20: advisory 21 is NHC's last on AL282020 (POST-TROPICAL CYCLONE); "
                     "ZETA20.STM and ZETA20.FCT are kept\n"),
            std::string::npos)
      << log;
  // Epsilon, in the feed with Zeta until its last advisory (29, given twice), and then kept.
  EXPECT_EQ(lineList(dir.read("EPSILO20.STM")).size(), 3u);
  // The first and last occurrence are at the same place just when the text occurs no more than
  // once, so this fails if the repeated advisory 29 was announced twice.
  EXPECT_EQ(log.find("EPSILO20: advisory 29 added"), log.rfind("EPSILO20: advisory 29 added"));

  // The same feed once more: a 304, and not a byte changes.
  const auto before = directoryFiles();
  // The log must not hold the requests of the replayed cycles any more, because exactly one
  // request is expected after the next poll.
  server.log(true);
  const auto again = followOnce();
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(directoryFiles(), before);
  const auto requests = server.log();
  ASSERT_EQ(requests.size(), 1u);
  // The request carries a validator, which this separate call of followCommand has to have taken
  // from the state the last cycle saved. That is what allows the server to answer that nothing
  // changed.
  EXPECT_FALSE(requests[0].ifNoneMatch.empty());

  const auto status = testing::runSubcommandWords({"follow", "--status"});
  EXPECT_EQ(status.status, 0) << status.err;
  const std::vector<std::string> lines = lineList(status.out);
  ASSERT_EQ(lines.size(), 3u) << status.out;
  // rfind with position 0 finds the text at the very start or not at all, so this is a prefix
  // test. The line goes on with the time the feed was read, which differs from run to run and is
  // left out of the comparison.
  EXPECT_EQ(lines[0].rfind("feed " + settings.feedUrl +
                               ": last changed Thu, 29 Oct 2020 "
                               "20:35:32 GMT, read ",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1], "EPSILO20 (AL272020): advisory 29 of 2020-10-26 03:00, 48.6N 38.8W, 69 mph; "
                      "NHC's last advisory on it");
  EXPECT_EQ(lines[2], "ZETA20 (AL282020): advisory 21 of 2020-10-29 21:00, 38.8N 75.3W, 52 mph; "
                      "NHC's last advisory on it");
}

// Ida 2021's last advisory with Kate's: two storms in one cycle, each to its own pair.
TEST_F(Follow, TwoStormsOfOneCycleGoToTheirOwnPairs) {
  auto real = testing::realNhcProducts();
  if (!real)
    GTEST_SKIP() << "../shared/data/real/nhc is not there";
  server.serve("/index-at.xml", (*real / "feeds/al092021/19.index-at.xml").string());
  settings.map = std::vector<std::string>{"--auto", "--size", "800x600"};
  const auto run = followOnce();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "IDA21: advisory 19 added, 32.6N 90.3W, 35 mph\n"
                     "IDA21: advisory 19 is NHC's last on AL092021 (TROPICAL DEPRESSION); "
                     "IDA21.STM and IDA21.FCT are kept\n"
                     "KATE21: advisory 11 added, 22.7N 50.9W, 40 mph\n"
                     "IDA21: map written to IDA21-map.png\n"
                     "KATE21: map written to KATE21-map.png\n");
  // Each storm's map is the one plot --map draws of its pair.
  for (const std::string storm : {"IDA21", "KATE21"}) {
    const auto mapped =
        testing::runSubcommandWords({"plot", storm + ".STM", "--map", "--auto", "--size", "800x600",
                                     "--forecast", storm + ".FCT", "--out", "check.png"});
    ASSERT_EQ(mapped.status, 0) << mapped.err;
    EXPECT_EQ(dir.read(storm + "-map.png"), dir.read("check.png")) << storm;
    // Equality alone would also hold for two empty pictures, so a least size is asked for as well.
    EXPECT_GT(fs::file_size(storm + "-map.png"), 10'000u) << storm;
  }
  fs::remove("check.png");
  // Without maps, the poll for KATE21 further down prints nothing but its line about the advisory,
  // which is compared in full.
  settings.map.reset();
  // Ida's product as NHC's archive keeps it gives the same pair.
  const Imported ida = importAdvisoryOf(*real / "tcm-al092021-019.txt");
  EXPECT_EQ(lineList(dir.read("IDA21.STM")), ida.stormLines);
  EXPECT_EQ(dir.read("IDA21.FCT"), ida.forecast);
  EXPECT_EQ(lineList(dir.read("KATE21.STM")).size(), 1u);
  // Checks the start of the raw bytes, not split lines, so the CRLF after the header is part of
  // what is tested, followed by the storm's identifier and the advisory number.
  EXPECT_EQ(dir.read("KATE21.FCT").rfind(std::string(FORECAST_FILE_HEADER) + "\r\nAL102021,11,", 0),
            0u);

  // --storm keeps to the storms named.
  testing::TempWorkDir other;
  // The new working folder holds no FOLLOW.STATE and no pairs, so the same feed is taken from the
  // beginning. In the earlier folder advisory 11 would already be held and no "added" line would
  // appear.
  settings.storms = {"AL102021"};
  const auto kate = followOnce();
  EXPECT_EQ(kate.status, 0) << kate.err;
  EXPECT_EQ(kate.out, "KATE21: advisory 11 added, 22.7N 50.9W, 40 mph\n");
  EXPECT_FALSE(fs::exists("IDA21.STM"));
}

// What the pair already holds is not taken twice, a correction replaces its observation, and a
// product the import rules refuse is said once.
TEST_F(Follow, EachAdvisoryIsLaidOntoThePairByTheRulesOfAppend) {
  const std::string fixtures = (testing::sourceDir() / "tests/fixtures").string();
  const std::string feed = testing::fileBytes(fixtures + "/feeds/zebulon-12.xml");
  // The pair is made by import-advisory, not by an earlier poll, so there is no FOLLOW.STATE yet.
  // The next poll has to find out from the storm file itself that advisory 12 is already held.
  ASSERT_EQ(
      testing::runSubcommandWords({"import-advisory", fixtures + "/nhc/zebulon-12.txt"}).status, 0);
  const std::string storm = dir.read("ZEBULO26.STM");
  // Writes the feed text under a name of its own and puts it at the polled address, so a changed
  // feed takes the place of the one before it.
  const auto serve = [&](const std::string &name, const std::string &text) {
    dir.write(name, text);
    server.serve("/index-at.xml", (dir.path() / name).string());
  };
  settings.verbose = true;

  serve("held.xml", feed);
  const auto held = followOnce();
  EXPECT_EQ(held.status, 0) << held.err;
  EXPECT_NE(held.out.find("ZEBULO26: advisory 12 is already in ZEBULO26.STM"), std::string::npos)
      << held.out;
  EXPECT_EQ(dir.read("ZEBULO26.STM"), storm);

  // Two edits make the correction: the marker after the advisory number and a wind of 75 instead
  // of 70 knots. The wind gives the replaced observation a value that can be told from the old
  // one.
  serve("corrected.xml",
        testing::replacedOnce(testing::replacedOnce(feed, "ADVISORY NUMBER  12\n",
                                                    "ADVISORY NUMBER  12...CORRECTED\n"),
                              "MAX SUSTAINED WINDS  70 KT", "MAX SUSTAINED WINDS  75 KT"));
  const auto corrected = followOnce();
  EXPECT_EQ(corrected.status, 0) << corrected.err;
  EXPECT_NE(corrected.out.find("ZEBULO26: advisory 12 corrected, 34.6N 36.9W, 86 mph\n"),
            std::string::npos)
      << corrected.out;
  const std::vector<std::string> replaced = lineList(dir.read("ZEBULO26.STM"));
  ASSERT_EQ(replaced.size(), 1u);
  // Apart from the wind, the line must be the old one unchanged. 70 knots are about 80.6 mph and
  // were stored as 81; 75 knots are about 86.3 mph and become 86.
  EXPECT_EQ(replaced[0], testing::replacedOnce(lineList(storm)[0], ",81,", ",86,"));

  // Advisory 11, older than the storm's latest observation, in a feed of its own.
  const std::string page = testing::fileBytes(fixtures + "/nhc/zebulon-11.html");
  const std::size_t item = feed.find("<title>Hurricane Zebulon Forecast Advisory");
  // The 9 is the length of "<![CDATA[", so open is the first character of the product inside the
  // item. The splice below keeps the feed up to there, puts in the page of advisory 11 and goes on
  // from the closing "]]>", which leaves the rest of the feed as it was.
  const std::size_t open = feed.find("<![CDATA[", item) + 9;
  const std::string older = feed.substr(0, open) + page + feed.substr(feed.find("]]>", open));
  serve("older.xml", older);
  const auto refused = followOnce();
  EXPECT_EQ(refused.status, EXIT_FAILED);
  EXPECT_NE(refused.err.find("galeplot follow: ZEBULO26: advisory 11 not taken: "),
            std::string::npos)
      << refused.err;
  const auto files = directoryFiles();
  // The same product in a feed that changed otherwise: not said again.
  serve("older-again.xml", testing::replacedOnce(older, "20:58:00 GMT", "21:10:00 GMT"));
  const auto again = followOnce();
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(testing::fileBytes("ZEBULO26.STM"), files.at("ZEBULO26.STM"));
  // The state still names the advisory the pair holds, not the one refused.
  auto state = readFollowState(testing::fileBytes("FOLLOW.STATE"));
  ASSERT_TRUE(std::holds_alternative<FollowState>(state));
  ASSERT_EQ(std::get<FollowState>(state).storms.size(), 1u);
  EXPECT_EQ(std::get<FollowState>(state).storms[0].advisory, 12);
}

// A pair that cannot be written now (a folder where a file goes, a storm file that does not read)
// is the folder's fault, not the product's: the advisory is taken at the next poll once the
// fault is mended, though the feed has not changed since.
TEST_F(Follow, AnAdvisoryThePairCouldNotTakeIsTakenAtTheNextPoll) {
  server.serve("/index-at.xml",
               (testing::sourceDir() / "tests/fixtures/feeds/zebulon-12.xml").string());
  struct Case {
    // Puts the obstacle in the folder before the poll; words is text the error must contain so
    // that the user can tell which file is in the way.
    std::function<void()> spoil;
    std::string words;
  };
  for (const Case &c : std::vector<Case>{
           {[] { fs::create_directory("ZEBULO26.FCT"); }, "ZEBULO26.FCT is a folder"},
           {[&] { dir.write("ZEBULO26.STM", "not a storm file\n"); }, "ZEBULO26.STM"},
       }) {
    SCOPED_TRACE(c.words);
    // Clears what the previous case left, the state above all: with it the advisory could count as
    // already taken. Removing a file that does not exist is no error here.
    for (const char *name : {"ZEBULO26.STM", "ZEBULO26.FCT", "FOLLOW.STATE"})
      fs::remove(name);
    c.spoil();
    const auto failed = followOnce();
    EXPECT_EQ(failed.status, EXIT_FAILED);
    EXPECT_EQ(failed.err.rfind("galeplot follow: ZEBULO26: advisory 12 not taken: ", 0), 0u)
        << failed.err;
    EXPECT_NE(failed.err.find(c.words), std::string::npos) << failed.err;
    // remove_all because the first case leaves a folder under this name, where remove would fail
    // if anything were in it.
    fs::remove_all("ZEBULO26.FCT");
    fs::remove("ZEBULO26.STM");
    // The server still gives the same feed and FOLLOW.STATE has not been touched. Had the failed
    // poll recorded the feed as dealt with, this one would find nothing new and the advisory would
    // be lost.
    const auto mended = followOnce();
    EXPECT_EQ(mended.status, 0) << mended.err;
    EXPECT_EQ(mended.out, "ZEBULO26: advisory 12 added, 34.6N 36.9W, 81 mph\n");
    EXPECT_EQ(lineList(dir.read("ZEBULO26.STM")).size(), 1u);
  }
}

// Whatever a feed holds, the FOLLOW.STATE a poll writes is one the next poll reads.
TEST_F(Follow, TheStateAPollWritesIsReadByTheNext) {
  const std::string feed =
      testing::fileBytes(testing::sourceDir() / "tests/fixtures/feeds/zebulon-12.xml");
  // Gives a function that applies one replacement to the original feed, so the cases below do not
  // build on each other.
  const auto changed = testing::replacingIn(feed);
  // Both cases stretch a value the state has a field for: an advisory number of four digits, and a
  // feed date of one and a half million characters. The first poll, which writes the state, has to
  // succeed, and so do the two readers after it, a second poll and --status.
  for (const auto &[name, text] : std::vector<std::pair<std::string, std::string>>{
           {"number.xml", changed("ADVISORY NUMBER  12\n", "ADVISORY NUMBER 1000\n")},
           {"date.xml", changed("<pubDate>Mon, 28 Sep 2026 20:58:00 GMT",
                                "<pubDate>" + std::string(1'500'000, 'x'))},
       }) {
    SCOPED_TRACE(name);
    for (const char *file : {"ZEBULO26.STM", "ZEBULO26.FCT", "FOLLOW.STATE"})
      fs::remove(file);
    dir.write(name, text);
    server.serve("/index-at.xml", (dir.path() / name).string());
    const auto first = followOnce();
    EXPECT_EQ(first.status, 0) << first.err;
    const auto again = followOnce();
    EXPECT_EQ(again.status, 0) << again.err;
    const auto status = testing::runSubcommandWords({"follow", "--status"});
    EXPECT_EQ(status.status, 0) << status.err;
  }
}

TEST_F(Follow, AServerThatFailsChangesNoFileAndSaysWhatWentWrong) {
  const std::string feed = (testing::sourceDir() / "tests/fixtures/feeds/zebulon-12.xml").string();
  server.serve("/index-at.xml", feed);
  // Adds an exported file to the pair and the state, so the snapshot below also shows whether a
  // failed poll touches an export.
  settings.exportGis = std::vector<std::string>{"--format", "geojson"};
  const auto first = followOnce();
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out,
            "ZEBULO26: advisory 12 added, 34.6N 36.9W, 81 mph\n"
            "ZEBULO26: ZEBULO26.geojson: 1 observations, 2 wind_fields, 1 forecast_track, "
            "5 forecast_points, 2 cone, 32 forecast_wind_radii\n");
  const auto before = directoryFiles();
  ASSERT_TRUE(before.count("ZEBULO26.STM") && before.count("ZEBULO26.FCT") &&
              before.count("FOLLOW.STATE") && before.count("ZEBULO26.geojson"));

  const int closedPort = FeedServer::closedPort();
  struct Case {
    std::string control; // "" for a port where no server listens
    std::string words;
  };
  // The expected texts also fix which failures are retried: the 500, the cut download and the
  // closed port end in "(2 tries)", while the 404 has its line end straight after the address and
  // so was tried once. The timeout text stops before the measured milliseconds, which vary.
  for (const Case &c : std::vector<Case>{
           {"mode=status&code=500",
            "galeplot follow: HTTP 500 from " + settings.feedUrl + " (2 tries)\n"},
           {"mode=status&code=404", "galeplot follow: HTTP 404 from " + settings.feedUrl + "\n"},
           {"mode=cut&file=" + FeedServer::encoded(feed),
            "galeplot follow: download cut short: 2035 of 4070 bytes from " + settings.feedUrl +
                " (2 tries)\n"},
           {"mode=html", "galeplot follow: the feed is not RSS: it is a web page (HTML)\n"},
           {"mode=slow&seconds=3&file=" + FeedServer::encoded(feed),
            "galeplot follow: feed unreachable: Operation timed out after "},
           {"", "galeplot follow: feed unreachable: Failed to connect to 127.0.0.1 port " +
                    std::to_string(closedPort) + ": Couldn't connect to server (2 tries)\n"},
       }) {
    SCOPED_TRACE(c.words);
    // A copy, so that the address of the closed port does not stay in the fixture's settings for
    // the polls that follow.
    FollowSettings failing = settings;
    if (c.control.empty())
      failing.feedUrl = "http://127.0.0.1:" + std::to_string(closedPort) + "/index-at.xml";
    else
      server.set("/index-at.xml", c.control);
    std::ostringstream out, err;
    EXPECT_EQ(followCommand(failing, out, err), EXIT_FAILED);
    EXPECT_EQ(out.str(), "");
    const std::string said = err.str();
    EXPECT_EQ(said.rfind(c.words, 0), 0u) << said;
    // One newline means one line of error even where the download was tried twice. The snapshot
    // compared next includes FOLLOW.STATE, so a failure may not change the state either.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(directoryFiles(), before);
  }
  // The feed back as it was: nothing new, nothing redrawn.
  server.serve("/index-at.xml", feed);
  const auto back = followOnce();
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, "");
  auto after = directoryFiles();
  // The state is left out of this comparison because a poll that reads the feed may write it anew;
  // the pair and the export must be byte for byte as before.
  after.erase("FOLLOW.STATE");
  auto expected = before;
  expected.erase("FOLLOW.STATE");
  EXPECT_EQ(after, expected);
}

// The program itself polling a replay of Zeta's season, ended by a signal at different moments:
// it ends by that signal, soon, and every pair it wrote is whole.
TEST_F(Follow, ASignalEndsThePollingSoonAndNeverHalfwayThroughAPair) {
  auto real = testing::realNhcProducts();
  if (!real)
    GTEST_SKIP() << "../shared/data/real/nhc is not there";
  std::string cycles;
  for (const auto &entry : fs::directory_iterator(*real / "feeds/al282020"))
    if (entry.path().filename().string().ends_with(".index-at.xml"))
      cycles += (cycles.empty() ? "" : ",") + entry.path().string();
  std::vector<std::string> sorted;
  std::istringstream list(cycles);
  for (std::string name; std::getline(list, name, ',');)
    sorted.push_back(name);
  // Directory iteration has no fixed order. The names start with a two-digit cycle, so sorting
  // them as text puts the feeds in the order of the season.
  std::sort(sorted.begin(), sorted.end());
  cycles.clear();
  for (const std::string &name : sorted)
    cycles += (cycles.empty() ? "" : ",") + FeedServer::encoded(name);

  int run = 0;
  // The delays are spread so that the signal falls at different points of the work, from start-up
  // at 40 ms to well into the replay at 800 ms.
  for (const auto &[signal, delayMs] : std::vector<std::pair<int, int>>{{SIGTERM, 40},
                                                                        {SIGTERM, 150},
                                                                        {SIGINT, 260},
                                                                        {SIGTERM, 390},
                                                                        {SIGTERM, 520},
                                                                        {SIGINT, 800}}) {
    SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delayMs) + " ms");
    const fs::path folder = dir.path() / ("run" + std::to_string(++run));
    fs::create_directories(folder);
    server.set("/index-at.xml", "mode=replay&files=" + cycles);
    const std::string feed = settings.feedUrl;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (folder / "out.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (folder / "err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child inherits the working directory, so this has to come before the spawn for its files
    // to land in this run's own folder. Every path through the loop that goes on to the next run
    // changes back first.
    fs::current_path(folder);
    // 0.001 minutes are 60 ms between polls, the shortest interval the option accepts for a feed
    // that is not on NHC's host.
    const char *argv[] = {GALEPLOT_BINARY, "follow", "--feed", feed.c_str(),
                          "--every",       "0.001",  nullptr};
    pid_t pid = 0;
    ASSERT_EQ(
        ::posix_spawn(&pid, GALEPLOT_BINARY, &actions, nullptr, const_cast<char **>(argv), environ),
        0);
    posix_spawn_file_actions_destroy(&actions);
    ::usleep(static_cast<useconds_t>(delayMs) * 1000);
    ::kill(pid, signal);
    int status = 0;
    const auto sent = std::chrono::steady_clock::now();
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop looks again every 5
    // ms. After five seconds the child is killed and waited for, so that it does not outlive the
    // failed test.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(5)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "still polling 5 seconds after the signal";
      }
      ::usleep(5'000);
    }
    // The process has to die of the signal itself. Catching it and leaving through a normal exit,
    // even with a failure code, does not satisfy WIFSIGNALED.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(testing::fileBytes("err.txt"), "");

    // Each pair holds what was said to be added, its forecast that of its latest observation,
    // and the state names the advisory the forecast is of.
    const std::vector<std::string> said = lineList(testing::fileBytes("out.txt"));
    // An early signal can come before the first pair is written. That is accepted as long as
    // nothing was announced either.
    if (!fs::exists("ZETA20.STM")) {
      EXPECT_TRUE(said.empty());
      fs::current_path(dir.path());
      continue;
    }
    StormTrack track;
    // A false result means that the file was read; the track is filled through the second
    // argument.
    ASSERT_FALSE(parseStormFile(testing::fileBytes("ZETA20.STM"), track));
    // Each "added" line stands for one observation in the file. Corrections are worded differently
    // and are not counted, since they replace an observation instead of adding one.
    EXPECT_EQ(
        static_cast<std::size_t>(track.count),
        static_cast<std::size_t>(std::count_if(said.begin(), said.end(), [](const auto &line) {
          return line.rfind("ZETA20: advisory ", 0) == 0 &&
                 line.find(" added, ") != std::string::npos;
        })));
    auto forecast = readForecastFile(testing::fileBytes("ZETA20.FCT"));
    ASSERT_TRUE(std::holds_alternative<Forecast>(forecast));
    // The first forecast point is the position at the time of the advisory, so it has to agree
    // with the latest observation. A storm file and a forecast file from different advisories
    // would differ here.
    const ForecastPoint &now = std::get<Forecast>(forecast).points.front();
    const Observation &latest = track.latest();
    EXPECT_EQ(latest.latitude, now.latitude);
    EXPECT_EQ(latest.longitude, now.longitude);
    char when[16];
    // Observations keep their date as month, day and two-digit year, so 28 October 2020 is
    // "102820".
    std::snprintf(when, sizeof when, "%02d%02d%02d", now.valid.month, now.valid.day,
                  now.valid.year % 100);
    EXPECT_EQ(latest.date, when);
    auto state = readFollowState(testing::fileBytes("FOLLOW.STATE"));
    ASSERT_TRUE(std::holds_alternative<FollowState>(state));
    for (const FollowedStorm &storm : std::get<FollowState>(state).storms)
      if (storm.stem == "ZETA20") {
        // The state holds the number as an integer and the forecast holds it as text, hence the
        // conversion. Other storms of the feed are passed over.
        EXPECT_EQ(std::to_string(storm.advisory), std::get<Forecast>(forecast).advisory);
      }
    fs::current_path(dir.path());
  }
}

TEST(FollowCommandLine, WrongOptionsAreRefusedBeforeAnyDownload) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  // Messages are compared as prefixes, so a row may stop early. The first two rows differ in the
  // feed: without --feed the lower limit is 5 minutes, with a local address it is 0.001. The words
  // after --plot and --export arrive as a single argument that follow has to take apart and check
  // itself.
  for (const Case &c : std::vector<Case>{
           {{"follow", "--every", "2"},
            "--every wants minutes from 5 to 1440 (NHC's host is asked at most every 5 minutes)"},
           {{"follow", "--feed", "http://127.0.0.1:1/f.xml", "--every", "0"},
            "--every wants minutes from 0.001 to 1440"},
           {{"follow", "--every", "ten"}, "--every wants minutes from 5 to 1440"},
           {{"follow", "--feed", "ftp://ftp.nhc.noaa.gov/index-at.xml"},
            "--feed wants an http:// or https:// address"},
           {{"follow", "--storm", "AL28"}, "--storm wants NHC's identifier of a storm, AL282020"},
           {{"follow", "--plot", "--out x.png"}, "--plot: --out is follow's to give"},
           {{"follow", "--plot", "--colour red"}, "--plot: unknown option --colour"},
           {{"follow", "--export", "--forecast A.FCT"}, "--export: --forecast is follow's to give"},
           {{"follow", "--export", "--cone-radii R.TXT"}, "--export wants --format geojson or"},
           {{"follow", "--status", "--once"}, "--status is given alone"},
           {{"follow", "AL282020"}, "wants 0 arguments, got 1"},
       }) {
    testing::TempWorkDir dir;
    const auto run = testing::runSubcommandWords(c.words);
    EXPECT_EQ(run.status, EXIT_BAD_USAGE) << c.message;
    EXPECT_EQ(run.err.rfind("galeplot follow: " + c.message, 0), 0u) << run.err;
    // An empty folder shows that the refusal came before any file was written, the state included.
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  testing::TempWorkDir dir;
  const auto status = testing::runSubcommandWords({"follow", "--status"});
  EXPECT_EQ(status.status, EXIT_FAILED);
  EXPECT_EQ(status.err, "galeplot follow: no FOLLOW.STATE here: follow has not read a feed in "
                        "this folder\n");
}

// NHC's host however the address spells it is asked at most every 5 minutes; another as often as
// the user says.
TEST(FollowCommandLine, NhcsHostIsKnownInEverySpellingOfItsAddress) {
  // Upper case, a trailing dot, a user name and a port must not hide the host, while a longer name
  // that merely begins with it must not be taken for it.
  for (const auto &[feed, nhc] : std::vector<std::pair<std::string, bool>>{
           {"https://www.nhc.noaa.gov/index-at.xml", true},
           {"HTTPS://NHC.NOAA.GOV/index-at.xml", true},
           {"https://www.nhc.noaa.gov./index-at.xml", true},
           {"https://me@www.nhc.noaa.gov:443/index-at.xml", true},
           {"https://nhc.noaa.gov.example.com/index-at.xml", false},
           {"http://127.0.0.1:8000/index-at.xml", false},
       }) {
    ParsedArguments arguments;
    // One minute serves as the probe: it is below the limit for NHC's host and allowed for others.
    // followSettings therefore returns an error string exactly when it recognises the host.
    arguments.options = {{"--feed", feed}, {"--every", "1"}};
    const auto settings = followSettings(arguments);
    EXPECT_EQ(std::holds_alternative<std::string>(settings), nhc) << feed;
  }
}

TEST(FollowState, ReadsWhatItWritesAndRefusesADamagedFile) {
  FollowState state;
  state.feedUrl = "https://www.nhc.noaa.gov/index-at.xml";
  state.validators = {"\"5f9bd2e1-9f62\"", "Thu, 29 Oct 2020 20:35:32 GMT"};
  state.feedDate = "Thu, 29 Oct 2020 20:35:32 GMT";
  state.changed = "2020-10-29T20:41Z";
  state.storms = {{"AL282020", "ZETA20", 21, productHash("a"), true},
                  {"AL272020", "EPSILO20", 29, productHash("b"), false}};
  const std::string text = followStateText(state);
  // The whole text is fixed here, because state files already in users' folders have to stay
  // readable. The etag keeps its own quotes, and the last word of a storm line is "ended" for true
  // and "following" for false.
  EXPECT_EQ(text, "galeplot follow state 1\n"
                  "feed https://www.nhc.noaa.gov/index-at.xml\n"
                  "etag \"5f9bd2e1-9f62\"\n"
                  "last-modified Thu, 29 Oct 2020 20:35:32 GMT\n"
                  "feed-date Thu, 29 Oct 2020 20:35:32 GMT\n"
                  "changed 2020-10-29T20:41Z\n"
                  "storm AL282020 ZETA20 21 af63dc4c8601ec8c ended\n"
                  "storm AL272020 EPSILO20 29 af63df4c8601f1a5 following\n");
  auto read = readFollowState(text);
  ASSERT_TRUE(std::holds_alternative<FollowState>(read)) << std::get<std::string>(read);
  EXPECT_EQ(std::get<FollowState>(read), state);

  const auto damaged = testing::replacingIn(text);
  for (const auto &[bad, message] : std::vector<std::pair<std::string, std::string>>{
           {"", "line 1: not \"galeplot follow state 1\""},
           {damaged("state 1", "state 2"), "line 1: not"},
           {damaged("feed https", "feeds https"), "line 2: unknown entry \"feeds\""},
           {damaged("etag \"", "feed-date x\netag \""), "line 6: feed-date given twice"},
           {damaged("ZETA20 21", "../ZETA20 21"), "line 7: not \"storm ID NAME ADVISORY HASH"},
           {damaged("ZETA20 21 af63", "ZETA20 2x af63"), "line 7: not \"storm"},
           {damaged("ended", "over"), "line 7: not \"storm"},
           {damaged("AL272020", "AL282020"), "line 8: AL282020 is given twice"},
           {damaged("feed https://www.nhc.noaa.gov/index-at.xml\n", ""), "no feed line"},
       }) {
    auto refused = readFollowState(bad);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << message;
    EXPECT_EQ(std::get<std::string>(refused).rfind(message, 0), 0u)
        << std::get<std::string>(refused);
  }
}

} // namespace
} // namespace galeplot
