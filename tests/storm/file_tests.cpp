/*
 * Checks the storm file from its text format up to the menu actions that load and save it.
 * stormFileText and parseStormFile are tried on strings first; loadStorm and saveStorm then run
 * under a ScriptedConsole, which feeds them keys and reports how the run ended: "done", "error"
 * with a number, or "keys" when the script ran out. These actions work on the one storm that
 * stormTrack() returns, so tests set it up before they rely on it. Files are made in a
 * TempWorkDir, whose directory is also the working directory, so relative names reach the same
 * files. What must hold throughout is that a failure leaves the storm, its unsaved flag and the
 * old file as they were.
 */
#include "storm/file.h"

#include "platform/files.h"
#include "storm/storm_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace galeplot {
namespace {

using testing::ScriptedConsole;
using testing::TempWorkDir;

// The values stand in the order in which a record's eight items are written. HUGO_WEAK brings the
// zeros and empty texts that a reader could mistake for missing items.
const Observation HUGO_1800{"090189", 1800, 25.4f, 57.5f, 95, 976, "060NE040SW", "150NE100SW"};
const Observation HUGO_WEAK{"090289", 0, 25.3f, 80, 40, 0, "", ""};

// HUGO_1800 as a record of the file, without a line end so that each test can add its own.
const char *const HUGO_1800_LINE = "\"090189\",1800,25.4,57.5,95,976,\"060NE040SW\",\"150NE100SW\"";

using testing::setTrack;

// Name, count and observations alike.
void expectSameStorm(const StormTrack &actual, const StormTrack &expected) {
  EXPECT_EQ(actual.name, expected.name);
  // A failed ASSERT leaves only this helper, not the test that called it, but it does keep the
  // loop from comparing slots that one storm does not have. Slots count from 1. The unsaved flag
  // is not compared, so tests check it themselves.
  ASSERT_EQ(actual.count, expected.count);
  for (int i = 1; i <= expected.count; ++i)
    EXPECT_EQ(actual.slot(i), expected.slot(i)) << "record " << i;
}

// Subdirectories and dot files are listed too, so a leftover temporary file shows up. The sort
// goes by byte value: ".HUGO.STM.lock" comes before "HUGO.STM", and lower-case names such as
// "archive" come last.
std::vector<std::string> directoryNames(const TempWorkDir &dir) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- the format ------------------------------------------------------------------------------

TEST(StormFileFormat, NumbersHaveNoBlanksNoTrailingZerosAndNoLeadingZero) {
  // A zero before the point is dropped, so 0.5 becomes ".5" and -0.5 becomes "-.5", but a plain 0
  // keeps its digit. 25.3f must give "25.3" and not the longer decimal value the float really
  // holds.
  struct Case {
    float value;
    const char *text;
  } cases[] = {{1200, "1200"},  {0, "0"},       {25.3f, "25.3"}, {0.5f, ".5"},
               {-1.5f, "-1.5"}, {-0.5f, "-.5"}, {57.5f, "57.5"}, {1013.2f, "1013.2"}};
  for (const Case &c : cases)
    EXPECT_EQ(bareNumberText(c.value), c.text) << c.value;
}

TEST(StormFileFormat, WritesQuotedTextsAndCrLfLines) {
  StormTrack track;
  setTrack(track, {HUGO_1800, HUGO_WEAK}, "HUGO");
  EXPECT_EQ(stormFileText(track),
            std::string(HUGO_1800_LINE) + "\r\n\"090289\",0,25.3,80,40,0,\"\",\"\"\r\n");
}

TEST(StormFileFormat, RoundTripKeepsEveryFieldIncludingEmptyOnes) {
  StormTrack written;
  // The storm's name is not part of the file's text, so it is left empty here for both sides to
  // agree. The third record's 0.5 is written as ".5" and has to be read back from that form.
  setTrack(
      written,
      {HUGO_1800, HUGO_WEAK, Observation{"090389", 30, 0.5f, 109.9f, 250, 1, "", "500EA499WE"}},
      "");
  StormTrack read;
  // parseStormFile returns an error or nothing, so an empty optional means success.
  ASSERT_FALSE(parseStormFile(stormFileText(written), read));
  expectSameStorm(read, written);
}

TEST(StormFileFormat, ReadsHandWrittenFiles) {
  // Each text must give HUGO_1800 again. Items are counted, not lines: eight of them make a record
  // even when a line end falls between the fourth and the fifth. Numbers are taken by value, so
  // 2.54E1 is 25.4 and 0976 is 976.
  const std::string line = HUGO_1800_LINE;
  struct Case {
    const char *what;
    std::string text;
    int records;
  } cases[] = {
      {"last record without a line end", line + "\r\n" + line, 2},
      {"a record over two lines",
       "\"090189\",1800,25.4,57.5\r\n95,976,\"060NE040SW\",\"150NE100SW\"\r\n", 1},
      {"blanks before items, unquoted texts, LF line ends",
       " 090189 , 1800 ,  25.4,57.5 ,95,976,  060NE040SW ,150NE100SW  \n", 1},
      {"other number forms",
       "\"090189\",+1800,2.54E1,57.50,95.0,0976,\"060NE040SW\",\"150NE100SW\"", 1},
      {"blank lines and an end-of-file byte after the last record",
       line + "\r\n" + line + "\r\n\r\n  \r\n\x1a", 2},
  };
  for (const Case &c : cases) {
    StormTrack track;
    std::optional<StormFileError> error = parseStormFile(c.text, track);
    ASSERT_FALSE(error) << c.what << ": " << error->detail;
    ASSERT_EQ(track.count, c.records) << c.what;
    for (int i = 1; i <= c.records; ++i)
      EXPECT_EQ(track.slot(i), HUGO_1800) << c.what;
  }
}

TEST(StormFileFormat, RefusesFilesThatCannotBeReadCompletely) {
  // The loop runs to MAX_OBSERVATIONS inclusive, which makes one record more than a storm can
  // hold.
  std::string tooMany;
  for (int i = 0; i <= MAX_OBSERVATIONS; ++i)
    tooMany += std::string(HUGO_1800_LINE) + "\r\n";
  // A complete first record does not save a file whose second is one item short. A wrong kind of
  // item is reported ahead of a missing one: the text that ends in "95,X" is a type mismatch,
  // although the items after X are missing as well.
  struct Case {
    const char *what;
    std::string text;
    int error;
  } cases[] = {
      {"empty file", "", ERR_INPUT_PAST_END},
      {"only an end-of-file byte", "\r\n\x1a", ERR_INPUT_PAST_END},
      {"cut inside the numbers", "\"090189\",1800,25.4", ERR_INPUT_PAST_END},
      {"last text missing", std::string(HUGO_1800_LINE) + "\r\n\"090289\",0,25.3,80,40,0,\"\"",
       ERR_INPUT_PAST_END},
      {"a text where a number belongs", "\"090189\",1800,NORTH,57.5,95,976,\"\",\"\"",
       ERR_TYPE_MISMATCH},
      {"a text as the last number", "\"090189\",1800,25.4,57.5,95,X", ERR_TYPE_MISMATCH},
      {"151 records", tooMany, ERR_OVERFLOW},
  };
  for (const Case &c : cases) {
    StormTrack track;
    std::optional<StormFileError> error = parseStormFile(c.text, track);
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->number, c.error) << c.what;
  }
}

