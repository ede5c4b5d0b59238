// Placeholder until this unit is built; every command returns at once.
#include "charts/selection.h"

namespace galeplot {

std::string &tutorialMode() {
  static std::string mode;
  return mode;
}
void runChartMenu() {}
int chooseChartAutomatically() { return 0; }
void showAutomaticChart() {}
void runChartPicker() {}

} // namespace galeplot
