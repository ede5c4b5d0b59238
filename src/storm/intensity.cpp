/*
 * Winds are classed by walking the Saffir-Simpson table from its strongest entry down, and a
 * forecast letter comes from that class unless the status overrides it.
 */
#include "storm/intensity.h"

#include <iterator>

namespace galeplot {

namespace {

constexpr std::string_view POST_TROPICAL_WORDS[] = {"POST-TROP", "EXTRATROP", "REMNANT",
                                                    "DISTURBANCE", "WAVE"};

// The strongest class whose least wind (the member `least`) the wind reaches.
template <typename Wind> const WindClass &strongestReached(Wind wind, int WindClass::*least) {
  // The depression is left out of the loop, so a negative wind falls through to it. 95 mph fails
  // 157, 130, 111 and 96, then stops at 74.
  for (auto windClass = std::rbegin(SAFFIR_SIMPSON_SCALE);
       windClass != std::prev(std::rend(SAFFIR_SIMPSON_SCALE)); ++windClass)
    if (wind >= (*windClass).*least)
      return *windClass;
  return SAFFIR_SIMPSON_SCALE[0];
}

} // namespace

const WindClass &windClassOfKnots(int windKnots) {
  return strongestReached(windKnots, &WindClass::leastWindKnots);
}

const WindClass &windClassOfMph(double windMph) {
  return strongestReached(windMph, &WindClass::leastWindMph);
}

bool isPostTropicalStatus(std::string_view status) {
  // Substring match, case-sensitive: "POST-TROP" also finds "POST-TROPICAL".
  for (std::string_view words : POST_TROPICAL_WORDS)
    if (status.find(words) != std::string_view::npos)
      return true;
  return false;
}

char forecastLetter(double windMph, std::string_view status) {
  if (isPostTropicalStatus(status))
    return 'L';
  return windClassOfMph(windMph).forecastLetter;
}

} // namespace galeplot
