// Saving under faults: a write cut short by a full disk or an I/O error, a flush that fails, and
// the program killed part-way through a save. Each must leave the previous file byte for byte as
// it was, no stray file a load could find, and the storm in memory still marked unsaved.
//
// The faults are injected by standing in for the C library's write, fsync and rename in this
// test program (calls from the files unit resolve to these first); unarmed they pass every
// call on to the real function.
#include "platform/files.h"
#include "shell/main_menu.h"
#include "storm/file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Fault { None, WriteCutShort, FsyncFails, KilledInWrite, KilledBeforeRename };

struct Injection {
  Fault fault = Fault::None;
  int errnoValue = 0;
  std::size_t bytesBeforeFault = 0; // bytes that reach the file before the write fails
  std::size_t bytesWritten = 0;
  bool reached = false; // the fault's point was reached
};
Injection injection;

template <typename Function> Function realFunction(const char *name) {
  static_assert(sizeof(Function) == sizeof(void *));
  void *symbol = dlsym(RTLD_NEXT, name);
  if (symbol == nullptr)
    std::abort();
  Function function;
  std::memcpy(&function, &symbol, sizeof function);
  return function;
}

} // namespace

extern "C" ssize_t write(int fd, const void *buffer, size_t count) {
  static auto real = realFunction<ssize_t (*)(int, const void *, size_t)>("write");
  const bool cuts =
      injection.fault == Fault::WriteCutShort || injection.fault == Fault::KilledInWrite;
  if (!cuts)
    return real(fd, buffer, count);
  if (injection.bytesWritten >= injection.bytesBeforeFault) {
    injection.reached = true;
    if (injection.fault == Fault::KilledInWrite)
      raise(SIGKILL);
    errno = injection.errnoValue;
    return -1;
  }
  // A short write, as a filling disk gives one, then the failure on the next call.
  const std::size_t room = injection.bytesBeforeFault - injection.bytesWritten;
  ssize_t put = real(fd, buffer, std::min(count, room));
  if (put > 0)
    injection.bytesWritten += static_cast<std::size_t>(put);
  return put;
}

extern "C" int fsync(int fd) {
  static auto real = realFunction<int (*)(int)>("fsync");
  if (injection.fault == Fault::FsyncFails) {
    injection.reached = true;
    errno = injection.errnoValue;
    return -1;
  }
  return real(fd);
}

extern "C" int rename(const char *from, const char *to) noexcept {
  static auto real = realFunction<int (*)(const char *, const char *)>("rename");
  if (injection.fault == Fault::KilledBeforeRename) {
    injection.reached = true;
    raise(SIGKILL);
  }
  return real(from, to);
}

