#include "storm/hurdat2_archive.h"

#include "platform/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

// What a reading saw: each storm as "ID NAME header-line: row-lines", or the error.
struct Reading {
  std::vector<std::string> storms;
  std::optional<ReadError> error;
};

Hurdat2Reader recordingReader(Reading &reading) {
  return Hurdat2Reader([](const BestTrackStorm &) { return true; },
                       [&reading](BestTrackStorm &storm) {
                         std::string text = storm.id + " " + storm.name + " " +
                                            std::to_string(storm.headerLine) + ":";
                         for (const BestTrackRow &row : storm.rows)
                           text += " " + std::to_string(row.lineNumber);
                         reading.storms.push_back(text);
                         return true;
                       });
}

// The text in pieces cut at the given positions.
Reading readInPieces(std::string_view text, const std::vector<std::size_t> &cuts) {
  Reading reading;
  Hurdat2Reader reader = recordingReader(reading);
  std::size_t start = 0;
  for (std::size_t cut : cuts) {
    if ((reading.error = reader.feed(text.substr(start, cut - start))))
      return reading;
    start = cut;
  }
  if (!(reading.error = reader.feed(text.substr(start))))
    reading.error = reader.finish();
  return reading;
}

std::string excerptWithLineEnds(const std::string &end) {
  std::string text;
  for (char c : testing::fileBytes(testing::sourceDir() / "tests/fixtures/hurdat2_excerpt.txt"))
    text += c == '\n' ? end : std::string(1, c);
  return text;
}

// Every cut of the file into two pieces, and a byte at a time, reads as the whole file does:
// a line cut anywhere (between CR and LF too) is one line.
TEST(Hurdat2Reader, PiecesOfAnySizeReadAsTheWhole) {
  for (const char *end : {"\n", "\r\n", "\r"}) {
    const std::string text = excerptWithLineEnds(end) + "\n"; // a blank line at the end
    const Reading whole = readInPieces(text, {});
    ASSERT_FALSE(whole.error) << whole.error->message;
    ASSERT_EQ(whole.storms, (std::vector<std::string>{"AL111989 HUGO 1: 2 3 4 5 6",
                                                      "AL992099 SAMPLE 7: 8 9 10 11"}));
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      const Reading two = readInPieces(text, {cut});
      ASSERT_FALSE(two.error) << cut;
      ASSERT_EQ(two.storms, whole.storms) << "cut at " << cut;
    }
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < text.size(); ++cut)
      everyByte.push_back(cut);
    EXPECT_EQ(readInPieces(text, everyByte).storms, whole.storms);
  }
  // The last line needs no line end; a bad one is found at the finish.
  std::string text = excerptWithLineEnds("\n");
  text.pop_back();
  EXPECT_EQ(readInPieces(text, {}).storms.size(), 2u);
  text.replace(text.rfind("48.1W"), 5, "48.1Q");
  const Reading bad = readInPieces(text, {text.size() - 3});
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(bad.error->lineNumber, 11);
}

// The 21-field rows of newer releases end without a comma after the radius of maximum wind.
TEST(Hurdat2Reader, RowsWithTheRadiusOfMaximumWind) {
  const std::string archive =
      "AL052019,             DORIAN,      2,\n"
      "20190901, 1640, L, HU, 26.5N,  77.0W, 160,  910,  120,  100,   70,  110,   70,   50,   "
      "40,   60,   40,   30,   25,   35,   10\n"
      "20190901, 1800,  , HU, 26.5N,  77.1W, 160,  910,  120,  100,   70,  110,   70,   50,   "
      "40,   60,   40,   30,   25,   35, -999\n";
  std::vector<BestTrackRow> rows;
  Hurdat2Reader reader([](const BestTrackStorm &) { return true; },
                       [&](BestTrackStorm &storm) {
                         rows = storm.rows;
                         return true;
                       });
  ASSERT_FALSE(reader.feed(archive));
  ASSERT_FALSE(reader.finish());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].maxWindRadiusNm, 10);
  EXPECT_EQ(rows[1].maxWindRadiusNm, -999);
  EXPECT_EQ(rows[0].recordIdentifier, "L");
  EXPECT_EQ(rows[0].radii64, (QuadrantRadii{40, 30, 25, 35}));
  EXPECT_EQ(bestTrackMinutes(rows[1]) - bestTrackMinutes(rows[0]), 80);
  // 1 September 2019 is day 18,140 after 1 January 1970.
  EXPECT_EQ(bestTrackMinutes(rows[0]), 18140.0 * 1440 + 16 * 60 + 40);

  std::string bad = archive;
  bad.replace(bad.rfind("-999"), 4, "ten!");
  Reading reading;
  Hurdat2Reader badReader = recordingReader(reading);
  const auto problem = badReader.feed(bad);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->lineNumber, 3);
  EXPECT_NE(problem->message.find("radius of maximum wind \"ten!\""), std::string::npos);
  // The error stays: later pieces are not read.
  EXPECT_EQ(badReader.feed("AL012020, X, 0,\n")->lineNumber, 3);
}

