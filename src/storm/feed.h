// NHC's RSS feeds (https://www.nhc.noaa.gov/index-at.xml for the Atlantic): RSS 2.0, a channel
// with its title and pubDate and one item per product, each with a title, a link, a guid, a
// pubDate and a description. A forecast/advisory's item carries the product's whole text in its
// description, inside a <pre> block:
//   <item><title>Hurricane Zeta Forecast Advisory Number 15</title>
//   <description>Issued at 0900 UTC WED OCT 28 2020 <![CDATA[<pre> ... </pre>]]></description>
//   <pubDate>Wed, 28 Oct 2020 08:54:26 GMT</pubDate> ...</item>
// The XML is read by expat; a document type declaration (and with it every entity of its own)
// is refused, as no feed has one.
//
// Pure: bytes in, the feed or why it is not one out.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

struct FeedItem {
  std::string title;
  std::string link;
  std::string guid;
  std::string pubDate;     // as the feed writes it: "Wed, 28 Oct 2020 08:54:26 GMT"
  std::string description; // its text, CDATA sections included as they are
};

struct RssFeed {
  std::string title;
  std::string pubDate;
  std::vector<FeedItem> items; // in the feed's order
};

// The feed, or the message "the feed is not RSS: ..." saying why.
std::variant<RssFeed, std::string> readRssFeed(std::string_view bytes);

// Whether an item's title names a forecast/advisory: "Hurricane Zeta Forecast Advisory Number
// 15" (NHC's feed) or "... Forecast/Advisory Number 15"; not the public advisory, the
// discussion or the wind speed probabilities.
bool isForecastAdvisoryTitle(std::string_view title);

// The feed's forecast/advisory items, in the feed's order.
std::vector<FeedItem> forecastAdvisoryItems(const RssFeed &feed);

// Whether a product says it is NHC's last forecast/advisory on its storm ("THIS IS THE LAST
// FORECAST/ADVISORY ISSUED BY THE NATIONAL HURRICANE CENTER ON ...").
bool isLastAdvisory(std::string_view productText);

} // namespace galeplot
