/*
 * These tests fix where the wind classes change, by checking the last value below a threshold and
 * the first value on it. The miles-per-hour and knots tables are tested apart and then against
 * each other, since the same wind may be classed through either. The forecast letter depends on
 * the wind and on a status text that can override it.
 */
#include "storm/intensity.h"

#include "storm/geo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace galeplot {
namespace {

// The letter is coarser than the category: H1 and H2 share 'H', and 'M' starts with H3 at 111 mph.
TEST(Intensity, CategoriesAndLettersChangeAtNhcsThresholds) {
  struct Case {
    double windMph;
    const char *category;
    char letter;
  } cases[] = {
      {0, "TD", 'D'},   {38, "TD", 'D'},  {39, "TS", 'S'},  {73, "TS", 'S'},  {74, "H1", 'H'},
      {95, "H1", 'H'},  {96, "H2", 'H'},  {110, "H2", 'H'}, {111, "H3", 'M'}, {129, "H3", 'M'},
      {130, "H4", 'M'}, {156, "H4", 'M'}, {157, "H5", 'M'}, {200, "H5", 'M'},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(windClassOfMph(c.windMph).name, c.category) << c.windMph;
    EXPECT_EQ(forecastLetter(c.windMph, "INLAND"), c.letter) << c.windMph;
  }
}

// The missing-value mark -999 must fall into the lowest class.
TEST(Intensity, KnotsClassesChangeAtNhcsThresholds) {
  struct Case {
    int windKnots;
    const char *number;
  } cases[] = {
      {-999, "TD"}, {33, "TD"}, {34, "TS"}, {63, "TS"}, {64, "1"},  {82, "1"},  {83, "2"},
      {95, "2"},    {96, "3"},  {112, "3"}, {113, "4"}, {136, "4"}, {137, "5"}, {185, "5"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(windClassOfKnots(c.windKnots).number, c.number) << c.windKnots;
}

// NHC's winds come in steps of 5 knots and are shown to the nearest 5 mph; the two columns of
// the scale must class each such wind alike.
TEST(Intensity, NhcWindsKeepTheirClassInMilesPerHour) {
  for (int knots = 0; knots <= 200; knots += 5) {
    // For example 115 knots is 132.3 mph, shown as 130, which is just enough for H4, the class 115
    // knots has from its own threshold of 113.
    const double shownMph = 5 * std::round(knots * MPH_PER_KNOT / 5);
    EXPECT_EQ(windClassOfMph(shownMph).name, windClassOfKnots(knots).name)
        << knots << " kt, " << shownMph << " mph";
  }
}

// A wind of 80 mph would give 'H', so an 'L' here can come only from the status.
TEST(Intensity, PostTropicalStatusesAreLWhateverTheWind) {
  for (const char *status : {"POST-TROP/EXTRATROP", "EXTRATROPICAL", "POST-TROPICAL", "REMNANT LOW",
                             "DISTURBANCE", "TROPICAL WAVE"})
    EXPECT_EQ(forecastLetter(80, status), 'L') << status;
  for (const char *status : {"", "INLAND", "OVER WATER"})
    EXPECT_EQ(forecastLetter(80, status), 'H') << status;
}

} // namespace
} // namespace galeplot
