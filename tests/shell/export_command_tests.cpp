// The export read back by real consumers: GDAL's ogrinfo (Debian gdal-bin) lists the layers and
// features, and a JSON parser checks every polygon ring as RFC 7946 asks.
#include "shell/export_command.h"

#include "platform/files.h"
#include "shell/cli.h"
#include "storm/forecast_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::SubcommandRun;
// The words start with the subcommand. The tests read status, out and err from what comes back, so
// a failed run is a value to check.
const auto run = testing::runSubcommandWords;

// ---- a small JSON reader -----------------------------------------------------------------------

struct Json {
  // A default Json is therefore the null value, which is why the reader's null branch sets nothing
  // but its offset.
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  // Holds a Bool too: 1 for true and 0 for false.
  double number = 0;
  std::string text;
  // std::vector may be declared with the still incomplete Json as its element type, which is what
  // lets a value nest in itself.
  std::vector<Json> items;
  // An object's members as two lists: a pair holding Json cannot be named inside Json itself.
  std::vector<std::string> memberNames;
  // Runs parallel to memberNames: the value at index i belongs to the name at index i, so the two
  // must grow together.
  std::vector<Json> memberValues;

  // Lookup by name that does not fail: a missing name, or a value that is no object, gives the
  // null value. A chain such as feature["properties"]["layer"].text then ends in empty text, and a
  // wrong file shows up as a failed expectation instead of a crash. If a name occurs twice, the
  // first one wins.
  const Json &operator[](std::string_view name) const {
    // Static, because the function returns a reference and the fallback must outlive the call.
    static const Json none;
    for (std::size_t i = 0; i < memberNames.size(); ++i)
      if (memberNames[i] == name)
        return memberValues[i];
    return none;
  }
};

