// Drawing a chart's background: four picture strips placed side by side, or the replay of the
// chart's outline file; the one palette every chart is seen through; and the title picture.
#include "charts/background.h"

#include "charts/catalogue.h"
#include "platform/data_folders.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/item_reader.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "storm/geo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace galeplot {

namespace {

struct PaletteEntry {
  int colour;
  int red, green, blue; // levels 0 to 63
};

// In the order the entries are set.
constexpr PaletteEntry CHART_PALETTE[] = {
    {0, 50, 40, 15},                                     // cleared screen, land
    {10, 0, 0, 0},                                       // foreground: outline lines and text
    {11, 27, 38, 32},                                    // water
    {5, 47, 0, 0},                                       // rim of outline dots
    {1, 25, 25, 25},  {2, 15, 15, 15},  {3, 63, 63, 25}, // city names
    {4, 15, 35, 15},  {6, 47, 16, 10},                   // fill of outline dots
    {7, 40, 60, 40},  {8, 63, 10, 10},  {9, 0, 0, 1},     {12, 20, 30, 20}, // picker borders
    {13, 55, 55, 55}, {14, 63, 63, 63}, {15, 50, 63, 50}, // highlighted border, legend labels
};

constexpr std::array<int, 4> STRIP_X = {0, 160, 320, 480};
constexpr std::array<char, 4> STRIP_LETTERS = {'A', 'B', 'C', 'D'};

// Reads one strip file into the buffer and gives the length of its block.
std::size_t loadStrip(const std::string &name, std::vector<std::uint8_t> &buffer) {
  const std::string bytes = readFileBytes(requireDataFile(name).string(), PICTURE_STRIP_MAX_BYTES);
  if (bytes.size() < PICTURE_HEADER_BYTES || static_cast<unsigned char>(bytes[0]) != PICTURE_MARK)
    throw RuntimeError(ERR_BAD_FILE_MODE, name + " is not a picture strip");
  auto byteAt = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]));
  };
  std::size_t blockBytes = byteAt(5) | (byteAt(6) << 8);
  if (blockBytes > buffer.size())
    throw RuntimeError(ERR_BAD_FILE_MODE, name + " holds a block larger than a strip");
  if (bytes.size() - PICTURE_HEADER_BYTES < blockBytes)
    throw RuntimeError(ERR_BAD_FILE_MODE, name + " ends inside its block");
  std::copy_n(bytes.begin() + PICTURE_HEADER_BYTES, blockBytes, buffer.begin());
  return blockBytes;
}

// One number of an outline record; a record cut short by the end of the file raises error 62.
double nextOutlineNumber(ItemReader &reader, const std::string &name) {
  std::optional<double> value = reader.nextNumberOrZero();
  if (!value)
    throw RuntimeError(ERR_INPUT_PAST_END, name + " ends inside a record");
  return *value;
}

} // namespace

// Counts the directory's own entries instead of asking the command interpreter for a listing.
void probePictureFiles(ChartRecords &records) {
  records.picturesPresent = false;
  // The picture strips go with their catalogue: they are counted in MAPS.DAT's folder (the
  // working directory when there is none), so that a folder of outlines alone is drawn from
  // its outlines whatever another folder holds.
  const std::optional<std::filesystem::path> catalogue = findDataFile(CATALOGUE_FILE);
  const std::filesystem::path folder =
      catalogue && catalogue->has_parent_path() ? catalogue->parent_path() : ".";
  const std::string unlisted =
      (folder == "." ? std::string("the working directory") : folder.string()) +
      " cannot be listed";
  std::error_code error;
  int count = 0;
  std::filesystem::directory_iterator it(folder, error);
  if (error)
    throw RuntimeError(ERR_FILE_NOT_FOUND, unlisted);
  for (std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    if (error)
      throw RuntimeError(ERR_FILE_NOT_FOUND, unlisted);
    if (sameIgnoringCase(it->path().extension().string(), ".IMG") && it->is_regular_file(error))
      ++count;
  }
  records.picturesPresent = count == PICTURE_IMG_COUNT;
}

void setUpGraphics(Screen &screen, int picture, bool picturesPresent) {
  screen.selectGraphicsScreen();
  screen.setColour(10);
  screen.clearScreen();
  // Strips are placed behind a black palette so that the picture appears all at once.
  if (picture == TITLE_PICTURE || picture == FULL_CHART || picturesPresent)
    for (int colour = 0; colour < 16; ++colour)
      screen.setPaletteEntry(colour, 0);
}

