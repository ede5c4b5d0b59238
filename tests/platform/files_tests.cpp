// Reading, replacing and finding files of the working directory.
#include "platform/files.h"

#include "platform/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

// Turns a throw into a number that fits in one EXPECT_EQ: 0 means the body ended without throwing.
// Only RuntimeError is caught, so any other exception still fails the test that called it.
int errorOf(const std::function<void()> &body) {
  try {
    body();
  } catch (const RuntimeError &error) {
    return error.number();
  }
  return 0;
}

// Hidden names are listed too, so a temporary file left behind shows up in the comparisons. The
// iterator promises no order, hence the sort: callers compare with lists in byte order.
std::vector<std::string> namesIn(const fs::path &folder) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// lstat looks at the name itself, so a link would report its own mode and not its target's. The
// mask drops the file type and keeps the permission, set-id and sticky bits.
unsigned modeOf(const fs::path &path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// A process number that no process has now: a child's, once it has ended.
pid_t endedProcess() {
  pid_t child = fork();
  // _exit skips the exit handlers and stream buffers the child inherited from the test runner,
  // which would otherwise run or be flushed twice.
  if (child == 0)
    _exit(0);
  // Until the parent waits for it, an ended child keeps its process number and would still look
  // alive.
  waitpid(child, nullptr, 0);
  return child;
}

// A signal handled without SA_RESTART interrupts a call that waits (EINTR): the call is made
// again rather than reported as a failure.
TEST(Files, AnInterruptedCallIsMadeAgain) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  struct sigaction quiet {};
  struct sigaction previous {};
  // The handler has nothing to do but must be there: by default SIGALRM ends the process. The
  // zeroed flags leave SA_RESTART off, so read returns EINTR instead of being resumed by the
  // system.
  quiet.sa_handler = [](int) {};
  ASSERT_EQ(::sigaction(SIGALRM, &quiet, &previous), 0);
  // The first tick and the interval are both 2000 microseconds. The writer sleeps for 60
  // milliseconds, so the read waits through roughly thirty ticks.
  const itimerval every{{0, 2000}, {0, 2000}};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every, nullptr), 0);
  std::thread writer([&] {
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, nullptr); // the signals go to the reading thread
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(::write(ends[1], "x", 1), 1);
  });
  char byte = 0;
  int interrupted = 0;
  // The body runs once per attempt and checks errno straight after read, before another call can
  // change it. The count proves that a retry was really needed.
  const ssize_t got = retryingInterrupted([&] {
    const ssize_t result = ::read(ends[0], &byte, 1);
    interrupted += result < 0 && errno == EINTR;
    return result;
  });
  // The timer stops before the earlier handling returns; a tick arriving after that could end the
  // process.
  const itimerval stop{};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  ::sigaction(SIGALRM, &previous, nullptr);
  // The writer still uses the pipe until it is joined, so the ends are closed afterwards.
  writer.join();
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(byte, 'x');
  EXPECT_GT(interrupted, 0) << "no signal interrupted the read";
}

TEST(Files, FindsTheExactNameFirstThenTheFirstByNameIgnoringCase) {
  testing::TempWorkDir dir;
  EXPECT_FALSE(findFileIgnoringCase("MAPS.DAT"));
  // The later name in byte order is written first, so an answer by order of creation would fail:
  // 'M' is 77 and 'm' is 109, which puts Maps.Dat first.
  dir.write("maps.dat", "b");
  dir.write("Maps.Dat", "a");
  EXPECT_EQ(findFileIgnoringCase("MAPS.DAT"), std::filesystem::path("Maps.Dat"));
  dir.write("MAPS.DAT", "c");
  EXPECT_EQ(findFileIgnoringCase("MAPS.DAT"), std::filesystem::path("MAPS.DAT"));
  // Only plain files of the directory itself are found.
  std::filesystem::create_directory(dir.path() / "STATION.DAT");
  EXPECT_FALSE(findFileIgnoringCase("station.dat"));
  // The file exists, but a name with a folder part is not looked up.
  EXPECT_FALSE(findFileIgnoringCase("./MAPS.DAT"));
  EXPECT_FALSE(findFileIgnoringCase(""));
}

