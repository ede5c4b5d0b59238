/*
 * Checks the text that map features are exported as: single numbers first, then whole GeoJSON and
 * KML documents. Both document tests use the same point and polygon, whose values need escaping,
 * so each format's rules show on equal input. GeoJSON is compared in full, KML by its opening and
 * by fragments.
 */
#include "storm/gis_writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace galeplot {
namespace {

TEST(GisWriters, NumbersHaveAtMostFiveDecimalsAndNoTrailingZeros) {
  for (auto [value, text] : {std::pair{30.9f * 1.0, "30.9"},
                             {-85.0, "-85"},
                             {0.000004, "0"},
                             {-0.000004, "0"},
                             {12.345678, "12.34568"},
                             {205.0, "205"}})
    EXPECT_EQ(gisNumberText(value), text) << value;
  // As printf rounds, also at and next to half-way, across the sizes written.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 20000; ++i) {
    // Four magnitudes in turn, from values that mostly keep only two or three significant digits
    // up to millions.
    const double scale = i % 4 == 0 ? 1e-3 : i % 4 == 1 ? 180 : i % 4 == 2 ? 5e4 : 3e6;
    double value = unit(random) * scale;
    // As 3 and 4 share no factor, the near-half-way values fall on each of the four scales.
    if (i % 3 == 0)
      value = (std::round(value * 1e5) + 0.5) / 1e5; // half-way but for the last bit
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.5f", value);
    std::string expected = printed;
    // Needs no length check: "%.5f" always prints a point, which stops the loop. 205.00000 becomes
    // "205." here and loses the point next.
    while (expected.back() == '0')
      expected.pop_back();
    if (expected.back() == '.')
      expected.pop_back();
    // A tiny negative such as -0.000004 prints as -0.00000 and is stripped to "-0"; the sign has
    // to go too.
    if (expected == "-0")
      expected = "0";
    ASSERT_EQ(gisNumberText(value), expected) << printed;
  }
}

// Coordinates are given as latitude, then longitude in degrees west, so {30.9, 85.1} must come out
// as -85.1,30.9 and the polygon's {0, -1} as 1,0.
std::vector<GisFeature> sampleFeatures() {
  GisFeature point;
  point.layer = "observations";
  point.name = "A \"quoted\" <name> & more";
  point.time = UtcTime{2018, 10, 10, 21, 0};
  point.points = {{30.9, 85.1}};
  point.properties = {{"layer", std::string("observations")},
                      {"wind_kt", 110},
                      {"pressure_mb", nullptr},
                      {"note", std::string("tab\there \"q\"")}};
  GisFeature area;
  area.layer = "cone";
  area.name = "cone";
  area.shape = GisShape::Polygon;
  area.polygon.exterior = {{0, 0}, {0, -1}, {1, -1}, {0, 0}};
  area.properties = {{"layer", std::string("cone")}, {"days", std::string("1-3")}};
  return {point, area};
}

TEST(GisWriters, GeoJsonPutsLongitudeEastFirst) {
  // The point's name and time are absent from the expected text: only the properties reach
  // GeoJSON, where the null one is kept as null.
  EXPECT_EQ(geoJsonText(sampleFeatures(), "MICHAE18"),
            "{\"type\":\"FeatureCollection\",\"name\":\"MICHAE18\",\"features\":[\n"
            "{\"type\":\"Feature\",\"properties\":{\"layer\":\"observations\",\"wind_kt\":110,"
            "\"pressure_mb\":null,\"note\":\"tab\\u0009here \\\"q\\\"\"},"
            "\"geometry\":{\"type\":\"Point\",\"coordinates\":[-85.1,30.9]}},\n"
            "{\"type\":\"Feature\",\"properties\":{\"layer\":\"cone\",\"days\":\"1-3\"},"
            "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[0,0],[1,0],[1,1],[0,0]]]}}\n"
            "]}\n");
}

TEST(GisWriters, KmlFoldersPerLayerWithEscapedTextAndNoEmptyValues) {
  const std::string kml = kmlText(sampleFeatures(), "M&M");
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(kml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n"
                      "<name>M&amp;M</name>\n",
                      0),
            0u);
  for (const char *part :
       {"<Folder><name>observations</name>\n<Placemark><name>A &quot;quoted&quot; &lt;name&gt; "
        "&amp; more</name><TimeStamp><when>2018-10-10T21:00:00Z</when></TimeStamp>",
        "<Data name=\"wind_kt\"><value>110</value></Data>",
        "<Point><coordinates>-85.1,30.9</coordinates></Point>", "<Folder><name>cone</name>",
        "<Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,0 1,1 0,0</coordinates>"
        "</LinearRing></outerBoundaryIs></Polygon>",
        "</Document>\n</kml>\n"})
    EXPECT_NE(kml.find(part), std::string::npos) << part;
  // The property without a value is left out of KML altogether, name included.
  EXPECT_EQ(kml.find("pressure_mb"), std::string::npos);
  // Folders come in the order of the layers, cone after the observations.
  EXPECT_LT(kml.find("<name>observations</name>"), kml.find("<name>cone</name>"));
}

} // namespace
} // namespace galeplot
