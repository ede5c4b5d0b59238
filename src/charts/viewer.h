// The chart viewing loop: one chart with the storm on it, then the viewing keys.
#pragma once

namespace galeplot {

void viewChart(int chartNumber);

} // namespace galeplot
