// A long random session of the real program, headless: keys drawn with a fixed seed, weighted
// toward menu keys, prompt answers, Y/N answers and chart keys, over a working directory holding
// the shipped files and a few damaged ones. No run may crash, hang or print a sanitizer report,
// and every storm file the session saved must load back.
//
// A good share of the pieces save: a new storm of one observation, or a storm loaded and saved
// again, over the files already there, a read-only one (which must stay as it was) and a link
// (saved through, the link kept). Every file a run saved must hold exactly what a save of its
// own storm writes, and the session must save at least one storm per 200 keys.
//
// The keys are given to consecutive runs of up to 5000 keys over the same directory, as a user
// would start the program again. Only an E can end a run before its keys are used up. Every
// piece with an E is followed by a long wait, so the clock of the trace's last screen tells how
// many of them the run had passed, and a run that ended early is counted up to the E after those.
// (An E can also wait unread behind a screen that only waits for a key, and end the program after
// a later mark; such a run is counted up to its last E.)
//
// RANDOM_SESSION_KEYS sets the number of keys (default 3000, the short session CI runs; the long
// one is 20000 or more); RANDOM_SESSION_SEED the seed; RANDOM_SESSION_BINARY another build of
// the program, e.g. one with the sanitizers.
#include "platform/backends/headless.h"
#include "storm/file.h"
#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace galeplot {
namespace {

using testing::ScriptedConsole;
using testing::TempWorkDir;
namespace fs = std::filesystem;

long environmentNumber(const char *name, long fallback) {
  const char *text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// Keys in the key-script notation; a piece knows how many key presses it holds.
struct Piece {
  std::string script;
  int keys = 0;
  bool freshRun = false; // starts a run of its own, at the menu of a program just started
};

// The keys of a piece up to its E, the one key that may end the program at the menu (a piece
// holds one at most: YES, a wind field's NE or WE, the E that leaves the entry); nothing when it
// has none.
std::optional<long> keysUpToEnd(const Piece &piece) {
  const auto keys = std::get<std::vector<ScriptItem>>(parseKeyScript(piece.script));
  long pressed = 0;
  for (const ScriptItem &item : keys) {
    if (item.key.empty())
      continue;
    ++pressed;
    if (item.key == "E" || item.key == "e")
      return pressed;
  }
  return std::nullopt;
}

class KeyMaker {
public:
  explicit KeyMaker(std::uint32_t seed) : random_(seed) {}

  Piece next() {
    // Each kind of storm file is saved over once first, whatever the seed.
    if (firstSaves_ < std::size(SAVED_OVER))
      return saveLoadedOf(SAVED_OVER[firstSaves_++]);
    // Weights of the kinds of piece, out of their sum.
    struct Kind {
      int weight;
      Piece (KeyMaker::*make)();
    };
    static constexpr Kind KINDS[] = {
        {30, &KeyMaker::menuKey},  {12, &KeyMaker::enter},     {8, &KeyMaker::yesNo},
        {6, &KeyMaker::stormName}, {5, &KeyMaker::date},       {10, &KeyMaker::number},
        {3, &KeyMaker::windField}, {12, &KeyMaker::chartKey},  {3, &KeyMaker::namedKey},
        {4, &KeyMaker::anyChar},   {2, &KeyMaker::wait},       {1, &KeyMaker::end},
        {2, &KeyMaker::saveNew},   {1, &KeyMaker::saveLoaded},
    };
    int total = 0;
    for (const Kind &kind : KINDS)
      total += kind.weight;
    int pick = below(total);
    for (const Kind &kind : KINDS) {
      if (pick < kind.weight)
        return (this->*kind.make)();
      pick -= kind.weight;
    }
    return enter();
  }

private:
  int below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  template <std::size_t N> const char *oneOf(const char *const (&choices)[N]) {
    return choices[below(static_cast<int>(N))];
  }
  static Piece typed(const std::string &text, bool enter = true) {
    return {text + (enter ? "{ENTER}" : ""), static_cast<int>(text.size()) + (enter ? 1 : 0)};
  }

  Piece menuKey() {
    static const char *const KEYS[] = {"1", "2", "3", "4", "5", "6", "7",
                                       "8", "Q", "D", "S", "K", "L", "H"};
    return typed(oneOf(KEYS), false);
  }
  Piece enter() { return {"{ENTER}", 1}; }
  Piece yesNo() {
    static const char *const ANSWERS[] = {"Y", "N", "y", "YES", "n", ""};
    return typed(oneOf(ANSWERS)); // YES at the menu is Y, E, S
  }
  Piece stormName() {
    static const char *const NAMES[] = {"HUGO", "hugo", "GILBRT", "TRUNC",      "BADNUM", "BAD",
                                        "A/B",  "..",   "",       "LONGNAMXYZ", "FLO RNC"};
    if (below(4) == 0) {
      static const char LETTERS[] = "ABCDFGHIJKLMNOPQRSTUVWXYZ0123456789";
      std::string name;
      for (int i = 0, n = 1 + below(9); i < n; ++i)
        name += LETTERS[below(static_cast<int>(sizeof LETTERS) - 1)];
      return typed(name);
    }
    return typed(oneOf(NAMES));
  }
  Piece date() {
    if (below(5) == 0) {
      static const char *const BAD[] = {"1340", "0000", "9", "0931x", "ABCD", "091", ""};
      return typed(oneOf(BAD));
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d", 8 + below(3), 1 + below(30));
    return typed(text);
  }
  Piece number() {
    char text[32];
    switch (below(9)) {
    case 0:
      std::snprintf(text, sizeof text, "%02d%02d", below(24), below(60));
      break; // time
    case 1:
      std::snprintf(text, sizeof text, "%d.%d", 10 + below(35), below(10));
      break; // latitude
    case 2:
      std::snprintf(text, sizeof text, "%d.%d", 40 + below(65), below(10));
      break; // longitude
    case 3:
      std::snprintf(text, sizeof text, "%d", below(200));
      break; // wind
    case 4:
      std::snprintf(text, sizeof text, "%d", 850 + below(171));
      break; // pressure
    default: {
      static const char *const ODD[] = {"999", "-5",   "1D39", "ABC", "",    "0",
                                        "3.",  "2359", "9999", "-0",  "1,5", "  12  "};
      return typed(oneOf(ODD));
    }
    }
    return typed(text);
  }
  Piece windField() {
    static const char *const FIELDS[] = {"150NE", "100",  "060NW", "XYZ",
                                         "200WE", "50SO", "",      "999NO"};
    return typed(oneOf(FIELDS));
  }
  Piece chartKey() {
    switch (below(4)) {
    case 0: {
      static const char *const KEYS[] = {"C", "D", "B",    "c",      " ",      "X",      "Q",
                                         "p", "s", "{UP}", "{DOWN}", "{LEFT}", "{RIGHT}"};
      const char *key = oneOf(KEYS);
      return {key, 1};
    }
    case 1:
      return typed(std::to_string(below(16))); // the chart picker's number
    default: {
      // The viewing loop's keys, and the picker's: S steps, P takes the chart.
      static const char *const KEYS[] = {"C", "D", "B", "S", "P", "P"};
      return typed(oneOf(KEYS), false);
    }
    }
  }
  Piece namedKey() {
    static const char *const KEYS[] = {"{ESC}", "{BKSP}", "{TAB}", "{F1}",
                                       "{F10}", "{HOME}", "{DEL}", "{PGDN}"};
    return {oneOf(KEYS), 1};
  }
  Piece anyChar() {
    char ch = static_cast<char>(32 + below(95));
    if (ch == '{')
      return {"{{", 1};
    if (ch == 'E' || ch == 'e')
      ch = 'F';
    return {std::string(1, ch), 1};
  }
  Piece wait() { return {"{WAIT " + std::to_string(1 + below(3)) + "}", 0}; }

  // A name the keys can type (no E), one of 8 characters at most.
  std::string freshName() {
    static const char LETTERS[] = "ABCDFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name;
    for (int i = 0, n = 1 + below(8); i < n; ++i)
      name += LETTERS[below(static_cast<int>(sizeof LETTERS) - 1)];
    return name;
  }
  // The saves start a run of their own, so that they begin at the menu whatever state the keys
  // before left (help mode, a prompt, a chart); the keys before them still save at random with
  // their own 2.
  // A new storm of one observation, then saved.
  Piece saveNew() {
    std::string name = freshName();
    madeNames_.push_back(name);
    char observation[192];
    std::snprintf(observation, sizeof observation,
                  "{ENTER}%02d%02d{ENTER}%d.%d{ENTER}%d.%d{ENTER}%d{ENTER}{ENTER}{ENTER}{ENTER}Y",
                  below(24), below(60), 10 + below(35), below(10), 40 + below(65), below(10),
                  20 + below(54));
    // The E leaves the entry; should the entry have been left early, it ends the program.
    Piece piece = typed("1" + name + "{ENTER}" + observation + "E{ENTER}2", false);
    piece.keys = countKeys(piece.script);
    piece.freshRun = true;
    return piece;
  }
  // A storm loaded and saved over its own file: a shipped copy, a read-only file, a link, a
  // private file or one that an earlier piece made.
  static constexpr const char *SAVED_OVER[] = {"HUGO", "READONLY", "LINKED", "PRIVATE"};
  Piece saveLoaded() {
    const auto made = static_cast<int>(madeNames_.size());
    return saveLoadedOf(below(3) == 0 && made > 0
                            ? madeNames_[static_cast<std::size_t>(below(made))]
                            : SAVED_OVER[below(static_cast<int>(std::size(SAVED_OVER)))]);
  }
  Piece saveLoadedOf(const std::string &name) {
    Piece piece = typed("3" + name + "{ENTER}2", false);
    piece.keys = countKeys(piece.script);
    piece.freshRun = true;
    return piece;
  }
  static int countKeys(const std::string &script) {
    return static_cast<int>(std::get<std::vector<ScriptItem>>(parseKeyScript(script)).size());
  }
  // E ends the observation entry; at the menu it ends the program, or asks first when the
  // storm is unsaved (the Enter then declines).
  Piece end() { return typed(below(2) == 0 ? "E" : "e", below(8) != 0); }

  std::mt19937 random_;
  std::vector<std::string> madeNames_;
  std::size_t firstSaves_ = 0;
};

// A copy of the shipped files, and the damaged ones a user might have.
void makeWorkingDirectory(const TempWorkDir &dir, std::map<std::string, std::string> &damaged) {
  dir.copyShippedData();
  const std::string example = dir.read("EXAMPLE.STM");
  dir.write("HUGO.STM", example); // a storm the keys can name (no E in it), to chart
  damaged["TRUNC.STM"] = example.substr(0, example.size() / 2 + 7); // ends inside a record
  damaged["BADNUM.STM"] = "\"091089\",1600,13.3,2O.5,29,1010,\"\",\"\"\r\n";
  for (const auto &[name, bytes] : damaged)
    dir.write(name, bytes);

  std::string maps = dir.read("MAPS.DAT");
  std::size_t fifth = 0;
  for (int line = 0; line < 4; ++line)
    fifth = maps.find('\n', fifth) + 1;
  std::size_t widthAt = maps.rfind(',', maps.find('\n', fifth));
  widthAt = maps.rfind(',', widthAt - 1) + 1; // the fifth chart's width
  maps.replace(widthAt, maps.find(',', widthAt) - widthAt, "2O");
  dir.write("MAPS.DAT", maps);

  const std::string strip = dir.read("FLORIDAB.IMG");
  dir.write("FLORIDAB.IMG", strip.substr(0, strip.size() / 3));

  // Storm files a save must treat each in its own way.
  dir.write("READONLY.STM", example);
  fs::permissions(dir.path() / "READONLY.STM", fs::perms(0444));
  dir.write("PRIVATE.STM", example);
  fs::permissions(dir.path() / "PRIVATE.STM", fs::perms(0600));
  fs::create_directory(dir.path() / "store");
  dir.write("store/LINKED.STM", example);
  fs::create_symlink("store/LINKED.STM", dir.path() / "LINKED.STM");
}

// What tells one version of a file from another: every save puts a new file in place.
struct FileVersion {
  ino_t inode = 0;
  std::int64_t modifiedNs = 0;
  off_t bytes = 0;
  bool operator==(const FileVersion &) const = default;
};

// The storm files of the folder and of store/, by path, as the storm files' own versions (a
// link stands for the file it names).
std::map<std::string, FileVersion> stormFileVersions(const fs::path &folder) {
  std::map<std::string, FileVersion> versions;
  for (const fs::path &where : {folder, folder / "store"})
    for (const auto &entry : fs::directory_iterator(where)) {
      struct stat info {};
      if (entry.path().extension() != ".STM" || fs::is_symlink(entry.path()) ||
          ::stat(entry.path().c_str(), &info) != 0)
        continue;
      versions[fs::relative(entry.path(), folder).string()] = {
          info.st_ino,
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          info.st_size};
    }
  return versions;
}

constexpr const char *SESSION_CLOCK = "09-10-1989 06:00:00";

struct RunResult {
  bool finished = false; // false: killed at the time limit
  int status = 0;
  std::string errors;   // what the program wrote to stderr
  std::string lastLine; // of the trace
  double lastClock = 0; // of the trace's last screen record
};

// The clock of the last screen record ("--- text 80x25 @ MM-DD-YYYY HH:MM:SS ...").
double lastScreenClock(const std::string &trace) {
  double latest = 0;
  for (std::size_t at = trace.find("--- "); at != std::string::npos;
       at = trace.find("\n--- ", at + 1)) {
    std::size_t lineEnd = trace.find('\n', at + 1);
    std::size_t stamp = trace.find(" @ ", at);
    if (stamp == std::string::npos || stamp > lineEnd)
      continue;
    if (std::optional<double> clock = parseClockText(std::string_view(trace).substr(stamp + 3, 19)))
      latest = std::max(latest, *clock);
  }
  return latest;
}

std::string readAll(const fs::path &path) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  std::string text;
  if (file == nullptr)
    return text;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    text.append(buffer, got);
  std::fclose(file);
  return text;
}

RunResult runProgram(const std::string &binary, const fs::path &keys, const fs::path &trace,
                     const fs::path &errors, std::chrono::seconds limit) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, 0);
    ::dup2(nothing, 1);
    ::dup2(errorFile, 2);
    ::execl(binary.c_str(), binary.c_str(), "--headless", "--keys", keys.c_str(), "--trace",
            trace.c_str(), "--clock", SESSION_CLOCK, static_cast<char *>(nullptr));
    _exit(127);
  }
  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    pid_t done = waitpid(child, &result.status, WNOHANG);
    if (done == child) {
      result.finished = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &result.status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.errors = readAll(errors);
  std::string text = readAll(trace);
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  result.lastLine = text.substr(text.rfind('\n') + 1);
  result.lastClock = lastScreenClock(text);
  return result;
}

