// The chart viewing loop: one chart with the storm on it, then the viewing keys.
#pragma once

namespace galeplot {

void viewChart(int chartNumber);

// "     CHART NOT AVAILIABLE " on a cleared screen, a low tone and a short wait: chart 0.
void showChartNotAvailable();

} // namespace galeplot
