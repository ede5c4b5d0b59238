// The chart tutorial end to end: from key 8 in help mode, through the pages, the sample plot,
// the picker and the legend, back to the main menu with the example storm unnamed.
#include "shell/tutorial.h"

#include "platform/console.h"
#include "shell/main_menu.h"
#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

namespace galeplot {
namespace {

using testing::ScriptedConsole;
using testing::TempWorkDir;

// Notes OFF and scale 6 on the menu, then help mode through its three introduction pages.
const std::string BEFORE_TUTORIAL = "DSSH{ENTER}{ENTER}{ENTER}";

// A user who lets every timed pause run out: page 6 pauses 2 seconds, the picker steps twelve
// times a second, the legend's labels come every 2 seconds.
const std::string PATIENT_USER = "8{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"
                                 "{WAIT 3}{ENTER}"   // page 6, after its pause
                                 "{ENTER}"           // the sample plot on chart 1
                                 "{ENTER}"           // the picker starts stepping
                                 "{WAIT 14}{ENTER}"  // the chart we selected
                                 "{ENTER}"           // the simulated C
                                 "{ENTER}"           // the labels start
                                 "{WAIT 18}{ENTER}"; // to return
struct Label {
  int row, column; // text grid of the graphics screen
  std::string text;
};
const Label LABELS[] = {
    {1, 20, "storm name -->"},
    {24, 15, "storm track -->"},
    {19, 40, "<--storms latest position"},
    {19, 12, "eye wall -->"},
    {17, 1, "hurricane force winds -->"},
    {12, 1, "tropical storm force winds -->"},
    {22, 48, "<-- chart notes"},
    {26, 56, "<-- 2200Z GMT observation"},
    {14, 45, "<-- distance from center"},
};

std::string manyEnters(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i)
    keys += "{ENTER}";
  return keys;
}

// Lines of the trace that record a sound.
std::vector<std::string> soundLines(const std::string &trace) {
  std::vector<std::string> sounds;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("--- beep", 0) == 0 || line.rfind("--- tone", 0) == 0)
      sounds.push_back(line);
  return sounds;
}

// The header line of the first screen record that shows a text, e.g.
// "--- text 80x25 @ 09-01-1989 12:00:00" or "--- graphics @ ..."; empty when none does.
std::string headerShowing(const std::string &trace, const std::string &text) {
  const std::size_t at = trace.find(text);
  if (at == std::string::npos)
    return {};
  const std::size_t stamp = trace.rfind(" @ ", at);
  if (stamp == std::string::npos)
    return {};
  const std::size_t start = trace.rfind('\n', stamp) + 1;
  return trace.substr(start, trace.find('\n', stamp) - start);
}

// Seconds of the day of the first screen record that shows a text, or -1.
int firstShownAt(const std::string &trace, const std::string &text) {
  const std::string header = headerShowing(trace, text);
  if (header.size() < 8)
    return -1;
  const std::string time = header.substr(header.size() - 8); // HH:MM:SS
  return std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 +
         std::stoi(time.substr(6, 2));
}

std::string runProgramFromStart(ScriptedConsole &sc) {
  return sc.run([] { runStartup(); });
}

TEST(ChartTutorial, RunsFromKeyEightBackToTheMenuWithTheExampleUnnamed) {
  struct Case {
    const char *user;
    std::string keys;
  };
  const Case cases[] = {
      {"patient", PATIENT_USER},
      {"hurried", "8" + manyEnters(45)},
  };
  for (const Case &c : cases) {
    TempWorkDir dir;
    dir.copyShippedData();
    ScriptedConsole sc(BEFORE_TUTORIAL + c.keys);
    ASSERT_EQ(runProgramFromStart(sc), "keys") << c.user;

    const StormTrack &track = stormTrack();
    EXPECT_EQ(track.name, "") << c.user;
    EXPECT_EQ(track.count, 47) << c.user;
    EXPECT_EQ(track.latest().date, "092289") << c.user;
    EXPECT_FLOAT_EQ(track.latest().latitude, 32.8f) << c.user;
    EXPECT_FALSE(track.unsavedChanges) << c.user;
    const MenuSettings &settings = menuSettings();
    EXPECT_TRUE(settings.chart.notes) << c.user;
    EXPECT_EQ(settings.chart.noteScale, 4) << c.user;
    EXPECT_TRUE(settings.helpMode) << c.user;

    Console &screen = sc.console();
    EXPECT_EQ(screen.rows(), 25) << c.user;
    EXPECT_EQ(screen.rowText(16),
              std::string(24, ' ') + "D- PLOT STORM DATA ON CHART, PRESENTLY SET ON")
        << c.user;
    EXPECT_EQ(screen.rowText(17), std::string(25, ' ') + "S- NUMBER SCALING FACTOR, PRESENTLY  4")
        << c.user;
    const std::string &trace = sc.backend().trace();
    EXPECT_EQ(headerShowing(trace, "P L O T    S T O R M (user select)").rfind("--- text 80x50", 0),
              0u)
        << c.user;
    EXPECT_EQ(headerShowing(trace, "CHART RE-SELECTION:").rfind("--- text 80x25", 0), 0u) << c.user;
    // However fast the keys come, the picker stops on chart 11.
    EXPECT_NE(trace.find("THIS IS THE CHART WE SELECTED, a <P> plot will be done when any key "
                         "is pressed"),
              std::string::npos)
        << c.user;
    EXPECT_NE(trace.find("<-- distance from center"), std::string::npos) << c.user;
  }
}