namespace galeplot {
namespace {

using testing::ScriptedConsole;
using testing::TempWorkDir;

// The file a save replaces: CR LF records as an earlier save wrote them.
const std::string OLD_FILE = "\"091089\",1600,13.3,21.2,29,1010,\"\",\"\"\r\n"
                             "\"091089\",2200,13.2,23.1,33,1009,\"\",\"\"\r\n";

// A storm of 150 observations, so that its text is far longer than the bytes a fault lets by.
void fillStorm(StormTrack &track) {
  track.name = "HUGO";
  for (track.count = 0; track.count < MAX_OBSERVATIONS;)
    track.slot(++track.count) =
        Observation{"091789", 600, 16.4f, 60.5f, 140, 940, "120NE060SW", "250NE150SW"};
  track.unsavedChanges = true;
}

std::vector<std::string> directoryNames(const TempWorkDir &dir) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct InjectionScope {
  explicit InjectionScope(Injection armed) { injection = armed; }
  ~InjectionScope() { injection = Injection{}; }
};

TEST(SaveFaults, AFailedWriteOrFlushLeavesTheOldFileAndTheStormUnsaved) {
  struct Case {
    const char *what;
    Injection armed;
    const char *outcome;
  } cases[] = {
      {"disk full part-way", {Fault::WriteCutShort, ENOSPC, 700}, "error 61"},
      {"disk full at the first byte", {Fault::WriteCutShort, ENOSPC, 0}, "error 61"},
      {"I/O error part-way", {Fault::WriteCutShort, EIO, 4096}, "error 57"},
      {"I/O error on the flush", {Fault::FsyncFails, EIO, 0}, "error 57"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkDir dir;
    dir.write("HUGO.STM", OLD_FILE);
    ScriptedConsole sc;
    fillStorm(stormTrack());
    std::string outcome;
    {
      InjectionScope scope(c.armed);
      outcome = sc.run(saveStorm);
      EXPECT_TRUE(injection.reached);
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(dir.read("HUGO.STM"), OLD_FILE);
    EXPECT_EQ(directoryNames(dir), std::vector<std::string>{"HUGO.STM"});
    EXPECT_TRUE(stormTrack().unsavedChanges);
    EXPECT_EQ(stormTrack().count, MAX_OBSERVATIONS);
  }
}

TEST(SaveFaults, AFailedFirstSaveLeavesNoFile) {
  TempWorkDir dir;
  ScriptedConsole sc;
  fillStorm(stormTrack());
  InjectionScope scope({Fault::WriteCutShort, ENOSPC, 100});
  EXPECT_EQ(sc.run(saveStorm), "error 61");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_TRUE(stormTrack().unsavedChanges);
}

// The save runs in a child process that is killed at the fault's point; the next run of the
// program must find the previous storm whole.
TEST(SaveFaults, AProgramKilledDuringTheSaveLeavesTheOldStormToLoad) {
  struct Case {
    const char *what;
    Injection armed;
  } cases[] = {
      {"killed part-way through the write", {Fault::KilledInWrite, 0, 2000}},
      {"killed between the write and the rename", {Fault::KilledBeforeRename, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkDir dir;
    dir.write("HUGO.STM", OLD_FILE);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ScriptedConsole sc;
      fillStorm(stormTrack());
      injection = c.armed;
      sc.run(saveStorm);
      _exit(0); // not killed: the fault's point was never reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not killed at the fault's point";
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(dir.read("HUGO.STM"), OLD_FILE);

    ScriptedConsole sc("HUGO{ENTER}");
    ASSERT_EQ(sc.run(loadStorm), "done");
    EXPECT_EQ(stormTrack().count, 2);
    EXPECT_EQ(stormFileText(stormTrack()), OLD_FILE);
  }
}

// A killed save leaves its temporary file; the next save removes it, and only it. (The start of
// the program removes it too: a test of the main menu.)
TEST(SaveFaults, WhatAKilledSaveLeftIsRemovedBeforeTheNextSave) {
  TempWorkDir dir;
  dir.write("HUGO.STM", OLD_FILE);
  dir.write(".hidden.1.0.tmp", "a running process's");
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ScriptedConsole sc;
    fillStorm(stormTrack());
    injection = {Fault::KilledInWrite, 0, 2000};
    sc.run(saveStorm);
    _exit(0);
  }
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string leftover = ".HUGO.STM." + std::to_string(child) + ".0.tmp";
  ASSERT_EQ(directoryNames(dir),
            (std::vector<std::string>{leftover, ".hidden.1.0.tmp", "HUGO.STM"}));
  ScriptedConsole sc;
  fillStorm(stormTrack());
  ASSERT_EQ(sc.run(saveStorm), "done");
  EXPECT_NE(dir.read("HUGO.STM"), OLD_FILE);
  EXPECT_EQ(directoryNames(dir), (std::vector<std::string>{".hidden.1.0.tmp", "HUGO.STM"}));
}

// A number too large for a single would be saved as "Inf", which no load reads; such a file
// is refused on loading (found by fuzzing the storm file reader).
TEST(SaveFaults, AStormThatLoadsSavesAFileThatLoadsBack) {
  TempWorkDir dir;
  dir.write("BIG.STM", "\"091089\",1600,13.3,1e39,29,1010,\"\",\"\"\r\n");
  dir.write("HUGO.STM", OLD_FILE);
  ScriptedConsole sc;
  readStormFile("HUGO");
  EXPECT_EQ(sc.run([] { readStormFile("BIG"); }), "error 6");
  EXPECT_EQ(stormTrack().name, "HUGO");

  ASSERT_EQ(sc.run(saveStorm), "done");
  EXPECT_EQ(dir.read("HUGO.STM"), OLD_FILE);
}

} // namespace
} // namespace galeplot
