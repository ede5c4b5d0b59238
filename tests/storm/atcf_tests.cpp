#include "storm/atcf.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

std::string fixture(const std::string &name) {
  return testing::fileBytes(testing::sourceDir() / "tests/fixtures/nhc" / name);
}

AtcfDeck deckOf(const std::string &text) {
  auto read = readAtcfDeck(text);
  if (auto *problem = std::get_if<ReadError>(&read))
    ADD_FAILURE() << "line " << problem->lineNumber << ": " << problem->message;
  auto *deck = std::get_if<AtcfDeck>(&read);
  return deck ? *deck : AtcfDeck{};
}

TEST(AtcfDeck, BestTrackRowsBecomeOneFixPerTime) {
  const AtcfDeck deck = deckOf(fixture("bal172026.dat"));
  EXPECT_EQ(deck.kind, AtcfDeck::Kind::BestTrack);
  EXPECT_EQ(deck.stormId, "AL172026");
  EXPECT_EQ(deck.stormName, "ZEBULON");
  // Rows with the same time are merged, one row for each wind threshold. Fix 3, for example, takes
  // its 34-knot radii from one row and its 50-knot radii from the next.
  ASSERT_EQ(deck.bestTrack.size(), 7u);
  const CycloneFix &first = deck.bestTrack[0];
  EXPECT_FLOAT_EQ(*first.latitude, 31.0f);
  EXPECT_FLOAT_EQ(*first.longitude, 43.0f);
  EXPECT_EQ(first.windKnots, 15);
  EXPECT_EQ(first.status, "DISTURBANCE");
  EXPECT_EQ(first.radii34Nm, NO_RADII);                                    // RAD 0: no radii given
  EXPECT_EQ(deck.bestTrack[3].radii34Nm, (QuadrantRadii{80, 80, 80, 80})); // AAA: all round
  EXPECT_EQ(deck.bestTrack[3].radii50Nm, (QuadrantRadii{30, 20, 0, 0}));
  EXPECT_EQ(deck.bestTrack[4].radii64Nm, (QuadrantRadii{20, 15, 10, 25}));
  EXPECT_EQ(deck.bestTrack[5].time, (UtcTime{2026, 9, 29, 6, 30})); // minutes of a fix
  // A radius of 0 is given (the wind is not reached); a wind without a row is not given.
  EXPECT_EQ(deck.bestTrack[6].radii64Nm, (QuadrantRadii{0, 0, 0, 0}));
  EXPECT_EQ(deck.bestTrack[6].radii50Nm, NO_RADII);
  EXPECT_EQ(deck.bestTrack[6].status, "POST-TROP/EXTRATROP");
}

TEST(AtcfDeck, OfficialForecastsByCycle) {
  const AtcfDeck deck = deckOf(fixture("aal172026.dat"));
  EXPECT_EQ(deck.kind, AtcfDeck::Kind::OfficialForecast);
  ASSERT_EQ(deck.cycles.size(), 2u);
  const AtcfCycle &latest = deck.cycles.back();
  EXPECT_EQ(latest.time, (UtcTime{2026, 9, 29, 0, 0}));
  ASSERT_EQ(latest.points.size(), 4u);
  EXPECT_EQ(latest.points[0].fix.radii50Nm, (QuadrantRadii{50, 40, 20, 40}));
  EXPECT_EQ(latest.points[2].hour, 36);
  // Valid time is the cycle's time plus the hour: 29 September 0000Z plus 36 hours is 30 September
  // 1200Z.
  EXPECT_EQ(latest.points[2].fix.time, (UtcTime{2026, 9, 30, 12, 0}));
  EXPECT_EQ(latest.points[3].fix.status, "REMNANT LOW");
  const Forecast forecast = forecastOfCycle(deck, latest);
  EXPECT_EQ(forecast.advisory, "");
  // The deck's radii are in nautical miles and the forecast's in statute miles, so 150 nautical
  // miles, or 172.6 miles, come out as 173.
  EXPECT_EQ(forecast.points[2].radii34Miles, (QuadrantMiles{173, 173, 173, 173}));
}

