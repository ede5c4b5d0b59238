/*
 * Runs whole forecast/advisory products through readAdvisories and checks either the fields it
 * gives or the refusal it returns. Tests of good input go through advisoriesOf, which turns a
 * refusal into a test failure and an empty list, so the list's size has to be checked before an
 * element is used. Tests of bad input call readAdvisories directly and compare the ReadError's
 * line number and message. The bad texts are mostly made from one good fixture by a small edit or
 * a cut, so changing that fixture shifts the line numbers expected throughout.
 */
#include "storm/advisory.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

// The deck tests define a function of the same name and signature; the unnamed namespace keeps the
// two from clashing at link time.
std::string fixture(const std::string &name) {
  return testing::fileBytes(testing::sourceDir() / "tests/fixtures/nhc" / name);
}

std::vector<Advisory> advisoriesOf(const std::string &text) {
  auto read = readAdvisories(text);
  // ASSERT macros need a function returning void, so the refusal is recorded with ADD_FAILURE and
  // the function goes on to return an empty list.
  if (auto *problem = std::get_if<ReadError>(&read))
    ADD_FAILURE() << "line " << problem->lineNumber << ": " << problem->message;
  auto *advisories = std::get_if<std::vector<Advisory>>(&read);
  return advisories ? *advisories : std::vector<Advisory>{};
}

// Comparing the whole list of hours catches a missing, extra or misplaced point in one check.
std::vector<int> hoursOf(const Advisory &advisory) {
  std::vector<int> hours;
  for (const ForecastFix &point : advisory.forecast)
    hours.push_back(point.hour);
  return hours;
}

TEST(AdvisoryReader, ReadsTheProductsLayout) {
  const auto hurricane = advisoriesOf(fixture("zebulon-12.txt"));
  ASSERT_EQ(hurricane.size(), 1u);
  const Advisory &a = hurricane[0];
  EXPECT_EQ(a.stormId, "AL172026");
  EXPECT_EQ(a.classification, "HURRICANE");
  EXPECT_EQ(a.stormName, "ZEBULON");
  EXPECT_EQ(a.number, 12);
  EXPECT_FALSE(a.special || a.corrected);
  EXPECT_EQ(a.centre.time, (UtcTime{2026, 9, 28, 21, 0}));
  EXPECT_FLOAT_EQ(*a.centre.latitude, 34.6f);
  EXPECT_FLOAT_EQ(*a.centre.longitude, 36.9f);
  EXPECT_EQ(a.centre.windKnots, 70);
  EXPECT_EQ(a.centre.pressureMb, 979);
  // Quadrants run NE, SE, SW, NW: the product's "10SW  20NW." gives the last two numbers here.
  EXPECT_EQ(a.centre.radii64Nm, (QuadrantRadii{20, 15, 10, 20}));
  EXPECT_EQ(a.centre.radii50Nm, (QuadrantRadii{50, 40, 20, 40}));
  EXPECT_EQ(a.centre.radii34Nm, (QuadrantRadii{120, 100, 60, 130}));
  // Hours count from the synoptic time three hours before the issue, not from the issue itself:
  // 28/1800Z plus 72 hours is 1 October 18Z, the time of the third point, though the advisory is
  // of 28/2100Z.
  EXPECT_EQ(hoursOf(a), (std::vector<int>{12, 36, 72, 96, 120}));
  // Days before the day are in the next month; east longitudes are negative.
  EXPECT_EQ(a.forecast[2].fix.time, (UtcTime{2026, 10, 1, 18, 0}));
  EXPECT_EQ(a.forecast[2].fix.status, "INLAND");
  // NO_RADII stands for a wind without radii; a single quadrant of 0, as in the 50-knot radii
  // below, is a value like the others.
  EXPECT_EQ(a.forecast[2].fix.radii64Nm, NO_RADII);
  EXPECT_FLOAT_EQ(*a.forecast[3].fix.longitude, -1.5f);
  EXPECT_EQ(a.forecast[1].fix.status, "POST-TROP/EXTRATROP");
  EXPECT_EQ(a.forecast[1].fix.radii50Nm, (QuadrantRadii{40, 60, 0, 0}));
  // A dissipated storm has no position, yet its point stays in the forecast with its hour and
  // status.
  EXPECT_FALSE(a.forecast[4].fix.latitude);
  EXPECT_EQ(a.forecast[4].fix.status, "DISSIPATED");

  // The issue line as older products have it gives the same advisory.
  const auto older = advisoriesOf(testing::replacedOnce(
      fixture("zebulon-12.txt"), "2100 UTC MON SEP 28 2026", "2100Z MON SEP 28 2026"));
  ASSERT_EQ(older.size(), 1u);
  EXPECT_EQ(forecastOfAdvisory(older[0]), forecastOfAdvisory(a));
  EXPECT_EQ(older[0].centre.pressureMb, 979);

  // A special advisory between two regular ones numbers its points from the same synoptic time.
  const auto special = advisoriesOf(fixture("zebulon-13-special.txt"));
  ASSERT_EQ(special.size(), 1u);
  EXPECT_TRUE(special[0].special);
  EXPECT_EQ(advisoryTitle(special[0]), "special advisory 13");
  EXPECT_EQ(hoursOf(special[0]), (std::vector<int>{12, 120}));

  // The archive's web page: the text of its <pre> block, lines counted in the page.
  const auto page = advisoriesOf(fixture("zebulon-11.html"));
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].classification, "TROPICAL STORM");
  EXPECT_EQ(page[0].headerLine, 11);
  EXPECT_EQ(page[0].centre.radii64Nm, NO_RADII);
  EXPECT_EQ(page[0].centre.radii50Nm, (QuadrantRadii{30, 20, 0, 20}));

  // Several products in one file; a corrected one says so in its heading.
  std::string corrected = fixture("zebulon-12.txt");
  // The 10 is the length of "NUMBER  12" with its two spaces. Were the text not found, replace
  // would throw and the test fail, so the edit can't be skipped silently.
  corrected.replace(corrected.find("NUMBER  12"), 10, "NUMBER  12...CORRECTED");
  const auto both = advisoriesOf(fixture("zebulon-13-special.txt") + corrected);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(both[1].corrected);
  EXPECT_EQ(both[1].headerLine, 28 + 4); // after the 28 lines of the first
}

