#include "platform/text.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

// Only a to z change case: the bytes of other alphabets and the signs next to the letters in
// ASCII ({ is z + 1, @ is A - 1) stay.
TEST(Text, CaseOfTheLettersAToZAlone) {
  EXPECT_EQ(upperCase("abz{}~@AZ\xe9"), "ABZ{}~@AZ\xe9");
  EXPECT_TRUE(sameIgnoringCase("Station.dat", "STATION.DAT"));
  EXPECT_FALSE(sameIgnoringCase("\xe9", "\xc9"));
  EXPECT_FALSE(sameIgnoringCase("MAPS.DAT", "MAPS.DA"));
  EXPECT_FALSE(sameIgnoringCase("[", "{"));
}

TEST(Text, TrimmingAndWords) {
  EXPECT_EQ(trimmed(" \t\r\f\vHUGO 1989\r\n"), "HUGO 1989\r\n");
  EXPECT_EQ(trimmed(" \t\r "), "");
  EXPECT_EQ(words("  MAX SUSTAINED\tWINDS  65 KT\r"),
            (std::vector<std::string_view>{"MAX", "SUSTAINED", "WINDS", "65", "KT"}));
  EXPECT_TRUE(words(" \t ").empty());
}

TEST(Text, WholeNumbersAreDigitsAlone) {
  struct Case {
    std::string_view text;
    std::optional<int> value;
  } cases[] = {
      {"0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"2147483648", {}},
      {"", {}},
      {"-1", {}},
      {"+1", {}},
      {" 1", {}},
      {"1 ", {}},
      {"1.0", {}},
      {"99999999999", {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(wholeNumber(c.text), c.value) << "\"" << c.text << "\"";
  EXPECT_TRUE(allDigits("0123456789"));
  EXPECT_FALSE(allDigits(""));
}

} // namespace
} // namespace galeplot
