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

ProductSet products(const std::vector<std::pair<std::string, std::string>> &files) {
  auto set = productsOfAdvisories(read(files));
  if (auto *problem = std::get_if<std::string>(&set)) {
    ADD_FAILURE() << *problem;
    return {};
  }
  return std::get<ProductSet>(std::move(set));
}

MergedStorm fresh(const ProductSet &set) {
  return mergeProducts(set, {}, {"Z.STM", nullptr, true});
}

TEST(NhcImport, AdvisoriesInTimeOrderTheLaterOfATimeKept) {
  const std::string twelve = fixture("zebulon-12.txt");
  const ProductSet set =
      products({{"c.txt", testing::replacedOnce(twelve, "NUMBER  12", "NUMBER  12...CORRECTED")},
                {"s.txt", fixture("zebulon-13-special.txt")},
                {"b.txt", twelve},
                {"a.html", fixture("zebulon-11.html")}});
  const MergedStorm merged = fresh(set);
  ASSERT_FALSE(merged.refusal) << *merged.refusal;
  ASSERT_EQ(merged.observations.size(), 3u);
  EXPECT_EQ(merged.observations[0].time, 1500);
  EXPECT_EQ(merged.observations[2].date, "092926");
  EXPECT_EQ(set.fileStem, "ZEBULO26");
  ASSERT_EQ(set.notes.size(), 1u);
  // The corrected advisory was given first, yet stands against the plain one of its number.
  EXPECT_EQ(set.notes[0], "advisory 12 (b.txt) and advisory 12 (corrected) (c.txt) have the "
                          "same time 2026-09-28T21:00Z: advisory 12 (corrected) is kept");
  ASSERT_TRUE(merged.latest && merged.latest->forecast);
  EXPECT_EQ(merged.latest->forecast->advisory, "13");

  // A higher number wins whatever the order.
  const ProductSet renumbered = products(
      {{"x.txt", testing::replacedOnce(twelve, "NUMBER  12", "NUMBER  14")}, {"b.txt", twelve}});
  EXPECT_EQ(fresh(renumbered).latest->forecast->advisory, "14");
}

TEST(NhcImport, ValuesEntryRefusesAreRefusedInItsWords) {
  const std::string twelve = fixture("zebulon-12.txt");
  Observation later;
  later.date = "092926";
  later.time = 0;
  struct Case {
    std::string text;
    std::vector<Observation> held;
    const char *words;
  } cases[] = {
      {testing::replacedOnce(twelve, "WINDS  70 KT", "WINDS  15 KT"),
       {},
       "f, line 17: advisory 12: WIND SPEED (20 - 250): 17 is out of range"},
      {testing::replacedOnce(twelve, "36.9W AT", "1.5E AT"),
       {},
       "f, line 10: advisory 12: LONGITUDE (0-110.0): -1.5 is out of range"},
      {testing::replacedOnce(twelve, "34.6N  36.9W AT", "0.0N  36.9W AT"),
       {},
       "LATITUDE (0-80.0): 0"},
      {testing::replacedOnce(twelve, "  979 MB", " 1025 MB"),
       {},
       "f, line 15: advisory 12: CENTRAL PRESSURE (MB (850 -1020)): 1025"},
      // 64-knot winds reaching farther than the 34-knot ones in the quadrants kept.
      {testing::replacedOnce(twelve, "64 KT....... 20NE  15SE  10SW  20NW.",
                             "64 KT....... 20NE  15SE 150SW  20NW."),
       {},
       "f, line 17: advisory 12: HURRICANE RADIUS - STORM RADIUS INCONSISTANT"},
      {twelve,
       {later},
       "f, line 10: advisory 12: DATE (MODA): 092826 is before the previous observation's 092926 "
       "(the storm file's last observation)"},
  };
  for (const Case &c : cases) {
    const MergedStorm merged =
        mergeProducts(products({{"f", c.text}}), c.held, {"Z.STM", nullptr, c.held.empty()});
    ASSERT_TRUE(merged.refusal) << c.words;
    EXPECT_NE(merged.refusal->find(c.words), std::string::npos) << *merged.refusal;
    EXPECT_EQ(merged.outcomes.back().kind, ProductOutcomeKind::Refused);
  }
  auto mixed = productsOfAdvisories(
      read({{"a", twelve}, {"b", testing::replacedOnce(twelve, "AL172026", "AL182026")}}));
  EXPECT_NE(std::get<std::string>(mixed).find("one storm at a time"), std::string::npos);
  Observation earlier = later;
  earlier.date = "092726";
  const MergedStorm full =
      mergeProducts(products({{"f", twelve}}), std::vector<Observation>(150, earlier), {"Z.STM"});
  ASSERT_TRUE(full.refusal);
  EXPECT_NE(full.refusal->find("room for 0 more"), std::string::npos);
}

