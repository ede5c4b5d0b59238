// The program's side of the window layer, run whole on the headless backend, whose key script
// plays the window: {DROP FILE} drops files, {CLOSE} presses the close box, and the next key
// answers each box. What the layer showed is read back from the trace's window lines.
#include "shell/window_session.h"

#include "platform/png.h"
#include "shell/main_menu.h"
#include "storm/forecast.h"
#include "storm/forecast_fixture.h"
#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace galeplot {
namespace {

using testing::TempWorkDir;

// Starts on the menu's key 1 and ends back at the menu, with a storm of one observation in memory
// that is not yet saved. A test goes on by appending menu keys: a 2 saves the storm, {CLOSE} right
// away meets it unsaved.
const std::string ENTER_HUGO = "1HUGO{ENTER}0901{ENTER}1800{ENTER}25.4{ENTER}57.5{ENTER}95{ENTER}"
                               "976{ENTER}060NE{ENTER}040{ENTER}150NE{ENTER}100{ENTER}YE{ENTER}";

// What is kept of a run besides the storm in memory, which the tests read through stormTrack()
// after the run has returned.
struct ProgramRun {
  std::vector<std::string> windowLines; // the trace's lines of the window layer
  EndReason end = EndReason::Normal;
  std::vector<std::string> shots; // the chart screens' pictures, in order
};

// The program on the headless backend with the close box wired as the window's is, the files
// given taken in at start; with `shots`, the chart screens' pictures go to that folder.
ProgramRun runWithWindow(const std::string &keys, const std::vector<std::string> &files = {},
                         const std::string &shots = {}) {
  // A script that does not parse is reported here with its text. The expectation does not stop the
  // run, so the std::get below would then throw and end the test.
  auto parsed = parseKeyScript(keys);
  EXPECT_TRUE(std::holds_alternative<std::vector<ScriptItem>>(parsed)) << keys;
  HeadlessOptions options;
  options.startTime = testing::testStartTime();
  // The lines that windowLines is filled from are trace output, so they have to be switched on
  // before the backend is made.
  options.traceWindow = true;
  options.shotsDir = shots;
  // An empty name means that no pictures are wanted: the folder is not made here and not read back
  // after the run.
  if (!shots.empty())
    std::filesystem::create_directories(shots);
  HeadlessBackend backend(std::get<std::vector<ScriptItem>>(parsed), options);
  // Must come before runProgram, or {CLOSE} in the script would have no handler to put the
  // question about the unsaved storm.
  answerCloseRequests(backend);
  EXPECT_EQ(runProgram(backend, files), 0);
  ProgramRun run;
  // Taken straight after the run, since a test makes several runs in one process and the next one
  // has its own end.
  run.end = lastEndReason();
  if (!shots.empty()) {
    for (const auto &entry : std::filesystem::directory_iterator(shots))
      run.shots.push_back(entry.path().string());
    // A directory is listed in no fixed order. The names carry a zero-padded number, as
    // shot-0001.png does, so sorting them by text puts the pictures in the order they were drawn.
    std::sort(run.shots.begin(), run.shots.end());
  }
  // Each kind is matched as a prefix, so "--- title" also takes the "--- title note" lines. No
  // kind is the start of another, so a line is pushed at most once, and the lines stay in trace
  // order.
  for (const std::string &line : testing::traceLines(backend.trace()))
    for (const char *kind : {"--- title", "--- question", "--- message", "--- close", "--- drop"})
      if (line.rfind(kind, 0) == 0)
        run.windowLines.push_back(line);
  return run;
}

// Compares whole lines, so a title must be right to its end: "GALEPLOT - HUGO" is not found in a
// run that only showed "GALEPLOT - HUGO89".
bool hasLine(const ProgramRun &run, const std::string &line) {
  for (const std::string &shown : run.windowLines)
    if (shown == line)
      return true;
  return false;
}

// Used in failure messages, to show all the window lines of a run in which the expected one was
// missing.
std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines)
    text += line + "\n";
  return text;
}

