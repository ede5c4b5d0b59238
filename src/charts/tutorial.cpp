// Placeholder until this unit is built; every command returns at once.
#include "charts/tutorial.h"

namespace galeplot {

void runChartTutorial() {}
void showChartLegend() {}

} // namespace galeplot
