/*
 * Checks how feed bytes become items and how the items that hold forecast advisories are picked
 * out. The bytes go through readRssFeed, which gives either an RssFeed or a message of refusal;
 * forecastAdvisoryItems then narrows the items, and an item's description goes on to
 * readAdvisories and isLastAdvisory as plain product text. A stored fixture gives exact values to
 * compare, short literals cover refusals and title wording, and a set of real feeds is run through
 * the same path when it is there.
 */
#include "storm/feed.h"

#include "storm/advisory.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

std::string fixtureFeed() {
  return testing::fileBytes(testing::sourceDir() / "tests/fixtures/feeds/zebulon-12.xml");
}

TEST(RssFeed, ReadsTheChannelAndEachItemAndFindsTheForecastAdvisory) {
  auto read = readRssFeed(fixtureFeed());
  // The message after << is evaluated only when the check fails, so std::get<std::string> is not
  // reached while the variant holds a feed, where it would throw.
  ASSERT_TRUE(std::holds_alternative<RssFeed>(read)) << std::get<std::string>(read);
  const RssFeed &feed = std::get<RssFeed>(read);
  EXPECT_EQ(feed.title, "NHC Atlantic");
  EXPECT_EQ(feed.pubDate, "Mon, 28 Sep 2026 20:58:00 GMT");
  // An ASSERT, not an EXPECT: the lines below index into items and must not run on a shorter
  // vector.
  ASSERT_EQ(feed.items.size(), 4u);
  // The storm's own elements (nhc:Cyclone, nhc:name) are not taken for the item's.
  EXPECT_EQ(feed.items[1].title, "Summary for Hurricane Zebulon (AT2/AL172026)");
  EXPECT_EQ(feed.items[1].guid, "summary-al172026-202609282058");
  // XML text cannot hold a bare &, so this expects the guid with its escaping already undone.
  EXPECT_EQ(feed.items[0].guid, "https://www.nhc.noaa.gov/gtwo.php?basin=atlc&202609281740");

  const std::vector<FeedItem> advisories = forecastAdvisoryItems(feed);
  ASSERT_EQ(advisories.size(), 1u);
  const FeedItem &item = advisories[0];
  EXPECT_EQ(item.title, "Hurricane Zebulon Forecast Advisory Number 12");
  // Six minutes before the channel's own 20:58, so a reader that mixed up the two pubDate elements
  // would show here.
  EXPECT_EQ(item.pubDate, "Mon, 28 Sep 2026 20:52:00 GMT");
  EXPECT_EQ(item.link, "https://www.nhc.noaa.gov/text/refresh/MIATCMAT2+shtml/282052.shtml");
  // The description holds the product whole: it reads as the advisory it is.
  auto products = readAdvisories(item.description);
  ASSERT_TRUE(std::holds_alternative<std::vector<Advisory>>(products))
      << std::get<ReadError>(products).message;
  ASSERT_EQ(std::get<std::vector<Advisory>>(products).size(), 1u);
  EXPECT_EQ(std::get<std::vector<Advisory>>(products)[0].stormId, "AL172026");
  EXPECT_EQ(std::get<std::vector<Advisory>>(products)[0].number, 12);
  EXPECT_FALSE(isLastAdvisory(item.description));
}