TEST(StormFileFormat, TheShippedExampleReadsAndWritesBackByteForByte) {
  TempWorkDir dir;
  dir.copyShippedData();
  std::string shipped = dir.read("EXAMPLE.STM");
  StormTrack track;
  std::optional<StormFileError> error = parseStormFile(shipped, track);
  ASSERT_FALSE(error) << error->detail;
  EXPECT_GT(track.count, 1);
  // Loading and saving an untouched storm must not alter its file, so the writer's number forms,
  // quotes and line ends have to match the shipped file exactly.
  EXPECT_EQ(stormFileText(track), shipped);
}

TEST(StormFileNames, OnlyPlainNamesInTheWorkingDirectory) {
  // Dots and blanks are allowed within a name, and even "..." is a plain name; only "." and ".."
  // mean directories. Both kinds of slash and control characters are refused below.
  for (const char *good : {"HUGO", "hugo 89", "A.B", "..."})
    EXPECT_TRUE(isValidStormName(good)) << good;
  for (const char *bad :
       {"", ".", "..", "../HUGO", "sub/HUGO", "/tmp/X", "..\\HUGO", "A\tB", "A\x7f", "A\nB"})
    EXPECT_FALSE(isValidStormName(bad)) << bad;
}

// ---- loading and saving ----------------------------------------------------------------------

