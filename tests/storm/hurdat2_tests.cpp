#include "storm/hurdat2.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include "storm/geo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace galeplot {
namespace {

// Reads in binary mode so the line ends arrive as stored; the line-end test below depends on
// finding plain '\n' here. A fixture that cannot be opened gives an empty string, which then shows
// up as failed comparisons in the tests.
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
  // Knots are written as the file gives them, and held to entry's rules as entry holds them: a
  // hurricane field only from 74 (65 knots, a hurricane, gets none).
  EXPECT_EQ(importedBytes(file, "AL992099", true),
            "\"090199\",0,15,45,45,0,\"\",\"069NE000SW\"\r\n"
            "\"090199\",600,15.5,46.2,65,987,\"\",\"138NW092SE\"\r\n"
            "\"090199\",1200,16.1,47.5,130,925,\"400NE058SW\",\"500NE230SW\"\r\n"
            "\"090199\",1445,16.4,48.1,125,930,\"046NE023SW\",\"230NE115SW\"\r\n");
}

// The best track holds what entry would refuse: each such row is named, and left out or given
// without the value entry refuses.
TEST(Hurdat2Import, RowsEntryRefusesAreNamedAndLeftOutOrChanged) {
  const std::string good = excerpt();
  const auto replaced = testing::replacingIn(good);
  struct Case {
    std::string text;
    const char *note;
    const char *row; // the row written for 1200 UTC, or "" when it is left out
  } cases[] = {
      {replaced("16.1N,  47.5W", "16.1N,   1.5E"),
       "line 10: LONGITUDE (0-110.0): -1.5 is out of range, the row left out", ""},
      {replaced("47.5W, 130,", "47.5W, -99,"),
       "line 10: the row has no wind, left out (entry needs one)", ""},
      {replaced("47.5W, 130,", "47.5W,  15,"),
       "line 10: WIND SPEED (20 - 250): 17 is out of range, the row left out", ""},
      // Entry compares dates MMDDYY as text: the rows of a storm after the new year are before.
      {replaced("20990901, 1200", "20990831, 1200"),
       "line 10: DATE (MODA): 083199 is before the previous observation's 090199, the row left "
       "out",
       ""},
      {replaced("130,  925,", "130, 1025,"),
       "line 10: CENTRAL PRESSURE (MB (850 -1020)): 1025 is out of range, written as 0 (not given)",
       "\"090199\",1200,16.1,47.5,150,0,\"400NE058SW\",\"500NE230SW\""},
      // 34-knot radii inside the 64-knot ones.
      {replaced("450,  300,  200,  400", " 50,  300,  200,   40"),
       "line 10: HURRICANE RADIUS - STORM RADIUS INCONSISTANT: storm field 058NE230SW is inside "
       "hurricane field 400NE058SW, the storm field left out",
       "\"090199\",1200,16.1,47.5,150,925,\"400NE058SW\",\"\""},
  };
  for (const Case &c : cases) {
    auto found = findBestTrackStorm(c.text, "AL992099");
    ASSERT_TRUE(std::holds_alternative<BestTrackStorm>(found)) << c.note;
    const BestTrackImport imported = importBestTrack(std::get<BestTrackStorm>(found), false);
    EXPECT_EQ(imported.notes, std::vector<std::string>{c.note});
    const std::string bytes = stormFileBytes(imported.observations);
    EXPECT_EQ(bytes.find(",1200,") == std::string::npos, std::string(c.row).empty()) << bytes;
    if (*c.row) {
      EXPECT_NE(bytes.find(c.row), std::string::npos) << bytes;
    }
    for (std::size_t i = 0; i < imported.observations.size(); ++i)
      EXPECT_FALSE(
          entryRefusal(imported.observations[i], i ? &imported.observations[i - 1] : nullptr))
          << c.note;
  }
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
      {{50, 40, -999, 20}, 400, ""}, // the opposite radius is missing
      // Winds only to the south: the largest radius and its opposite, northern quadrant first.
      {{0, 30, 25, 0}, 400, "000NW035SE"},
      {{0, 80, 0, 0}, 400, "000NW092SE"}, // Sandy 2012, advisory 31
      {{0, 0, 50, 0}, 400, "000NE058SW"},
      {{30, 30, 20, 30}, 400, "035NE023SW"}, // a tie with a southern quadrant keeps NE
  };
  for (const Case &c : cases)
    EXPECT_EQ(windFieldFromRadii(c.radii, c.cap), c.field) << c.radii[0] << "," << c.radii[3];

  // Each field on its own axis, unless entry, comparing first radius with first and opposite with
  // opposite, would find the storm field inside the hurricane field: then the storm field takes
  // the hurricane field's axis, each quadrant against itself (Zeta 2020, 26 October 06 UTC).
  Observation zeta;
  setWindFieldsFromRadii(zeta, 81, {20, 0, 0, 0}, {60, 100, 40, 0});
  EXPECT_EQ(zeta.hurricaneField, "023NE000SW");
  EXPECT_EQ(zeta.stormField, "069NE046SW");
  setWindFieldsFromRadii(zeta, 63, {20, 0, 0, 0}, {60, 100, 40, 0});
  EXPECT_EQ(zeta.hurricaneField, "");
  EXPECT_EQ(zeta.stormField, "000NW115SE");
  Observation sandy; // advisory 31
  setWindFieldsFromRadii(sandy, 75, {0, 80, 0, 0}, {420, 360, 200, 140});
  EXPECT_EQ(sandy.hurricaneField, "000NW092SE");
  EXPECT_EQ(sandy.stormField, "483NE230SW");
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
  // Swaps each '\n' for the given end and copies all other characters, so the three variants hold
  // the same lines.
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
    // The replacement has the same length as the original, so only the hemisphere letter changes.
    // With "\r\n" a parser that counted both characters as line ends would report a number larger
    // than 6.
    bad.replace(bad.find("35.9N"), 5, "35.9X");
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the message is left open.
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

