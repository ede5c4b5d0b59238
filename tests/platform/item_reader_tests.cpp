// Reading numbers item by item: the quick reading of plain whole numbers must give exactly what
// the general number reader gives, and leave the reader at the same place.
#include "platform/item_reader.h"
#include "platform/number_text.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {
namespace {

// Items as a file may hold them, on both sides of the quick path's edges (the longest whole
// number a double holds exactly, and a longer one), separated here by "|".
constexpr std::string_view NUMBER_ITEMS = "0|7|-0|007|639|-84|123456789012345|1234567890123456789|"
                                          "12 | 12|\t-3|+5|12.5|1E3|1D2|.5|-.5|-|12a|9 9|--4";

std::vector<std::string> numberItems() {
  std::vector<std::string> items;
  for (std::size_t at = 0; at <= NUMBER_ITEMS.size();) {
    const std::size_t bar = std::min(NUMBER_ITEMS.find('|', at), NUMBER_ITEMS.size());
    items.emplace_back(NUMBER_ITEMS.substr(at, bar - at));
    at = bar + 1;
  }
  return items;
}

// The value and the sign of a zero, so that -0 and 0 are told apart.
bool sameNumber(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

TEST(ItemReader, WholeNumbersReadAsTheGeneralReaderReadsThem) {
  for (const std::string separator : {",", "\r\n", "\n"}) {
    // An empty item is one only between commas: a line without data is skipped.
    std::vector<std::string> items = numberItems();
    if (separator == ",")
      items.push_back("");
    std::string file;
    for (const std::string &item : items)
      file += item + separator + "5" + separator;
    file += "\x1a";
    ItemReader lenient(file);
    ItemReader strict(file);
    for (const std::string &item : items) {
      const std::string_view bare = trimmed(item);
      std::optional<double> any = lenient.nextNumberOrZero();
      ASSERT_TRUE(any) << item;
      EXPECT_TRUE(sameNumber(*any, textToNumber(bare))) << "'" << item << "' read as " << *any;

      std::optional<double> exact = strict.nextNumber();
      if (bare.empty() || isNumberText(bare)) {
        ASSERT_TRUE(exact) << item;
        EXPECT_TRUE(sameNumber(*exact, bare.empty() ? 0.0 : textToNumber(bare))) << item;
      } else {
        EXPECT_FALSE(exact) << "'" << item << "' is not a number";
      }
      // The item after it comes next in both readers.
      EXPECT_EQ(lenient.nextNumberOrZero(), 5.0) << "after '" << item << "'";
      EXPECT_EQ(strict.nextNumber(), 5.0) << "after '" << item << "'";
    }
    EXPECT_TRUE(lenient.atEnd());
    EXPECT_TRUE(strict.atEnd());
  }
  EXPECT_FALSE(ItemReader("\r\n  ").nextNumber()) << "nothing left";
  EXPECT_FALSE(ItemReader("\r\n  ").nextNumberOrZero()) << "nothing left";
}

} // namespace
} // namespace galeplot