TEST(Files, ReadsAndReplacesWholeFiles) {
  testing::TempWorkDir dir;
  try {
    readFileBytes("MISSING", 100);
    ADD_FAILURE() << "a missing file was read";
  } catch (const RuntimeError &error) {
    EXPECT_EQ(error.number(), ERR_FILE_NOT_FOUND);
  }
  // The explicit length keeps the zero byte: 3 + 1 + 3 = 7 bytes. This text is longer than the
  // next one, so an overwrite in place would leave a tail and exceed the limit of 5 below.
  writeFileReplacing("OUT.TXT", std::string("one\0two", 7));
  writeFileReplacing("OUT.TXT", "three");
  EXPECT_EQ(readFileBytes("OUT.TXT", 5), "three");
  int entries = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path()))
    ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(Files, ReadsOnlyRegularFilesUpToTheLimitOfTheirKind) {
  testing::TempWorkDir dir;
  dir.write("SMALL.STM", "12345");
  ASSERT_EQ(::mkfifo("PIPE.STM", 0644), 0);
  fs::create_symlink("/dev/zero", "ZERO.STM");
  fs::create_directory("FOLDER.STM");
  // Each would block for ever, fill the memory or read as empty: all are refused at once.
  for (const char *name : {"PIPE.STM", "ZERO.STM", "FOLDER.STM"})
    EXPECT_EQ(errorOf([&] { readFileBytes(name, STORM_FILE_MAX_BYTES); }), ERR_BAD_FILE_MODE)
        << name;
  EXPECT_EQ(readFileBytes("SMALL.STM", 5), "12345");
  // The limit is inclusive: 5 bytes pass a limit of 5, and a limit of 4 refuses the file rather
  // than cutting it short.
  EXPECT_EQ(errorOf([] { readFileBytes("SMALL.STM", 4); }), ERR_BAD_FILE_MODE);
  fs::create_symlink("SMALL.STM", "LINK.STM");
  EXPECT_EQ(readFileBytes("LINK.STM", 5), "12345") << "a link to a regular file reads it";
}

TEST(Files, ATemporaryNameFitsWhereverTheTargetNameFits) {
  testing::TempWorkDir dir;
  // The limit belongs to the folder's file system. pathconf gives -1 when there is none, and the
  // assertion stops the test before the subtraction below could wrap to a huge length.
  const long nameMax = ::pathconf(".", _PC_NAME_MAX);
  ASSERT_GT(nameMax, 10);
  // The longest name the folder takes.
  const std::string name = std::string(static_cast<std::size_t>(nameMax) - 4, 'A') + ".png";
  // With a limit of 255 the name is 251 letters plus ".png", so a temporary name made by adding to
  // it would be too long. The second write covers the case where the target exists.
  writeFileReplacing(name, "picture");
  writeFileReplacing(name, "picture again");
  EXPECT_EQ(readFileBytes(name, 100), "picture again");
  EXPECT_EQ(namesIn("."), std::vector<std::string>{name}) << "no temporary file is left behind";
}

TEST(Files, ALinkPlantedAtATemporaryNameIsNeverFollowed) {
  testing::TempWorkDir dir;
  dir.write("VICTIM", "precious");
  // Temporary names carry the writer's process number and a counter, so the links stand at
  // counters 0 to 2 of this very process. Opening one as an ordinary file would write into VICTIM.
  const std::string pid = std::to_string(::getpid());
  for (int attempt = 0; attempt < 3; ++attempt)
    fs::create_symlink("VICTIM", ".OUT.PNG." + pid + "." + std::to_string(attempt) + ".tmp");
  writeFileReplacing("OUT.PNG", "picture");
  EXPECT_EQ(dir.read("OUT.PNG"), "picture");
  EXPECT_EQ(dir.read("VICTIM"), "precious");
}

TEST(Files, ConcurrentWritersOfOneNameLeaveOneWholeFile) {
  testing::TempWorkDir dir;
  // Different letters and lengths make a mixed or cut file equal to neither text. Both writers
  // share one process number, so that alone cannot keep their temporary files apart.
  const std::string first(200000, 'a'), second(150000, 'b');
  for (int round = 0; round < 20; ++round) {
    std::thread other([&] { writeFileReplacing("OUT.PNG", first); });
    writeFileReplacing("OUT.PNG", second);
    other.join();
    const std::string now = dir.read("OUT.PNG");
    ASSERT_TRUE(now == first || now == second)
        << "round " << round << ": " << now.size() << " bytes";
  }
  EXPECT_EQ(namesIn("."), std::vector<std::string>{"OUT.PNG"});
}