// The 160 rows are hourly and move 0.1 degree north each, which lets date, time and latitude tell
// which rows survived. Dropping the first 10 leaves i = 10 in front, 10:00 on day 1, and i = 159
// at the back, at 10 + 15.9 = 25.9 N.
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

// What the import makes of a storm: observations entry could have stored, one after the other,
// and a hurricane field wherever a row kept at hurricane strength gives 64-knot radii.
void expectImportedAsEntryWouldTakeIt(const BestTrackStorm &storm) {
  const std::vector<Observation> kept = importBestTrack(storm, false).observations;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const auto refusal = entryRefusal(kept[i], i ? &kept[i - 1] : nullptr);
    EXPECT_FALSE(refusal) << storm.id << " " << refusal->words;
  }
  // Every row with radii keeps its field: the 64-knot one at hurricane strength, the 34-knot one
  // always.
  auto given = [](const QuadrantRadii &r) {
    return std::all_of(r.begin(), r.end(), [](int x) { return x >= 0; }) &&
           std::any_of(r.begin(), r.end(), [](int x) { return x > 0; });
  };
  for (const BestTrackRow &row : storm.rows) {
    const bool hurricane = given(row.radii64) && wholeMphFromKnots(row.windKnots) >= 74;
    const std::string date = row.date.substr(4, 4) + row.date.substr(2, 2);
    for (const Observation &o : kept) {
      if (o.date == date && o.time == static_cast<float>(row.time)) {
        EXPECT_TRUE(!hurricane || !o.hurricaneField.empty())
            << storm.id << " line " << row.lineNumber;
        EXPECT_TRUE(!given(row.radii34) || !o.stormField.empty())
            << storm.id << " line " << row.lineNumber << ": the storm field is lost";
      }
    }
  }
}

// NHC's whole archive, every storm of it.
TEST(Hurdat2Import, TheRealArchiveImportsAsEntryWouldTakeIt) {
  const auto path =
      testing::sourceDir() / "../shared/data/real/hurdat2/hurdat2-1851-2024-040425.txt";
  if (!std::filesystem::exists(path))
    GTEST_SKIP() << path << " is not there";
  int storms = 0;
  Hurdat2Reader reader([](const BestTrackStorm &) { return true; },
                       [&](BestTrackStorm &storm) {
                         ++storms;
                         expectImportedAsEntryWouldTakeIt(storm);
                         return true;
                       });
  const auto error = reader.readWhole(testing::fileBytes(path));
  ASSERT_FALSE(error) << error->message;
  EXPECT_GT(storms, 1900) << "the archive was not read to its end";
}

} // namespace
} // namespace galeplot