TEST(Hurdat2Reader, UnwantedStormsAreCheckedForShapeAndATakerCanStop) {
  std::string text = excerptWithLineEnds("\n");
  text.replace(text.find("30.2N"), 5, "30.2Q"); // in Hugo, whose rows are not wanted
  std::vector<std::string> taken;
  Hurdat2Reader reader([](const BestTrackStorm &header) { return header.name != "HUGO"; },
                       [&](BestTrackStorm &storm) {
                         taken.push_back(storm.id);
                         return false;
                       });
  EXPECT_FALSE(reader.feed(text + text));
  EXPECT_TRUE(reader.stopped());
  EXPECT_EQ(taken, std::vector<std::string>{"AL992099"});
}

// Coordinates are read without from_chars where that is exact; every form of up to seven
// characters gives the float from_chars gives, and longer ones are read by it.
TEST(Hurdat2Reader, CoordinatesReadAsFromChars) {
  std::vector<std::string> texts = {"0",       "12.",       "0.0000",   "123.4567",
                                    "1234567", "0.1234567", "16777217", "89.999999"};
  char text[16];
  for (int tenths = 0; tenths <= 3600; ++tenths) {
    std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
    texts.push_back(text);
  }
  for (int hundredths = 0; hundredths <= 36000; hundredths += 7) {
    std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
    texts.push_back(text);
  }
  for (const std::string &degrees : texts) {
    float expected = 0;
    std::from_chars(degrees.data(), degrees.data() + degrees.size(), expected,
                    std::chars_format::fixed);
    float north = -1, south = 1;
    ASSERT_TRUE(readHurdat2Coordinate(degrees + "N", 'N', 'S', north)) << degrees;
    ASSERT_TRUE(readHurdat2Coordinate(degrees + "S", 'N', 'S', south)) << degrees;
    EXPECT_EQ(north, expected) << degrees;
    EXPECT_EQ(south, -expected) << degrees;
  }
  float value = 0;
  for (const char *bad : {"N", "12.3", "12.3X", ".5N", "-5N", "1.2.3N", "1e5N", " 5N", "5 N"})
    EXPECT_FALSE(readHurdat2Coordinate(bad, 'N', 'S', value)) << bad;
}

// The archives NHC published, read from the shared folder: 1970-2018 in the older 20-field rows
// with radii from 2004, and the 2019 season.
TEST(Hurdat2Reader, RealArchivesReadWithoutError) {
  const fs::path folder = testing::sourceDir() / "../shared/data/real/hurdat2";
  if (!fs::exists(folder))
    GTEST_SKIP() << "no real archives in " << folder;
  struct Case {
    const char *file;
    std::size_t storms;
    std::size_t rows;
    const char *first;
    const char *last;
  } cases[] = {
      {"hurdat2-1970-2018.txt", 798, 21509, "AL011970", "AL162018"},
      {"hurdat2-2019.txt", 19, 486, "AL022019", "AL202019"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> ids;
    std::size_t rows = 0;
    double latest = -1e300;
    bool inOrder = true;
    Hurdat2Reader reader([](const BestTrackStorm &) { return true; },
                         [&](BestTrackStorm &storm) {
                           ids.push_back(storm.id);
                           rows += storm.rows.size();
                           double previous = -1e300;
                           for (const BestTrackRow &row : storm.rows) {
                             inOrder = inOrder && bestTrackMinutes(row) > previous;
                             previous = bestTrackMinutes(row);
                           }
                           latest = std::max(latest, previous);
                           return true;
                         });
    const auto problem = readHurdat2File((folder / c.file).string(), reader);
    ASSERT_FALSE(problem) << c.file << " line " << problem->lineNumber << ": " << problem->message;
    EXPECT_EQ(ids.size(), c.storms) << c.file;
    EXPECT_EQ(rows, c.rows) << c.file;
    EXPECT_EQ(ids.front(), c.first);
    EXPECT_EQ(ids.back(), c.last);
    EXPECT_TRUE(inOrder) << c.file;
  }
  Hurdat2Reader reader([](const BestTrackStorm &) { return true; },
                       [](BestTrackStorm &) { return true; });
  try {
    readHurdat2File((folder / "no-such-archive.txt").string(), reader);
    ADD_FAILURE() << "a missing file was read";
  } catch (const RuntimeError &error) {
    EXPECT_EQ(error.number(), ERR_FILE_NOT_FOUND);
  }
}

// A FIFO would hold the reading for ever and /dev/zero feed it without end: neither is read.
TEST(Hurdat2File, OnlyARegularFileIsRead) {
  testing::TempWorkDir dir;
  ASSERT_EQ(::mkfifo("PIPE.txt", 0644), 0);
  std::filesystem::create_symlink("/dev/zero", "ZERO.txt");
  for (const char *name : {"PIPE.txt", "ZERO.txt"}) {
    Hurdat2Reader reader([](const BestTrackStorm &) { return true; },
                         [](BestTrackStorm &) { return true; });
    try {
      readHurdat2File(name, reader);
      ADD_FAILURE() << name << " was read";
    } catch (const RuntimeError &error) {
      EXPECT_EQ(error.number(), ERR_BAD_FILE_MODE) << name;
    }
  }
}

} // namespace
} // namespace galeplot