TEST(Files, AReplacedFileKeepsItsModeAndAReadOnlyOneStays) {
  testing::TempWorkDir dir;
  dir.write("PRIVATE.STM", "old");
  fs::permissions("PRIVATE.STM", fs::perms(0600));
  writeFileReplacing("PRIVATE.STM", "new");
  EXPECT_EQ(dir.read("PRIVATE.STM"), "new");
  EXPECT_EQ(modeOf("PRIVATE.STM"), 0600u);

  // Read-only for everyone: root too is kept from replacing it, as editors keep it.
  for (unsigned mode : {0444u, 0000u}) {
    // Each round starts from a new file, since an ordinary user could not write the text into one
    // that is already read-only.
    dir.write("KEPT.STM", "old");
    fs::permissions("KEPT.STM", fs::perms(mode));
    EXPECT_EQ(errorOf([] { writeFileReplacing("KEPT.STM", "new"); }), ERR_PATH_ACCESS) << mode;
    EXPECT_EQ(modeOf("KEPT.STM"), mode);
    // Mode 0000 also stops an ordinary user from reading, so access is restored before the content
    // is checked.
    fs::permissions("KEPT.STM", fs::perms(0600));
    EXPECT_EQ(dir.read("KEPT.STM"), "old") << mode;
    fs::remove("KEPT.STM");
  }
  EXPECT_EQ(namesIn("."), std::vector<std::string>{"PRIVATE.STM"});
}

TEST(Files, OnlyARegularFileIsReplacedAndALinkOnlyWhenAsked) {
  testing::TempWorkDir dir;
  fs::create_directory("store");
  dir.write("store/HUGO.STM", "old");
  fs::create_symlink("store/HUGO.STM", "HUGO.STM");
  fs::create_symlink("../store/HUGO.STM", "store/../AGAIN.STM");
  ASSERT_EQ(::mkfifo("PIPE.STM", 0644), 0);
  fs::create_directory("FOLDER.STM");
  for (const char *name : {"HUGO.STM", "PIPE.STM", "FOLDER.STM"})
    EXPECT_EQ(errorOf([&] { writeFileReplacing(name, "new"); }), ERR_PATH_ACCESS) << name;
  EXPECT_EQ(dir.read("store/HUGO.STM"), "old");
  EXPECT_TRUE(fs::is_symlink("HUGO.STM"));

  // Through the link: the file it names is replaced, the link stays.
  writeFileReplacing("HUGO.STM", "new", Overwrite::ThroughLink);
  EXPECT_TRUE(fs::is_symlink("HUGO.STM"));
  EXPECT_EQ(dir.read("store/HUGO.STM"), "new");
  // Two links in a row: CHAIN.STM leads to HUGO.STM, which leads to store/HUGO.STM. Only the last,
  // a regular file, is replaced.
  fs::create_symlink("HUGO.STM", "CHAIN.STM");
  writeFileReplacing("CHAIN.STM", "newer", Overwrite::ThroughLink);
  EXPECT_EQ(dir.read("store/HUGO.STM"), "newer");
  EXPECT_EQ(namesIn("store"), std::vector<std::string>{"HUGO.STM"});

  fs::create_symlink("LOOP.STM", "LOOP.STM");
  // The link names itself, so there is no end to reach. The test asks only for some RuntimeError,
  // as 0 is what errorOf gives without one.
  EXPECT_NE(errorOf([] { writeFileReplacing("LOOP.STM", "x", Overwrite::ThroughLink); }), 0);
  // A link someone else made in a folder not theirs is not followed (root can make one).
  if (::geteuid() == 0) {
    fs::create_symlink("store/HUGO.STM", "PLANTED.STM");
    // lchown changes the owner of the link and not of the file it names.
    ASSERT_EQ(::lchown("PLANTED.STM", 4242, 4242), 0);
    EXPECT_EQ(errorOf([] { writeFileReplacing("PLANTED.STM", "x", Overwrite::ThroughLink); }),
              ERR_PATH_ACCESS);
    EXPECT_EQ(dir.read("store/HUGO.STM"), "newer");
  }
}