TEST(RssFeed, WhatIsNotAnRssFeedIsRefusedSayingWhat) {
  const std::string good = fixtureFeed();
  struct Case {
    std::string bytes;
    std::string words;
  };
  for (const Case &c : std::vector<Case>{
           {"", "it is empty"},
           {" \r\n", "it is empty"},
           {"<!DOCTYPE html>\n<html><body>Service Unavailable</body></html>\n", "a web page"},
           {"<html><head><title>Updating</title></head></html>", "a web page (HTML)"},
           {"not here\n", "not well-formed XML (line 1: syntax error)"},
           {"<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>x</title></feed>",
            "its root element is <http://www.w3.org/2005/Atom feed>, not <rss>"},
           {"<rss version=\"2.0\"><item><title>x</title></item></rss>", "it has no <channel>"},
           {good.substr(0, good.size() / 2), "not well-formed XML (line 58: no element found)"},
           {"<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
            "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<rss><channel><title>&b;</title></channel></rss>",
            "it declares a document type (<!DOCTYPE rss>)"},
           {"<rss><channel><title>&nope;</title></channel></rss>", "undefined entity"},
       }) {
    auto read = readRssFeed(c.bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.words;
    const std::string &message = std::get<std::string>(read);
    // rfind with position 0 can match only at the start, so this tests for a prefix; the case's
    // own words may stand anywhere after it.
    EXPECT_EQ(message.rfind("the feed is not RSS: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.words), std::string::npos) << message;
  }
}

TEST(RssFeed, ForecastAdvisoriesAreToldByTheirTitleAndTheLastByItsText) {
  // Neither word is enough alone: a Public Advisory and a Forecast Discussion are both turned
  // down. Between the two words a slash, a blank or several blanks will do, and letter case does
  // not count.
  for (const auto &[title, forecastAdvisory] : std::vector<std::pair<std::string, bool>>{
           {"Hurricane Zeta Forecast Advisory Number 15", true},
           {"Post-Tropical Cyclone Zeta Forecast Advisory Number 21", true},
           {"Tropical Storm Kate Forecast/Advisory Number 11", true},
           {"hurricane ida forecast  advisory number 19", true},
           {"Hurricane Zeta Public Advisory Number 15A", false},
           {"Hurricane Zeta Forecast Discussion Number 15", false},
           {"Hurricane Zeta Wind Speed Probabilities Number 15", false},
           {"Summary for Hurricane Zeta (AT3/AL282020)", false},
       })
    EXPECT_EQ(isForecastAdvisoryTitle(title), forecastAdvisory) << title;
  EXPECT_TRUE(
      isLastAdvisory("THIS IS THE LAST FORECAST/ADVISORY ISSUED BY THE NATIONAL HURRICANE"));
  // The phrase is broken by a line end and an indent, as wrapped product text may be, and must
  // still be found.
  EXPECT_TRUE(isLastAdvisory("This is the last\r\n  Forecast/Advisory issued on Epsilon."));
  EXPECT_FALSE(isLastAdvisory("NEXT ADVISORY AT 28/1500Z"));
}

// NHC's own feeds: each cycle's forecast/advisory items read as whole products of the storms the
// titles name, and only the storms' last ones say so.
TEST(RssFeed, RealFeedsOfZeta2020AndIda2021) {
  // The real products lie outside the source tree's fixtures, so their absence skips the test
  // instead of failing it.
  auto real = testing::realNhcProducts();
  if (!real)
    GTEST_SKIP() << "../shared/data/real/nhc is not there";
  std::vector<fs::path> feeds;
  for (const char *folder : {"feeds/al282020", "feeds/al092021"})
    for (const auto &entry : fs::directory_iterator(*real / folder))
      if (entry.path().filename().string().ends_with(".index-at.xml"))
        feeds.push_back(entry.path());
  // A directory iterator gives entries in no set order; sorting keeps the runs and their traces
  // alike.
  std::sort(feeds.begin(), feeds.end());
  // Cycles 4 to 21 are 18, less the one left out is 17, and Ida's one makes 18.
  ASSERT_EQ(feeds.size(), 18u); // Zeta's cycles 4 to 21 but 14, and Ida's cycle 19
  int lastOnes = 0;
  for (const fs::path &path : feeds) {
    SCOPED_TRACE(path.string());
    auto read = readRssFeed(testing::fileBytes(path));
    ASSERT_TRUE(std::holds_alternative<RssFeed>(read)) << std::get<std::string>(read);
    const std::vector<FeedItem> items = forecastAdvisoryItems(std::get<RssFeed>(read));
    ASSERT_FALSE(items.empty());
    for (const FeedItem &item : items) {
      auto products = readAdvisories(item.description);
      ASSERT_TRUE(std::holds_alternative<std::vector<Advisory>>(products))
          << item.title << ": " << std::get<ReadError>(products).message;
      const auto &advisories = std::get<std::vector<Advisory>>(products);
      ASSERT_EQ(advisories.size(), 1u);
      // The word and the blanks are part of the ending, so advisory 9 does not pass for a title
      // that ends in "Number 19".
      EXPECT_TRUE(item.title.ends_with(" Number " + std::to_string(advisories[0].number)))
          << item.title;
      // The bool counts as 0 or 1.
      lastOnes += isLastAdvisory(item.description);
    }
  }
  // Epsilon's advisory 29 (in two cycles), Zeta's 21 and Ida's 19, after which NHC handed Ida
  // to the Weather Prediction Center.
  EXPECT_EQ(lastOnes, 4);
}

} // namespace
} // namespace galeplot