// A recursive descent parser with one offset into the text. The methods advance that offset past
// what they accept, and the first fault throws, so no half-read value reaches the caller. It is
// strict on purpose, since its job is to test a writer: a trailing comma, a leading zero or text
// after the value is an error.
class JsonReader {
public:
  // Keeps a view and no copy, so the text must live until document() returns. The Json that comes
  // back owns its strings and may outlive both.
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Throws std::runtime_error at the first fault.
  Json document() {
    // One value may be followed by blanks alone. For "{} x" the value ends at offset 2, the blank
    // is skipped, and the x is reported at offset 3.
    Json value = read();
    skipBlanks();
    if (at_ != text_.size())
      fail("text after the value");
    return value;
  }

private:
  // The offset is the reader's present position, which for a bad character within a string is just
  // past that character, because it has been consumed by then.
  [[noreturn]] void fail(const std::string &what) const {
    throw std::runtime_error(what + " at offset " + std::to_string(at_));
  }
  void skipBlanks() {
    // These four are the blanks JSON allows; std::isspace would also let a form feed or vertical
    // tab through.
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
      ++at_;
  }
  // Skips blanks even when it then returns false. That is harmless between tokens, but it means
  // this must not be used for characters inside a string or number.
  bool take(char c) {
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c))
      fail(std::string("'") + c + "' expected");
  }
  // Serves both member names and string values. Leading blanks are skipped by expect; from the
  // opening quote on, characters are read one by one so that blanks in the text are kept.
  std::string string() {
    expect('"');
    std::string value;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      // Without the cast, the bytes of a UTF-8 character would be negative where char is signed,
      // and would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20)
        fail("control character in a string");
      if (c == '\\') {
        if (at_ >= text_.size())
          fail("string ends in an escape");
        const char e = text_[at_++];
        if (e == 'u') {
          // The offset already stands after the u, so four more characters must remain before
          // substr and the jump by four.
          if (at_ + 4 > text_.size())
            fail("short \\u escape");
          c = static_cast<char>(std::stoi(std::string(text_.substr(at_, 4)), nullptr, 16));
          at_ += 4;
        } else if (std::string_view("\"\\/").find(e) != std::string_view::npos) {
          c = e;
        } else if (e == 'n' || e == 't' || e == 'r' || e == 'b' || e == 'f') {
          c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : '\f';
        } else {
          fail("unknown escape");
        }
      }
      // By now c is either the plain character or the one its escape stands for.
      value += c;
    }
    // The loop also stops at the end of the text, so this is what refuses a string without its
    // closing quote.
    expect('"');
    return value;
  }
  // Chooses by the first character and calls itself for members and items. On return the offset is
  // just past the value, and blanks or a separator after it are left to the caller.
  Json read() {
    skipBlanks();
    Json value;
    if (at_ >= text_.size())
      fail("value expected");
    const char c = text_[at_];
    if (c == '{') {
      value.kind = Json::Object;
      ++at_;
      // The empty object is handled first because the loop below demands a member on every round.
      // For the same reason {"a":1,} fails: after the comma a quote is expected and a brace is
      // found.
      if (take('}'))
        return value;
      do {
        skipBlanks();
        std::string key = string();
        expect(':');
        value.memberNames.push_back(std::move(key));
        // The recursive call comes after the name is stored; if it throws, the whole unfinished
        // value is discarded, so lists of unequal length are not seen outside.
        value.memberValues.push_back(read());
      } while (take(','));
      expect('}');
    } else if (c == '[') {
      value.kind = Json::Array;
      ++at_;
      // As with objects, the empty case must come before the loop. In [1,] the closing bracket
      // reaches the number branch and is refused with "value expected".
      if (take(']'))
        return value;
      do
        value.items.push_back(read());
      while (take(','));
      expect(']');
    } else if (c == '"') {
      value.kind = Json::String;
      value.text = string();
    } else if (text_.substr(at_, 4) == "null") {
      // The match covers four characters and does not look at the next one. In nullx the x is left
      // over, and the caller refuses it as neither separator nor end.
      at_ += 4;
    } else if (text_.substr(at_, 4) == "true" || text_.substr(at_, 5) == "false") {
      value.kind = Json::Bool;
      // Must be read before the offset moves, as both this and the step length look at the first
      // letter.
      value.number = text_[at_] == 't';
      at_ += text_[at_] == 't' ? 4u : 5u;
    } else {
      // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][-+]?[0-9]+)?
      const std::size_t start = at_;
      // Moves the offset over a run of digits and returns how many there were, so the callers can
      // refuse an empty run.
      auto digits = [&] {
        const std::size_t first = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
          ++at_;
        return at_ - first;
      };
      if (at_ < text_.size() && text_[at_] == '-')
        ++at_;
      const std::size_t whole = digits();
      // The offset now stands after the digits, so going back by their count finds the first one.
      // "0" passes with a count of 1; "007" has a count of 3 and starts with 0, so it is refused.
      // Any other unknown start, such as a letter, has no digits and ends here too.
      if (whole == 0 || (whole > 1 && text_[at_ - whole] == '0'))
        fail("value expected");
      // The comma operator steps over the point first and then counts, so "1." fails while a
      // number without a point skips the whole test.
      if (at_ < text_.size() && text_[at_] == '.' && (++at_, digits() == 0))
        fail("digits expected after the point");
      if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
        ++at_;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
          ++at_;
        if (digits() == 0)
          fail("digits expected in the exponent");
      }
      value.kind = Json::Number;
      // std::stod alone would also accept forms such as hexadecimal or "inf", so the grammar is
      // checked first and just the accepted stretch is converted.
      value.number = std::stod(std::string(text_.substr(start, at_ - start)));
    }
    return value;
  }

  std::string_view text_;
  // Stays at or below text_.size(): each step is taken after a bounds check or a successful match.
  // The substr calls in read rely on it, since substr throws for a start beyond the end.
  std::size_t at_ = 0;
};

