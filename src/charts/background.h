// The chart background: picture strips or outline replay, the chart palette, the title picture.
#pragma once

#include <cstddef>

namespace galeplot {

constexpr std::size_t PICTURE_BLOCK_BYTES = 4 + 480 * 4 * 20;
constexpr unsigned char PICTURE_MARK = 0xFD;
constexpr std::size_t PICTURE_HEADER_BYTES = 7;
constexpr int PICTURE_IMG_COUNT = 52; // the full picture set: four strips of charts 2 to 14

// The chart drawn from picture strips even without the whole set, the entire western Atlantic.
constexpr int FULL_CHART = 1;
// Where a chart number is asked for, the title picture (the INTRO strips).
constexpr int TITLE_PICTURE = 0;

class ChartProjection;

// True when the folder of MAPS.DAT holds exactly 52 files with the extension IMG (set by
// probePictureFiles, kept in the chart catalogue).
bool &picturesPresent();
void probePictureFiles();

// Selects the graphics screen, cleared in colour 10; the palette is blacked out when a picture
// (a chart number, or TITLE_PICTURE) is to be drawn from strips.
void setUpGraphics(int picture);
// The four strips of a chart, or the title picture's.
void drawPictureStrips(int picture);
void setChartPalette();
// A chart's background: strips for the full chart and, with the whole set, every chart; the
// outline replay otherwise.
void drawChartBackground(const ChartProjection &projection);
void drawOutline(const ChartProjection &projection);
// The title picture of start-up: the INTRO strips, the banner and the storm logo.
void drawTitlePicture();
// The title picture's storm logo at (centreX, centreY), its size times `scale` (the title's is
// 1; the program's icon draws it larger and smaller).
void drawStormLogo(double centreX, double centreY, double scale);

} // namespace galeplot