TEST(LoadStorm, ReadsTheNamedFileIgnoringCaseAndClearsTheFlag) {
  TempWorkDir dir;
  dir.write("EXAMPLE.STM", std::string(HUGO_1800_LINE) + "\r\n");
  ScriptedConsole sc("example{ENTER}");
  // With the flag set, loadStorm would first ask about the unsaved data, and the name typed here
  // would be taken as the answer.
  stormTrack().unsavedChanges = false;
  ASSERT_EQ(sc.run(loadStorm), "done");
  StormTrack expected;
  // The storm takes its name as typed, "example", not as the file spells it.
  setTrack(expected, {HUGO_1800}, "example");
  expectSameStorm(stormTrack(), expected);
  EXPECT_FALSE(stormTrack().unsavedChanges);
}

TEST(LoadStorm, AFailedLoadLeavesTheStormAsItWas) {
  TempWorkDir dir;
  dir.write("CUT.STM", "\"090189\",1800,25.4,57.5\r\n");
  dir.write("BAD.STM", "\"090189\",1800,25.4,57.5,95,nine,\"\",\"\"\r\n");
  std::string tooMany;
  for (int i = 0; i <= MAX_OBSERVATIONS; ++i)
    tooMany += std::string(HUGO_1800_LINE) + "\r\n";
  dir.write("TOOMANY.STM", tooMany);
  std::filesystem::create_directory(dir.path() / "sub");
  dir.write("sub/HUGO.STM", std::string(HUGO_1800_LINE) + "\r\n");
  // Far more than a storm file holds, however it ends.
  dir.write("HUGE.STM",
            std::string(HUGO_1800_LINE) + "\r\n" + std::string(STORM_FILE_MAX_BYTES, ' '));
  // Opening a pipe that has no writer normally blocks, and the link to /dev/zero below leads to
  // data without end. Both must be refused as not being ordinary files, or the load would hang or
  // never finish reading.
  ASSERT_EQ(::mkfifo("PIPE.STM", 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "ZERO.STM");
  // sub/HUGO.STM does exist, so its error 64 shows that the name itself is refused before a file
  // is looked for.
  struct Case {
    const char *name;
    std::string expected;
  } cases[] = {
      {"NOSUCH", "error 53"}, {"CUT", "error 62"},      {"BAD", "error 13"},
      {"TOOMANY", "error 6"}, {"sub/HUGO", "error 64"}, {"../HUGO", "error 64"},
      {"..", "error 64"},     {"HUGE", "error 54"},     {"PIPE", "error 53"},
      {"ZERO", "error 53"},
  };
  for (const Case &c : cases) {
    // The flag is set below, so the script first answers Y to the warning about unsaved data and
    // only then gives the name.
    ScriptedConsole sc(std::string("Y{ENTER}") + c.name + "{ENTER}");
    setTrack(stormTrack(), {HUGO_WEAK}, "ANDREW");
    stormTrack().unsavedChanges = true;
    StormTrack before = stormTrack();
    EXPECT_EQ(sc.run(loadStorm), c.expected) << c.name;
    expectSameStorm(stormTrack(), before);
    EXPECT_TRUE(stormTrack().unsavedChanges) << c.name;
  }
}

TEST(LoadStorm, AnswerOtherThanYAtTheUnsavedWarningChangesNothing) {
  TempWorkDir dir;
  dir.write("HUGO.STM", std::string(HUGO_1800_LINE) + "\r\n");
  // No keys follow the answer: had loadStorm gone on to ask for a name, the run would have ended
  // as "keys" instead of "done".
  ScriptedConsole sc("N{ENTER}");
  setTrack(stormTrack(), {HUGO_WEAK}, "ANDREW");
  stormTrack().unsavedChanges = true;
  ASSERT_EQ(sc.run(loadStorm), "done");
  EXPECT_EQ(sc.console().rowText(1), "CHANGED DATA NOT SAVED. CONTINUE? (Y OR N)? N");
  EXPECT_EQ(sc.console().cell(1, 1).attr, 0x4F); // white on red
  EXPECT_EQ(stormTrack().name, "ANDREW");
  EXPECT_TRUE(stormTrack().unsavedChanges);
}

TEST(LoadStorm, EmptyNameShowsTheListing) {
  TempWorkDir dir;
  {
    // No storm file: the listing itself fails.
    ScriptedConsole sc("{ENTER}");
    EXPECT_EQ(sc.run(loadStorm), "error 53");
  }
  dir.write("HUGO.STM", std::string(HUGO_1800_LINE) + "\r\n");
  {
    // The single ENTER brings up the listing, and the prompt that follows finds no more keys. The
    // run stops there, with the listing and the prompt still on the screen to be checked.
    ScriptedConsole sc("{ENTER}");
    EXPECT_EQ(sc.run(loadStorm), "keys");
    EXPECT_NE(sc.screenText().find("HUGO"), std::string::npos);
    EXPECT_NE(sc.screenText().find("ENTER STORM NAME (do not enter .STM extension)?"),
              std::string::npos);
  }
  {
    // A second empty name, given after the listing, ends the load and keeps the current storm.
    ScriptedConsole sc("{ENTER}{ENTER}");
    setTrack(stormTrack(), {HUGO_WEAK}, "ANDREW");
    EXPECT_EQ(sc.run(loadStorm), "done");
    EXPECT_EQ(stormTrack().name, "ANDREW");
  }
  {
    ScriptedConsole sc("{ENTER}HUGO{ENTER}");
    EXPECT_EQ(sc.run(loadStorm), "done");
    EXPECT_EQ(stormTrack().name, "HUGO");
    EXPECT_EQ(stormTrack().count, 1);
  }
}

// What an import killed between the record of its change and the renames leaves beside HUGO.STM
// (platform/file_group.h): the new storm and forecast staged, and the record naming them.
void leaveAKilledImportsChange(const TempWorkDir &dir, const std::string &newStorm) {
  // The record names its files by full path. After the heading line come two groups of three
  // fields, "put", the staged file and its target, each field ended by a zero byte. The zero is
  // added as a char, since a string literal would stop short of it.
  const std::string here = dir.path().string() + "/";
  dir.write(".HUGO.STM.0.staged", newStorm);
  dir.write(".HUGO.FCT.1.staged", "new forecast");
  std::string record = "galeplot change of files 1\n";
  for (const std::string &field :
       {std::string("put"), here + ".HUGO.STM.0.staged", here + "HUGO.STM", std::string("put"),
        here + ".HUGO.FCT.1.staged", here + "HUGO.FCT"})
    record += field + '\0';
  dir.write(".HUGO.STM.change", record);
}

// Menu 3 and menu 2 find the storm and its forecast as one pair: a change a killed import left
// is carried out before the storm is read, and before it is written, so that it never comes
// back over a save later.
TEST(LoadStorm, AChangeAKilledImportLeftIsCarriedOutFirst) {
  TempWorkDir dir;
  dir.write("HUGO.STM", "\"090289\",0,25.3,80,40,0,\"\",\"\"\r\n");
  dir.write("HUGO.FCT", "old forecast");
  leaveAKilledImportsChange(dir, std::string(HUGO_1800_LINE) + "\r\n");
  {
    ScriptedConsole sc("HUGO{ENTER}");
    ASSERT_EQ(sc.run(loadStorm), "done");
  }
  // The storm expected is the staged one, not the HUGO_WEAK record that HUGO.STM held when the
  // load began.
  StormTrack expected;
  setTrack(expected, {HUGO_1800}, "HUGO");
  expectSameStorm(stormTrack(), expected);
  EXPECT_EQ(dir.read("HUGO.FCT"), "new forecast");
  // The staged files and the record are used up; the lock file stays behind.
  EXPECT_EQ(directoryNames(dir),
            (std::vector<std::string>{".HUGO.STM.lock", "HUGO.FCT", "HUGO.STM"}));

  // The staged storm is no readable record this time. The save must first carry out the change and
  // then write over it, so HUGO.STM ends with the two records in memory and nothing is left that
  // could replace them later.
  leaveAKilledImportsChange(dir, "an import's storm\r\n");
  ScriptedConsole sc;
  setTrack(stormTrack(), {HUGO_1800, HUGO_WEAK}, "HUGO");
  ASSERT_EQ(sc.run(saveStorm), "done");
  EXPECT_EQ(dir.read("HUGO.STM"),
            std::string(HUGO_1800_LINE) + "\r\n\"090289\",0,25.3,80,40,0,\"\",\"\"\r\n");
  EXPECT_EQ(directoryNames(dir),
            (std::vector<std::string>{".HUGO.STM.lock", "HUGO.FCT", "HUGO.STM"}));
}

TEST(SaveStorm, SaveThenLoadGivesTheSameStorm) {
  TempWorkDir dir;
  StormTrack saved;
  {
    ScriptedConsole sc;
    setTrack(stormTrack(), {HUGO_1800, HUGO_WEAK}, "HUGO");
    stormTrack().unsavedChanges = true;
    ASSERT_EQ(sc.run(saveStorm), "done");
    EXPECT_FALSE(stormTrack().unsavedChanges);
    saved = stormTrack();
  }
  // A plain save with no change pending leaves neither a temporary file nor a lock file.
  EXPECT_EQ(directoryNames(dir), std::vector<std::string>{"HUGO.STM"});
  ScriptedConsole sc("HUGO{ENTER}");
  ASSERT_EQ(sc.run(loadStorm), "done");
  expectSameStorm(stormTrack(), saved);
}

TEST(SaveStorm, OverwritesTheFileWhoseNameMatchesIgnoringCase) {
  TempWorkDir dir;
  dir.write("HUGO.STM", "old contents");
  ScriptedConsole sc;
  // The name differs from the file only in case, so the save must go into HUGO.STM and not make a
  // second file, hugo.stm.
  setTrack(stormTrack(), {HUGO_1800}, "hugo");
  ASSERT_EQ(sc.run(saveStorm), "done");
  EXPECT_EQ(directoryNames(dir), std::vector<std::string>{"HUGO.STM"});
  EXPECT_EQ(dir.read("HUGO.STM"), std::string(HUGO_1800_LINE) + "\r\n");
}

TEST(SaveStorm, RefusesANameThatCannotBeAFileHere) {
  TempWorkDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  // The directory sub exists, so a save that took the name as a path would succeed and leave a
  // file there. The 300 letters are more than the 255 bytes that common file systems allow for a
  // name.
  for (const std::string &name : {std::string("sub/HUGO"), std::string(300, 'A')}) {
    ScriptedConsole sc;
    setTrack(stormTrack(), {HUGO_1800}, name);
    stormTrack().unsavedChanges = true;
    EXPECT_EQ(sc.run(saveStorm), "error 64") << name;
    EXPECT_TRUE(stormTrack().unsavedChanges);
  }
  EXPECT_EQ(directoryNames(dir), std::vector<std::string>{"sub"});
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "sub"));
}

