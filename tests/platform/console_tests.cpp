// The console and graphics layer on a small scripted backend of its own, so that these tests
// pin the layer's rules without the headless backend's.
#include "platform/console.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>

namespace galeplot {
namespace {

// Presses its keys one at a time when the console waits or idles with no key pending; a wait
// with a limit and no keys left lets the time pass.
class FakeBackend : public Backend {
public:
  // One entry per key press, taken from the front; an extended key is a single entry of two
  // characters.
  std::deque<std::string> keys;
  // Seconds. Time moves only when waitForInput or pause adds to it, or when a test sets it, which
  // makes elapsed times exact.
  double clock = 1000;
  // What the console asked of the backend, in order. Key presses and idling are not recorded.
  std::vector<std::string> calls;

  double now() override { return clock; }
  void pumpEvents(Console &) override {}
  // A key costs half a second, so a test can tell a wait ended by a key from one that ran its
  // limit. With neither keys nor a limit it throws, because the console would otherwise wait for
  // ever.
  void waitForInput(Console &console, double seconds) override {
    calls.push_back("wait " + std::to_string(seconds));
    if (!keys.empty()) {
      clock += 0.5;
      press(console);
    } else if (seconds > 0) {
      clock += seconds;
    } else {
      throw ProgramEnd{EndReason::KeysExhausted};
    }
  }
  // The empty script is tested first, so idling after the last key ends the run even if that key
  // is still pending. Otherwise a key is pressed only when none is pending, which keeps the script
  // from running ahead of the reader.
  void idle(Console &console) override {
    if (keys.empty())
      throw ProgramEnd{EndReason::KeysExhausted};
    if (!console.keyPending())
      press(console);
  }
  void pause(Console &, double seconds) override {
    calls.push_back("pause " + std::to_string(seconds));
    clock += seconds;
  }
  void beep(Console &) override { calls.push_back("beep"); }
  // to_string writes six decimals, so 9.1 ticks are recorded as "9.100000", while the frequency is
  // cut to a whole number.
  void tone(Console &, double hz, double ticks) override {
    calls.push_back("tone " + std::to_string(static_cast<int>(hz)) + " " + std::to_string(ticks));
  }
  void printLine(Console &, const std::string &line) override { calls.push_back("print " + line); }
  void endPrintJob(Console &) override { calls.push_back("end job"); }

private:
  // The key list must not be empty; both callers check that first.
  void press(Console &console) {
    console.pushKey(keys.front());
    keys.pop_front();
  }
};

// The order of the members matters: the console is built on the backend and the scope on the
// console, and they are destroyed in the reverse order.
struct ConsoleTest : ::testing::Test {
  FakeBackend backend;
  std::unique_ptr<Console> screen = std::make_unique<Console>(backend);
  ConsoleScope scope{*screen};
  Console &con() { return *screen; }
};

// ---- text screens --------------------------------------------------------------------------

TEST_F(ConsoleTest, FullWidthLineOnBottomRowWrapsOnlyWhenMoreComes) {
  const std::string full(80, 'A');
  con().locate(24, 1);
  con().printLine(full); // the line end resolves the pending wrap: one row down, no more
  EXPECT_EQ(con().cursorRow(), 25);
  EXPECT_EQ(con().cursorColumn(), 1);

  // Eighty characters fill row 25 exactly. The cursor rests in column 80 with the wrap still
  // pending, so the row above stays where it was.
  con().print(std::string(80, 'B'));
  EXPECT_EQ(con().rowText(24), full) << "80 characters on the bottom row must not scroll";
  EXPECT_EQ(con().rowText(25), std::string(80, 'B'));
  EXPECT_EQ(con().cursorRow(), 25);
  EXPECT_EQ(con().cursorColumn(), 80);

  // One more character resolves the wrap: the screen scrolls, the A's move from row 24 to 23 and
  // the B's from 25 to 24, and C lands in column 1 of the new bottom row.
  con().print("C");
  EXPECT_EQ(con().rowText(23), full);
  EXPECT_EQ(con().rowText(24), std::string(80, 'B'));
  EXPECT_EQ(con().rowText(25), "C");
  EXPECT_EQ(con().cursorColumn(), 2);
}

// The row scrolled in takes the background in force at the time, 4, across its full width, and not
// the one the screen was cleared with. The word on row 1 scrolls off the top.
TEST_F(ConsoleTest, LineEndOnBottomRowScrollsInCurrentBackground) {
  con().print("top");
  con().setColour(14, 4);
  con().locate(25, 1);
  con().printLine("last");
  EXPECT_EQ(con().rowText(1), "");
  EXPECT_EQ(con().rowText(24), "last");
  EXPECT_EQ(con().cell(25, 1).ch, ' ');
  EXPECT_EQ(con().cell(25, 1).attr >> 4, 4);
  EXPECT_EQ(con().cell(25, 80).attr >> 4, 4);
  EXPECT_EQ(con().cursorRow(), 25);
}

TEST_F(ConsoleTest, AttributeBytes) {
  struct Case {
    int foreground, background;
    // Low four bits foreground, next three background, top bit set when the foreground is 16 or
    // more. So 31 on 1 is 15 + 16 + 128 = 0x9F, and background 9 loses its high bit: 14 on 9 gives
    // 0x1E.
    unsigned char attr;
  } cases[] = {
      {7, 0, 0x07}, {15, 1, 0x1F}, {31, 1, 0x9F}, {16 + 4, 7, 0xF4}, {14, 9, 0x1E}, {0, 15, 0x70},
  };
  for (const Case &c : cases) {
    con().setColour(c.foreground, c.background);
    con().locate(1, 1);
    con().print("x");
    EXPECT_EQ(con().cell(1, 1).attr, c.attr) << c.foreground << " on " << c.background;
  }
  // The last case left background 15, kept as 7, and the cursor in column 2; foreground 2 on it
  // gives 0x72.
  con().setColour(2);
  con().print("y");
  EXPECT_EQ(con().cell(1, 2).attr, 0x72) << "foreground alone keeps the background";
}

TEST_F(ConsoleTest, ClearAndScreenSelectionColours) {
  con().setColour(15, 1);
  con().print("junk");
  con().clearScreen();
  EXPECT_EQ(con().rowText(1), "");
  // The mask picks out the three background bits: clearing paints the screen in background 1, not
  // in black.
  EXPECT_EQ(con().cell(13, 40).attr & 0x70, 0x10);
  EXPECT_EQ(con().cursorRow(), 1);
  EXPECT_EQ(con().cursorColumn(), 1);

  con().selectTextScreen(40, 25);
  EXPECT_EQ(con().mode(), ScreenMode::Text40x25);
  EXPECT_EQ(con().columns(), 40);
  EXPECT_EQ(con().foreground(), 15) << "colours are kept between text screens";
  EXPECT_EQ(con().background(), 1);
  con().print(std::string(41, 'z'));
  EXPECT_EQ(con().rowText(2), "z") << "a 40-column screen wraps at column 40";

  // Coming back from graphics resets the colours to 7 on 0, unlike the change from one text screen
  // to another above.
  con().selectGraphicsScreen();
  con().selectTextScreen(80, 50);
  EXPECT_EQ(con().rows(), 50);
  EXPECT_EQ(con().foreground(), 7);
  EXPECT_EQ(con().background(), 0);
  EXPECT_EQ(con().cell(50, 80).attr, 0x07);
}

// ---- numbers -------------------------------------------------------------------------------

TEST(NumberText, ShortestSingleForm) {
  // Numbers are shown in single precision with at most seven digits, a blank in place of a plus
  // sign and no zero before the point. A whole number of eight digits goes to exponent form:
  // 9999999 stays plain, 12345678 becomes 1.234568E+07. 2.0000001 is nearest to the single 2 and
  // prints as that.
  struct Case {
    double value;
    const char *text;
  } cases[] = {
      {4, " 4"},
      {-1.5, "-1.5"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {0, " 0"},
      {25.3, " 25.3"},
      {1.0 / 3, " .3333333"},
      {-2.0 / 3, "-.6666667"},
      {1234567, " 1234567"},
      {100, " 100"},
      {0.01, " .01"},
      {76.4, " 76.4"},
      {1e8, " 1E+08"},
      {12345678, " 1.234568E+07"},
      {1.5e-9, " 1.5E-09"},
      {-3.25e10, "-3.25E+10"},
      {9999999, " 9999999"},
      {1e7, " 1E+07"},
      {-1010, "-1010"},
      {2.0000001, " 2"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

// Blank, 7, blank take three columns and "-.25" with its blank five, so the cursor stands in
// column 9. rowText leaves out the final blank.
TEST_F(ConsoleTest, PrintNumberAddsTrailingBlank) {
  con().printNumber(7);
  con().printNumber(-0.25);
  EXPECT_EQ(con().rowText(1), " 7 -.25");
  EXPECT_EQ(con().cursorColumn(), 9);
}

// textToNumber reads as far as the text makes a number and gives 0 when it makes none, so "ABC"
// and "" look like a real 0; isNumberText tells them apart. Blanks around the number are accepted,
// and D serves as an exponent letter like E: "2.5D-1" is 0.25.
TEST(TextToNumber, LeadingNumberOrZero) {
  struct Case {
    const char *text;
    double value;
    bool whole; // the whole line is one number
  } cases[] = {
      {"12:30", 12, false}, {"ABC", 0, false},   {"  -4.5 ", -4.5, true}, {"+7", 7, true},
      {".25", 0.25, true},  {"1E3", 1000, true}, {"2.5D-1", 0.25, true},  {"1E", 1, false},
      {"", 0, false},       {"-", 0, false},     {"3.", 3, true},         {"17 18", 17, false},
  };
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(textToNumber(c.text), c.value) << c.text;
    EXPECT_EQ(isNumberText(c.text), c.whole) << c.text;
  }
}

TEST(FormatUsing, Templates) {
  // Numbers are set to the right in their field and halves round away from zero. The sign takes a
  // place, so -10 does not fit "##" and is printed whole after a percent sign. Rounding comes
  // before the fit is judged: 999.96 becomes 1000.0, six characters for a field of five. A zero
  // before the point is given up when the sign needs its place, as in "-.5".
  struct Case {
    const char *tmpl;
    double value;
    const char *text;
  } cases[] = {
      {"##", 5, " 5"},
      {"##", -5, "-5"},
      {"##", 123, "%123"},
      {"##", -10, "%-10"},
      {"#####", 1013, " 1013"},
      {"###.#", 25.25, " 25.3"}, // the float 25.25 is exact: half away from zero
      {"###.#", -25.25, "-25.3"},
      {"###.#", 0.04, "  0.0"},
      {"###.#", 0.5, "  0.5"},
      {"####.#", 76.44, "  76.4"},
      {"###.#", 999.96, "%1000.0"},
      {"#.#", -0.5, "-.5"},
      {"  ####", 42, "    42"},
      {"     ###", 7.5, "       8"},
      {"   ###", 2.5, "     3"},
      {"##", 0.3, " 0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(formatUsing(c.tmpl, {c.value}), c.text) << c.tmpl << " " << c.value;
}

// A text field is as wide as its two backslashes and the blanks between them. Five blanks make
// seven places: "ANDREW" is padded with one blank, "HUGO THE GREAT" is cut to "HUGO TH".
// Characters outside fields are copied as they stand.
TEST(FormatUsing, TextFieldsLiteralsAndSeveralValues) {
  EXPECT_EQ(formatUsing(" \\     \\", {std::string_view("ANDREW")}), " ANDREW ");
  EXPECT_EQ(formatUsing("\\     \\", {std::string_view("HUGO THE GREAT")}), "HUGO TH");
  EXPECT_EQ(formatUsing("\\  \\|", {std::string_view("AB")}), "AB  |");
  EXPECT_EQ(formatUsing("LAT ###.# LON ###.# N", {25.5, 80.25}), "LAT  25.5 LON  80.3 N");
  // Values beyond the template's fields start it again.
  EXPECT_EQ(formatUsing("##,", {1.0, 2.0, 3.0}), " 1, 2, 3,");

  // Text given to a number field is an error, not a blank or a zero.
  EXPECT_THROW(formatUsing("##", {std::string_view("x")}), RuntimeError);
  FakeBackend backend;
  Console screen(backend);
  screen.printFormatted("[###]", {12.0});
  EXPECT_EQ(screen.rowText(1), "[ 12]");
}

TEST(KeyHelpers, ExtendedKeysAndTextColours) {
  // The string starts with a zero byte followed by the scan code, so its length has to be checked
  // as two; handled as a C string it would look empty.
  std::string up = extendedKey(SCAN_UP);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], '\0');
  EXPECT_EQ(static_cast<unsigned char>(up[1]), 72);
  // Levels run from 0 to 63 as in the VGA palette. Colour 6 has its green halved to 21, which
  // makes it brown and not dark yellow.
  EXPECT_EQ(textColourLevels(6), (std::array<std::uint8_t, 3>{42, 21, 0}));
  EXPECT_EQ(textColourLevels(9), (std::array<std::uint8_t, 3>{21, 21, 63}));
}

// ---- keyboard ------------------------------------------------------------------------------

TEST_F(ConsoleTest, InputLineEditing) {
  // The left arrow and \x01 are ignored and the backspace takes away the b. The blanks typed at
  // either end are shown on the screen but trimmed from the result, hence two blanks after the
  // question mark and a returned "ac".
  backend.keys = {" ", "a", "b", extendedKey(SCAN_LEFT), "\b", "c", "\x01", " ", " ", "\r"};
  con().print("Name");
  EXPECT_EQ(con().inputLine(""), "ac");
  EXPECT_EQ(con().rowText(1), "Name?  ac");
  EXPECT_EQ(con().cursorRow(), 2);
  EXPECT_EQ(con().cursorColumn(), 1);
}

// "Q? " takes columns 75 to 77, so 1, 2 and 3 fill the row and 4 falls on row 2. Three backspaces
// have to step back over the wrap, blanking row 2 and columns 80 and 79, before X goes into column
// 79.
TEST_F(ConsoleTest, InputLineBackspaceAcrossAWrap) {
  con().locate(1, 75);
  backend.keys = {"1", "2", "3", "4", "\b", "\b", "\b", "X", "\r"};
  EXPECT_EQ(con().inputLine("Q"), "1X");
  EXPECT_EQ(con().rowText(1).substr(74), "Q? 1X");
  EXPECT_EQ(con().rowText(2), "");
}

TEST_F(ConsoleTest, InputNumberRedoFromStart) {
  // The first return ends "x1", which is no number, so the message appears and the prompt is
  // printed again with the typed text discarded. The last return is left for the second prompt,
  // which takes an empty line without asking again.
  backend.keys = {"x", "1", "\r", "4", "2", ".", "5", "\r", "\r"};
  EXPECT_DOUBLE_EQ(con().inputNumber("Wind"), 42.5);
  EXPECT_EQ(con().rowText(1), "Wind? x1");
  EXPECT_EQ(con().rowText(2), "Redo from start");
  EXPECT_EQ(con().rowText(3), "Wind? 42.5");
  EXPECT_DOUBLE_EQ(con().inputNumber("Pressure"), 0) << "an empty line is 0";
}

// readKey does not wait: with nothing pending it returns an empty string. waitForKey leaves the
// key that ended it in the queue for the next readKey.
TEST_F(ConsoleTest, KeyEndingAWaitStaysPending) {
  EXPECT_EQ(con().readKey(), "");
  backend.keys = {"q"};
  con().waitForKey(0);
  EXPECT_TRUE(con().keyPending());
  EXPECT_EQ(con().readKey(), "q");
  EXPECT_EQ(con().readKey(), "");
}

TEST_F(ConsoleTest, KeyAlreadyPendingDoesNotEndAWait) {
  con().pushKey("a");
  backend.keys = {"b"};
  // The pending "a" is passed over and the backend is asked to wait once; its "b" joins the queue
  // behind "a", so the order of typing is kept.
  con().waitForKey(5);
  EXPECT_EQ(backend.calls.size(), 1u) << "the wait had to wait for a new key";
  EXPECT_EQ(con().readKey(), "a");
  EXPECT_EQ(con().readKey(), "b");

  // With a limit and no key coming, the wait runs out.
  double before = backend.clock;
  con().pushKey("c");
  // The clock must move by the full 2 seconds. A wait ended by a key would have added 0.5, and one
  // that returned at once for the pending "c" nothing.
  con().waitForKey(2);
  EXPECT_DOUBLE_EQ(backend.clock - before, 2);
  EXPECT_EQ(con().readKey(), "c");
  // Without a limit and no keys, the backend ends the run.
  EXPECT_THROW(con().waitForKey(0), ProgramEnd);
}

// The second call finds the script empty, and the backend's idle throws; without that pollKey
// would idle for ever.
TEST_F(ConsoleTest, PollKeyIdlesUntilAKeyComes) {
  backend.keys = {extendedKey(SCAN_F1)};
  EXPECT_EQ(con().pollKey(), extendedKey(SCAN_F1));
  EXPECT_THROW(con().pollKey(), ProgramEnd);
}

// ---- sound, printer, clock, files ----------------------------------------------------------

TEST_F(ConsoleTest, SoundAndPrinterReachTheBackend) {
  con().beep();
  con().tone(440, 9.1);
  con().tone(0, 5);
  con().printerLine("LINE ONE");
  con().endPrintJob();
  // Between the two tones the console pauses for the length of the first: 9.1 ticks at 18.2 a
  // second are 0.5 seconds. Frequency 0 reaches the backend with no ticks, whatever length was
  // asked for.
  std::vector<std::string> expected = {"beep",           "tone 440 9.100000",
                                       "pause 0.500000", "tone 0 0.000000",
                                       "print LINE ONE", "end job"};
  EXPECT_EQ(backend.calls, expected);
}

TEST_F(ConsoleTest, DateAndTimeFromTheBackendClock) {
  std::tm parts{};
  parts.tm_year = 1989 - 1900;
  parts.tm_mon = 8;
  parts.tm_mday = 1;
  parts.tm_hour = 7;
  parts.tm_min = 5;
  parts.tm_sec = 9;
  // A negative value lets mktime decide whether summer time applies, so the hour comes back as 7
  // in whatever zone the test runs.
  parts.tm_isdst = -1;
  // The added fraction must be cut off; rounded, the time would read 07:05:10.
  backend.clock = static_cast<double>(std::mktime(&parts)) + 0.75;
  EXPECT_EQ(con().dateText(), "09-01-1989");
  EXPECT_EQ(con().timeText(), "07:05:09");
}

TEST_F(ConsoleTest, DirectoryListing) {
  namespace fs = std::filesystem;
  fs::path previous = fs::current_path();
  // The random number keeps test runs at the same time out of each other's directory.
  fs::path dir =
      fs::temp_directory_path() / ("galeplot-screen-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  fs::current_path(dir);
  // The names cover the ways to match wrongly: case (hugo.stm must be listed), another extension,
  // and an extension that merely begins with STM. The directory made below has a matching name but
  // is no file.
  for (const char *name : {"hugo.stm", "ANDREW.STM", "MAPS.DAT", "GILBERT.STMX"})
    std::ofstream(name) << "x";
  fs::create_directory("DIR.STM");

  con().listDirectory("*.STM");
  std::string first = con().rowText(1);
  std::string second = con().rowText(2);
  // Names are padded to eight places before the extension, and ANDREW comes first although
  // hugo.stm was created before it.
  EXPECT_EQ(first.find("ANDREW  .STM"), 0u) << first;
  EXPECT_NE(first.find("hugo    .stm"), std::string::npos) << first;
  EXPECT_EQ(first.find("MAPS"), std::string::npos);
  EXPECT_EQ(first.find("GILBERT"), std::string::npos);
  EXPECT_EQ(first.find("DIR"), std::string::npos);
  EXPECT_NE(second.find(" Bytes free"), std::string::npos) << second;

  // Caught by hand and not with EXPECT_THROW, because the error's number is checked as well as its
  // type.
  try {
    con().listDirectory("*.XYZ");
    ADD_FAILURE() << "no match must raise an error";
  } catch (const RuntimeError &error) {
    EXPECT_EQ(error.number(), ERR_FILE_NOT_FOUND);
  }
  // The test leaves the directory before removing it, as some systems refuse to delete the current
  // one. It also puts back the working directory for the tests that follow.
  fs::current_path(previous);
  fs::remove_all(dir);
}

// The end of the inner scope must bring back the console that was current before it, not leave
// none.
TEST(CurrentConsole, ScopesNest) {
  FakeBackend backend;
  Console outer(backend);
  Console inner(backend);
  ConsoleScope a(outer);
  {
    ConsoleScope b(inner);
    EXPECT_EQ(&console(), &inner);
  }
  EXPECT_EQ(&console(), &outer);
}

// ---- graphics screen -----------------------------------------------------------------------

struct GraphicsTest : ConsoleTest {
  // The base class is complete by now, so con() already has its console and backend.
  GraphicsTest() { con().selectGraphicsScreen(); }
  // Counts over the whole screen, so that a test also notices stray pixels far from its figure.
  int count(int attribute) const {
    int n = 0;
    for (int i = 0; i < GRAPHICS_WIDTH * GRAPHICS_HEIGHT; ++i)
      n += screen->pixels()[i] == attribute;
    return n;
  }
};

TEST_F(GraphicsTest, SelectClearsAndSetsStandardPalette) {
  con().setPixel(5, 5, 3);
  con().setPaletteEntry(1, 0);
  con().selectGraphicsScreen();
  EXPECT_EQ(count(0), GRAPHICS_WIDTH * GRAPHICS_HEIGHT);
  EXPECT_EQ(con().columns(), 80);
  EXPECT_EQ(con().rows(), 30);
  EXPECT_EQ(con().paletteLevels(1), (std::array<std::uint8_t, 3>{0, 0, 42}));
  EXPECT_EQ(con().paletteLevels(14), (std::array<std::uint8_t, 3>{63, 63, 21}));
  // Red is the lowest byte, then green times 256 and blue times 65536, so this value gives levels
  // 1, 2 and 3. Entries run from 0 to 15, which is why 16 is refused below.
  con().setPaletteEntry(4, 65536L * 3 + 256 * 2 + 1);
  EXPECT_EQ(con().paletteLevels(4), (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_THROW(con().setPaletteEntry(16, 0), RuntimeError);
}

TEST_F(GraphicsTest, LinesSetBothEndsAndRoundHalvesToEven) {
  con().line(10, 10, 20, 13, 4);
  EXPECT_EQ(con().pixel(10, 10), 4);
  EXPECT_EQ(con().pixel(20, 13), 4);
  EXPECT_EQ(count(4), 11) << "one pixel per column of a shallow line";
  // Columns 10 to 20 are 11 pixels in either direction.
  con().line(20, 13, 10, 10, 5);
  EXPECT_EQ(count(5), 11);

  con().clearScreen();
  con().line(2.5, 3.5, 2.5, 3.5, 1); // halves go to the even neighbour: (2, 4)
  EXPECT_EQ(con().pixel(2, 4), 1);
  EXPECT_EQ(count(1), 1);
  con().line(-100, 100, 700, 100, 2); // clipped, every on-screen pixel of the row drawn
  EXPECT_EQ(count(2), GRAPHICS_WIDTH);

  con().clearScreen();
  con().rectangle(300, 200, 310, 205, 7);
  // The outline is 11 wide and 6 high: two full rows of 11, and two sides of 4 that leave out the
  // corners already counted.
  EXPECT_EQ(count(7), 2 * 11 + 2 * 4);
  EXPECT_EQ(con().pixel(305, 202), 0) << "a rectangle is an outline";
}

TEST_F(GraphicsTest, CircleRadiusRounding) {
  struct Case {
    double radius;
    // Radii are rounded with halves going to the even neighbour: 0.5 to 0 and 2.5 to 2, but 3.5 to
    // 4.
    int extent; // pixels right of the centre
  } cases[] = {{0.5, 0}, {0.75, 1}, {2.5, 2}, {3.5, 4}, {10, 10}};
  for (const Case &c : cases) {
    con().clearScreen();
    con().circle(100, 100, c.radius, 9);
    EXPECT_EQ(con().pixel(100 + c.extent, 100), 9) << c.radius;
    EXPECT_EQ(con().pixel(100, 100 - c.extent), 9) << c.radius;
    EXPECT_EQ(con().pixel(100 + c.extent + 1, 100), 0) << c.radius;
    if (c.extent == 0) {
      EXPECT_EQ(count(9), 1) << "radius 0 is the centre pixel";
    }
  }
  // Square pixels: as wide as high.
  con().clearScreen();
  con().circle(320, 240, 50, 2);
  // Start values lie beyond the opposite edges, so the first pixel found replaces all four.
  int top = 480, bottom = -1, left = 640, right = -1;
  for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
    for (int x = 0; x < GRAPHICS_WIDTH; ++x)
      if (con().pixel(x, y) == 2) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // The difference of the outermost columns is twice the radius; the circle itself covers 101
  // columns, its centre included.
  EXPECT_EQ(right - left, 100);
  EXPECT_EQ(bottom - top, 100);
}

TEST_F(GraphicsTest, FiguresAreClippedNotWrapped) {
  con().circle(2, 3, 6, 5);
  con().circle(637, 477, 6, 5);
  // The left half of this arc is off the screen. Unclipped, its pixel at x = -1 would land in
  // column 639 of the row above, which the first loop below looks for.
  con().arc(0, 240, 30, 5, 0, 2 * std::numbers::pi);
  EXPECT_EQ(con().pixel(8, 3), 5);
  EXPECT_EQ(con().pixel(2, 9), 5);
  EXPECT_EQ(con().pixel(631, 477), 5);
  EXPECT_EQ(con().pixel(0, 210), 5);
  // Nothing spills over an edge onto the far side of the screen.
  for (int y = 20; y < 460; ++y)
    EXPECT_NE(con().pixel(639, y), 5) << y;
  // The first and last 20 columns are left out because the two corner circles rightly cross rows 0
  // and 479 there.
  for (int x = 20; x < 620; ++x) {
    EXPECT_NE(con().pixel(x, 0), 5) << x;
    EXPECT_NE(con().pixel(x, 479), 5) << x;
  }
  con().line(-1e9, -1e9, 1e9, 1e9, 6); // far ends still give the on-screen diagonal
  EXPECT_EQ(con().pixel(0, 0), 6);
  EXPECT_EQ(con().pixel(479, 479), 6);
}

TEST_F(GraphicsTest, ArcRunsCounterClockwiseWithYUp) {
  constexpr double pi = std::numbers::pi;
  con().arc(200, 200, 20, 3, 0, pi / 2); // east to north: the upper right quarter
  EXPECT_EQ(con().pixel(220, 200), 3);
  EXPECT_EQ(con().pixel(200, 180), 3);
  // The middle of the quarter: 20 * cos 45 degrees is 14.1, so 14 right and 14 up, which is a
  // smaller y on the screen.
  EXPECT_EQ(con().pixel(214, 186), 3);
  EXPECT_EQ(con().pixel(200, 220), 0);
  EXPECT_EQ(con().pixel(180, 200), 0);
  EXPECT_EQ(con().pixel(214, 214), 0);

  con().clearScreen();
  // The start angle is greater than the end angle, so the arc runs on through 0 instead of being
  // empty or drawn backwards.
  con().arc(200, 200, 20, 3, 3 * pi / 2, pi / 2); // south through east to north: right half
  EXPECT_EQ(con().pixel(214, 214), 3);
  EXPECT_EQ(con().pixel(214, 186), 3);
  EXPECT_EQ(con().pixel(186, 186), 0);
  EXPECT_EQ(con().pixel(186, 214), 0);
}

TEST_F(GraphicsTest, DiscFillsRowByRowInsideItsRim) {
  // Filled to the rim, nothing beyond it; cut by the screen's corner, the part on the screen
  // alone, nothing wrapped onto the far edges.
  for (const auto &[cx, cy] : {std::pair{100, 100}, {2, 2}}) {
    con().clearScreen();
    con().disc(cx, cy, 7, 14, 10);
    EXPECT_EQ(con().pixel(cx + 7, cy), 10) << "the rim";
    EXPECT_EQ(con().pixel(cx, cy + 7), 10) << "the rim";
    int inside = 0, filled = 0, beyond = 0;
    for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
      for (int x = 0; x < GRAPHICS_WIDTH; ++x) {
        const double distance = std::hypot(x - cx, y - cy);
        // Pixels between 6.5 and 7.5 from the centre are not judged, since rounding decides
        // whether they belong to the rim of radius 7. The loops visit the screen alone, so for the
        // disc at (2, 2) the count covers just the part that shows.
        if (distance <= 6.5) {
          ++inside;
          filled += con().pixel(x, y) == 14;
        } else if (distance > 7.5) {
          beyond += con().pixel(x, y) != 0;
        }
      }
    EXPECT_EQ(filled, inside) << cx;
    EXPECT_EQ(beyond, 0) << cx;
  }
}

// A dash of 6 pixels and a gap of 4: the pattern runs on from one segment to the next, and only
// the part on the screen is drawn, whatever the ends.
TEST_F(GraphicsTest, DashedLineRunsItsPatternOnAndDrawsOnlyWhatIsOnTheScreen) {
  auto row = [&](int y, int from, int to) {
    std::string text;
    for (int x = from; x <= to; ++x)
      text += con().pixel(x, y) ? '#' : '.';
    return text;
  };
  // The result is the distance run so far, to be handed to the next segment. Of the 12 pixels'
  // length, 6 are dash, 4 gap and the rest the start of a new dash.
  const double along = con().dashedLine(10, 20, 22, 20, 9, {6, 4});
  EXPECT_EQ(along, 12);
  // Starting 12 along, the pattern is 2 into its second period, so four pixels of that dash are
  // left, rows 20 to 23, before the next gap.
  con().dashedLine(22, 20, 22, 35, 9, {6, 4}, along);
  EXPECT_EQ(row(20, 10, 23), "######....###.");
  std::string column;
  for (int y = 20; y <= 35; ++y)
    column += con().pixel(22, y) ? '#' : '.';
  EXPECT_EQ(column, "####....######..") << "the dash cut at the corner goes on round it";

  con().clearScreen();
  const double far = 1e9;
  // The length returned is that of the whole line, not of the part drawn, so that a following
  // segment keeps the pattern in step. The work must not grow with that length either, with two
  // thousand million pixels between the ends.
  EXPECT_EQ(con().dashedLine(-far, 100, far, 100, 4, {6, 4}), 2 * far);
  int lit = 0, runs = 0;
  for (int x = 0; x < GRAPHICS_WIDTH; ++x) {
    lit += con().pixel(x, 100) == 4;
    runs += con().pixel(x, 100) == 4 && con().pixel(x - 1, 100) != 4;
  }
  // The row holds 640 / 10 = 64 full periods of 6 lit pixels each, 64 * 6 = 384.
  EXPECT_EQ(lit, 384) << "six in ten pixels of the row";
  EXPECT_EQ(runs, 64);
  EXPECT_EQ(count(4), lit) << "nothing off the row";
  EXPECT_EQ(con().dashedLine(-far, -50, far, -50, 4, {6, 4}), 2 * far) << "off the screen";
  EXPECT_EQ(count(4), lit);
}

TEST_F(GraphicsTest, FloodFillStaysInsideItsBorder) {
  // A diamond of diagonal lines: a 4-connected fill must not slip between their pixels.
  con().line(320, 100, 420, 200, 4);
  con().line(420, 200, 320, 300, 4);
  con().line(320, 300, 220, 200, 4);
  con().line(220, 200, 320, 100, 4);
  con().setPixel(330, 200, 6); // already in the fill colour: neither a stop nor a loop
  con().floodFill(320, 200, 6, 4);
  EXPECT_EQ(con().pixel(320, 200), 6);
  EXPECT_EQ(con().pixel(320, 101), 6);
  EXPECT_EQ(con().pixel(419, 200), 6);
  EXPECT_EQ(con().pixel(221, 200), 6);
  EXPECT_EQ(con().pixel(320, 99), 0);
  EXPECT_EQ(con().pixel(421, 200), 0);
  EXPECT_EQ(con().pixel(0, 0), 0);
  const int filled = count(6);
  // Row dy holds 2 * (99 - |dy|) + 1 pixels, and the sum over dy from -99 to 99 is 19801. A gap at
  // one corner or a leak through the diagonal changes the count.
  EXPECT_EQ(filled, 2 * 99 * 99 + 2 * 99 + 1) << "every pixel with |dx| + |dy| < 100";

  // Starting on the border colour changes nothing; a second fill of a filled area is the same.
  con().floodFill(320, 100, 2, 4);
  EXPECT_EQ(count(2), 0);
  con().floodFill(320, 200, 6, 4);
  EXPECT_EQ(count(6), filled);
  // Outside the diamond the fill covers the rest of the screen, up to the edges.
  con().floodFill(0, 0, 1, 4);
  EXPECT_EQ(count(1) + count(6) + count(4), GRAPHICS_WIDTH * GRAPHICS_HEIGHT);
}

TEST_F(GraphicsTest, FloodFillMatchesAPlainSearchOnRandomScreens) {
  // Random borders, fill-coloured and other pixels; the fill must reach exactly the pixels a
  // 4-connected search from the seed reaches.
  std::mt19937 random(11);
  for (int round = 0; round < 4; ++round) {
    // The shares are 30, 38, 46 and 54 percent: the fill has open ground at first and is broken
    // into smaller pockets as borders grow denser.
    const int borderShare = 30 + round * 8; // percent
    std::vector<std::uint8_t> start(GRAPHICS_WIDTH * GRAPHICS_HEIGHT);
    for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
      for (int x = 0; x < GRAPHICS_WIDTH; ++x) {
        int roll = static_cast<int>(random() % 100);
        int attribute = roll < borderShare        ? 4
                        : roll < borderShare + 10 ? 6
                                                  : static_cast<int>(random() % 4);
        con().setPixel(x, y, attribute);
        start[static_cast<std::size_t>(y * GRAPHICS_WIDTH + x)] =
            static_cast<std::uint8_t>(attribute);
      }
    const int seedX = 37 + round * 131, seedY = 200 + round * 17;
    // The seed must not be a border pixel, or the fill would do nothing. Screen and copy are
    // changed together, as the copy has to mirror the screen before the fill.
    con().setPixel(seedX, seedY, 0);
    start[static_cast<std::size_t>(seedY * GRAPHICS_WIDTH + seedX)] = 0;

    // The search reads start and writes expected, so pixels it has filled do not affect where it
    // goes next.
    std::vector<std::uint8_t> expected = start;
    std::vector<bool> seen(start.size());
    std::vector<int> stack = {seedY * GRAPHICS_WIDTH + seedX};
    seen[static_cast<std::size_t>(stack[0])] = true;
    while (!stack.empty()) {
      int at = stack.back();
      stack.pop_back();
      expected[static_cast<std::size_t>(at)] = 6;
      int x = at % GRAPHICS_WIDTH, y = at / GRAPHICS_WIDTH;
      const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto &step : steps) {
        int nx = x + step[0], ny = y + step[1];
        // Checked before the index is formed: x = -1 would otherwise turn into the last pixel of
        // the row above.
        if (nx < 0 || ny < 0 || nx >= GRAPHICS_WIDTH || ny >= GRAPHICS_HEIGHT)
          continue;
        std::size_t n = static_cast<std::size_t>(ny * GRAPHICS_WIDTH + nx);
        // Only colour 4 stops the search; pixels that already have the fill colour 6 are passed
        // through. Marking a pixel when it is pushed keeps it from being pushed twice.
        if (!seen[n] && start[n] != 4) {
          seen[n] = true;
          stack.push_back(static_cast<int>(n));
        }
      }
    }
    con().floodFill(seedX, seedY, 6, 4);
    // Differences are summed into one check, since one check per pixel could report thousands of
    // failures for a single leak.
    int wrong = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
      wrong += screen->pixels()[i] != expected[i];
    EXPECT_EQ(wrong, 0) << "border share " << borderShare;
  }
}

// Builds the block putPixelBlock reads: width and height in two bytes each, low byte first, then
// for each row four bit planes, that of colour bit 0 first. The colours are given row by row and
// must number width * height. A block of 10 x 2 has 4 + 2 * 4 * 2 = 20 bytes.
std::vector<std::uint8_t> planarBlock(int width, int height, const std::vector<int> &colours) {
  // Rounded up to whole bytes: 10 pixels need 2.
  const int bytes = (width + 7) / 8;
  std::vector<std::uint8_t> block = {
      static_cast<std::uint8_t>(width & 255), static_cast<std::uint8_t>(width >> 8),
      static_cast<std::uint8_t>(height & 255), static_cast<std::uint8_t>(height >> 8)};
  for (int y = 0; y < height; ++y)
    for (int plane = 0; plane < 4; ++plane)
      for (int b = 0; b < bytes; ++b) {
        std::uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          int x = b * 8 + bit;
          // Bits past the width stay 0. The leftmost pixel is the top bit of its byte.
          if (x < width && (colours[static_cast<std::size_t>(y * width + x)] >> plane & 1))
            byte |= static_cast<std::uint8_t>(0x80 >> bit);
        }
        block.push_back(byte);
      }
  return block;
}

TEST_F(GraphicsTest, PixelBlocksCombineByExclusiveOr) {
  // 10 x 2: every colour once and a few more; 10 wide needs two bytes a plane.
  std::vector<int> colours = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 8, 1, 0};
  auto block = planarBlock(10, 2, colours);
  // At (630, 478) the block ends exactly in the last column, 639, and the last row, 479, so this
  // also shows that the edges themselves are allowed.
  con().putPixelBlock(block, 630, 478);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(con().pixel(630 + i % 10, 478 + i / 10), colours[static_cast<std::size_t>(i)]) << i;
  con().putPixelBlock(block, 630, 478);
  EXPECT_EQ(count(0), GRAPHICS_WIDTH * GRAPHICS_HEIGHT) << "the same block twice cancels out";
  con().setPixel(631, 478, 3);
  con().putPixelBlock(block, 630, 478);
  // The block's second pixel is 1 and the screen holds 3 there: 1 ^ 3 = 2.
  EXPECT_EQ(con().pixel(631, 478), 1 ^ 3);

  // Each entry must be refused with an error and not be clipped as lines and circles are. The last
  // block is even too short for its own width and height.
  struct Bad {
    std::vector<std::uint8_t> block;
    int x, y;
  } bad[] = {
      {block, 631, 478}, // one column past the edge
      {block, 630, 479}, // one row past the edge
      {block, -1, 0},
      {block, 2147483600, 0},
      {std::vector<std::uint8_t>(block.begin(), block.end() - 1), 0, 0}, // shorter than stated
      {{10, 0}, 0, 0},
  };
  for (const Bad &b : bad) {
    try {
      con().putPixelBlock(b.block, b.x, b.y);
      ADD_FAILURE() << "accepted a bad block at " << b.x << "," << b.y;
    } catch (const RuntimeError &error) {
      EXPECT_EQ(error.number(), ERR_ILLEGAL_ARGUMENT);
    }
  }
}

TEST_F(GraphicsTest, TextPaintsWholeCellsAndFillsTheGrid) {
  // The cell of row 2, column 3 covers x 16 to 23 and y 16 to 31, and the line runs through it, so
  // pixels left from the line would show that the background was not painted.
  con().line(0, 16, 639, 31, 12); // crosses row 2's cells
  con().setColour(14);
  con().locate(2, 3);
  con().print("A");
  EXPECT_EQ(con().rowText(2), "  A");
  const std::uint8_t *glyph = glyph8x16('A');
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      // The top bit of a glyph row is its leftmost pixel.
      bool on = glyph[y] & (0x80 >> x);
      ink += on;
      EXPECT_EQ(con().pixel(16 + x, 16 + y), on ? 14 : 0) << x << "," << y;
    }
  EXPECT_GT(ink, 10) << "the font must have a real glyph for A";
  EXPECT_EQ(con().pixel(15, 16), 12) << "the cell to the left is untouched";

  con().locate(30, 1);
  con().printLine("bottom"); // the text grid scrolls the picture a cell row
  EXPECT_EQ(con().rowText(29), "bottom");
  EXPECT_EQ(con().rowText(1), "  A");
  // The picture has moved up 16 pixels with the text, so row 2 of the glyph is now at y = 2; 0x40
  // is its second pixel from the left.
  EXPECT_EQ(con().pixel(16 + 1, 2), glyph[2] & 0x40 ? 14 : 0);
  for (int x = 0; x < GRAPHICS_WIDTH; ++x)
    ASSERT_EQ(con().pixel(x, 479), 0);
}

TEST_F(GraphicsTest, EveryVisibleChangeRaisesTheRevision) {
  // Backends redraw and the headless trace records a screen only when the revision rises.
  const std::vector<std::pair<const char *, std::function<void(Console &)>>> changes = {
      {"setPixel", [](Console &c) { c.setPixel(1, 1, 2); }},
      {"line", [](Console &c) { c.line(0, 0, 5, 5, 3); }},
      {"circle", [](Console &c) { c.circle(50, 50, 5, 3); }},
      {"arc", [](Console &c) { c.arc(50, 50, 9, 3, 0, 1); }},
      {"fill", [](Console &c) { c.floodFill(300, 300, 5, 15); }},
      {"palette", [](Console &c) { c.setPaletteEntry(2, 7); }},
      {"print", [](Console &c) { c.print("x"); }},
      {"clear", [](Console &c) { c.clearScreen(); }},
      {"text screen", [](Console &c) { c.selectTextScreen(80, 25); }},
  };
  // The changes run in the listed order on one console, the text screen last because it leaves the
  // graphics mode the others draw in. The revision is read again before each one, so an earlier
  // rise cannot cover for a change that raises nothing.
  for (const auto &[name, change] : changes) {
    const std::uint64_t before = con().revision();
    change(con());
    EXPECT_GT(con().revision(), before) << name;
  }
}

TEST(Font, GlyphsComeFromTheConsoleFont) {
  // A few shapes any VGA font has: blank, full block, underscore at the bottom, box lines.
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(glyph8x16(' ')[row], 0);
    EXPECT_EQ(glyph8x16(219)[row], 0xFF);
  }
  // Rows 7 and 8 are combined because fonts differ in which of the two carries the line.
  EXPECT_EQ(glyph8x16(196)[7] | glyph8x16(196)[8], 0xFF) << "horizontal box line";
  for (int row = 0; row < 16; ++row)
    EXPECT_NE(glyph8x16(179)[row], 0) << "vertical box line runs the cell's height";
  EXPECT_NE(glyph8x16(223)[0], 0) << "upper half block";
  EXPECT_EQ(glyph8x16(223)[15], 0);
  int ink8 = 0;
  for (int row = 0; row < 8; ++row)
    ink8 += glyph8x8('W')[row] != 0;
  EXPECT_GE(ink8, 5);
  // The two letters are close in shape, so a font with one glyph copied to several codes would be
  // noticed here.
  EXPECT_NE(std::memcmp(glyph8x16('O'), glyph8x16('Q'), 16), 0);
}

} // namespace
} // namespace galeplot
