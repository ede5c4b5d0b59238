// The mile formula every distance of the program is measured by.
#include "storm/geo.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

TEST(Geo, StatuteMilesWithSinglePrecisionSteps) {
  EXPECT_EQ(distanceMiles(25.0f, 80.0f, 25.8f, 80.2f), 56);
  EXPECT_EQ(distanceMiles(25.8f, 80.2f, 25.0f, 80.0f), 56);
  EXPECT_EQ(distanceMiles(32.8f, 79.9f, 32.8f, 79.9f), 0);
  EXPECT_EQ(distanceMiles(30, 80, 31, 80), 69); // one degree of latitude
  EXPECT_EQ(distanceMiles(0, 80, 0, 79), 69);   // a degree of longitude at 0 N
  EXPECT_EQ(distanceMiles(60, 80, 60, 79), 34); // half as much at 60 N
}

} // namespace
} // namespace galeplot
