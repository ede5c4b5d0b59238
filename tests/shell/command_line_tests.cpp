// The executable's command line: its options, their refusals and exit statuses, and how a
// headless run ends its trace.
#include "platform/data_folders.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace galeplot {
namespace {

using testing::TempWorkDir;
using testing::traceLines;

// The executable's command line: refusals and their exit status. Each run has a fresh
// directory holding a bad key script, a good one and a folder.
int runGaleplot(const std::string &arguments, std::string &errorText) {
  TempWorkDir dir;
  dir.write("bad.keys", "ab\n{WAIT x}");
  dir.write("ok.keys", "{WAIT 2}E");
  std::filesystem::create_directory(dir.path() / "scripts");
  std::string command =
      std::string("'") + GALEPLOT_BINARY + "' " + arguments + " >out.txt 2>err.txt";
  int status = std::system(command.c_str());
  errorText = dir.read("err.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, RefusesBadArgumentsAndScripts) {
  struct Case {
    const char *arguments;
    int status;
    const char *message;
  };
  const Case cases[] = {
      {"--version", 0, ""},
      {"--help", 0, ""},
      {"--frobnicate", 2, "unknown argument --frobnicate"},
      {"--headless", 2, "--headless needs --keys FILE"},
      {"--keys x.txt", 2, "--keys needs --headless"},
      {"--headless --keys", 2, "--keys needs a value"},
      {"--headless --keys a --keys b", 2, "--keys is given twice"},
      {"--headless --keys missing.txt", 2, "cannot read the key script missing.txt"},
      // A folder or a device is no script, not even an empty one.
      {"--headless --keys scripts", 2, "cannot read the key script scripts"},
      {"--headless --keys /dev/zero", 2, "cannot read the key script /dev/zero"},
      // The trace never goes over the keys, nor over anything but a regular file.
      {"--headless --keys ok.keys --trace ok.keys", 2, "ok.keys is also this run's input"},
      {"--headless --keys ok.keys --trace scripts", 2, "scripts is a folder"},
      {"--headless --keys /dev/null --clock 1989-09-01", 2, "--clock wants"},
      {"--headless --keys bad.keys", 2,
       "key script bad.keys, line 2, column 1: bad number in {WAIT x}"},
      // Files named for the start must be there; a mistyped subcommand opens no window.
      {"plott ok.keys", 2, "no subcommand or file plott"},
      {"--headless --keys ok.keys ok.keys MISSING.STM", 2, "no file MISSING.STM"},
      {"--trace-window", 2, "--trace-window needs --headless"},
      {"--headless --keys ok.keys --trace-window", 2, "--trace-window needs --trace FILE"},
  };
  for (const auto &c : cases) {
    std::string errorText;
    EXPECT_EQ(runGaleplot(c.arguments, errorText), c.status) << c.arguments;
    EXPECT_NE(errorText.find(c.message), std::string::npos)
        << c.arguments << " said: " << errorText;
  }
}

// A full disk made by a file size limit (which holds for root too; the signal it raises is
// ignored, so that writes fail as on a full disk). The run ends with status 1 and says why, and
// leaves no trace file cut short.
TEST(CommandLine, ATraceOrShotCutShortByAFullDiskEndsTheRunWithStatusOne) {
  struct Case {
    const char *outputs;
    const char *message;
  } cases[] = {
      {"--trace trace.txt", "cannot write the trace file trace.txt (error 61: disk full)"},
      {"--shots shots", "cannot write the picture shots/shot-0001.png (error 61: disk full)"},
  };
  for (const Case &c : cases) {
    TempWorkDir dir;
    dir.copyShippedData();
    dir.write("run.keys", "3EXAMPLE{ENTER}Q{ENTER}E"); // a chart for a shot
    const std::string command = std::string("sh -c \"trap '' XFSZ; ulimit -f 4; exec '") +
                                GALEPLOT_BINARY + "' --headless --keys run.keys " + c.outputs +
                                " --clock '09-01-1989 12:00:00'\" >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.outputs;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.outputs;
    EXPECT_NE(dir.read("err.txt").find(c.message), std::string::npos) << dir.read("err.txt");
    EXPECT_FALSE(std::filesystem::exists("trace.txt")) << c.outputs;
    for (const auto &entry : std::filesystem::directory_iterator("."))
      EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
  }
}

TEST(CommandLine, WithoutADisplayTheWindowSuggestsHeadless) {
  TempWorkDir dir;
  std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 '") +
                        GALEPLOT_BINARY + "' >out.txt 2>err.txt";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(dir.read("err.txt").find("--headless"), std::string::npos) << dir.read("err.txt");
}

TEST(CommandLine, HeadlessRunEndsItsTraceWithHowItEnded) {
  struct Case {
    const char *keys;
    const char *lastLine;
  };
  // Without data files start-up goes through the error trap, whose one-second wait would take
  // the first key; the {WAIT 2} lets it run out, so the menu shows at 12:00:01 and gets the key.
  // No data anywhere: a copy of the program outside its build tree, with a home of no data.
  if (std::filesystem::exists(shippedDataFolder("/usr/bin/galeplot")))
    GTEST_SKIP() << "the installed data is there: " << shippedDataFolder("/usr/bin/galeplot");
  const Case cases[] = {{"{WAIT 2}E", "--- end of program"}, {"{WAIT 2}D", "--- end of keys"}};
  for (const auto &c : cases) {
    TempWorkDir dir;
    dir.write("run.keys", c.keys);
    std::filesystem::copy_file(GALEPLOT_BINARY, dir.path() / "galeplot");
    std::string command = "env -u XDG_DATA_HOME -u GALEPLOT_DATA HOME='" + dir.path().string() +
                          "' ./galeplot --headless --keys run.keys --trace trace.txt"
                          " --clock '09-01-1989 12:00:00' >out.txt 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.keys << ": " << dir.read("out.txt");
    EXPECT_NE(dir.read("out.txt").find("galeplot: no MAPS.DAT in the working directory, " +
                                       (dir.path() / ".local/share/galeplot").string()),
              std::string::npos)
        << dir.read("out.txt");
    std::string trace = dir.read("trace.txt");
    auto lines = traceLines(trace);
    ASSERT_FALSE(lines.empty()) << c.keys;
    EXPECT_EQ(lines.back(), c.lastLine) << c.keys;
    EXPECT_NE(trace.find("--- text 80x25 @ 09-01-1989 12:00:01\n"
                         "09-01-1989             GALEWATCH PLOTTER"),
              std::string::npos)
        << c.keys;
  }
}

} // namespace
} // namespace galeplot
