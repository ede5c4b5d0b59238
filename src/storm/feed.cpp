/*
 * Turns the bytes of an RSS feed into an RssFeed, or into a sentence saying why they are not one,
 * and picks out forecast advisories by their wording. Expat walks the document in one call and
 * reports to the handlers, which share a single FeedReading: the element depth kept there decides
 * which names count and which field receives text. A handler can refuse the document midway, so
 * the reader looks for a refusal before it looks at expat's own status.
 */
#include "storm/feed.h"

#include "platform/text.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace galeplot {

namespace {

constexpr std::string_view NOT_RSS = "the feed is not RSS: ";

// Upper case, every run of blanks and line ends one blank: a phrase NHC breaks over lines is
// found whole.
std::string foldedText(std::string_view text) {
  // Blanks at the start are dropped, but a run at the end leaves one blank: " last\r\n forecast "
  // becomes "LAST FORECAST ".
  std::string folded;
  folded.reserve(text.size());
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank)
      folded += upperChar(c);
    else if (!folded.empty() && folded.back() != ' ')
      folded += ' ';
  }
  return folded;
}

// What the reader has seen so far, as expat walks the document. Elements of a namespace
// (nhc:Cyclone and its children) arrive as "URI name" and match none of RSS's own.
struct FeedReading {
  XML_Parser parser = nullptr;
  RssFeed feed;
  int depth = 0;
  bool sawChannel = false;
  bool inItem = false;
  // Points into `feed`, at times into its last item. Adding an item may move the others, so
  // startElement clears this before it adds one.
  std::string *capture = nullptr; // the field the current element's text goes to
  int captureDepth = 0;
  std::string refusal; // set when a handler stopped the reading

  // XML_FALSE makes the stop final: XML_Parse then returns an error status, and `refusal` holds
  // the real reason.
  void refuse(std::string why) {
    refusal = std::move(why);
    XML_StopParser(parser, XML_FALSE);
  }
};

std::string *itemField(FeedItem &item, std::string_view name) {
  if (name == "title")
    return &item.title;
  if (name == "link")
    return &item.link;
  if (name == "guid")
    return &item.guid;
  if (name == "pubDate")
    return &item.pubDate;
  if (name == "description")
    return &item.description;
  return nullptr;
}

void startElement(void *user, const XML_Char *name, const XML_Char **) {
  auto &reading = *static_cast<FeedReading *>(user);
  const std::string_view element(name);
  ++reading.depth;
  // Cleared for a nested element too, and not restored when that ends: "<title>a<b>c</b>d</title>"
  // gives "a".
  reading.capture = nullptr;
  // In a feed, rss is at depth 1, channel at 2, item and the channel's own title at 3, an item's
  // title at 4.
  switch (reading.depth) {
  case 1:
    if (element == "rss")
      break;
    if (foldedText(element) == "HTML")
      reading.refuse("it is a web page (HTML)");
    else
      reading.refuse("its root element is <" + std::string(element) + ">, not <rss>");
    break;
  case 2:
    if (element == "channel")
      reading.sawChannel = true;
    break;
  case 3:
    if (element == "item") {
      reading.feed.items.emplace_back();
      reading.inItem = true;
    } else if (element == "title") {
      reading.capture = &reading.feed.title;
    } else if (element == "pubDate") {
      reading.capture = &reading.feed.pubDate;
    }
    break;
  case 4:
    // Other children of the channel, such as image, may hold a title as well; `inItem` keeps those
    // out.
    if (reading.inItem)
      reading.capture = itemField(reading.feed.items.back(), element);
    break;
  default:
    break;
  }
  if (reading.capture)
    reading.captureDepth = reading.depth;
}

void endElement(void *user, const XML_Char *) {
  auto &reading = *static_cast<FeedReading *>(user);
  // `depth` is still that of the element being closed, so the decrement must come last.
  if (reading.depth == 3)
    reading.inItem = false;
  reading.capture = nullptr;
  --reading.depth;
}

void characters(void *user, const XML_Char *text, int length) {
  auto &reading = *static_cast<FeedReading *>(user);
  // Expat may hand over one text in several pieces, hence the append; a field repeated within an
  // item is joined on in the same way.
  if (reading.capture && reading.depth == reading.captureDepth)
    reading.capture->append(text, static_cast<std::size_t>(length));
}

// Every document type is refused, and before its internal declarations are read, so no entity
// defined there is expanded.
void documentType(void *user, const XML_Char *name, const XML_Char *, const XML_Char *, int) {
  auto &reading = *static_cast<FeedReading *>(user);
  if (foldedText(name) == "HTML")
    reading.refuse("it is a web page (HTML)");
  else
    reading.refuse("it declares a document type (<!DOCTYPE " + std::string(name) + ">)");
}

std::string trimmedText(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos)
    return {};
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(start, end - start + 1));
}

} // namespace

std::variant<RssFeed, std::string> readRssFeed(std::string_view bytes) {
  if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return std::string(NOT_RSS) + "it is empty";
  // XML_Parse takes its length as an int; this check keeps the cast below exact.
  if (bytes.size() > INT_MAX)
    return std::string(NOT_RSS) + "it is too large";
  const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(
      XML_ParserCreateNS(nullptr, ' '), XML_ParserFree);
  if (!parser)
    return std::string(NOT_RSS) + "no memory to read it";
  FeedReading reading;
  reading.parser = parser.get();
  XML_SetUserData(parser.get(), &reading);
  XML_SetElementHandler(parser.get(), startElement, endElement);
  XML_SetCharacterDataHandler(parser.get(), characters);
  XML_SetStartDoctypeDeclHandler(parser.get(), documentType);
  // XML_TRUE marks these bytes as the whole document, so a feed cut off midway is an error.
  const XML_Status status =
      XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
  if (!reading.refusal.empty())
    return std::string(NOT_RSS) + reading.refusal;
  if (status != XML_STATUS_OK)
    return std::string(NOT_RSS) + "not well-formed XML (line " +
           std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
           XML_ErrorString(XML_GetErrorCode(parser.get())) + ")";
  if (!reading.sawChannel)
    return std::string(NOT_RSS) + "it has no <channel>";
  // The description keeps its surrounding blanks; the other fields lose theirs.
  for (FeedItem &item : reading.feed.items)
    for (std::string *field : {&item.title, &item.link, &item.guid, &item.pubDate})
      *field = trimmedText(*field);
  reading.feed.title = trimmedText(reading.feed.title);
  reading.feed.pubDate = trimmedText(reading.feed.pubDate);
  // A member is not moved from implicitly on return; without std::move the whole feed would be
  // copied.
  return std::move(reading.feed);
}

bool isForecastAdvisoryTitle(std::string_view title) {
  const std::string folded = foldedText(title);
  return folded.find("FORECAST ADVISORY") != std::string::npos ||
         folded.find("FORECAST/ADVISORY") != std::string::npos;
}

std::vector<FeedItem> forecastAdvisoryItems(const RssFeed &feed) {
  std::vector<FeedItem> items;
  std::copy_if(feed.items.begin(), feed.items.end(), std::back_inserter(items),
               [](const FeedItem &item) { return isForecastAdvisoryTitle(item.title); });
  return items;
}

// Folding lets the phrase match across a line break, as in "the last\r\nforecast/advisory"; only
// the spelling with a slash counts here.
bool isLastAdvisory(std::string_view productText) {
  return foldedText(productText).find("THE LAST FORECAST/ADVISORY") != std::string::npos;
}

} // namespace galeplot