TEST(SaveStorm, KeepsTheFileModeAndLeavesAReadOnlyFileAsItIs) {
  TempWorkDir dir;
  dir.write("HUGO.STM", "old contents");
  std::filesystem::permissions("HUGO.STM", std::filesystem::perms(0600));
  ScriptedConsole sc;
  setTrack(stormTrack(), {HUGO_1800}, "HUGO");
  ASSERT_EQ(sc.run(saveStorm), "done");
  EXPECT_EQ(dir.read("HUGO.STM"), std::string(HUGO_1800_LINE) + "\r\n");
  EXPECT_EQ(std::filesystem::status("HUGO.STM").permissions(), std::filesystem::perms(0600));

  // Replacing a file by a rename needs write permission on the directory, not on the file, so the
  // file's own mode has to be respected for these saves to be refused.
  for (auto mode : {std::filesystem::perms(0444), std::filesystem::perms::none}) {
    dir.write("HUGO.STM", "old contents");
    std::filesystem::permissions("HUGO.STM", mode);
    stormTrack().unsavedChanges = true;
    EXPECT_EQ(sc.run(saveStorm), "error 75");
    EXPECT_TRUE(stormTrack().unsavedChanges);
    EXPECT_EQ(std::filesystem::status("HUGO.STM").permissions(), mode);
    // Without this, a file of mode none could not be read for the check below, nor written again
    // on the next turn.
    std::filesystem::permissions("HUGO.STM", std::filesystem::perms(0600));
    EXPECT_EQ(dir.read("HUGO.STM"), "old contents");
  }
  EXPECT_EQ(directoryNames(dir), std::vector<std::string>{"HUGO.STM"});
}