TEST(CloseBox, OffersSaveQuitOrCancelOnlyForAStormNotSaved) {
  TempWorkDir dir;
  dir.copyShippedData();
  // The storm as menu 2 saves it.
  runWithWindow(ENTER_HUGO + "2");
  // The bytes written by the menu's save are the yardstick for the cases below, where the close
  // box has to write the same file.
  const std::string saved = dir.read("HUGO.STM");
  // Without these bytes the later comparisons would prove nothing, so the test stops here.
  ASSERT_FALSE(saved.empty());
  std::filesystem::remove("HUGO.STM");

  // The line ends in the answer given, so each case completes it with its own: "save", "quit
  // without saving" or "cancel".
  const std::string box = "--- close box: Storm HUGO not saved. Save it before ending? -> ";
  struct Case {
    std::string keys;
    std::string answer; // "" when no box is to be shown
    EndReason end;
    bool written;
  };
  // The key after {CLOSE} answers the box: Enter saves, q quits and Esc cancels. The end reason
  // tells a cancel from the rest, because that program only stops when its keys run out.
  const Case cases[] = {
      {"{CLOSE}", "", EndReason::WindowClosed, false},              // nothing to lose
      {ENTER_HUGO + "2{CLOSE}", "", EndReason::WindowClosed, true}, // saved already
      {ENTER_HUGO + "{CLOSE}{ENTER}", "save", EndReason::WindowClosed, true},
      {ENTER_HUGO + "{CLOSE}q", "quit without saving", EndReason::WindowClosed, false},
      // Cancel: the program runs on, to the menu's next key.
      {ENTER_HUGO + "{CLOSE}{ESC}D", "cancel", EndReason::KeysExhausted, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    // Removed before each run, so that the file's presence afterwards shows what this case wrote
    // and not what an earlier one left.
    std::filesystem::remove("HUGO.STM");
    const ProgramRun run = runWithWindow(c.keys);
    EXPECT_EQ(run.end, c.end);
    int boxes = 0;
    // Counts by the start of the line alone, so a box with other words, or a second one, also
    // breaks the expected number of 0 or 1.
    for (const std::string &line : run.windowLines)
      boxes += line.rfind("--- close box", 0) == 0;
    EXPECT_EQ(boxes, c.answer.empty() ? 0 : 1) << joined(run.windowLines);
    if (!c.answer.empty()) {
      EXPECT_TRUE(hasLine(run, box + c.answer)) << joined(run.windowLines);
    }
    EXPECT_EQ(std::filesystem::exists("HUGO.STM"), c.written);
    if (c.written) {
      EXPECT_EQ(dir.read("HUGO.STM"), saved) << "the close box saves as SAVE does";
    }
  }
  // Checked once after the loop: the test itself does not delete this file between cases, so one
  // left by an earlier run would still be seen.
  EXPECT_FALSE(std::filesystem::exists("RECOVER.STM")) << "every end here was the user's choice";
}

TEST(CloseBox, AFailedSaveIsShownAndTheProgramRunsOn) {
  TempWorkDir dir;
  dir.copyShippedData();
  // The file has contents of its own and is then made read-only. The save fails on it, and the old
  // text found afterwards shows that the failed attempt did not damage it.
  dir.write("HUGO.STM", "old\r\n");
  std::filesystem::permissions("HUGO.STM", std::filesystem::perms::owner_read);
  // The first Enter answers the close box with save, the second puts away the message about the
  // failure, and D reaches the menu, which proves that the program is still running.
  const ProgramRun run = runWithWindow(ENTER_HUGO + "{CLOSE}{ENTER}{ENTER}D");
  EXPECT_EQ(run.end, EndReason::KeysExhausted) << "a failed save ended the program";
  EXPECT_TRUE(hasLine(run, "--- message: Storm HUGO could not be saved: HUGO.STM: path or file "
                           "access error (HUGO.STM is read-only)"))
      << joined(run.windowLines);
  EXPECT_EQ(dir.read("HUGO.STM"), "old\r\n");
  // The storm must go on counting as unsaved after the failure, since that flag stands for work
  // that would be lost at the next close.
  EXPECT_TRUE(stormTrack().unsavedChanges);
}

TEST(DroppedStormFile, LoadsAsItIsAfterTheQuestionWhenTheStormInMemoryIsNotSaved) {
  TempWorkDir dir;
  dir.copyShippedData();
  std::filesystem::create_directory("elsewhere");
  // The same data under another name. The storm is called after its file, so HUGO89 in memory
  // shows that this copy was loaded and not EXAMPLE.STM.
  std::filesystem::copy_file("EXAMPLE.STM", "elsewhere/HUGO89.STM");
  struct Case {
    std::string keys;
    std::string loaded; // the storm in memory at the end
    bool asked;
  };
  // Esc at the question keeps the storm in memory, Enter replaces it. The question is due only
  // where HUGO was entered and not saved with a 2 first.
  const Case cases[] = {
      {"{DROP elsewhere/HUGO89.STM}", "HUGO89", false},
      {ENTER_HUGO + "{DROP EXAMPLE.STM}{ESC}", "HUGO", true},
      {ENTER_HUGO + "{DROP EXAMPLE.STM}{ENTER}", "EXAMPLE", true},
      {ENTER_HUGO + "2{DROP EXAMPLE.STM}", "EXAMPLE", false}, // saved: nothing is lost
      // Dropped on a chart: the viewer's keys go on, and the menu takes the file in.
      {"3EXAMPLE{ENTER}Q{DROP elsewhere/HUGO89.STM}C{ENTER}", "HUGO89", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    const ProgramRun run = runWithWindow(c.keys);
    EXPECT_EQ(stormTrack().name, c.loaded);
    EXPECT_EQ(hasLine(run, "--- title: GALEPLOT - " + c.loaded), true) << joined(run.windowLines);
    // The question is matched up to the new storm's name, so one pattern serves for whatever file
    // is dropped. It names HUGO as the storm to be lost, the only one these cases enter by hand.
    bool asked = false;
    for (const std::string &line : run.windowLines)
      asked = asked || line.rfind("--- question: Storm HUGO not saved. Replace it with ", 0) == 0;
    EXPECT_EQ(asked, c.asked) << joined(run.windowLines);
    // Both files hold the example's 47 observations, while the HUGO typed in has one, so the count
    // shows that the file's data arrived and not only its name. A storm just loaded has nothing to
    // save.
    if (c.loaded != "HUGO") {
      EXPECT_EQ(stormTrack().count, 47);
      EXPECT_FALSE(stormTrack().unsavedChanges);
    }
  }
}

TEST(DroppedStormFile, OneThatCannotBeReadIsSaidAndChangesNothing) {
  TempWorkDir dir;
  dir.copyShippedData();
  // The row stops after its third field, with no line end.
  dir.write("CUT.STM", "\"090189\",1800,25.4");
  // A folder whose name looks like a storm file's: it exists, but cannot be read as one.
  std::filesystem::create_directory("FOLDER.STM");
  for (const char *file : {"CUT.STM", "MISSING.STM", "FOLDER.STM"}) {
    SCOPED_TRACE(file);
    // The 2 saves HUGO first, so that no question about replacing it comes before the message. The
    // Enter after the drop answers the message box.
    const ProgramRun run = runWithWindow(ENTER_HUGO + "2{DROP " + file + "}{ENTER}");
    EXPECT_EQ(stormTrack().name, "HUGO");
    EXPECT_EQ(stormTrack().count, 1);
    ASSERT_FALSE(run.windowLines.empty());
    bool said = false;
    // Only the file's name is looked for, because the rest of the message differs with the cause:
    // a cut row, a missing file or a folder.
    for (const std::string &line : run.windowLines)
      said = said || (line.rfind("--- message: ", 0) == 0 && line.find(file) != std::string::npos);
    EXPECT_TRUE(said) << joined(run.windowLines);
  }
}

RgbImage decoded(const std::string &path) {
  const std::string bytes = testing::fileBytes(path);
  return decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Compares pixels and not file bytes, so two PNG files that are packed differently still match.
// The sizes are needed too: 2 by 3 and 3 by 2 pixels have equally long data.
bool samePicture(const std::string &a, const std::string &b) {
  const RgbImage first = decoded(a), second = decoded(b);
  return first.width == second.width && first.height == second.height && first.rgb == second.rgb;
}

// A forecast of advisory 19 from the example storm's latest observation (092289 0400, 32.8 N
// 79.8 W) over the Carolinas, issued then (or at another time, at the same place).
Forecast exampleForecast(UtcTime issued = {1989, 9, 22, 4, 0}) {
  // The first row is hour 0, at the place of the storm's latest observation. Together with the
  // time of issue this makes the forecast the storm's own; the rows for 12 to 72 hours follow.
  Forecast forecast = testing::forecastOf({{0, 32.8f, 79.8f, 138},
                                           {12, 34, 80.5f, 100},
                                           {24, 35.2f, 81, 60},
                                           {48, 36.5f, 80.5f, 35},
                                           {72, 37.5f, 79, 30}},
                                          issued, "AL111989");
  forecast.advisory = "19";
  // Only hour 0 is given wind radii here; the later points keep what forecastOf set.
  forecast.points[0].radii34Miles = {250, 200, 150, 200};
  forecast.points[0].radii64Miles = {140, 100, 60, 100};
  return forecast;
}

// The example storm up to Puerto Rico (its 32nd observation, 091889 1000, 18 N 65.3 W), with a
// forecast of advisory 19 from there to the north-west.
std::string stormToPuertoRico(const std::string &example) {
  // After each round end stands just past a line feed, so after 32 rounds it is the length of the
  // first 32 lines, line ends included. The text must have that many lines, because a search that
  // finds none wraps end back to 0.
  std::size_t end = 0;
  for (int line = 0; line < 32; ++line)
    end = example.find('\n', end) + 1;
  return example.substr(0, end);
}
// The default time is that of the 32nd observation, so the forecast belongs to the shortened
// storm. The "foreign" case passes 0400 instead, six hours earlier, and the same points then no
// longer fit.
Forecast puertoRicoForecast(UtcTime issued = {1989, 9, 18, 10, 0}) {
  Forecast forecast = testing::forecastOf({{0, 18, 65.3f, 150},
                                           {12, 19.2f, 66.6f, 140},
                                           {24, 20.5f, 68, 130},
                                           {48, 23, 71.5f, 120},
                                           {72, 25.5f, 74.5f, 110}},
                                          issued, "AL111989");
  forecast.advisory = "19";
  forecast.points[0].radii34Miles = {150, 120, 90, 120};
  forecast.points[0].radii64Miles = {60, 50, 40, 50};
  return forecast;
}

// Q, menu 8's eastern Caribbean and the viewer's B: the storm's three charts.
const std::string CHART_KEYS = "3HUGOPR{ENTER}Q{ENTER}85{ENTER}B{ENTER}{ENTER}";
// An observation after the load (saved, so that plot can draw the storm as it is).
const std::string ADD_OBSERVATION =
    "40918{ENTER}1600{ENTER}18.8{ENTER}66.1{ENTER}123{ENTER}{ENTER}{ENTER}{ENTER}YE{ENTER}2";

// Each case runs the program with its chart pictures saved, then has the plot subcommand draw the
// same charts from the files on disk and compares the two. The window's title has to say why a
// forecast is or is not shown.
TEST(StormForecastOnCharts, EveryChartOfTheStormIsPlotsPictureWithOrWithoutTheForecast) {
  TempWorkDir dir;
  dir.copyShippedData();
  struct Case {
    std::string name;
    // No value means that no forecast file is written, which differs from the "unreadable" case,
    // where a file with only part of a heading is there.
    std::optional<std::string> besides; // HUGOPR.FCT
    std::string keys;
    bool drawn;
    std::string title;
  };
  // In the "stale" case substr(14) drops the 14 characters "3HUGOPR{ENTER}" from the chart keys,
  // since the storm is loaded first and the new observation has to come between the load and the
  // charts. That observation, at 1600, is later than the forecast's 1000.
  const Case cases[] = {
      {"without", std::nullopt, CHART_KEYS, false, "HUGOPR"},
      {"belonging", forecastFileText(puertoRicoForecast()), CHART_KEYS, true,
       "HUGOPR (forecast of advisory 19)"},
      {"foreign", forecastFileText(puertoRicoForecast({1989, 9, 18, 4, 0})), CHART_KEYS, false,
       "HUGOPR.FCT is the forecast of another time; not drawn"},
      {"unreadable", "storm,advisory\r\n", CHART_KEYS, false,
       "HUGOPR.FCT cannot be read; not drawn"},
      {"stale", forecastFileText(puertoRicoForecast()),
       "3HUGOPR{ENTER}" + ADD_OBSERVATION + CHART_KEYS.substr(14), false,
       "HUGOPR (forecast of advisory 19 is stale; not drawn)"},
  };
  const std::string storm = stormToPuertoRico(dir.read("EXAMPLE.STM"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Written afresh for each case, because the "stale" one saves a further observation into this
    // file.
    dir.write("HUGOPR.STM", storm);
    // An earlier case's forecast file would otherwise lie beside the storm in the "without" case.
    std::filesystem::remove("HUGOPR.FCT");
    if (c.besides)
      dir.write("HUGOPR.FCT", *c.besides);
    // The case's name is also its picture folder, so pictures of different cases do not mix and
    // the count of three below holds.
    const ProgramRun run = runWithWindow(c.keys, {}, c.name);
    EXPECT_TRUE(hasLine(run, "--- title: GALEPLOT - " + c.title)) << joined(run.windowLines);
    // Has to be an assertion that stops the test, since the loop indexes three pictures.
    ASSERT_EQ(run.shots.size(), 3u);
    // What plot calls the three charts, in the order the keys bring them up; the last picture is
    // chart 1 again.
    const char *charts[] = {"1", "5", "1"};
    for (std::size_t i = 0; i < 3; ++i) {
      std::vector<std::string> words{"plot",    "HUGOPR.STM", "--chart",
                                     charts[i], "--out",      "plot.png"};
      // In the other cases plot draws the storm alone, so a forecast wrongly shown on the
      // program's chart would make the pictures differ.
      if (c.drawn)
        words.insert(words.end(), {"--forecast", "HUGOPR.FCT"});
      const testing::SubcommandRun plotted = testing::runSubcommandWords(words);
      ASSERT_EQ(plotted.status, 0) << plotted.err;
      EXPECT_TRUE(samePicture(run.shots[i], "plot.png")) << "chart " << charts[i];
      if (c.drawn) { // the forecast shows on each chart: the comparison tells the two apart
        ASSERT_EQ(testing::runSubcommandWords(
                      {"plot", "HUGOPR.STM", "--chart", charts[i], "--out", "plain.png"})
                      .status,
                  0);
        EXPECT_FALSE(samePicture("plain.png", "plot.png")) << "chart " << charts[i];
      }
    }
  }
}

TEST(StormForecastOnCharts, TheTutorialIsTheSameWithAForecastBesideTheStorm) {
  TempWorkDir dir;
  dir.copyShippedData();
  const std::string keys = "3EXAMPLE{ENTER}H{ENTER}{ENTER}{ENTER}8{ENTER}{ENTER}{ENTER}{ENTER}"
                           "{ENTER}{WAIT 3}{ENTER}{ENTER}{ENTER}{WAIT 15}{ENTER}{ENTER}{ENTER}"
                           "{WAIT 20}{ENTER}H";
  // This run has to come before EXAMPLE.FCT is written, since the forecast is picked up from
  // beside the storm file.
  const ProgramRun plain = runWithWindow(keys, {}, "plain");
  dir.write("EXAMPLE.FCT", forecastFileText(exampleForecast()));
  const ProgramRun withForecast = runWithWindow(keys, {}, "forecast");
  // Shows that the forecast really was taken in; without this, equal pictures could just mean that
  // it had not been found.
  EXPECT_TRUE(hasLine(withForecast, "--- title: GALEPLOT - EXAMPLE (forecast of advisory 19)"));
  // Also guards against an empty comparison: if the keys drew no charts in either run, the loop
  // below would pass without comparing anything.
  ASSERT_GE(plain.shots.size(), 3u) << "the keys reach the tutorial's charts";
  ASSERT_EQ(plain.shots.size(), withForecast.shots.size());
  for (std::size_t i = 0; i < plain.shots.size(); ++i)
    EXPECT_TRUE(samePicture(plain.shots[i], withForecast.shots[i])) << plain.shots[i];
}

// Built from the source folder, because the tests work in a temporary folder that does not hold
// these files.
std::string fixture(const std::string &name) {
  return (testing::sourceDir() / "tests/fixtures/nhc" / name).string();
}

// The storm file has one line for each observation, so its line feeds are counted without using
// the program's own reader.
int storedObservations(const std::string &stormFile) {
  const std::string text = testing::fileBytes(stormFile);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(DroppedProducts, AreImportedIntoTheStormsPairAndLoaded) {
  const std::string adv11 = fixture("zebulon-11.html"), adv12 = fixture("zebulon-12.txt");
  // A successful import is told in the title and not in a box, so the cases that only succeed need
  // no Enter after the drop.
  const std::string note = "--- title note: GALEPLOT - ZEBULO26: ";
  struct Case {
    std::string name;
    std::string keys;
    std::vector<std::string> lines; // the starts of some of the window's lines
    int observations;               // in ZEBULO26.STM at the end; 0: not written
    std::string inMemory;
    bool forecastFile = true; // ZEBULO26.FCT written with ZEBULO26.STM
  };
  // Files in one drop are parted by a bar. "Together" names advisory 12 before 11 and both are
  // added, whereas the same order in two separate drops has the older one refused.
  const Case cases[] = {
      {"one after the other",
       "{DROP " + adv11 + "}{DROP " + adv12 + "}",
       {note + "advisory 11 added", note + "advisory 12 added",
        "--- title: GALEPLOT - ZEBULO26 (forecast of advisory 12)"},
       2,
       "ZEBULO26"},
      {"together",
       "{DROP " + adv12 + "|" + adv11 + "}",
       {note + "2 observations added"},
       2,
       "ZEBULO26"},
      {"twice",
       "{DROP " + adv11 + "}{DROP " + adv11 + "}",
       {note + "advisory 11 added", note + "advisory 11 already held"},
       1,
       "ZEBULO26"},
      {"over a storm not saved, kept",
       ENTER_HUGO + "{DROP " + adv11 + "}{ESC}",
       {"--- question: Storm HUGO not saved. Replace it with ZEBULO26? -> no"},
       0,
       "HUGO"},
      {"over a storm not saved, replaced",
       ENTER_HUGO + "{DROP " + adv11 + "}{ENTER}",
       {"--- question: Storm HUGO not saved. Replace it with ZEBULO26? -> yes",
        note + "advisory 11 added"},
       1,
       "ZEBULO26"},
      {"a public advisory",
       "{DROP " + fixture("zebulon-12a-public.txt") + "}{ENTER}",
       {"--- message: " + fixture("zebulon-12a-public.txt") +
        ", line 2: an intermediate public advisory"},
       0,
       ""},
      {"an older advisory after a newer one",
       "{DROP " + adv12 + "}{DROP " + adv11 + "}{ENTER}",
       {note + "advisory 12 added",
        "--- message: " + adv11 + ", line 17: advisory 11: TIME (HHMM): 092826 1500 is not after"},
       1,
       "ZEBULO26"},
      // A best track has no forecast; an a-deck names no storm, so its pair is the storm's id.
      {"a b-deck",
       "{DROP " + fixture("bal172026.dat") + "}",
       {note + "6 observations added"},
       6,
       "ZEBULO26",
       false},
      {"an a-deck",
       "{DROP " + fixture("aal172026.dat") + "}",
       {"--- title: GALEPLOT - AL172026 (OFCL forecast of 2026-09-29T00:00Z)"},
       0,
       "AL172026"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case: the pair is written to the working folder, and one left from the
    // case before would turn "added" into "already held".
    TempWorkDir dir;
    dir.copyShippedData();
    const ProgramRun run = runWithWindow(c.keys);
    // The expected starts may stand anywhere among the window's lines; their order is not checked.
    // Starts are enough, as the lines can go on with details.
    for (const std::string &start : c.lines)
      EXPECT_TRUE(std::any_of(run.windowLines.begin(), run.windowLines.end(),
                              [&](const std::string &line) { return line.rfind(start, 0) == 0; }))
          << start << "\n"
          << joined(run.windowLines);
    // Both files are checked for absence too: a refused product, or one declined at the question,
    // must not leave half a pair behind.
    EXPECT_EQ(std::filesystem::exists("ZEBULO26.STM"), c.observations > 0);
    EXPECT_EQ(std::filesystem::exists("ZEBULO26.FCT"), c.observations > 0 && c.forecastFile);
    if (c.observations > 0) {
      EXPECT_EQ(storedObservations("ZEBULO26.STM"), c.observations);
    }
    EXPECT_EQ(stormTrack().name, c.inMemory);
    // The storm in memory must have as many observations as the file on disk and nothing left to
    // save, since the import has already written it.
    if (c.inMemory == "ZEBULO26") {
      EXPECT_EQ(stormTrack().count, c.observations);
      EXPECT_FALSE(stormTrack().unsavedChanges);
    }
  }
}

// The executable with files named at start: they are in memory before the first key.
TEST(FilesAtStart, AStormFileOrAnAdvisoryIsLoadedBeforeTheFirstKey) {
  struct Case {
    std::string file;
    std::string title;
    std::string stormFile;    // plotted with its forecast file to compare (plot draws no chart
    std::string forecastFile; // that does not hold the storm, as chart 1 does not hold Zebulon)
  };
  const Case cases[] = {
      {"EXAMPLE.STM", "EXAMPLE (forecast of advisory 19)", "EXAMPLE.STM", "EXAMPLE.FCT"},
      // In another folder, the forecast file beside it whatever the case of its name.
      {"away/HUGO.STM", "HUGO (forecast of advisory 19)", "away/HUGO.STM", "away/hugo.fct"},
      {fixture("zebulon-12.txt"), "ZEBULO26 (forecast of advisory 12)", "ZEBULO26.STM", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    TempWorkDir dir;
    dir.copyShippedData();
    dir.write("EXAMPLE.FCT", forecastFileText(exampleForecast()));
    std::filesystem::create_directory("away");
    std::filesystem::copy_file("EXAMPLE.STM", "away/HUGO.STM");
    dir.write("away/hugo.fct", forecastFileText(exampleForecast()));
    // The single key Q draws the chart that becomes shot-0001.png. The keys then run out, which
    // ends the program with status 0.
    dir.write("run.keys", "Q");
    // This goes through the shell to run the real executable, so the paths are in single quotes to
    // keep spaces whole. Its output goes to files, and err.txt is shown if the command fails.
    const std::string command = std::string("'") + GALEPLOT_BINARY +
                                "' --headless --keys run.keys --trace trace.txt --trace-window"
                                " --shots shots --clock '09-01-1989 12:00:00' '" +
                                c.file + "' >out.txt 2>err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("err.txt");
    const std::vector<std::string> lines = testing::traceLines(dir.read("trace.txt"));
    // The colon in the prefix leaves out the "--- title note" lines. The first title matters,
    // because a file loaded only after the start would show up in a later one.
    const auto title = std::find_if(lines.begin(), lines.end(), [](const std::string &line) {
      return line.rfind("--- title: ", 0) == 0;
    });
    ASSERT_NE(title, lines.end());
    EXPECT_EQ(*title, "--- title: GALEPLOT - " + c.title) << "the first title";
    ASSERT_TRUE(std::filesystem::exists("shots/shot-0001.png")) << "no chart drawn";
    // An empty forecast file name marks the imported advisory, whose case ends here with a check
    // of the written pair instead of a picture.
    if (c.forecastFile.empty()) { // imported: the pair is in the working directory
      EXPECT_EQ(storedObservations(c.stormFile), 1);
      EXPECT_TRUE(std::filesystem::exists("ZEBULO26.FCT"));
      continue;
    }
    // No chart is named, so plot's own choice of chart has to agree with the one that Q brings up.
    ASSERT_EQ(testing::runSubcommandWords(
                  {"plot", c.stormFile, "--forecast", c.forecastFile, "--out", "plot.png"})
                  .status,
              0);
    EXPECT_TRUE(samePicture("shots/shot-0001.png", "plot.png"));
  }
}

} // namespace
} // namespace galeplot