TEST(RandomSession, ThousandsOfRandomKeysNeitherCrashNorHangAndEverySavedStormLoads) {
  const long wantedKeys = environmentNumber("RANDOM_SESSION_KEYS", 3000);
  const auto seed = static_cast<std::uint32_t>(environmentNumber("RANDOM_SESSION_SEED", 1989));
  const char *otherBinary = std::getenv("RANDOM_SESSION_BINARY");
  const std::string binary =
      otherBinary != nullptr && *otherBinary != '\0' ? otherBinary : GALEPLOT_BINARY;
  // A run is a few hundred keys; a sanitizer build takes some seconds for one.
  const std::chrono::seconds limit(environmentNumber("RANDOM_SESSION_RUN_SECONDS", 120));

  TempWorkDir dir;
  std::map<std::string, std::string> damaged;
  makeWorkingDirectory(dir, damaged);
  const fs::path logs = dir.path() / "session";
  fs::create_directory(logs);

  KeyMaker maker(seed);
  const std::string readOnlyBefore = dir.read("READONLY.STM");
  int saved = 0; // files a run put in place, new or over an older version
  std::set<std::string> savedFiles;
  constexpr long RUN_KEYS = 5000;
  constexpr double MARK_SECONDS = 100000; // far longer than all other waits between two marks
  const double startClock = *parseClockText(SESSION_CLOCK);
  long pressed = 0;
  int runs = 0;
  std::optional<Piece> nextRunStart; // a piece that starts a run of its own
  while (pressed < wantedKeys) {
    std::string script;
    long keysInRun = 0;
    std::vector<long> keysToEnd; // keys pressed up to each E piece's E
    while (keysInRun < std::min(RUN_KEYS, wantedKeys - pressed)) {
      Piece piece = nextRunStart ? *std::exchange(nextRunStart, std::nullopt) : maker.next();
      if (piece.freshRun && keysInRun > 0) {
        nextRunStart = piece;
        break;
      }
      script += piece.script;
      if (const std::optional<long> toEnd = keysUpToEnd(piece)) {
        keysToEnd.push_back(keysInRun + *toEnd);
        script += "{WAIT " + std::to_string(static_cast<long>(MARK_SECONDS)) + "}";
      }
      keysInRun += piece.keys;
    }
    ++runs;
    const fs::path keys = logs / "keys.txt";
    dir.write("session/keys.txt", script);
    const auto versionsBefore = stormFileVersions(dir.path());
    RunResult result = runProgram(binary, keys, logs / "trace.txt", logs / "errors.txt", limit);
    const std::string where =
        "run " + std::to_string(runs) + " (keys kept in " + keys.string() + ")";
    ASSERT_TRUE(result.finished) << where << ": no end within " << limit.count() << " s";
    ASSERT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0)
        << where << ": status " << result.status << "\n"
        << result.errors;
    ASSERT_EQ(result.errors.find("runtime error"), std::string::npos) << where << "\n"
                                                                      << result.errors;
    ASSERT_EQ(result.errors.find("Sanitizer"), std::string::npos) << where << "\n" << result.errors;
    for (const auto &[path, version] : stormFileVersions(dir.path())) {
      auto old = versionsBefore.find(path);
      if (old == versionsBefore.end() || !(old->second == version)) {
        ++saved;
        savedFiles.insert(path);
      }
    }
    if (result.lastLine == "--- end of keys") {
      pressed += keysInRun;
    } else {
      ASSERT_EQ(result.lastLine, "--- end of program") << where;
      const auto marksPassed =
          static_cast<std::size_t>((result.lastClock - startClock) / MARK_SECONDS);
      ASSERT_FALSE(keysToEnd.empty()) << where << ": the program ended with no E pressed";
      pressed += keysToEnd[std::min(marksPassed, keysToEnd.size() - 1)];
    }
  }

  // Every storm file must load, but the damaged ones the session left as they were; a file a
  // run saved must hold exactly what saving its storm writes.
  ScriptedConsole sc;
  for (const auto &entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.front() == '.' && entry.path().extension() == ".tmp")
        << name << ": a temporary file left behind";
    if (entry.path().extension() != ".STM" || name.front() == '.')
      continue;
    auto kept = damaged.find(name);
    if (kept != damaged.end() && dir.read(name) == kept->second)
      continue;
    const std::string stem = entry.path().stem().string();
    EXPECT_EQ(sc.run([&] { readStormFile(stem); }), "done") << name << " does not load";
  }
  for (const std::string &path : savedFiles) {
    StormTrack loaded;
    const std::string bytes = dir.read(path);
    EXPECT_FALSE(parseStormFile(bytes, loaded).has_value()) << path << " does not load";
    EXPECT_EQ(stormFileText(loaded), bytes) << path << " is not what a save writes";
  }
  // The read-only file stays as it was; the link stays a link, and so does the private mode.
  EXPECT_EQ(dir.read("READONLY.STM"), readOnlyBefore);
  EXPECT_EQ(fs::status(dir.path() / "READONLY.STM").permissions(), fs::perms(0444));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "LINKED.STM"));
  EXPECT_EQ(fs::status(dir.path() / "PRIVATE.STM").permissions(), fs::perms(0600));
  EXPECT_TRUE(savedFiles.count("store/LINKED.STM")) << "no save went through the link";
  EXPECT_GE(saved, pressed / 200) << "the session saved " << saved << " storm files";
  std::printf("random session: %ld keys in %d runs, seed %u, %d storm files saved (%zu names)\n",
              pressed, runs, seed, saved, savedFiles.size());
}

} // namespace
} // namespace galeplot
