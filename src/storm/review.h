// Reviewing the observations by record number and re-entering one.
#pragma once

namespace galeplot {

void changeStormData(); // menu 5
void reviewListing();

} // namespace galeplot