// The shoelace sum, twice the signed area with longitude as x and latitude as y: positive for a
// counter-clockwise ring. The square (0,0), (1,0), (1,1), (0,1), (0,0) adds 0 + 1 + 1 + 0 = 2, and
// the reverse order gives -2. The ring must repeat its first position at the end, as no closing
// edge is added here.
double ringTwiceArea(const Json &ring) {
  double sum = 0;
  // Written as i + 1 < size because size - 1 would wrap around for an empty ring.
  for (std::size_t i = 0; i + 1 < ring.items.size(); ++i)
    sum += ring.items[i].items[0].number * ring.items[i + 1].items[1].number -
           ring.items[i + 1].items[0].number * ring.items[i].items[1].number;
  return sum;
}

// Counts the features of each layer and checks the geometry as RFC 7946 asks; the failures
// name the feature.
std::map<std::string, int> checkGeoJson(const std::string &text) {
  const Json document = JsonReader(text).document();
  EXPECT_EQ(document["type"].text, "FeatureCollection");
  std::map<std::string, int> counts;
  // A document without features gives an empty list and so an empty map, which the callers notice
  // when they compare the counts.
  for (const Json &feature : document["features"].items) {
    const std::string layer = feature["properties"]["layer"].text;
    // Counts the feature and labels it in one step. The old value is used, so the first cone is
    // reported as "cone 0".
    const std::string where = layer + " " + std::to_string(counts[layer]++);
    EXPECT_EQ(feature["type"].text, "Feature") << where;
    const Json &geometry = feature["geometry"];
    // A lambda because ASSERT_EQ returns from a void function, which checkGeoJson is not. Here it
    // leaves the lambda alone, before the two items are indexed.
    auto checkPosition = [&](const Json &position) {
      ASSERT_EQ(position.items.size(), 2u) << where;
      // Longitude east first: the western Atlantic has negative longitudes, northern latitudes.
      EXPECT_TRUE(position.items[0].number >= -180 && position.items[0].number <= 180) << where;
      EXPECT_TRUE(position.items[1].number >= -90 && position.items[1].number <= 90) << where;
    };
    const std::string &type = geometry["type"].text;
    if (type == "Point") {
      checkPosition(geometry["coordinates"]);
    } else if (type == "LineString") {
      EXPECT_GE(geometry["coordinates"].items.size(), 2u) << where;
      for (const Json &position : geometry["coordinates"].items)
        checkPosition(position);
    } else {
      // Also catches an unexpected or absent geometry type, as everything but points and lines
      // arrives here.
      EXPECT_EQ(type, "Polygon") << where;
      const auto &rings = geometry["coordinates"].items;
      EXPECT_FALSE(rings.empty()) << where;
      for (std::size_t r = 0; r < rings.size(); ++r) {
        const auto &positions = rings[r].items;
        // The smallest closed ring is a triangle with its first position repeated. The expectation
        // does not stop the function, so the test after it skips a short ring before front() and
        // back() are used on what may be empty.
        EXPECT_GE(positions.size(), 4u) << where;
        if (positions.size() < 4)
          continue;
        for (const Json &position : positions)
          checkPosition(position);
        // Exact comparison is right here: a closed ring repeats the same position, and equal text
        // reads back as equal doubles.
        EXPECT_EQ(positions.front().items[0].number, positions.back().items[0].number) << where;
        EXPECT_EQ(positions.front().items[1].number, positions.back().items[1].number) << where;
        // The exterior counter-clockwise, holes clockwise.
        if (r == 0)
          EXPECT_GT(ringTwiceArea(rings[r]), 0) << where;
        else
          EXPECT_LT(ringTwiceArea(rings[r]), 0) << where << " hole " << r;
      }
    }
  }
  // A layer without features has no entry, so comparing this map with an expected one checks the
  // set of layers as well as the numbers.
  return counts;
}

// ---- ogrinfo -----------------------------------------------------------------------------------

bool haveOgrinfo() { return std::system("ogrinfo --version > /dev/null 2>&1") == 0; }

