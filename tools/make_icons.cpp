// Writes the program's icon at the sizes of the desktop's icon theme: the title picture's storm
// logo over its map, drawn by the program itself at each size and cut out square around the
// logo, in the chart palette.
//
//   make_icons <data folder> <output folder>     writes galeplot-48.png ... galeplot-256.png
#include "charts/background.h"
#include "charts/catalogue.h"
#include "platform/data_folders.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/screen.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace galeplot;

// The sizes the hicolor theme looks for an application's icon at, in pixels.
constexpr int ICON_SIZES[] = {48, 64, 128, 256};
// The logo's centre on the title picture, and the icon size at which it is drawn as there.
constexpr int LOGO_X = 320;
constexpr int LOGO_Y = 240;
constexpr double LOGO_SIZE_AT_SCALE_1 = 128;

std::vector<std::uint8_t> iconPng(int size) {
  Screen screen;
  setUpGraphics(screen, TITLE_PICTURE, false);
  drawPictureStrips(screen, ChartCatalogue{}, TITLE_PICTURE);
  setChartPalette(screen);
  drawStormLogo(screen, LOGO_X, LOGO_Y, size / LOGO_SIZE_AT_SCALE_1);
  std::vector<std::uint8_t> square(static_cast<std::size_t>(size * size));
  const int left = LOGO_X - size / 2;
  const int top = LOGO_Y - size / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      square[static_cast<std::size_t>(y * size + x)] =
          screen.pixels()[(top + y) * GRAPHICS_WIDTH + left + x];
  const std::array<Rgb8, 16> palette = graphicsPalette(screen);
  return encodeIndexedPng(square.data(), size, size, palette);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: make_icons <data folder> <output folder>\n";
    return 2;
  }
  if (auto problem = useDataFolderOption(argv[1])) {
    std::cerr << "make_icons: " << *problem << "\n";
    return 2;
  }
  try {
    for (int size : ICON_SIZES) {
      const std::vector<std::uint8_t> bytes = iconPng(size);
      if (bytes.empty())
        throw RuntimeError(ERR_OUT_OF_MEMORY, "PNG encoding failed");
      const std::filesystem::path path =
          std::filesystem::path(argv[2]) / ("galeplot-" + std::to_string(size) + ".png");
      writeFileReplacing(
          path.string(),
          std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    }
  } catch (const RuntimeError &error) {
    std::cerr << "make_icons: " << failureText("the icon", error) << "\n";
    return 1;
  }
  return 0;
}