TEST(SaveStorm, AStormFileThatIsALinkIsSavedThroughIt) {
  TempWorkDir dir;
  std::filesystem::create_directory("archive");
  dir.write("archive/HUGO89.STM", "old contents");
  // The target is relative to the directory that holds the link. A save that put a new file in
  // place of HUGO.STM would turn the link into an ordinary file and leave the archived storm old.
  std::filesystem::create_symlink("archive/HUGO89.STM", "HUGO.STM");
  ScriptedConsole sc("HUGO{ENTER}");
  setTrack(stormTrack(), {HUGO_1800, HUGO_WEAK}, "hugo");
  ASSERT_EQ(sc.run(saveStorm), "done");
  EXPECT_TRUE(std::filesystem::is_symlink("HUGO.STM"));
  EXPECT_EQ(directoryNames(dir), (std::vector<std::string>{"HUGO.STM", "archive"}));
  StormTrack saved = stormTrack();
  ASSERT_EQ(sc.run(loadStorm), "done");
  // The save was made under "hugo", but the load names the storm as it was typed in the script.
  saved.name = "HUGO";
  expectSameStorm(stormTrack(), saved);
}

// A full disk, made by a file size limit (which holds for root too).
TEST(SaveStorm, AFailedWriteLeavesTheOldFileWholeAndTheFlagSet) {
  TempWorkDir dir;
  dir.write("HUGO.STM", "old contents");
  ScriptedConsole sc;
  StormTrack &track = stormTrack();
  track.name = "HUGO";
  // The count is raised before the slot is filled, since slots count from 1. A record takes 58
  // bytes with its line end, so 18 of them, 1044 bytes, already pass the limit of 1000 set below.
  for (track.count = 0; track.count < MAX_OBSERVATIONS;)
    track.slot(++track.count) = HUGO_1800;
  track.unsavedChanges = true;

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise it again
  // afterwards.
  small.rlim_cur = 1000;
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
  // saveStorm can report.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The outcome is kept and checked only after the limit and the handler are back, so that neither
  // affects the checks or later tests.
  std::string outcome = sc.run(saveStorm);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(outcome, "error 61");
  EXPECT_EQ(dir.read("HUGO.STM"), "old contents");
  EXPECT_EQ(directoryNames(dir), std::vector<std::string>{"HUGO.STM"});
  EXPECT_TRUE(track.unsavedChanges);
}