// A storm file polled again and again: the same advisory is held, a correction replaces its
// observation, a later one is added, an earlier one it does not hold is refused.
TEST(NhcImport, AppendRulesTellHeldCorrectedAndAdded) {
  const std::string twelve = fixture("zebulon-12.txt");
  const MergedStorm start = fresh(products({{"11", fixture("zebulon-11.html")}, {"12", twelve}}));
  ASSERT_FALSE(start.refusal);
  const std::vector<Observation> held = start.observations;
  const Forecast heldForecast = *start.latest->forecast; // advisory 12's
  const std::string corrected =
      testing::replacedOnce(testing::replacedOnce(twelve, "NUMBER  12", "NUMBER  12...CORRECTED"),
                            "WINDS  70 KT", "WINDS  75 KT");
  struct Case {
    std::string text;
    ProductOutcomeKind kind;
    const char *message;
  } cases[] = {
      {twelve, ProductOutcomeKind::AlreadyHeld, "advisory 12 is already in Z.STM"},
      {corrected, ProductOutcomeKind::Corrected,
       "advisory 12 (corrected) corrects the observation of 092826 2100 in Z.STM"},
      {fixture("zebulon-13-special.txt"), ProductOutcomeKind::Added,
       "special advisory 13 added to Z.STM"},
      // Advisory 10 for advisory 12's time: the forecast file holds a later one of that time.
      {testing::replacedOnce(twelve, "NUMBER  12", "NUMBER  10"), ProductOutcomeKind::Refused,
       "p, line 10: advisory 10: older than advisory 12 of the same time"},
  };
  for (const Case &c : cases) {
    const MergedStorm merged =
        mergeProducts(products({{"p", c.text}}), held, {"Z.STM", &heldForecast, false});
    ASSERT_EQ(merged.outcomes.size(), 1u) << c.message;
    EXPECT_EQ(merged.outcomes[0].kind, c.kind) << c.message;
    EXPECT_EQ(merged.outcomes[0].message.find(c.message), 0u) << merged.outcomes[0].message;
    if (c.kind == ProductOutcomeKind::Refused)
      continue;
    EXPECT_FALSE(merged.refusal);
    // The product is now the storm's latest, and its forecast goes with it.
    ASSERT_TRUE(merged.latest);
    EXPECT_EQ(merged.latest->observation, merged.observations.back());
    EXPECT_EQ(merged.observations.size(), held.size() + (c.kind == ProductOutcomeKind::Added));
  }
  EXPECT_EQ(
      mergeProducts(products({{"p", corrected}}), held, {"Z.STM"}).observations.back().windSpeed,
      86.0f);

  // An advisory the storm does not hold, before its last observation, is refused; a best track's
  // times before it are left out (the best track begins before the advisories).
  const MergedStorm earlier =
      mergeProducts(products({{"p", fixture("zebulon-11.html")}}), {held.back()}, {"Z.STM"});
  EXPECT_NE(earlier.refusal.value_or("").find("is not after the previous observation, 092826 2100 "
                                              "(the storm file's last observation)"),
            std::string::npos);
  const auto deck =
      productsOfDeck(std::get<AtcfDeck>(readAtcfDeck(fixture("bal172026.dat"))), "b.dat");
  const MergedStorm track = mergeProducts(std::get<ProductSet>(deck), held, {"Z.STM"});
  ASSERT_FALSE(track.refusal) << *track.refusal;
  EXPECT_EQ(track.observations.size(), held.size() + 3); // 29 September 00, 06:30 and 12 UTC
  EXPECT_EQ(track.notes, (std::vector<std::string>{"lines 2 to 4: 3 times before the storm "
                                                   "file's last observation (092826 2100) and "
                                                   "not in it, left out"}));
}

