// Placeholder until this unit is built; every command returns at once.
#include "charts/catalogue.h"

namespace galeplot {

const ChartEntry &ChartCatalogue::chart(int number) const {
  static const ChartEntry empty{};
  return number >= 1 && number <= count ? entries[static_cast<std::size_t>(number - 1)] : empty;
}
ChartCatalogue &chartCatalogue() {
  static ChartCatalogue catalogue;
  return catalogue;
}
void ChartProjection::setChart(int number) { chart = number; }
PixelPoint ChartProjection::project(float, float) const { return {}; }
ChartProjection &chartProjection() {
  static ChartProjection projection;
  return projection;
}
void loadChartCatalogue() {}

} // namespace galeplot