// ---- the recovery file -----------------------------------------------------------------------

TEST(RecoveryFile, TakesTheFirstFreeNameNeverWritesOverAFileAndLoadsBack) {
  TempWorkDir dir;
  ScriptedConsole sc;
  StormTrack track;
  setTrack(track, {HUGO_1800, HUGO_WEAK}, "HUGO");
  dir.write("recover1.stm", "someone's file"); // a name taken in other letters is taken
  // The first choice carries no number and is free. The next would be number 1, which recover1.stm
  // holds in other letters, so the second call moves on to RECOVER2.STM.
  EXPECT_EQ(writeRecoveryFile(track), "RECOVER.STM");
  EXPECT_EQ(writeRecoveryFile(track), "RECOVER2.STM");
  EXPECT_EQ(dir.read("recover1.stm"), "someone's file");
  // Nothing else: the temporary file is gone.
  EXPECT_EQ(directoryNames(dir),
            (std::vector<std::string>{"RECOVER.STM", "RECOVER2.STM", "recover1.stm"}));
  for (const char *name : {"RECOVER", "RECOVER2"}) {
    // readStormFile puts what it reads into stormTrack() without any prompt and names the storm
    // after the file, hence the changed name in the expected storm.
    readStormFile(name);
    track.name = name;
    expectSameStorm(stormTrack(), track);
  }
}

TEST(RecoveryFile, AFailedWriteRaisesItsErrorAndLeavesNoFile) {
  TempWorkDir dir;
  StormTrack track;
  setTrack(track, {HUGO_1800}, "HUGO");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Less than one record of 58 bytes, so the write cannot be completed.
  small.rlim_cur = 10;
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Stays 0 if nothing is thrown, which then fails the comparison with ERR_DISK_FULL. There is no
  // console run here to turn the error into text, so the test catches it itself.
  int raised = 0;
  try {
    writeRecoveryFile(track);
  } catch (const RuntimeError &error) {
    raised = error.number();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(raised, ERR_DISK_FULL);
  // Neither the recovery file nor the temporary one may remain, or a cut-off storm could be taken
  // for a good copy.
  EXPECT_TRUE(directoryNames(dir).empty());
}

} // namespace
} // namespace galeplot
