// The chart tutorial of help mode.
#pragma once

namespace galeplot {

void runChartTutorial();
void showChartLegend();

} // namespace galeplot
