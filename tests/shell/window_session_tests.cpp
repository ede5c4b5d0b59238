// The program's side of the window layer, run whole on the headless backend, whose key script
// plays the window: {DROP FILE} drops files, {CLOSE} presses the close box, and the next key
// answers each box. What the layer showed is read back from the trace's window lines.
#include "shell/window_session.h"

#include "shell/main_menu.h"
#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace galeplot {
namespace {

using testing::TempWorkDir;

const std::string ENTER_HUGO = "1HUGO{ENTER}0901{ENTER}1800{ENTER}25.4{ENTER}57.5{ENTER}95{ENTER}"
                               "976{ENTER}060NE{ENTER}040{ENTER}150NE{ENTER}100{ENTER}YE{ENTER}";

struct ProgramRun {
  std::vector<std::string> windowLines; // the trace's lines of the window layer
  EndReason end = EndReason::Normal;
  std::string menuRow5; // "3- LOAD STORM" row, to see the program still ran to its menu
};

// The program on the headless backend with the close box wired as the window's is, the files
// given taken in at start.
ProgramRun runWithWindow(const std::string &keys, const std::vector<std::string> &files = {}) {
  auto parsed = parseKeyScript(keys);
  EXPECT_TRUE(std::holds_alternative<std::vector<ScriptItem>>(parsed)) << keys;
  HeadlessOptions options;
  options.startTime = testing::testStartTime();
  options.traceWindow = true;
  HeadlessBackend backend(std::get<std::vector<ScriptItem>>(parsed), options);
  answerCloseRequests(backend);
  EXPECT_EQ(runProgram(backend, files), 0);
  ProgramRun run;
  run.end = lastEndReason();
  for (const std::string &line : testing::traceLines(backend.trace()))
    for (const char *kind : {"--- title", "--- question", "--- message", "--- close", "--- drop"})
      if (line.rfind(kind, 0) == 0)
        run.windowLines.push_back(line);
  return run;
}

bool hasLine(const ProgramRun &run, const std::string &line) {
  for (const std::string &shown : run.windowLines)
    if (shown == line)
      return true;
  return false;
}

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
  const std::string saved = dir.read("HUGO.STM");
  ASSERT_FALSE(saved.empty());
  std::filesystem::remove("HUGO.STM");

  const std::string box = "--- close box: Storm HUGO not saved. Save it before ending? -> ";
  struct Case {
    std::string keys;
    std::string answer; // "" when no box is to be shown
    EndReason end;
    bool written;
  };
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
    std::filesystem::remove("HUGO.STM");
    const ProgramRun run = runWithWindow(c.keys);
    EXPECT_EQ(run.end, c.end);
    int boxes = 0;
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
  EXPECT_FALSE(std::filesystem::exists("RECOVER.STM")) << "every end here was the user's choice";
}

TEST(CloseBox, AFailedSaveIsShownAndTheProgramRunsOn) {
  TempWorkDir dir;
  dir.copyShippedData();
  dir.write("HUGO.STM", "old\r\n");
  std::filesystem::permissions("HUGO.STM", std::filesystem::perms::owner_read);
  const ProgramRun run = runWithWindow(ENTER_HUGO + "{CLOSE}{ENTER}{ENTER}D");
  EXPECT_EQ(run.end, EndReason::KeysExhausted) << "a failed save ended the program";
  EXPECT_TRUE(hasLine(run, "--- message: Storm HUGO could not be saved: HUGO.STM: path or file "
                           "access error (HUGO.STM is read-only)"))
      << joined(run.windowLines);
  EXPECT_EQ(dir.read("HUGO.STM"), "old\r\n");
  EXPECT_TRUE(stormTrack().unsavedChanges);
}

TEST(DroppedStormFile, LoadsAsItIsAfterTheQuestionWhenTheStormInMemoryIsNotSaved) {
  TempWorkDir dir;
  dir.copyShippedData();
  std::filesystem::create_directory("elsewhere");
  std::filesystem::copy_file("EXAMPLE.STM", "elsewhere/HUGO89.STM");
  struct Case {
    std::string keys;
    std::string loaded; // the storm in memory at the end
    bool asked;
  };
  const Case cases[] = {
      {"{DROP elsewhere/HUGO89.STM}", "HUGO89", false},
      {ENTER_HUGO + "{DROP EXAMPLE.STM}{ESC}", "HUGO", true},
      {ENTER_HUGO + "{DROP EXAMPLE.STM}{ENTER}", "EXAMPLE", true},
      {ENTER_HUGO + "2{DROP EXAMPLE.STM}", "EXAMPLE", false}, // saved: nothing is lost
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    const ProgramRun run = runWithWindow(c.keys);
    EXPECT_EQ(stormTrack().name, c.loaded);
    EXPECT_EQ(hasLine(run, "--- title: GALEPLOT - " + c.loaded), true) << joined(run.windowLines);
    bool asked = false;
    for (const std::string &line : run.windowLines)
      asked = asked || line.rfind("--- question: Storm HUGO not saved. Replace it with ", 0) == 0;
    EXPECT_EQ(asked, c.asked) << joined(run.windowLines);
    if (c.loaded != "HUGO") {
      EXPECT_EQ(stormTrack().count, 47);
      EXPECT_FALSE(stormTrack().unsavedChanges);
    }
  }
}

TEST(DroppedStormFile, OneThatCannotBeReadIsSaidAndChangesNothing) {
  TempWorkDir dir;
  dir.copyShippedData();
  dir.write("CUT.STM", "\"090189\",1800,25.4");
  std::filesystem::create_directory("FOLDER.STM");
  for (const char *file : {"CUT.STM", "MISSING.STM", "FOLDER.STM"}) {
    SCOPED_TRACE(file);
    const ProgramRun run = runWithWindow(ENTER_HUGO + "2{DROP " + file + "}{ENTER}");
    EXPECT_EQ(stormTrack().name, "HUGO");
    EXPECT_EQ(stormTrack().count, 1);
    ASSERT_FALSE(run.windowLines.empty());
    bool said = false;
    for (const std::string &line : run.windowLines)
      said = said || (line.rfind("--- message: ", 0) == 0 && line.find(file) != std::string::npos);
    EXPECT_TRUE(said) << joined(run.windowLines);
  }
}

} // namespace
} // namespace galeplot
