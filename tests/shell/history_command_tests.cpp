/*
 * Runs the history subcommand as a user would type it and compares exit status, standard output
 * and standard error with fixed texts. Words go through run(), mostly against one small fixture
 * archive, so the expected rows can be written out in full. Tests that need files of their own
 * create a temporary working folder first and then name those files relative to it. The order of
 * checks follows a search: the tables it prints, the lookup of a city, then the refusals. Success
 * gives status 0 even when no storm is found, a wrong command line gives 2, and unusable data
 * gives 1.
 */
#include "platform/files.h"
#include "shell/cli.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace galeplot {
namespace {

using Outcome = testing::SubcommandRun;

Outcome run(const std::vector<std::string> &words) { return testing::runSubcommandWords(words); }

std::string fixture() {
  return (testing::sourceDir() / "tests/fixtures/history_archive.txt").string();
}

// A STATION.DAT line: name in columns 1-25, latitude in 47-50, longitude in 53-58.
std::string stationLine(const std::string &name, const char *latitude, const char *longitude) {
  // Starting from 58 blanks puts the fields at fixed offsets: column 47 is index 46 and column 53
  // is index 52. Latitude must be exactly four characters and longitude six, or the replacements
  // would change the length of the line and shift what follows.
  std::string line(58, ' ');
  line.replace(0, name.size(), name);
  line.replace(46, 4, latitude);
  line.replace(52, 6, longitude);
  return line + "\r\n";
}

// The CSV is compared whole, so its header, row order and number formats are fixed here for
// programs that read it.
TEST(HistoryCommand, CsvAndTableOfTheFixtureArchive) {
  Outcome csv = run({"history", fixture(), "--near", "30,-80", "--format", "csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, "id,name,year,miles,bearing,time_utc,latitude,longitude,wind_mph,category,"
                     "peak_wind_mph\n"
                     "AL011990,FAST,1990,27,WNW,1990-09-01 03:14,30.16,-80.42,109,2,115\n"
                     "AL021990,YEAREND,1990,15,WNW,1990-12-31 23:18,30.06,-80.25,53,TS,58\n"
                     "AL051991,ONEFIX,1991,45,SW,1991-09-15 12:00,29.50,-80.50,35,TD,35\n");

  // East longitude, with the hemisphere letters people also type.
  csv = run({"history", fixture(), "--near", "45.5N, 4E", "--format", "CSV"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  // Cuts off the header up to its newline and compares the rest, which proves that EASTER is the
  // sole row. Its longitude is positive, 3.91, because the CSV counts east as positive; the
  // format's name is accepted in capitals.
  EXPECT_EQ(csv.out.substr(csv.out.find('\n') + 1),
            "AL031991,EASTER,1991,10,NNW,1991-09-01 09:49,45.64,3.91,56,TS,69\n");

  // Sorting by distance puts YEAREND at 15 miles ahead of FAST at 27, the reverse of the default
  // order seen in the CSV above.
  Outcome text = run({"history", fixture(), "--near", "30,-80", "--sort", "distance"});
  EXPECT_EQ(text.status, 0) << text.err;
  // The summary counts strength at the closest approach, not the peak: FAST's 109 mph there makes
  // it the one hurricane, while the others pass at 53 and 35 mph.
  EXPECT_EQ(
      text.out,
      "Storms within 65 miles of 30.00N 80.00W\n"
      "ID        NAME        YEAR  MILES  BEARING  CLOSEST (UTC)     WIND MPH  CAT  PEAK MPH\n"
      "AL021990  YEAREND     1990     15  WNW      1990-12-31 23:18        53   TS        58\n"
      "AL011990  FAST        1990     27  WNW      1990-09-01 03:14       109    2       115\n"
      "AL051991  ONEFIX      1991     45  SW       1991-09-15 12:00        35   TD        35\n"
      "3 storms, 1 at hurricane strength at their closest approach; nearest YEAREND 1990 "
      "(AL021990), 15 miles WNW on 1990-12-31 23:18 UTC\n");

  // A radius of one mile leaves nothing to list. The run still succeeds, writes "mile" in the
  // singular, and shows a start year without an end as an open range.
  text = run({"history", fixture(), "--near", "30,-80", "--within", "1", "--since", "1991"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Storms within 1 mile of 30.00N 80.00W, seasons 1991-\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\nNo storm came within 1 mile.\n"), std::string::npos) << text.out;
}

TEST(HistoryCommand, ANameLongerThanItsColumnIsCutWithAnEllipsis) {
  testing::TempWorkDir dir;
  const std::string name(130, 'N');
  // The leading blanks are part of the replaced text, so the header keeps its comma-separated
  // fields and only the name grows.
  dir.write("long.txt", testing::replacedOnce(testing::fileBytes(fixture()), "     FAST,",
                                              "     " + name + ","));
  // Thirty miles keeps FAST at 27 and YEAREND at 15 and drops ONEFIX at 45. The row after the long
  // name is thus there to show that the table stays aligned.
  Outcome text = run({"history", "long.txt", "--near", "30,-80", "--within", "30"});
  EXPECT_EQ(text.status, 0) << text.err;
  // The name column is ten wide: seven letters and three dots. The expected text runs on into the
  // next row to check that the cut name pushes nothing out of place.
  EXPECT_NE(text.out.find("\nAL011990  NNNNNNN...  1990     27  WNW      1990-09-01 03:14       "
                          "109    2       115\nAL021990  YEAREND  "),
            std::string::npos)
      << text.out;
  Outcome csv =
      run({"history", "long.txt", "--near", "30,-80", "--within", "30", "--format", "csv"});
  // CSV has no columns to keep, so the name appears there in full, all 130 letters.
  EXPECT_NE(csv.out.find("\nAL011990," + name + ",1990,27,"), std::string::npos) << csv.out;
}

// Uses a small city file of its own with one name given twice, so that lookups can succeed, be
// ambiguous, or miss with and without a suggestion.
TEST(HistoryCommand, PlaceFromStationDat) {
  testing::TempWorkDir dir;
  // Found without regard to the case of its name, like the program's other data files.
  dir.write("station.dat", stationLine("GEORGE TOWN", "23.5", "-75.79") +
                               stationLine("WILMINGTON", "30.0", "-80.00") +
                               stationLine("GEORGE TOWN", "19.3", "-81.37") +
                               stationLine("SAINT AUGUSTINE", "29.9", "-81.31"));
  Outcome ok = run({"history", fixture(), "--near", "wilmington", "--within", "30"});
  EXPECT_EQ(ok.status, 0) << ok.err;
  // A city is echoed in the file's spelling with its coordinates, which lets the user see which
  // place was taken.
  EXPECT_EQ(ok.out.substr(0, ok.out.find('\n')),
            "Storms within 30 miles of WILMINGTON (30.00N 80.00W)");
  EXPECT_NE(ok.out.find("2 storms,"), std::string::npos) << ok.out;

  // The four cases are a name shared by two cities, a misspelling, a beginning of a name, and a
  // name with nothing similar in the file. In the first, the coordinates tell the two cities
  // apart.
  struct Case {
    const char *place;
    std::vector<const char *> words;
  } cases[] = {
      {"George Town",
       {"GEORGE TOWN names 2 cities", "GEORGE TOWN (23.50N 75.79W)", "GEORGE TOWN (19.30N 81.37W)",
        "LAT,LON"}},
      {"WILMINGTEN", {"no city WILMINGTEN", "did you mean:\n  WILMINGTON (30.00N 80.00W)"}},
      {"saint", {"no city SAINT", "SAINT AUGUSTINE"}},
      {"Halifax", {"no city HALIFAX in STATION.DAT; give the place as LAT,LON"}},
  };
  for (const Case &c : cases) {
    Outcome failed = run({"history", fixture(), "--near", c.place});
    EXPECT_EQ(failed.status, 1) << c.place;
    EXPECT_TRUE(failed.out.empty()) << failed.out;
    // Each fragment is searched from the start of the message, so their order in the text is not
    // checked.
    for (const char *words : c.words)
      EXPECT_NE(failed.err.find(words), std::string::npos) << failed.err;
  }

  // With the file gone the same request has to fail, and the message names the file in capitals
  // even though it was stored here in lower case.
  std::filesystem::remove("station.dat");
  Outcome missing = run({"history", fixture(), "--near", "wilmington"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("STATION.DAT: file not found"), std::string::npos) << missing.err;
}

TEST(HistoryCommand, BadArgumentsAndArchives) {
  // Nearly all cases are mistakes in the words themselves, status 2. The missing archive is the
  // exception: its words are right, so it ends with 1.
  struct Case {
    std::vector<std::string> words;
    int status;
    const char *message;
  } cases[] = {
      {{"history", fixture()}, 2, "--near PLACE is wanted"},
      {{"history", fixture(), "more.txt", "--near", "30,-80"}, 2, "one HURDAT2 archive is wanted"},
      {{"history", fixture(), "--near", "30,abc"}, 2, "--near wants a city of STATION.DAT or LAT"},
      {{"history", fixture(), "--near", "91,-80"}, 2, "--near wants"},
      {{"history", fixture(), "--near", "30,-80,5"}, 2, "--near wants"},
      {{"history", fixture(), "--near", "30N,-80W"}, 2, "--near wants"},
      {{"history", fixture(), "--near", "30,-80", "--within", "-5"}, 2, "--within wants"},
      {{"history", fixture(), "--near", "30,-80", "--since", "19x0"}, 2, "--since wants a year"},
      {{"history", fixture(), "--near", "30,-80", "--since", "1995", "--until", "1990"},
       2,
       "--since is after --until"},
      {{"history", fixture(), "--near", "30,-80", "--min-wind", "fast"}, 2, "--min-wind wants"},
      {{"history", fixture(), "--near", "30,-80", "--months", "8-13"}, 2, "--months wants"},
      {{"history", fixture(), "--near", "30,-80", "--sort", "name"}, 2, "--sort wants"},
      {{"history", fixture(), "--near", "30,-80", "--format", "xml"}, 2, "--format wants"},
      {{"history", "no-such-archive.txt", "--near", "30,-80"},
       1,
       "no-such-archive.txt: file not found"},
  };
  for (const Case &c : cases) {
    Outcome outcome = run(c.words);
    EXPECT_EQ(outcome.status, c.status) << c.message;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    // Standard output must stay empty on failure, so a script reading it cannot take part of a
    // table for a result.
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
  }

  // A malformed archive: its line and nothing on standard output.
  testing::TempWorkDir dir;
  // The header announces two rows and one follows. The gap shows at the end of the file, so the
  // error names the position after the last row and also points back to the header.
  dir.write("bad.txt", "AL011990, FAST, 2,\n"
                       "19900901, 0000,  , HU, 28.0N,  81.5W,  90,  970, -999, -999, -999, "
                       "-999, -999, -999, -999, -999, -999, -999, -999, -999,\n");
  Outcome bad = run({"history", "bad.txt", "--near", "30,-80"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "galeplot history: bad.txt, line 3: storm AL011990 (header on line 1) "
                     "announces 2 rows, only 1 follow\n");
  EXPECT_TRUE(bad.out.empty()) << bad.out;

  // An archive of more than 64 MiB, blank lines after its storms, is refused before it is read,
  // by the searches as by import-hurdat2.
  {
    // The inner block closes the stream before the first run, so the complete file is on disk.
    // Binary mode keeps newlines from being translated, which would change the size.
    std::ofstream big("big.txt", std::ios::binary);
    big << testing::fileBytes(fixture());
    const std::string blankLines(MIB, '\n');
    // The condition includes the limit itself, so 65 blocks are written for a limit of 64 MiB:
    // with the fixture in front, the file is certainly over it.
    for (std::size_t written = 0; written <= HURDAT2_ARCHIVE_MAX_BYTES; written += MIB)
      big << blankLines;
  }
  // The three subcommands share one size limit. The element type is spelled out because a bare
  // nested list would give the loop nothing to deduce it from.
  for (const std::vector<std::string> &words :
       {std::vector<std::string>{"history", "big.txt", "--near", "30,-80"},
        std::vector<std::string>{"season", "big.txt", "1990", "--out", "big.png"},
        std::vector<std::string>{"import-hurdat2", "big.txt", "AL011990"}}) {
    Outcome large = run(words);
    EXPECT_EQ(large.status, 1) << words[0];
    EXPECT_NE(large.err.find("big.txt holds more than 67108864 bytes"), std::string::npos)
        << large.err;
    EXPECT_TRUE(large.out.empty()) << large.out;
  }
  EXPECT_FALSE(std::filesystem::exists("big.png"));
}

} // namespace
} // namespace galeplot
