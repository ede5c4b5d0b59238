#include "storm/intensity.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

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
    EXPECT_EQ(saffirSimpsonCategory(c.windMph), c.category) << c.windMph;
    EXPECT_EQ(forecastLetter(c.windMph, "INLAND"), c.letter) << c.windMph;
  }
}

TEST(Intensity, PostTropicalStatusesAreLWhateverTheWind) {
  for (const char *status : {"POST-TROP/EXTRATROP", "EXTRATROPICAL", "POST-TROPICAL", "REMNANT LOW",
                             "DISTURBANCE", "TROPICAL WAVE"})
    EXPECT_EQ(forecastLetter(80, status), 'L') << status;
  for (const char *status : {"", "INLAND", "OVER WATER"})
    EXPECT_EQ(forecastLetter(80, status), 'H') << status;
}

} // namespace
} // namespace galeplot
