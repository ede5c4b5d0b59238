// The chart background: picture strips or outline replay, and the chart palette.
#pragma once

#include <cstddef>

namespace galeplot {

constexpr std::size_t PICTURE_BLOCK_BYTES = 4 + 480 * 4 * 20;
constexpr unsigned char PICTURE_MARK = 0xFD;
constexpr std::size_t PICTURE_HEADER_BYTES = 7;
constexpr int PICTURE_IMG_COUNT = 52; // the full picture set: four strips of charts 2 to 14

// True when the working directory holds exactly 52 files with the extension IMG.
bool &picturesPresent();

void probePictureFiles();
void setUpGraphics();
void drawPictureStrips();
void setChartPalette();
void drawChartBackground();
void drawOutline();

} // namespace galeplot
