// Charts put into a catalogue by hand, pixel queries, and the small screen fixture of the tests
// that draw: a graphics screen and the chart records it is drawn with, no console, no keys.
#pragma once

#include "charts/background.h"
#include "charts/catalogue.h"
#include "platform/screen.h"
#include "storm/storm_fixture.h"
#include "storm/track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace galeplot::testing {

// Chart `number` with its north-west corner, width and scale value; its south edge is where
// the bottom of the screen falls, its centre in the middle.
inline ChartEntry &defineChart(ChartCatalogue &catalogue, int number, float north, float west,
                               float widthDegrees, float scale) {
  catalogue.count = std::max(catalogue.count, number);
  ChartEntry &entry = catalogue.entries[static_cast<std::size_t>(number - 1)];
  entry.scale = scale;
  entry.northLatitude = north;
  entry.westLongitude = west;
  entry.widthDegrees = widthDegrees;
  entry.eastLongitude = west - widthDegrees;
  entry.southLatitude = north - 480 * 1.1f * widthDegrees / 640;
  entry.centreLatitude = (entry.northLatitude + entry.southLatitude) / 2;
  entry.centreLongitude = west - widthDegrees / 2;
  entry.fileStem = "TEST" + std::to_string(number);
  return entry;
}

// A parameterised test's name from any text: letters and digits kept, the rest "_".
inline std::string caseName(std::string text) {
  for (char &ch : text)
    if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')))
      ch = '_';
  return text;
}

// Pixels of a colour inside a box (edges included).
inline int countColour(const Graphics &screen, int colour, int x1, int y1, int x2, int y2) {
  int count = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (screen.pixel(x, y) == colour && x >= 0 && y >= 0 && x < GRAPHICS_WIDTH &&
          y < GRAPHICS_HEIGHT)
        ++count;
  return count;
}

struct Box {
  int left = GRAPHICS_WIDTH, top = GRAPHICS_HEIGHT, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

// The smallest box around every pixel of a colour.
inline Box boundsOfColour(const Graphics &screen, int colour) {
  Box box;
  for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
    for (int x = 0; x < GRAPHICS_WIDTH; ++x)
      if (screen.pixel(x, y) == colour) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// The charts the chart display menu offers, at places like the real ones: 1 the entire
// western Atlantic (60 degrees), 5 the eastern Caribbean (20), 10 Florida and 13 the northeast
// coast (10 each); the entries between them are 10-degree charts out in the ocean.
inline void defineMenuCharts(ChartCatalogue &catalogue) {
  for (int number = 2; number <= 13; ++number)
    defineChart(catalogue, number, 40, 60, 10, 64);
  defineChart(catalogue, 1, 50, 100, 60, 10.667f);
  defineChart(catalogue, 5, 25, 75, 20, 32);
  defineChart(catalogue, 10, 31, 88, 10, 64);
  defineChart(catalogue, 13, 45, 78, 10, 64);
}

// Blank picture strips for chart 1 and empty outlines for the others, so that the chart
// background draws a cleared screen with the chart palette.
inline void writeBlankChartFiles(const ChartCatalogue &catalogue) {
  std::vector<char> strip(7 + PICTURE_BLOCK_BYTES, 0);
  strip[0] = static_cast<char>(0xFD);
  strip[5] = static_cast<char>(PICTURE_BLOCK_BYTES & 0xFF);
  strip[6] = static_cast<char>(PICTURE_BLOCK_BYTES >> 8);
  strip[7] = static_cast<char>(160);
  strip[9] = static_cast<char>(480 & 0xFF);
  strip[10] = static_cast<char>(480 >> 8);
  for (int number = 1; number <= catalogue.count; ++number) {
    const std::string &stem = catalogue.chart(number).fileStem;
    if (number == 1)
      for (const char *letter : {"A", "B", "C", "D"})
        std::ofstream(stem + letter + ".PIM", std::ios::binary)
            .write(strip.data(), static_cast<long>(strip.size()));
    else
      std::ofstream(stem + ".LLC", std::ios::binary);
  }
}

// The small screen fixture: a fresh graphics screen and fresh chart records for each test.
class DrawingTest : public ::testing::Test {
protected:
  DrawingTest() { screen.selectGraphicsScreen(); }
  ChartEntry &defineChart(int number, float north, float west, float widthDegrees, float scale) {
    return testing::defineChart(records.catalogue, number, north, west, widthDegrees, scale);
  }
  ChartProjection projectionOf(int number) const {
    return projectionOfChart(records.catalogue, number);
  }
  int pixel(int x, int y) const { return screen.pixel(x, y); }

  Screen screen;
  ChartRecords records;
};

} // namespace galeplot::testing