// Opens read-only, lists all features of all layers and leaves out the summary. The path is put in
// single quotes for the shell, so it must not contain one.
std::string ogrinfo(const std::string &path) {
  return testing::commandOutput("ogrinfo -ro -al -q '" + path + "'");
}

// One feature as ogrinfo prints it. The two later fields stay empty until their lines turn up, so
// a feature lacking either one fails the comparisons in the tests.
struct OgrFeature {
  std::string layer;      // the GDAL layer it is listed under
  std::string layerField; // its "layer" attribute
  std::string geometry;   // the WKT line
};

// Polygon lines run to thousands of characters: they are cut with plain string steps.
std::vector<OgrFeature> ogrFeatures(const std::string &listing) {
  std::vector<OgrFeature> features;
  constexpr std::string_view HEADER = "OGRFeature(", LAYER_FIELD = "layer (String) = ";
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // The line without its indentation. For a blank line the search finds nothing, and the start
    // becomes line.size(), which gives an empty view where npos would throw. The view points into
    // line, so anything kept is copied before the next line is read.
    const std::string_view text = std::string_view(line).substr(
        line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                         : line.find_first_not_of(' '));
    // A feature starts at an unindented header. In "OGRFeature(track):3" the name lies between
    // offset 11, the header's length, and the last "):" at 16, which gives "track". Attribute and
    // geometry lines that follow belong to the feature added last.
    if (line.rfind(HEADER, 0) == 0 && line.find("):") != std::string::npos)
      features.push_back({line.substr(HEADER.size(), line.rfind("):") - HEADER.size()), "", ""});
    else if (features.empty())
      continue;
    else if (text.rfind(LAYER_FIELD, 0) == 0)
      features.back().layerField = std::string(text.substr(LAYER_FIELD.size()));
    else if (text.rfind("POINT", 0) == 0 || text.rfind("LINESTRING", 0) == 0 ||
             text.rfind("POLYGON", 0) == 0)
      features.back().geometry = std::string(text);
  }
  return features;
}

// ---- the fixture -------------------------------------------------------------------------------

// Three observations of a storm off Florida, the third with both wind fields; its forecast of 5
// days with 34- and 64-knot radii at the current position.
const char *const STORM_FILE = "\"100918\",1800,25.5,84.5,70,990,\"\",\"\"\r\n"
                               "\"101018\",0,26,85,100,970,\"\",\"100NE050SW\"\r\n"
                               "\"101018\",600,27,86,125,950,\"040NE030SW\",\"150NE090SW\"\r\n";

// Points are given as hour, latitude, longitude west, and wind. Hour 0 must agree with the last
// line of STORM_FILE (27, 86, at 0600 on 10 October 2018), since export refuses a forecast that
// starts elsewhere; change the two together.
Forecast fixtureForecast() {
  Forecast forecast = testing::forecastOf({{0, 27, 86, 125},
                                           {12, 28.5f, 86.5f, 130},
                                           {24, 30.5f, 86, 115, "INLAND"},
                                           {36, 33, 84, 60, "INLAND"},
                                           {48, 35.5f, 80, 45},
                                           {72, 40, 70, 50, "POST-TROP/EXTRATROP"},
                                           {96, 44, 55, 45, "POST-TROP/EXTRATROP"},
                                           {120, 47, 40, 40, "POST-TROP/EXTRATROP"}},
                                          {2018, 10, 10, 6, 0});
  forecast.advisory = "9";
  forecast.points[0].radii34Miles = {150, 120, 90, 100};
  // The zero quadrant yields no wedge, which is why the fixture has 4 + 3 = 7 wedges and not 8.
  forecast.points[0].radii64Miles = {40, 30, 0, 20};
  return forecast;
}

