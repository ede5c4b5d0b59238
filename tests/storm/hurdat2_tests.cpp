#include "storm/hurdat2.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace galeplot {
namespace {

std::string excerpt() {
  std::ifstream in(testing::sourceDir() / "tests/fixtures/hurdat2_excerpt.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string importedBytes(const std::string &fileText, const std::string &id, bool knots) {
  auto found = findBestTrackStorm(fileText, id);
  if (auto *problem = std::get_if<ReadError>(&found))
    return "error line " + std::to_string(problem->lineNumber) + ": " + problem->message;
  return stormFileBytes(importBestTrack(std::get<BestTrackStorm>(found), knots).observations);
}

// Hugo's last hours at the coast: no radii before 2004, a landfall row at 04:00.
const char *const HUGO_MPH = "\"092189\",1800,30.2,77.5,138,944,\"\",\"\"\r\n"
                             "\"092289\",0,31.7,78.8,138,935,\"\",\"\"\r\n"
                             "\"092289\",400,32.8,79.8,138,934,\"\",\"\"\r\n"
                             "\"092289\",600,33.5,80.3,98,952,\"\",\"\"\r\n"
                             "\"092289\",1200,35.9,81.7,63,975,\"\",\"\"\r\n";

// A made-up storm with radii: the north-west quadrant larger at 06:00, the caps at 12:00, a
// tie of NE and NW at the landfall at 14:45, no pressure and no hurricane at 00:00.
const char *const SAMPLE_MPH =
    "\"090199\",0,15,45,52,0,\"\",\"069NE000SW\"\r\n"
    "\"090199\",600,15.5,46.2,75,987,\"029NW017SE\",\"138NW092SE\"\r\n"
    "\"090199\",1200,16.1,47.5,150,925,\"400NE058SW\",\"500NE230SW\"\r\n"
    "\"090199\",1445,16.4,48.1,144,930,\"046NE023SW\",\"230NE115SW\"\r\n";

TEST(Hurdat2Import, ExcerptGivesTheExpectedStormFiles) {
  const std::string file = excerpt();
  EXPECT_EQ(importedBytes(file, "AL111989", false), HUGO_MPH);
  EXPECT_EQ(importedBytes(file, "al992099", false), SAMPLE_MPH);
  // Knots are written as the file gives them; the hurricane field still goes by miles per hour
  // (65 knots is 75 mph).
  EXPECT_EQ(importedBytes(file, "AL992099", true),
            "\"090199\",0,15,45,45,0,\"\",\"069NE000SW\"\r\n"
            "\"090199\",600,15.5,46.2,65,987,\"029NW017SE\",\"138NW092SE\"\r\n"
            "\"090199\",1200,16.1,47.5,130,925,\"400NE058SW\",\"500NE230SW\"\r\n"
            "\"090199\",1445,16.4,48.1,125,930,\"046NE023SW\",\"230NE115SW\"\r\n");
}

TEST(Hurdat2Import, WindFieldFromTheRadii) {
  struct Case {
    QuadrantRadii radii; // NE, SE, SW, NW
    int cap;
    const char *field;
  } cases[] = {
      {{100, 80, 60, 90}, 500, "115NE069SW"},
      {{90, 80, 60, 100}, 500, "115NW092SE"},
      {{40, 30, 20, 40}, 400, "046NE023SW"}, // a tie keeps NE
      {{360, 60, 50, 70}, 400, "400NE058SW"},
      {{0, 0, 0, 0}, 400, ""},
      {{-999, -999, -999, -999}, 400, ""},
      {{50, 40, -999, 20}, 400, ""},       // the opposite radius is missing
      {{0, 30, 25, 0}, 400, "000NE029SW"}, // winds only to the south
  };
  for (const Case &c : cases)
    EXPECT_EQ(windFieldFromRadii(c.radii, c.cap), c.field) << c.radii[0] << "," << c.radii[3];
}

TEST(Hurdat2Import, MalformedFilesNameTheLine) {
  const std::string good = excerpt();
  const auto replaced = testing::replacingIn(good);
  const std::vector<testing::Refusal> cases = {
      {replaced("HUGO,      5,", "HUGO,      6,"), 7, "announces 6 rows, only 5 follow"},
      {replaced("SAMPLE,      4,", "SAMPLE,      3,"), 11, "this is one more"},
      {replaced("35.9N", "35.9X"), 6, "latitude \"35.9X\""},
      {replaced("81.7W", "81.7"), 6, "longitude"},
      {replaced("19890922, 0600", "19890922, 0660"), 5, "time \"0660\""},
      {replaced("19890922, 0600", "19891322, 0600"), 5, "date"},
      {replaced("19890922, 0600", "19890231, 0600"), 5, "date \"19890231\""},
      {replaced("19890922, 0600", "19000229, 0600"), 5, "date \"19000229\""}, // not a leap year
      {replaced("19890922, 0600", "19890431, 0600"), 5, "date \"19890431\""},
      {replaced(",  85,", ", 8x5,"), 5, "wind"},
      {replaced(" -999,\n19890922, 1200", "\n19890922, 1200"), 5, "at least 20 fields"},
      {"19890921, 1800,  , HU, 30.2N,  77.5W, 120,  944,\n" + good, 1, "before the first"},
      {replaced("AL992099,", "ALX2099,"), 7, "neither a storm header"},
      {replaced("AL992099,             SAMPLE,      4,", "AL111989,    HUGO,      4,"), 7,
       "appears twice"},
  };
  testing::expectEachRefused<ReadError>(
      [](const std::string &text) { return findBestTrackStorm(text, "AL111989"); }, cases);
  testing::expectRefused<ReadError>(findBestTrackStorm(good, "AL011990"), 0, "no storm AL011990");
  // Rows of other storms are checked for their shape only.
  EXPECT_TRUE(std::holds_alternative<BestTrackStorm>(
      findBestTrackStorm(replaced("15.0N", "15.0Q"), "AL111989")));
}

TEST(Hurdat2Import, LinesEndInLfCrLfOrCr) {
  const std::string lf = excerpt();
  auto withLineEnds = [&](const std::string &end) {
    std::string text;
    for (char c : lf)
      text += c == '\n' ? end : std::string(1, c);
    return text;
  };
  for (const char *end : {"\r\n", "\r"}) {
    const std::string text = withLineEnds(end);
    EXPECT_EQ(importedBytes(text, "AL111989", false), HUGO_MPH);
    EXPECT_EQ(importedBytes(text, "AL992099", false), SAMPLE_MPH);
    // Line numbers count the same lines whatever their ends.
    std::string bad = text;
    bad.replace(bad.find("35.9N"), 5, "35.9X");
    EXPECT_EQ(importedBytes(bad, "AL111989", false).rfind("error line 6:", 0), 0u)
        << importedBytes(bad, "AL111989", false);
  }
}

// A message shows at most 60 characters of a bad line or field, control bytes as '?', so a
// damaged file can neither flood the terminal nor send it escape sequences.
TEST(Hurdat2Import, MessagesShowAShortPrintableExcerpt) {
  const std::string good = excerpt();
  const std::string firstRow =
      good.substr(good.find("19890921"), good.find("\n19890922") - good.find("19890921"));
  auto withFirstRow = [&](const std::string &row) {
    std::string text = good;
    text.replace(text.find(firstRow), firstRow.size(), row);
    return text;
  };
  const std::string escape = "\x1b]0;owned\x07\x1b[2J";
  const std::string longRow = "19890921, 1800,  , HU, 30.2N, 77.5W, 120, " +
                              std::string(5000000, '9') + ", -999," + std::string(5000, '-');
  struct Case {
    std::string text;
    int line;
    std::string words;
  } cases[] = {
      {escape + " HUGO\n" + good, 1,
       "neither a storm header nor a data line: \"?]0;owned??[2J HUGO\""},
      {"AL111989, " + escape + ", 5, 6\n" + good, 1, "found \"AL111989, ?]0;owned??[2J, 5, 6\""},
      {withFirstRow(longRow), 2,
       "a line of more than 1000 characters: \"" + longRow.substr(0, 60) + "\"..."},
      {withFirstRow("19890921, 1800,  , HU, 30.2N, 77.5W, 120, 944, " + std::string(300, '1') +
                    ", -999, -999, -999, -999, -999, -999, -999, -999, -999, -999, -999,"),
       2, "wind radius \"" + std::string(60, '1') + "\"... is not valid"},
  };
  for (const Case &c : cases) {
    const auto found = findBestTrackStorm(c.text, "AL111989");
    testing::expectRefused<ReadError>(found, c.line, c.words);
    if (const auto *problem = std::get_if<ReadError>(&found)) {
      EXPECT_LT(problem->message.size(), 160u) << problem->message;
      for (char byte : problem->message)
        EXPECT_TRUE(byte >= ' ' && byte <= '~') << problem->message;
    }
  }
}

TEST(Hurdat2Import, LongStormKeepsItsLast150Rows) {
  std::string file = "AL051999,              LONGA,    160,\r\n";
  for (int i = 0; i < 160; ++i) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "199909%02d, %02d00,  , TS, %4.1fN,  %4.1fW,  40, 1000, -999, -999, -999, "
                  "-999, -999, -999, -999, -999, -999, -999, -999, -999,\r\n",
                  1 + i / 24, i % 24, 10 + i * 0.1, 40 + i * 0.1);
    file += line;
  }
  auto found = findBestTrackStorm(file, "AL051999");
  ASSERT_TRUE(std::holds_alternative<BestTrackStorm>(found));
  const BestTrackImport imported = importBestTrack(std::get<BestTrackStorm>(found), false);
  ASSERT_EQ(imported.observations.size(), 150u);
  EXPECT_EQ(imported.droppedRows, 10);
  EXPECT_EQ(imported.observations.front().date, "090199");
  EXPECT_EQ(imported.observations.front().time, 1000); // row 11: the tenth hour of day 1
  EXPECT_FLOAT_EQ(imported.observations.back().latitude, 25.9f);
  ASSERT_EQ(imported.notes.size(), 1u);
  EXPECT_NE(imported.notes[0].find("last 150"), std::string::npos);
}

} // namespace
} // namespace galeplot