// A row is read only whole, with its fields and its line end; lines may end in LF, CR LF or CR.
TEST(AtcfDeck, ARowCutShortIsRefused) {
  const std::string good = fixture("bal172026.dat");
  const AtcfDeck deck = deckOf(good);
  for (const char *end : {"\r\n", "\r"}) {
    std::string text;
    for (char c : good)
      text += c == '\n' ? end : std::string(1, c);
    const AtcfDeck read = deckOf(text);
    EXPECT_EQ(read.bestTrack.size(), deck.bestTrack.size()) << end;
    EXPECT_EQ(read.bestTrack.back().radii34Nm, deck.bestTrack.back().radii34Nm) << end;
  }
  // The last row cut anywhere inside its record (BASIN to RAD4): a pressure of "98" or a
  // radius of "1" is no value of the storm.
  const std::string last = good.substr(good.rfind('\n', good.size() - 2) + 1);
  const std::size_t recordEnd = [&] {
    std::size_t at = 0;
    for (int comma = 0; comma < 17; ++comma)
      at = last.find(',', at) + 1;
    return at;
  }();
  const std::string before = good.substr(0, good.size() - last.size());
  for (std::size_t cut = 1; cut < recordEnd; ++cut)
    testing::expectRefused<ReadError>(readAtcfDeck(before + last.substr(0, cut)), 12,
                                      "the deck is cut short");
  EXPECT_EQ(deckOf(before + last.substr(0, recordEnd)).bestTrack.size(), deck.bestTrack.size());
  // Cut after its record, the row is taken, but not what stands after its last comma: a name
  // cut to "ZEB" would name the storm file.
  for (std::size_t cut = recordEnd; cut < last.size(); ++cut)
    EXPECT_EQ(deckOf(before + last.substr(0, cut)).stormName, "ZEBULON") << last.substr(0, cut);
  testing::expectRefused<ReadError>(
      readAtcfDeck(
          testing::replacedOnce(good, "BEST,   0, 322N", std::string("BE\0ST,   0, 322N", 17))),
      2, "the row holds a control character");
  testing::expectRefused<ReadError>(
      readAtcfDeck(testing::replacedOnce(good, "BEST,   0, 322N", "BE ST,   0, 322N")), 2,
      "the technique \"BE ST\" is not an aid's name");
}

TEST(AtcfDeck, MalformedRowsNameTheLine) {
  const std::string good = fixture("bal172026.dat");
  const auto replaced = testing::replacingIn(good);
  const std::vector<testing::Refusal> cases = {
      {replaced("322N", "322X"), 2, "latitude \"322X\""},
      {replaced(" 410W", " 41.0W"), 2, "longitude"},
      {replaced("2026092712", "2026093112"), 2, "date and time"},
      {replaced("2026092712", "2026092612"), 2, "not in time order"},
      {replaced("30, 1007", "3O, 1007"), 2, "wind (VMAX)"},
      {replaced("34, AAA", "34, NNQ"), 4, "radius code"},
      {replaced("50, NEQ,   30", "34, NEQ,   30"), 5, "a second row of 34-knot radii"},
      {replaced("342N,  375W,  60,  990, TS,  50", "342N,  375W,  65,  990, TS,  50"), 5,
       "differs from line 4"},
      {replaced("AL, 17, 2026092712", "AL, 18, 2026092712"), 2, "storm AL18 in a deck of"},
      // The basin and number may name the storm file: two letters and a number, nothing else.
      {replaced("AL, 17, 2026092700", "../ESC, 17, 2026092700"), 1, "such as \"AL, 14,\""},
      {replaced("AL, 17, 2026092700", "AL, /x, 2026092700"), 1, "not \"AL, /x\""},
      // A row of the next season is another storm's.
      {good + "AL, 17, 2027100100,   , BEST,   0, 400N,  300W,  40, 1000, TS,   0,    ,    0,"
              "    0,    0,    0, 1012,  150,  40,   0,   0,   L,   0,    ,   0,   0,     NESTOR\n",
       13, "2027-10-01T00:00Z is 366 days after the deck's time 2026-09-29T12:00Z"},
      {"AL, 17, 2026092712,   , BEST,   0, 322N,\n", 1, "at least 8 fields"},
      {"AL, 17, 2026092712\n", 1, "this line has 3 fields"},
      {"AL, 17, 2026092712, 00, AVNO, 12, 353N, 350W,\n", 0, "no BEST (b-deck) or OFCL"},
  };
  testing::expectEachRefused<ReadError>(readAtcfDeck, cases);
}

} // namespace
} // namespace galeplot