// Gives each test its own directory with the storm and its forecast. The tests name their files
// relative to it, both for the subcommands and for direct checks on disk.
class ExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir.write("TEST.STM", STORM_FILE);
    dir.write("TEST.FCT", forecastFileText(fixtureForecast()));
  }
  testing::TempWorkDir dir;
};

// What the fixture gives: 1 track, 3 observations, 3 wind fields, the forecast track, 8 points,
// the cones of days 1-3 and 1-5, and 7 wedges (4 of 34 knots, 3 of 64).
const std::map<std::string, int> FIXTURE_COUNTS = {
    {"track", 1},           {"observations", 3}, {"wind_fields", 3},        {"forecast_track", 1},
    {"forecast_points", 8}, {"cone", 2},         {"forecast_wind_radii", 7}};

TEST_F(ExportTest, GeoJsonParsesWithEveryRingClosedAndWoundAsRfc7946Asks) {
  const Outcome done = run(
      {"export", "TEST.STM", "--forecast", "TEST.FCT", "--format", "geojson", "--out", "t.json"});
  ASSERT_EQ(done.status, 0) << done.err;
  // Pins the whole summary line, including the order of the layers. Layer names are not made
  // plural by count, hence "2 cone".
  EXPECT_EQ(done.out, "t.json: 1 track, 3 observations, 3 wind_fields, 1 forecast_track, 8 "
                      "forecast_points, 2 cone, 7 forecast_wind_radii\n");
  EXPECT_EQ(checkGeoJson(dir.read("t.json")), FIXTURE_COUNTS);
  // Without a forecast, the storm alone.
  ASSERT_EQ(run({"export", "TEST.STM", "--format", "geojson", "--out", "s.json"}).status, 0);
  EXPECT_EQ(checkGeoJson(dir.read("s.json")),
            (std::map<std::string, int>{{"track", 1}, {"observations", 3}, {"wind_fields", 3}}));
}

TEST_F(ExportTest, OgrinfoListsEveryLayerAndFeatureOfBothFormats) {
  if (!haveOgrinfo())
    GTEST_SKIP() << "ogrinfo (Debian gdal-bin) is not installed";
  for (const char *format : {"geojson", "kml"}) {
    // The format doubles as the file's extension.
    const std::string out = std::string("t.") + format;
    const Outcome done =
        run({"export", "TEST.STM", "--forecast", "TEST.FCT", "--format", format, "--out", out});
    ASSERT_EQ(done.status, 0) << done.err;
    const std::string listing = ogrinfo((dir.path() / out).string());
    const std::vector<OgrFeature> features = ogrFeatures(listing);
    std::map<std::string, int> counts;
    for (const OgrFeature &feature : features) {
      // Counted by the attribute, because the GDAL layer tells the kinds apart in KML alone.
      ++counts[feature.layerField];
      // GeoJSON is one layer named after the storm; KML one folder per layer.
      EXPECT_EQ(feature.layer, std::string(format) == "kml" ? feature.layerField : "TEST")
          << format;
      // The word before the first blank: "POINT (-84.5 25.5)" gives "POINT".
      const std::string kind = feature.geometry.substr(0, feature.geometry.find(' '));
      const std::string expected =
          feature.layerField == "track" || feature.layerField == "forecast_track" ? "LINESTRING"
          : feature.layerField == "observations" || feature.layerField == "forecast_points"
              ? "POINT"
              : "POLYGON";
      EXPECT_EQ(kind, expected) << format << " " << feature.layerField;
    }
    // The listing is cut because its polygon lines are very long.
    EXPECT_EQ(counts, FIXTURE_COUNTS) << format << "\n" << listing.substr(0, 2000);
    // Coordinates come back longitude east first.
    ASSERT_EQ(features.size(), 25u) << format;
    // The size check above makes these indexes valid: 1 + 3 + 3 + 1 + 8 + 2 + 7 = 25. Features
    // come in layer order, so 0 is the track, 1 to 3 the observations, 4 to 6 the wind fields and
    // 7 the forecast track. The files hold west longitudes as positive numbers, so 84.5 must
    // return as -84.5.
    EXPECT_EQ(features[0].geometry, "LINESTRING (-84.5 25.5,-85 26,-86 27)") << format;
    EXPECT_EQ(features[1].geometry, "POINT (-84.5 25.5)") << format;
    EXPECT_EQ(features[7].geometry.rfind("LINESTRING (-86 27,-86.5 28.5,-86 30.5,", 0), 0u)
        << format;
  }
}

