// Placeholder until this unit is built; every command returns at once.
#include "charts/background.h"

namespace galeplot {

bool &picturesPresent() {
  static bool present = false;
  return present;
}
void probePictureFiles() {}
void setUpGraphics() {}
void drawPictureStrips() {}
void setChartPalette() {}
void drawChartBackground() {}
void drawOutline() {}

} // namespace galeplot
