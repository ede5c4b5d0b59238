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
class Graphics;
class Screen;
struct ChartCatalogue;
struct ChartEntry;
struct ChartRecords;

// Sets the records' picture flag: whether MAPS.DAT's folder (the working directory when there
// is none) holds exactly 52 files with the extension IMG. A folder that cannot be listed raises
// error 53, the flag left false.
void probePictureFiles(ChartRecords &records);

// Selects the graphics screen, cleared in colour 10; the palette is blacked out when a picture
// (a chart number, or TITLE_PICTURE) is to be drawn from strips.
void setUpGraphics(Screen &screen, int picture, bool picturesPresent);
// The four strips of a chart of the catalogue, or the title picture's.
void drawPictureStrips(Graphics &graphics, const ChartCatalogue &catalogue, int picture);
void setChartPalette(Graphics &graphics);
// A chart's background: strips for the full chart and, with the whole set, every chart; the
// outline replay otherwise.
void drawChartBackground(Screen &screen, const ChartRecords &records, int chart,
                         const ChartProjection &projection);
// The replay of a chart's outline file (the entry's file stem and .LLC).
void drawOutline(Graphics &graphics, const ChartEntry &entry, const ChartProjection &projection);
// The title picture of start-up: the INTRO strips, the banner and the storm logo.
void drawTitlePicture(Screen &screen);
// The title picture's storm logo at (centreX, centreY), its size times `scale` (the title's is
// 1; the program's icon draws it larger and smaller).
void drawStormLogo(Graphics &graphics, double centreX, double centreY, double scale);

} // namespace galeplot
