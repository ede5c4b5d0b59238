#include "storm/intensity.h"

namespace galeplot {

namespace {

struct CategoryFloor {
  double windMph; // the category's least wind
  std::string_view name;
};
constexpr CategoryFloor CATEGORIES[] = {
    {157, "H5"},
    {130, "H4"},
    {MAJOR_HURRICANE_WIND_MPH, "H3"},
    {96, "H2"},
    {HURRICANE_CATEGORY_1_WIND_MPH, "H1"},
    {TROPICAL_STORM_WIND_MPH, "TS"},
};

constexpr std::string_view POST_TROPICAL_WORDS[] = {"POST-TROP", "EXTRATROP", "REMNANT",
                                                    "DISTURBANCE", "WAVE"};

} // namespace

std::string_view saffirSimpsonCategory(double windMph) {
  for (const CategoryFloor &category : CATEGORIES)
    if (windMph >= category.windMph)
      return category.name;
  return "TD";
}

bool isPostTropicalStatus(std::string_view status) {
  for (std::string_view words : POST_TROPICAL_WORDS)
    if (status.find(words) != std::string_view::npos)
      return true;
  return false;
}

char forecastLetter(double windMph, std::string_view status) {
  if (isPostTropicalStatus(status))
    return 'L';
  if (windMph >= MAJOR_HURRICANE_WIND_MPH)
    return 'M';
  if (windMph >= HURRICANE_CATEGORY_1_WIND_MPH)
    return 'H';
  if (windMph >= TROPICAL_STORM_WIND_MPH)
    return 'S';
  return 'D';
}

} // namespace galeplot