// The cone's radii are those of the forecast's season, from the shipped table or --cone-radii;
// a season the table lacks takes another's and says so on standard error. A forecast that ends
// at hour 72 has its cone of days 1 to 3.
TEST_F(ExportTest, TheConeHasTheRadiiOfTheForecastsSeason) {
  Forecast later = fixtureForecast();
  later.issued.year = 2025;
  dir.write("LATER.FCT", forecastFileText(later));
  Forecast shorter = fixtureForecast();
  // Keeps hours 0, 12, 24, 36, 48 and 72.
  shorter.points.resize(6); // to hour 72
  dir.write("SHORT.FCT", forecastFileText(shorter));
  // A table without seasons, named by its comment line, applies to a 2025 forecast without a
  // warning. It gives just hours 12 and 120, yet both cones are expected.
  dir.write("ONE.TXT", "# Test radii\n12,30\n120,200\n");
  // Has two seasons so that the case shows the rows are chosen by the forecast's year.
  dir.write("SEASONS.TXT", "season,hour,radius_nmi\n2024,12,30\n2025,12,20\n2025,120,150\n");
  struct Case {
    std::vector<std::string> words;
    const char *radii, *says;
    std::vector<std::string> cones;
  } cases[] = {
      {{"--forecast", "TEST.FCT"},
       "NHC Atlantic cone of uncertainty radii, 2018 season",
       "",
       {"1-3", "1-5"}},
      {{"--forecast", "LATER.FCT"},
       "NHC Atlantic cone of uncertainty radii, 2023 season",
       "galeplot export: no cone radii for the 2025 season: those of 2023, the latest in the "
       "table, are used\n",
       {"1-3", "1-5"}},
      {{"--forecast", "SHORT.FCT"},
       "NHC Atlantic cone of uncertainty radii, 2018 season",
       "",
       {"1-3"}},
      {{"--forecast", "LATER.FCT", "--cone-radii", "ONE.TXT"}, "Test radii", "", {"1-3", "1-5"}},
      {{"--forecast", "LATER.FCT", "--cone-radii", "SEASONS.TXT"},
       "SEASONS.TXT, 2025 season",
       "",
       {"1-3", "1-5"}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> words = {"export", "TEST.STM"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    words.insert(words.end(), {"--format", "geojson", "--out", "t.json"});
    const Outcome done = run(words);
    ASSERT_EQ(done.status, 0) << done.err;
    // Compares all of standard error, so an unexpected extra message fails the case too. The label
    // words[1] is the forecast's file name, as each case starts with --forecast.
    EXPECT_EQ(done.err, c.says) << c.words[1];
    // The temporary text lives to the end of this statement, which is long enough for the reader's
    // view of it.
    const Json document = JsonReader(dir.read("t.json")).document();
    std::vector<std::string> cones;
    for (const Json &feature : document["features"].items)
      if (feature["properties"]["layer"].text == "cone") {
        cones.push_back(feature["properties"]["days"].text);
        EXPECT_EQ(feature["properties"]["radii"].text, c.radii) << c.words[1];
      }
    EXPECT_EQ(cones, c.cones) << c.words[1];
  }
}

TEST_F(ExportTest, BadInputsAreClearMessagesAndWriteNothing) {
  dir.write("BAD.FCT", std::string(FORECAST_FILE_HEADER) + "\r\nAL992018,9,x\r\n");
  Forecast noCurrent = fixtureForecast();
  // Without its first point the forecast starts at hour 12.
  noCurrent.points.erase(noCurrent.points.begin());
  dir.write("LATE.FCT", forecastFileText(noCurrent));
  dir.write("R.TXT", "12,26\n6,30\n");
  // Another storm's forecast: its hour 0 is 0.2 degrees off the storm's latest observation.
  Forecast other = fixtureForecast();
  other.points[0].latitude = 27.2f;
  dir.write("OTHER.FCT", forecastFileText(other));
  fs::create_directory("sub");
  struct Case {
    std::vector<std::string> words;
    // In these cases 1 stands for a fault in a file and 2 for a fault in the command line itself.
    int status;
    const char *says;
  } cases[] = {
      {{"NONE.STM"}, 1, "NONE.STM: file not found"},
      {{"TEST.STM", "--forecast", "NONE.FCT"}, 1, "NONE.FCT: file not found"},
      {{"TEST.STM", "--forecast", "BAD.FCT"}, 1, "BAD.FCT, line 2: "},
      {{"TEST.STM", "--forecast", "LATE.FCT"}, 1, "LATE.FCT: the forecast has no current position"},
      {{"TEST.STM", "--forecast", "TEST.FCT", "--cone-radii", "R.TXT"},
       1,
       "R.TXT, line 2: hour 6 does not come after hour 12"},
      {{"TEST.STM", "--format", "xml"}, 2, "--format wants geojson or kml, not xml"},
      {{"TEST.STM", "--cone-radii", ""}, 2, "--cone-radii needs a file name"},
      {{"TEST.STM", "--cone-radii", "R.TXT"}, 2, "--cone-radii draws the cone of a --forecast"},
      {{"TEST.STM", "--forecast", "OTHER.FCT"},
       1,
       "OTHER.FCT: the forecast of advisory 9 (AL992018) starts at 101018 0600, 27.2N 86W; "
       "TEST's latest observation is 101018 0600, 27N 86W: it is not the storm's forecast"},
      {{"TEST.STM", "--any-forecast"}, 2, "--any-forecast exports a --forecast"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> words = {"export"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    // The default format is added just where a case brings none; otherwise the case for xml would
    // carry the option twice and test something else.
    if (std::find(words.begin(), words.end(), "--format") == words.end())
      words.insert(words.end(), {"--format", "kml"});
    words.insert(words.end(), {"--out", "out.kml"});
    const Outcome failed = run(words);
    EXPECT_EQ(failed.status, c.status) << c.says;
    EXPECT_NE(failed.err.find(c.says), std::string::npos) << failed.err;
    EXPECT_FALSE(fs::exists("out.kml")) << c.says;
  }
  // The output may not be one of the inputs, nor a directory, nor in a missing one; the input
  // is left as it was.
  for (auto [out, says] :
       {std::pair{"TEST.STM", "TEST.STM is also this run's input"},
        {"./TEST.FCT", "./TEST.FCT is the same file as the run's input TEST.FCT"},
        {"sub", "sub is a folder"},
        {"no/such/t.kml", "no/such/t.kml: "}}) {
    const Outcome failed =
        run({"export", "TEST.STM", "--forecast", "TEST.FCT", "--format", "kml", "--out", out});
    EXPECT_EQ(failed.status, 1) << out;
    EXPECT_NE(failed.err.find(says), std::string::npos) << failed.err;
  }
  // The first refused output named this very file, so its bytes must be unchanged.
  EXPECT_EQ(dir.read("TEST.STM"), STORM_FILE);
  // The format is not taken from the extension: without --format the command line is refused.
  EXPECT_EQ(run({"export", "TEST.STM", "--out", "x.kml"}).status, 2);
  // Asked for, another storm's forecast is exported all the same.
  EXPECT_EQ(run({"export", "TEST.STM", "--forecast", "OTHER.FCT", "--any-forecast", "--format",
                 "kml", "--out", "any.kml"})
                .status,
            0);
}

// A real forecast/advisory (Michael, advisory 17) imported and exported: GDAL reads both files
// with the cone and the radii of the real product.
TEST(ExportOfRealProducts, MichaelsAdvisory17ReadsBackInGdal) {
  const fs::path product = testing::sourceDir() / "../shared/data/real/nhc/tcm-al142018-017.txt";
  if (!fs::exists(product))
    GTEST_SKIP() << "the real products are not at " << product;
  if (!haveOgrinfo())
    GTEST_SKIP() << "ogrinfo (Debian gdal-bin) is not installed";
  testing::TempWorkDir dir;
  // Writes MICHAE18.STM and MICHAE18.FCT, which the exports below read.
  ASSERT_EQ(run({"import-advisory", product.string()}).status, 0);
  const Outcome done = run({"export", "MICHAE18.STM", "--forecast", "MICHAE18.FCT", "--format",
                            "geojson", "--out", "m.json"});
  ASSERT_EQ(done.status, 0) << done.err;
  const auto counts = checkGeoJson(dir.read("m.json"));
  // at() throws if the layer is absent, which also fails the test.
  EXPECT_EQ(counts.at("forecast_points"), 7); // the 120-hour point has no position (absorbed)
  EXPECT_EQ(counts.at("cone"), 2);
  ASSERT_EQ(run({"export", "MICHAE18.STM", "--forecast", "MICHAE18.FCT", "--format", "kml", "--out",
                 "m.kml"})
                .status,
            0);
  std::map<std::string, int> kmlCounts;
  // The GDAL layer serves here because KML has a folder per layer. Comparing with the GeoJSON
  // counts then shows that both formats carry the same features.
  for (const OgrFeature &feature : ogrFeatures(ogrinfo((dir.path() / "m.kml").string())))
    ++kmlCounts[feature.layer];
  EXPECT_EQ(kmlCounts, counts);
}

// A process number that no process has now: a child's, once it has ended.
pid_t endedProcess() {
  // The child leaves through _exit so that it does not run the test program's exit handlers or
  // write out its buffered output a second time. The wait is needed because an ended child keeps
  // its number until its parent collects it.
  const pid_t child = fork();
  if (child == 0)
    _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Pictures and GIS files are made again from their inputs: written whole but not flushed to
// disk, where the storm and forecast files an import writes are; and what a killed run of each
// left behind goes when the next one writes there.
TEST_F(ExportTest, RebuiltFilesAreNotFlushedAndKilledRunsLeaveNothingBehind) {
  dir.copyShippedData();
  const std::string dead = std::to_string(endedProcess());
  // One leftover for each output below, named as a dot, the target's name, the writer's process
  // number, a counter and .tmp. The number must belong to an ended process, so that the file
  // counts as abandoned.
  for (const char *stray : {".t.json.", ".p.png.", ".A.STM."})
    dir.write(stray + dead + ".0.tmp", "cut short");
  struct Case {
    std::vector<std::string> words;
    bool flushed;
  } cases[] = {
      {{"export", "TEST.STM", "--format", "geojson", "--out", "t.json"}, false},
      {{"plot", "TEST.STM", "--out", "p.png"}, false},
      {{"import-advisory", (testing::sourceDir() / "tests/fixtures/nhc/zebulon-12.txt").string(),
        "--out", "A.STM"},
       true},
  };
  for (const Case &c : cases) {
    // The counter runs on across cases, so only the difference counts. This works because the
    // subcommand runs inside the test's own process.
    const std::size_t before = diskFlushCount();
    const Outcome done = run(c.words);
    ASSERT_EQ(done.status, 0) << c.words[0] << ": " << done.err;
    EXPECT_EQ(diskFlushCount() > before, c.flushed) << c.words[0];
  }
  // Looks for any temporary file, so it covers both the planted ones and those the three runs made
  // themselves.
  for (const auto &entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

} // namespace
} // namespace galeplot