void drawPictureStrips(Graphics &graphics, const ChartCatalogue &catalogue, int picture) {
  std::string prefix;
  std::string suffix;
  if (picture == FULL_CHART) {
    prefix = catalogue.chart(FULL_CHART).fileStem;
    suffix = ".PIM";
  } else if (picture == TITLE_PICTURE) {
    prefix = "INTRO";
    suffix = ".PIM";
  } else {
    prefix = catalogue.chart(picture).fileStem;
    suffix = ".IMG";
  }
  std::vector<std::uint8_t> buffer(PICTURE_BLOCK_BYTES);
  for (std::size_t strip = 0; strip < STRIP_X.size(); ++strip) {
    std::string name = prefix;
    name += prefix == "INTRO" ? static_cast<char>('1' + strip) : STRIP_LETTERS[strip];
    name += suffix;
    std::size_t blockBytes = loadStrip(name, buffer);
    graphics.putPixelBlock(std::span<const std::uint8_t>(buffer.data(), blockBytes), STRIP_X[strip],
                           0);
  }
}

void setChartPalette(Graphics &graphics) {
  for (const PaletteEntry &entry : CHART_PALETTE)
    graphics.setPaletteEntry(entry.colour, 65536L * entry.blue + 256L * entry.green + entry.red);
}

void drawChartBackground(Screen &screen, const ChartRecords &records, int chart,
                         const ChartProjection &projection) {
  setUpGraphics(screen, chart, records.picturesPresent);
  const bool fromPictures = records.picturesPresent || chart == FULL_CHART;
  if (fromPictures)
    drawPictureStrips(screen, records.catalogue, chart);
  setChartPalette(screen);
  if (!fromPictures)
    drawOutline(screen, records.catalogue.chart(chart), projection);
}

void drawOutline(Graphics &screen, const ChartEntry &entry, const ChartProjection &projection) {
  const std::string name = entry.fileStem + ".LLC";
  ItemReader reader(readFileBytes(requireDataFile(name).string(), OUTLINE_MAX_BYTES));
  const double markRadius = projection.markRadius;
  while (!reader.atEnd()) {
    nextOutlineNumber(reader, name); // the flag draws nothing
    double code = nextOutlineNumber(reader, name);
    double x1 = nextOutlineNumber(reader, name);
    double y1 = nextOutlineNumber(reader, name);
    double x2 = nextOutlineNumber(reader, name);
    double y2 = nextOutlineNumber(reader, name);
    if (code == 2) {
      screen.circle(x2, y2, markRadius, 10);
    } else if (code == 3) {
      screen.floodFill(x2, y2, 0, 10);
    } else if (code == 4) {
      screen.floodFill(x2, y2, 11, 10);
    } else if (code == 5) {
      screen.circle(x2, y2, 1, 5);
      screen.floodFill(x2, y2, 6, 5);
    } else if (code == 6) {
      screen.circle(x2, y2, 0, 10);
    } else {
      screen.line(x1, y1, x2, y2, 10);
    }
  }
}

void drawTitlePicture(Screen &screen) {
  setUpGraphics(screen, TITLE_PICTURE, false);
  drawPictureStrips(screen, ChartCatalogue{}, TITLE_PICTURE);
  setChartPalette(screen);
  screen.setColour(10);
  screen.locate(10, 23);
  screen.print(" G A L E W A T C H   P L O T T E R ");
  drawStormLogo(screen, 320, 240, 1);
}

void drawStormLogo(Graphics &graphics, double centreX, double centreY, double scale) {
  // A solid disc with two spiral arms.
  graphics.circle(centreX, centreY, 18 * scale, 5);
  graphics.floodFill(centreX, centreY, 5, 5);
  graphics.arc(centreX, centreY + 20 * scale, 36 * scale, 5,
               static_cast<double>(PI_SINGLE) * 2.6 / 2, static_cast<double>(PI_SINGLE) / 2);
  graphics.arc(centreX, centreY - 20 * scale, 36 * scale, 5, static_cast<double>(PI_SINGLE) / 3,
               static_cast<double>(PI_SINGLE) * 3 / 2);
}

} // namespace galeplot