// The text with every line end made `end`.
std::string withLineEnds(const std::string &text, const std::string &end) {
  std::string result;
  for (char c : text)
    result += c == '\n' ? end : std::string(1, c);
  return result;
}

// A product is read only when it is whole: cut after any line before its close, or inside one,
// it is refused; its lines may end in LF, CR LF or CR.
TEST(AdvisoryReader, AProductCutShortIsRefused) {
  const std::string whole = fixture("zebulon-12.txt");
  // Here at(0) takes the place of a size check: on a refusal the list is empty and at throws,
  // which fails the test.
  const Forecast read = forecastOfAdvisory(advisoriesOf(whole).at(0));
  const std::size_t close = whole.rfind("FORECASTER");
  for (std::size_t cut = 0; cut < close; cut = whole.find('\n', cut + 1)) {
    // With `cut` on a line end, the first length keeps that line whole and the second adds two
    // characters of the next. The min below holds both to the text before the closing name, so no
    // cut reaches a complete product.
    for (std::size_t at : {cut + 1, cut + 3}) {
      const auto result = readAdvisories(whole.substr(0, std::min(at, close)));
      EXPECT_TRUE(std::holds_alternative<ReadError>(result)) << "cut at byte " << at;
    }
    if (cut == std::string::npos)
      break;
  }
  testing::expectRefused<ReadError>(readAdvisories(whole.substr(0, close)), 55,
                                    "advisory 12 ends before its close (\"$$\" and the "
                                    "forecaster's name, or NNNN): the product is cut short");
  // NNNN closes a product too, as on the older archive pages.
  EXPECT_EQ(forecastOfAdvisory(advisoriesOf(whole.substr(0, close) + "NNNN\n").at(0)), read);
  for (const char *end : {"\r\n", "\r"})
    EXPECT_EQ(forecastOfAdvisory(advisoriesOf(withLineEnds(whole, end)).at(0)), read) << end;
}

TEST(AdvisoryReader, OtherProductsAreRefusedForWhatTheyAre) {
  const std::vector<testing::Refusal> cases = {
      {fixture("zebulon-12a-public.txt"), 2, "an intermediate public advisory"},
      {"HURRICANE ZEBULON ADVISORY NUMBER  12\n", 1, "a public advisory (\"HURRICANE ZEBULON"},
      {"HURRICANE ZEBULON DISCUSSION NUMBER  12\n", 1, "a forecast discussion"},
      {fixture("zebulon-12.txt") + "HURRICANE ZEBULON ADVISORY NUMBER  13\n", 57, "public"},
      {"NOTHING TO SEE\n", 0, "no forecast/advisory in the file"},
      {"<html><body><p>HURRICANE</p></body></html>\n", 0, "without a <pre> block"},
  };
  testing::expectEachRefused<ReadError>(readAdvisories, cases);
}

TEST(AdvisoryReader, MalformedLinesAreNamed) {
  const std::string good = fixture("zebulon-12.txt");
  const auto replaced = testing::replacingIn(good);
  const std::vector<testing::Refusal> cases = {
      {replaced("AL172026", "AL17202"), 5, "the storm's identifier"},
      {replaced("MON SEP 28 2026", "MON SEPT 28 2026"), 6, "the issue line"},
      {replaced("34.6N  36.9W AT", "34.6X  36.9W AT"), 10, "the centre's position"},
      {replaced("AT 28/2100Z", "AT 31/2100Z"), 10, "the centre's time \"31/2100Z\""},
      {replaced("AT 28/2100Z", "28/2100Z"), 10, "CENTER LOCATED NEAR 26.0N"},
      {replaced(" 979 MB", " 979"), 15, "MINIMUM CENTRAL PRESSURE 957 MB"},
      {replaced("WINDS  70 KT", "WINDS  7O KT"), 17, "MAX SUSTAINED WINDS 105 KT"},
      {replaced("10SW  20NW.", "10NW  20SW."), 18, "40NE  30SE  20SW  30NW"},
      {replaced("50 KT....... 50NE", "64 KT....... 50NE"), 19, "a second 64 KT line"},
      {replaced("34 KT... 60NE", "45 KT... 60NE"), 41, "34, 50 and 64 KT, not 45"},
      {replaced("VALID 30/0600Z", "VALID 29/0300Z"), 34, "is not after 2026-09-29T06:00Z"},
      {replaced("VALID 30/0600Z 38.5N", "VALID 30/0600Z 38.5"), 34, "forecast position"},
      {replaced("VALID 30/0600Z", "VALID 30/0630Z"), 34, "not a day and hour"},
      {replaced("MAX WIND  60 KT...GUSTS  75 KT.\n", ""), 34, "has no MAX WIND line"},
      {replaced("ESTIMATED MINIMUM CENTRAL PRESSURE  979 MB\n", ""), 4,
       "has no \"MINIMUM CENTRAL PRESSURE\" line"},
      {replaced("MAX SUSTAINED WINDS", "MAXIMUM WINDS"), 4, "no \"MAX SUSTAINED WINDS\""},
  };
  testing::expectEachRefused<ReadError>(readAdvisories, cases);
}

} // namespace
} // namespace galeplot