TEST(NhcImport, ProductsOfAnotherStormAreNotAdded) {
  const std::string twelve = fixture("zebulon-12.txt");
  const MergedStorm start = fresh(products({{"11", fixture("zebulon-11.html")}}));
  const std::vector<Observation> held = start.observations;
  Forecast otherStorm = *start.latest->forecast;
  otherStorm.stormId = "AL111989";
  Observation hugo = held.back();
  hugo.date = "092289";
  struct Case {
    std::vector<Observation> held;
    const Forecast *forecast;
    std::string text;
    const char *words; // nullptr: the products may be added
  } cases[] = {
      {held, &*start.latest->forecast, twelve, nullptr},
      {held, nullptr, twelve, nullptr},
      {held, &otherStorm, twelve,
       "p: advisory 12 is of storm AL172026, and the forecast beside Z.STM is of storm AL111989"},
      // Without a forecast file: Hugo's season, or a position 1,300 miles off 6 hours later.
      {{hugo}, nullptr, twelve, "of another season than Z.STM's last observation (092289 1500)"},
      {held, nullptr, testing::replacedOnce(twelve, "34.6N  36.9W AT", "14.6N  56.9W AT"),
       "p, line 10: advisory 12 puts the storm 1"},
  };
  for (const Case &c : cases) {
    const auto refusal =
        productsNotOfStorm(products({{"p", c.text}}), c.held, {"Z.STM", c.forecast, false});
    if (!c.words) {
      EXPECT_FALSE(refusal) << *refusal;
      continue;
    }
    ASSERT_TRUE(refusal) << c.words;
    EXPECT_NE(refusal->find(c.words), std::string::npos) << *refusal;
  }
}

// The stem is at most six characters of the name in capitals plus the last two digits of the year,
// at most eight in all: MICHAEL in 2018 gives MICHAE18. A storm without a name takes its id
// instead.
TEST(NhcImport, StormFileNames) {
  EXPECT_EQ(stormFileStem("MILTON", 2024, "AL142024"), "MILTON24");
  EXPECT_EQ(stormFileStem("MICHAEL", 2018, "AL142018"), "MICHAE18");
  EXPECT_EQ(stormFileStem("TWENTY-ONE", 2005, "AL262005"), "TWENTY05");
  EXPECT_EQ(stormFileStem("Ian", 2022, "AL092022"), "IAN22");
  EXPECT_EQ(stormFileStem("", 2022, "AL092022"), "AL092022");
}

TEST(NhcImport, BestTrackLeavesOutTimesTooWeakForEntry) {
  const auto deck = readAtcfDeck(fixture("bal172026.dat"));
  auto set = productsOfDeck(std::get<AtcfDeck>(deck), "bal172026.dat");
  ASSERT_TRUE(std::holds_alternative<ProductSet>(set)) << std::get<std::string>(set);
  const ProductSet &result = std::get<ProductSet>(set);
  EXPECT_EQ(result.observations.size(), 6u);
  EXPECT_EQ(result.notes, (std::vector<std::string>{
                              "line 1: 1 time with a wind below 20 mph left out, as entry takes "
                              "20 to 250"}));
  EXPECT_FALSE(fresh(result).latest->forecast);

  // A long best track keeps its last 150 times.
  std::string longTrack;
  for (int i = 0; i < 160; ++i) {
    char row[120];
    std::snprintf(row, sizeof row, "AL, 17, 202609%02d%02d,   , BEST,   0, %dN, 400W,  40, 1000,\n",
                  1 + i / 24, i % 24, 200 + i);
    longTrack += row;
  }
  auto trimmed = productsOfDeck(std::get<AtcfDeck>(readAtcfDeck(longTrack)), "long.dat");
  ASSERT_TRUE(std::holds_alternative<ProductSet>(trimmed)) << std::get<std::string>(trimmed);
  const MergedStorm merged = fresh(std::get<ProductSet>(trimmed));
  EXPECT_EQ(merged.observations.size(), 150u);
  EXPECT_FLOAT_EQ(merged.observations.front().latitude, 21.0f);
  EXPECT_NE(merged.notes.back().find("keeps the last 150"), std::string::npos);
}

} // namespace
} // namespace galeplot