TEST(Files, ANewFileNeverTakesANameInUse) {
  testing::TempWorkDir dir;
  writeFileReplacing("RECOVER.STM", "first", Overwrite::Never);
  EXPECT_EQ(dir.read("RECOVER.STM"), "first");
  EXPECT_EQ(errorOf([] { writeFileReplacing("RECOVER.STM", "second", Overwrite::Never); }),
            ERR_FILE_ALREADY_EXISTS);
  // The link's target does not exist, yet the name is taken; a check that follows links would call
  // it free.
  fs::create_symlink("nowhere", "DANGLING.STM");
  EXPECT_EQ(errorOf([] { writeFileReplacing("DANGLING.STM", "x", Overwrite::Never); }),
            ERR_FILE_ALREADY_EXISTS);
  // Taken while the file was being written: the other writer's file stays.
  AtomicFile late("LATE.STM", Overwrite::Never);
  // The name is free when the AtomicFile is made and taken before commit, so commit itself has to
  // refuse, not just the constructor.
  late.write("mine");
  dir.write("LATE.STM", "theirs");
  EXPECT_EQ(errorOf([&] { late.commit(); }), ERR_FILE_ALREADY_EXISTS);
  EXPECT_EQ(dir.read("LATE.STM"), "theirs");
  EXPECT_EQ(dir.read("RECOVER.STM"), "first");
  // The late writer is still in scope here, so the failed commit has already cleared its temporary
  // file without waiting for the destructor.
  EXPECT_EQ(namesIn("."), (std::vector<std::string>{"DANGLING.STM", "LATE.STM", "RECOVER.STM"}));
}

TEST(Files, StaleTemporaryFilesOfEndedWritersGoAndNothingElse) {
  testing::TempWorkDir dir;
  const std::string ended = std::to_string(endedProcess());
  const std::string running = std::to_string(::getpid());
  // The form is a dot, the target name, the process number, a counter and ".tmp". Target names
  // contain dots themselves, and a counter may have several digits.
  const std::vector<std::string> stale = {".HUGO.STM." + ended + ".0.tmp",
                                          ".OUT.PNG." + ended + ".17.tmp"};
  const std::vector<std::string> kept = {
      ".HUGO.STM." + running + ".0.tmp", // its writer runs
      ".HUGO.STM.1.0.tmp",               // process 1 always runs
      "HUGO.STM." + ended + ".0.tmp",    // not hidden: not a name of ours
      ".HUGO.STM." + ended + ".tmp",     // no counter
      "." + ended + ".0.tmp",            // no target name
      ".HUGO.STM.x" + ended + ".0.tmp",  // not a process number
      ".notes.txt",
      "HUGO.STM",
  };
  for (const std::string &name : stale)
    dir.write(name, "half a storm");
  for (const std::string &name : kept)
    dir.write(name, "someone's");
  // These two names fit the form with an ended writer, but a folder and a link are not regular
  // files, so both stay.
  fs::create_directory(".DIR.STM." + ended + ".0.tmp");
  fs::create_symlink("HUGO.STM", ".LINK.STM." + ended + ".0.tmp");
  removeStaleTemporaryFiles(".");
  std::vector<std::string> expected = kept;
  expected.push_back(".DIR.STM." + ended + ".0.tmp");
  expected.push_back(".LINK.STM." + ended + ".0.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn("."), expected);
}

TEST(Files, ScreenPicturesTakeTheFirstFreeNumber) {
  testing::TempWorkDir dir;
  EXPECT_EQ(nextScreenPictureName(), "GALE0001.PNG");
  dir.write("GALE0001.PNG", "");
  // A lower-case name counts as taken, so 1 and 2 are used up and the answer is the gap at 3, not
  // 5, the number after the highest.
  dir.write("gale0002.png", "");
  dir.write("GALE0004.PNG", "");
  EXPECT_EQ(nextScreenPictureName(), "GALE0003.PNG");
}

} // namespace
} // namespace galeplot