TEST(ChartTutorial, SoundsAndTimingOfTheDemonstration) {
  TempWorkDir dir;
  dir.copyShippedData();
  ScriptedConsole sc(BEFORE_TUTORIAL + PATIENT_USER);
  ASSERT_EQ(runProgramFromStart(sc), "keys");
  const std::string &trace = sc.backend().trace();

  const std::string beep = "--- beep";
  const std::string high = "--- tone 1000 Hz 5 ticks";
  const std::string silence = "--- tone 0 Hz 0 ticks";
  std::vector<std::string> expected = {
      beep, high,                      // the simulated S
      beep, high,                      // the picker starts
      beep, high,                      // the chart we selected
      beep, "--- tone 100 Hz 5 ticks", // the simulated C
      beep, high,                      // more help information
  };
  for (int i = 0; i < 1 + 8 + 1; ++i) // before the labels, between them, before the return
    expected.push_back(silence);
  expected.push_back(beep);
  expected.push_back(high);
  EXPECT_EQ(soundLines(trace), expected);

  // The picker steps once a second through twelve steps.
  const int pickerStart = firstShownAt(trace, "PRESSING THE <S> KEY WILL BE SIMULATED");
  const int pickerEnd = firstShownAt(trace, "THIS IS THE CHART WE SELECTED");
  ASSERT_GE(pickerStart, 0);
  EXPECT_GE(pickerEnd - pickerStart, 12);
  EXPECT_LE(pickerEnd - pickerStart, 13);

  // The labels come two seconds apart.
  // A label shows in the screen record of the wait after it; the last one's wait comes after
  // the closing prompt's tone, which takes a fraction of a second.
  const int first = firstShownAt(trace, LABELS[0].text);
  ASSERT_GE(first, 0);
  for (int i = 1; i < 8; ++i)
    EXPECT_EQ(firstShownAt(trace, LABELS[i].text) - first, 2 * i) << LABELS[i].text;
  const int last = firstShownAt(trace, LABELS[8].text) - first;
  EXPECT_GE(last, 16);
  EXPECT_LE(last, 17);
}

TEST(ChartTutorial, LabelsStandAtTheirRowsAndColumns) {
  TempWorkDir dir;
  dir.copyShippedData();
  // Stops at the closing prompt of the legend, with the final chart on the screen.
  std::string keys = PATIENT_USER.substr(0, PATIENT_USER.rfind("{WAIT 18}"));
  ScriptedConsole sc(BEFORE_TUTORIAL + keys + "{WAIT 18}");
  ASSERT_EQ(runProgramFromStart(sc), "keys");
  Console &screen = sc.console();
  ASSERT_TRUE(screen.isGraphics());
  for (const Label &label : LABELS) {
    const std::string row = screen.rowText(label.row);
    ASSERT_GE(row.size(), static_cast<std::size_t>(label.column - 1) + label.text.size())
        << label.text;
    EXPECT_EQ(row.substr(static_cast<std::size_t>(label.column - 1), label.text.size()),
              label.text);
    EXPECT_EQ(screen.cell(label.row, label.column).attr & 15, 15) << label.text;
  }
  EXPECT_EQ(screen.rowText(30), std::string(25, ' ') + "<ENTER> TO RETURN");
  EXPECT_EQ(screen.cell(30, 26).attr & 15, 5);
}

TEST(ChartTutorial, MissingExampleStormGoesThroughTheTrap) {
  TempWorkDir dir;
  dir.copyShippedData();
  std::filesystem::remove(dir.path() / "EXAMPLE.STM");
  // The user has a storm of two observations in memory.
  ScriptedConsole sc("H{ENTER}{ENTER}{ENTER}8{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{WAIT 3}{ENTER}");
  ASSERT_EQ(sc.run([] {
    StormTrack &track = stormTrack();
    track.name = "ANDREW";
    track.count = 2;
    track.slot(2).latitude = 25.5f;
    runStartup();
  }),
            "keys");
  const std::string &trace = sc.backend().trace();
  EXPECT_EQ(headerShowing(trace, "      INVALID FILE NAME").rfind("--- text 40x25", 0), 0u);
  EXPECT_EQ(trace.find("--- tone 1000 Hz"), std::string::npos); // no sample plot
  // Back on the menu, still in help mode, with the user's storm as it was.
  EXPECT_TRUE(menuSettings().helpMode);
  EXPECT_EQ(sc.console().rows(), 25);
  EXPECT_EQ(sc.console().cell(3, 25).attr, 0x0F);
  const StormTrack &track = stormTrack();
  EXPECT_EQ(track.name, "ANDREW");
  EXPECT_EQ(track.count, 2);
  EXPECT_FLOAT_EQ(track.latest().latitude, 25.5f);
}

TEST(ChartTutorial, AfterTheTutorialTheMenuSeesNoStorm) {
  TempWorkDir dir;
  dir.copyShippedData();
  ScriptedConsole sc(BEFORE_TUTORIAL + PATIENT_USER + "H6");
  ASSERT_EQ(runProgramFromStart(sc), "keys");
  EXPECT_FALSE(menuSettings().helpMode);
  EXPECT_EQ(sc.console().rowText(12),
            std::string(18, ' ') + "INVALID OPTION -  NO STORM LOADED OR STARTED");
  EXPECT_EQ(stormTrack().count, 47);
}

} // namespace
} // namespace galeplot
