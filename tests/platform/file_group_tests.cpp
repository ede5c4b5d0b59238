// Files changed together: one run at a time, and a kill leaves them all old or all new.
#include "platform/file_group.h"

#include "platform/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

std::vector<std::string> stagedAndRecords(const fs::path &folder) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".staged") || name.ends_with(".change"))
      names.push_back(name);
  }
  return names;
}

TEST(FileGroup, ASecondRunWaitsForTheFirst) {
  testing::TempWorkDir dir;
  std::optional<FileGroup> first(std::in_place, std::vector<std::string>{"A.STM", "A.FCT"});
  try {
    FileGroup second({"A.STM", "A.FCT"}, 20ms);
    ADD_FAILURE() << "the second run took the lock the first holds";
  } catch (const RuntimeError &error) {
    EXPECT_EQ(error.number(), ERR_FILE_ALREADY_OPEN);
    EXPECT_NE(error.detail().find("A.STM is being changed by another run"), std::string::npos)
        << error.detail();
  }
  first.reset();
  FileGroup third({"A.STM", "A.FCT"}, 20ms);
  third.commit({{"A.STM", "storm"}, {"A.FCT", "forecast"}});
  EXPECT_EQ(dir.read("A.STM"), "storm");
  EXPECT_EQ(dir.read("A.FCT"), "forecast");
  third.commit({{"A.FCT", std::nullopt}});
  EXPECT_FALSE(fs::exists("A.FCT"));
  EXPECT_TRUE(stagedAndRecords(".").empty());
}

TEST(FileGroup, AFailureBeforeTheRecordLeavesEveryFileAsItWas) {
  testing::TempWorkDir dir;
  dir.write("A.STM", "old storm");
  dir.write("A.FCT", "old forecast");
  fs::permissions("A.FCT", fs::perms(0444));
  FileGroup pair({"A.STM", "A.FCT"});
  try {
    pair.commit({{"A.STM", "new storm"}, {"A.FCT", "new forecast"}});
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const RuntimeError &error) {
    EXPECT_EQ(error.number(), ERR_PATH_ACCESS);
  }
  EXPECT_EQ(dir.read("A.STM"), "old storm");
  EXPECT_EQ(dir.read("A.FCT"), "old forecast");
  EXPECT_TRUE(stagedAndRecords(".").empty());
}

// A record of a change is only ever a change of the group's own files: one found beside them that
// names any other file (a folder handed over with a record planted in it) is refused, by a writer
// and by a reader, and nothing is renamed or removed.
TEST(FileGroup, ARecordNamingAnyOtherFileIsRefused) {
  testing::TempWorkDir dir;
  fs::create_directory("elsewhere");
  const std::string here = fs::current_path().string() + "/";
  const std::string there = here + "elsewhere/";
  auto record = [](std::initializer_list<std::string> fields) {
    std::string text = "galeplot change of files 1\n";
    for (const std::string &field : fields)
      text += field + '\0';
    return text;
  };
  const struct {
    const char *what;
    std::string record;
  } cases[] = {
      {"a file removed elsewhere", record({"remove", there + "victim"})},
      {"a file put elsewhere", record({"put", there + ".victim.0.staged", there + "victim"})},
      {"another file of the folder removed", record({"remove", here + "victim"})},
      {"another file put over a member", record({"put", here + "victim", here + "A.STM"})},
      {"a member put from another's staged name",
       record({"put", here + ".A.FCT.1.staged", here + "A.STM"})},
  };
  for (const auto &c : cases) {
    for (const std::string folder : {"elsewhere/", ""}) {
      dir.write(folder + "victim", "victim");
      dir.write(folder + ".victim.0.staged", "staged");
    }
    dir.write(".A.FCT.1.staged", "staged");
    dir.write("A.STM", "storm");
    dir.write(".A.STM.change", c.record);
    for (bool writer : {true, false}) {
      try {
        if (writer)
          FileGroup pair({"A.STM", "A.FCT"});
        else
          finishInterruptedChange({"A.STM", "A.FCT"});
        ADD_FAILURE() << c.what << ": the record was carried out";
      } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), ERR_BAD_FILE_MODE) << c.what;
        EXPECT_NE(error.detail().find(".A.STM.change is not a record of a change"),
                  std::string::npos)
            << error.detail();
      }
    }
    for (const std::string folder : {"elsewhere/", ""})
      EXPECT_EQ(dir.read(folder + "victim"), "victim") << c.what;
    EXPECT_EQ(dir.read("A.STM"), "storm") << c.what;
  }
}

// A writer killed at random moments of its changes: whoever comes next, a writer taking the lock
// or a reader, finds both files of the same change. The kill waits for the writer's first change
// of the round, so that a slow machine delays the rounds rather than making them empty.
TEST(FileGroup, AKillLeavesTheOldFilesOrTheNew) {
  testing::TempWorkDir dir;
  {
    FileGroup pair({"A.STM", "A.FCT"});
    pair.commit({{"A.STM", "0"}, {"A.FCT", "0"}});
  }
  std::mt19937 random(22);
  int generation = 0;
  int finished = 0;
  for (int round = 0; round < 120; ++round) {
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(done[0]);
      ::fcntl(done[1], F_SETFL, O_NONBLOCK); // a full pipe never holds the writer up
      try {
        for (int next = generation + 1;; ++next) {
          FileGroup pair({"A.STM", "A.FCT"});
          pair.commit({{"A.STM", std::to_string(next)}, {"A.FCT", std::to_string(next)}});
          [[maybe_unused]] const ssize_t told = ::write(done[1], "c", 1);
        }
      } catch (...) {
        _exit(1); // the parent reads no change and fails the round
      }
    }
    ::close(done[1]);
    char change = 0;
    ASSERT_EQ(::read(done[0], &change, 1), 1) << "round " << round << ": the writer ended";
    ::close(done[0]);
    ::usleep(std::uniform_int_distribution<unsigned>(0, 4000)(random));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (round % 2 == 0) {
      FileGroup pair({"A.STM", "A.FCT"});
      finished += pair.finishedInterruptedChange();
    } else {
      finished += finishInterruptedChange({"A.STM", "A.FCT"});
    }
    const std::string storm = dir.read("A.STM");
    ASSERT_EQ(storm, dir.read("A.FCT")) << "round " << round;
    const int reached = std::stoi(storm);
    ASSERT_GT(reached, generation) << "round " << round << ": a change the writer made is lost";
    generation = reached;
    if (round % 2 == 0) { // a writer also removes what a killed one staged
      EXPECT_TRUE(stagedAndRecords(".").empty()) << "round " << round;
    }
  }
  RecordProperty("interrupted changes carried out", finished);
}

} // namespace
} // namespace galeplot
