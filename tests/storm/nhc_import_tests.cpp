#include "storm/nhc_import.h"

#include "platform/text.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

std::string fixture(const std::string &name) {
  return testing::fileBytes(testing::sourceDir() / "tests/fixtures/nhc" / name);
}

std::vector<FileAdvisory> read(const std::vector<std::pair<std::string, std::string>> &files) {
  std::vector<FileAdvisory> all;
  for (const auto &[name, text] : files) {
    auto advisories = readAdvisories(text);
    if (auto *problem = std::get_if<ReadError>(&advisories))
      ADD_FAILURE() << name << ": " << problem->message;
    else
      for (Advisory &advisory : std::get<std::vector<Advisory>>(advisories))
        all.push_back({name, advisory});
  }
  return all;
}

TEST(NhcImport, AdvisoriesInTimeOrderTheLaterOfATimeKept) {
  const std::string twelve = fixture("zebulon-12.txt");
  auto imported = importAdvisories(
      read({{"c.txt", testing::replacedOnce(twelve, "NUMBER  12", "NUMBER  12...CORRECTED")},
            {"s.txt", fixture("zebulon-13-special.txt")},
            {"b.txt", twelve},
            {"a.html", fixture("zebulon-11.html")}}));
  ASSERT_TRUE(std::holds_alternative<NhcImport>(imported)) << std::get<std::string>(imported);
  const NhcImport &result = std::get<NhcImport>(imported);
  ASSERT_EQ(result.observations.size(), 3u);
  EXPECT_EQ(result.observations[0].time, 1500);
  EXPECT_EQ(result.observations[2].date, "092926");
  EXPECT_EQ(result.fileStem, "ZEBULO26");
  ASSERT_EQ(result.notes.size(), 1u);
  // The corrected advisory was given first, yet stands against the plain one of its number.
  EXPECT_EQ(result.notes[0], "advisory 12 (b.txt) and advisory 12 (corrected) (c.txt) have the "
                             "same time 2026-09-28T21:00Z: advisory 12 (corrected) is kept");
  EXPECT_EQ(result.forecast->advisory, "13");

  // A higher number wins whatever the order.
  auto renumbered = importAdvisories(read(
      {{"x.txt", testing::replacedOnce(twelve, "NUMBER  12", "NUMBER  14")}, {"b.txt", twelve}}));
  EXPECT_EQ(std::get<NhcImport>(renumbered).forecast->advisory, "14");
}

TEST(NhcImport, ValuesEntryRefusesAreRefusedInItsWords) {
  const std::string twelve = fixture("zebulon-12.txt");
  Observation later;
  later.date = "092926";
  later.time = 0;
  struct Case {
    std::string text;
    const Observation *after;
    const char *words;
  } cases[] = {
      {testing::replacedOnce(twelve, "WINDS  70 KT", "WINDS  15 KT"), nullptr,
       "f, line 17: advisory 12: WIND SPEED (20 - 250): 17 is out of range"},
      {testing::replacedOnce(twelve, "36.9W AT", "1.5E AT"), nullptr,
       "f, line 10: advisory 12: LONGITUDE (0-110.0): -1.5 is out of range"},
      {testing::replacedOnce(twelve, "34.6N  36.9W AT", "0.0N  36.9W AT"), nullptr,
       "LATITUDE (0-80.0): 0"},
      {testing::replacedOnce(twelve, "  979 MB", " 1025 MB"), nullptr,
       "f, line 15: advisory 12: CENTRAL PRESSURE (MB (850 -1020)): 1025"},
      // 64-knot winds reaching farther than the 34-knot ones in the quadrants kept.
      {testing::replacedOnce(twelve, "64 KT....... 20NE  15SE  10SW  20NW.",
                             "64 KT....... 20NE  15SE 150SW  20NW."),
       nullptr, "f, line 17: advisory 12: HURRICANE RADIUS - STORM RADIUS INCONSISTANT"},
      {twelve, &later,
       "f, line 10: advisory 12: DATE (MODA): 092826 is before the previous observation's 092926 "
       "(the storm file's last observation)"},
  };
  for (const Case &c : cases) {
    auto imported = importAdvisories(read({{"f", c.text}}), c.after);
    ASSERT_TRUE(std::holds_alternative<std::string>(imported)) << c.words;
    EXPECT_NE(std::get<std::string>(imported).find(c.words), std::string::npos)
        << std::get<std::string>(imported);
  }
  auto mixed = importAdvisories(
      read({{"a", twelve}, {"b", testing::replacedOnce(twelve, "AL172026", "AL182026")}}));
  EXPECT_NE(std::get<std::string>(mixed).find("one storm at a time"), std::string::npos);
  Observation earlier = later;
  earlier.date = "092726";
  auto full = importAdvisories(read({{"f", twelve}}), &earlier, 0);
  EXPECT_NE(std::get<std::string>(full).find("room for 0 more"), std::string::npos);
}

TEST(NhcImport, StormFileNames) {
  EXPECT_EQ(stormFileStem("MILTON", 2024, "AL142024"), "MILTON24");
  EXPECT_EQ(stormFileStem("MICHAEL", 2018, "AL142018"), "MICHAE18");
  EXPECT_EQ(stormFileStem("TWENTY-ONE", 2005, "AL262005"), "TWENTY05");
  EXPECT_EQ(stormFileStem("Ian", 2022, "AL092022"), "IAN22");
  EXPECT_EQ(stormFileStem("", 2022, "AL092022"), "AL092022");
}

TEST(NhcImport, BestTrackLeavesOutTimesTooWeakForEntry) {
  const auto deck = readAtcfDeck(fixture("bal172026.dat"));
  auto imported = importDeck(std::get<AtcfDeck>(deck), "bal172026.dat");
  ASSERT_TRUE(std::holds_alternative<NhcImport>(imported)) << std::get<std::string>(imported);
  const NhcImport &result = std::get<NhcImport>(imported);
  EXPECT_EQ(result.observations.size(), 6u);
  EXPECT_EQ(result.notes, (std::vector<std::string>{
                              "line 1: 1 time with a wind below 20 mph left out, as entry takes "
                              "20 to 250"}));
  EXPECT_FALSE(result.forecast);

  // A long best track keeps its last 150 times.
  std::string longTrack;
  for (int i = 0; i < 160; ++i) {
    char row[120];
    std::snprintf(row, sizeof row, "AL, 17, 202609%02d%02d,   , BEST,   0, %dN, 400W,  40, 1000,\n",
                  1 + i / 24, i % 24, 200 + i);
    longTrack += row;
  }
  auto trimmed = importDeck(std::get<AtcfDeck>(readAtcfDeck(longTrack)), "long.dat");
  ASSERT_TRUE(std::holds_alternative<NhcImport>(trimmed)) << std::get<std::string>(trimmed);
  EXPECT_EQ(std::get<NhcImport>(trimmed).observations.size(), 150u);
  EXPECT_FLOAT_EQ(std::get<NhcImport>(trimmed).observations.front().latitude, 21.0f);
  EXPECT_NE(std::get<NhcImport>(trimmed).notes.back().find("keeps the last 150"),
            std::string::npos);
}

} // namespace
} // namespace galeplot
