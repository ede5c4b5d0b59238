// The subcommands under load: thousands of runs of import-advisory (with and without --append),
// import-atcf, export and history over NHC's real products (our fixtures when they are not
// there) and mutations of them (cut short, CR line ends, given twice, corrected, another
// storm's), some killed at a random moment and some two at once on one storm. Each run's status
// and words are held to what its input asks (a cut product or another storm's is refused, a
// pair's forecast is exported); afterwards every storm and forecast pair of the work folder
// loads, its forecast's hour 0 is its latest observation, it holds every advisory a run
// reported as added or already held, and no temporary, staged or change file is left.
//
// Usage: galeplot_soak --binary build/galeplot --source . [--runs 10000] [--seed 22]
// Exits 1 with the faults found, 0 with the figures when there are none.
#include "platform/file_group.h"
#include "storm/advisory.h"
#include "storm/atcf.h"
#include "storm/file.h"
#include "storm/fix.h"
#include "storm/forecast.h"
#include "storm/storm_pair.h"
#include "storm/track.h"
#include "storm/track_distances.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace galeplot;

namespace {

// Reads in binary, so that CR and LF arrive as they are stored. A file that cannot be opened gives
// an empty string and no error.
std::string fileBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before a child process is started on the file.
void writeBytes(const fs::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// An observation's date and time, as the storm file holds them: what an advisory adds.
using ObservationTime = std::pair<std::string, float>;

// One file with exactly one advisory. Its time is the key by which the advisory is looked for in
// the storm file later on.
struct Product {
  std::string path;
  ObservationTime time;
};

// A storm's products and what the runs have done with them. The held set is the promise that
// checkPairs enforces: each time in it must be found in the storm file. Several runs may name the
// same time, which a set takes without harm.
struct Storm {
  std::string id;
  std::vector<Product> advisories; // in time order, one a file
  std::string pair;                // "S1.STM"
  std::size_t fed = 0;             // how far the runs have come
  std::set<ObservationTime> held;  // what runs said the storm now holds
};

// A deck is imported whole each time and not step by step, so unlike a storm it needs no record of
// progress.
struct Deck {
  std::string path;
  std::string pair;
};

// Counts over the whole soak, gathered by the runs and the checks and printed by main.
struct Figures {
  std::map<std::string, int> runs; // by subcommand
  int exitedZero = 0, exitedOne = 0, killed = 0, together = 0, checked = 0, holdsChecked = 0;
  std::map<std::string, int> faultsByKind;
  std::vector<std::string> faults; // the first of them, in words
  // Counts each fault by its kind but keeps the words of the first 40 only, so that 1000 faults of
  // one sort give a total of 1000 and not 1000 lines.
  void fault(const std::string &kind, const std::string &what) {
    ++faultsByKind[kind];
    if (faults.size() < 40)
      faults.push_back(kind + ": " + what);
  }
  int faultCount() const {
    int count = 0;
    for (const auto &[kind, n] : faultsByKind)
      count += n;
    return count;
  }
};

// Picks random work, starts the program as child processes and compares what they say with what it
// knows of their input. prepare must have returned true before runOnce is called. The seed fixes
// the random numbers, but where a kill lands depends on timing, so two soaks with one seed can
// still part ways.
class Soak {
public:
  Soak(fs::path binary, fs::path source, unsigned seed)
      : binary_(std::move(binary)), source_(std::move(source)), random_(seed) {}

  bool prepare(const fs::path &root);
  void runOnce();
  void checkPairs(bool finalCheck);
  Figures figures;

private:
  // A child that may still be running, with the files its two output streams go to. It is handed
  // to finish, which waits for it.
  struct Started {
    pid_t pid = -1;
    fs::path out, err;
  };
  struct Ended {
    int status = 0; // the exit status, or -1 when killed
    std::string out, err;
  };
  Started start(const std::vector<std::string> &words, int slot);
  Ended finish(const Started &run, const std::vector<std::string> &words, bool kill);
  Ended run(const std::vector<std::string> &words, bool kill = false);

  void appendAdvisory(Storm &storm);
  void appendTwoAtOnce(Storm &storm);
  void replaceStorm(Storm &storm);
  void importDeck(const Deck &deck);
  void exportPair();
  void history();
  std::string mutated(const std::string &text, const std::string &how, const std::string &name);
  void noteHeld(Storm &storm, const Product &product, const Ended &ended, const std::string &what);

  bool coin(double chance) { return std::uniform_real_distribution<>(0, 1)(random_) < chance; }
  // Gives an index from 0 to count - 1, so pick(4) is 0, 1, 2 or 3. The count must be at least 1,
  // since 0 - 1 would wrap round to a huge upper bound.
  std::size_t pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }

  // The children run in work_. The changed products and the logs have folders of their own, so the
  // last look through work_ meets only what the program wrote there.
  fs::path binary_, source_, work_, inputs_, logs_;
  std::string archive_;
  std::mt19937 random_;
  std::vector<Storm> storms_;
  std::vector<Deck> decks_;
  int mutations_ = 0;
};

bool Soak::prepare(const fs::path &root) {
  work_ = root / "work";
  inputs_ = root / "inputs";
  logs_ = root / "logs";
  for (const fs::path &folder : {work_, inputs_, logs_})
    fs::create_directories(folder);
  // The two folders are tried in this order, and the loop below stops after the first if it gave
  // any files, so the two sets are not mixed.
  const fs::path real = source_ / "../shared/data/real/nhc";
  const fs::path fixtures = source_ / "tests/fixtures/nhc";
  std::vector<fs::path> files;
  for (const fs::path &folder : {real, fixtures}) {
    if (!fs::exists(folder))
      continue;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file())
        files.push_back(entry.path());
    if (!files.empty() && folder == real)
      break; // the real products; our fixtures only when they are not there
  }
  // Folders are listed in no fixed order. Sorting gives the decks the same numbers each time, so
  // that a seed leads to the same choices.
  std::sort(files.begin(), files.end());
  std::map<std::string, Storm> byId;
  for (const fs::path &file : files) {
    const std::string name = file.filename().string();
    // A feed's unnumbered names were the snapshot's links to its latest cycle, kept as text.
    if (file.parent_path().parent_path().filename() == "feeds" && !std::isdigit(name[0]))
      continue;
    const std::string bytes = fileBytes(file);
    // These endings mark the ATCF decks. One that does not read is left out, as a deck used whole
    // must be accepted when it is imported.
    if (name.ends_with(".dat") || name.ends_with(".fst")) {
      if (std::holds_alternative<AtcfDeck>(readAtcfDeck(bytes)))
        decks_.push_back({file.string(), "D" + std::to_string(decks_.size() + 1) + ".STM"});
      continue;
    }
    const auto read = readAdvisories(bytes);
    const auto *advisories = std::get_if<std::vector<Advisory>>(&read);
    // Only files with exactly one advisory are kept, because a Product has room for one time; a
    // file that does not read is passed over as well.
    if (!advisories || advisories->size() != 1)
      continue;
    const Advisory &advisory = advisories->front();
    // Turned into an observation because the storm file holds dates and times in that form, and
    // checkPairs compares them for equality.
    const Observation observation = observationFromFix(advisory.centre);
    Storm &storm = byId[advisory.stormId];
    storm.id = advisory.stormId;
    storm.advisories.push_back({file.string(), {observation.date, observation.time}});
  }
  for (auto &[id, storm] : byId) {
    // Sorted by minutes and not by the date's text, which starts with the month: as text 010190
    // would come before 123189, although it is the day after.
    auto minutes = [](const Product &product) {
      Observation observation;
      observation.date = product.time.first;
      observation.time = product.time.second;
      return observationMinutes(observation);
    };
    std::sort(storm.advisories.begin(), storm.advisories.end(),
              [&](const Product &a, const Product &b) { return minutes(a) < minutes(b); });
    // Storms are numbered in the order of their ids, from S1.STM on, and decks from D1.STM, so the
    // two kinds cannot write to the same pair.
    storm.pair = "S" + std::to_string(storms_.size() + 1) + ".STM";
    storms_.push_back(std::move(storm));
  }
  // The first archive that exists is used. With neither there the path stays empty, and history()
  // then returns without a run.
  for (const char *candidate :
       {"../shared/data/real/hurdat2/hurdat2-2019.txt", "tests/fixtures/history_archive.txt"})
    if (fs::exists(source_ / candidate)) {
      archive_ = (source_ / candidate).string();
      break;
    }
  std::cout << "soak: " << storms_.size() << " storms of forecast/advisories, " << decks_.size()
            << " ATCF decks, archive " << archive_ << "\n";
  // Storms are required, since runOnce picks one each time; decks are not, and their share of the
  // runs is skipped when there are none.
  return !storms_.empty();
}

// Returns at once with the child running. The slot number names the log files, so two runs alive
// together need different slots, or each would overwrite the other's output.
Soak::Started Soak::start(const std::vector<std::string> &words, int slot) {
  Started run;
  run.out = logs_ / ("run" + std::to_string(slot) + ".out");
  run.err = logs_ / ("run" + std::to_string(slot) + ".err");
  run.pid = fork();
  if (run.pid == 0) {
    // The pairs are given by bare names, which only lead to the work folder once the child is in
    // it. _exit leaves without flushing the output buffers copied from the parent, which would
    // print the parent's text twice.
    if (::chdir(work_.c_str()) != 0)
      _exit(97);
    const int out = ::open(run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // execv wants writable, null-terminated strings. The pointers lead into program and copies, so
    // both have to live, unchanged, until the call.
    std::vector<char *> argv;
    std::string program = binary_.string();
    argv.push_back(program.data());
    std::vector<std::string> copies(words);
    for (std::string &word : copies)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // Reached only if execv fails. Like the 97 above, this status is past 1, so finish reports it
    // as a fault and not as a refusal by the program.
    _exit(98);
  }
  // Counted at the start, so killed runs are included, and two runs at once count as two.
  ++figures.runs[words.front()];
  return run;
}

// The kill comes after a random wait of 0 to 5 milliseconds, so it may hit the start, the middle
// of a write or a child that has already ended. In the last case the signal changes nothing, and
// the child's own status is read.
Soak::Ended Soak::finish(const Started &run, const std::vector<std::string> &words, bool kill) {
  if (kill) {
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 5000)(random_)));
    ::kill(run.pid, SIGKILL);
  }
  // Waiting has to come before the logs are read, or their last lines could still be missing.
  int status = 0;
  ::waitpid(run.pid, &status, 0);
  Ended ended;
  ended.out = fileBytes(run.out);
  ended.err = fileBytes(run.err);
  if (WIFSIGNALED(status)) {
    ended.status = -1;
    ++figures.killed;
  } else {
    ended.status = WEXITSTATUS(status);
    ++(ended.status == 0 ? figures.exitedZero : figures.exitedOne);
    // Status 0 means done and 1 means refused; each caller judges whether that fits its input.
    // Anything higher is a fault for all inputs, so it is recorded here once.
    if (ended.status > 1) {
      std::string line;
      for (const std::string &word : words)
        line += " " + word;
      figures.fault("a status past 1", line + ": " + ended.err);
    }
  }
  return ended;
}

Soak::Ended Soak::run(const std::vector<std::string> &words, bool kill) {
  return finish(start(words, 0), words, kill);
}

// A copy of a product changed as a user or a network might change it, in the inputs folder.
std::string Soak::mutated(const std::string &text, const std::string &how,
                          const std::string &name) {
  std::string result = text;
  if (how == "cut") { // anywhere before the product's close
    // With no "$$" in the text, rfind gives the largest value and min turns it into the text's
    // length. If the mark is at 500, between 0 and 499 bytes are kept, so the closing mark is not
    // among them. A mark at 0 gives an empty file.
    const std::size_t close = std::min(text.rfind("$$"), text.size());
    result = text.substr(0, pick(std::max<std::size_t>(close, 1)));
  } else if (how == "cr") {
    std::replace(result.begin(), result.end(), '\n', '\r');
  } else if (how == "corrected") {
    const std::size_t heading = result.find(" FORECAST/ADVISORY NUMBER");
    // If the heading is missing, this search starts from npos and finds nothing either, so the
    // insert is skipped. Otherwise the mark goes at the end of the heading's line, before the line
    // feed.
    const std::size_t end = result.find('\n', heading);
    if (heading != std::string::npos && end != std::string::npos)
      result.insert(end, "...CORRECTED");
    // Five knots more wind: other values at the same time.
    const std::size_t winds = result.find("MAX SUSTAINED WINDS");
    if (winds != std::string::npos) {
      // Only the first number after the words is changed: 95 becomes 100, and replacing the span
      // of digits copes with the extra digit.
      const std::size_t digits = result.find_first_of("0123456789", winds);
      const std::size_t after = result.find_first_not_of("0123456789", digits);
      const int knots = std::stoi(result.substr(digits, after - digits));
      result.replace(digits, after - digits, std::to_string(knots + 5));
    }
  } else if (how == "deck-cut") { // inside the last row's record
    // Line ends and blanks after the last row go first; otherwise the search for the last line
    // feed would find the end of that row and not its start. A deck of a single row gives npos +
    // 1, which is 0, the start of the text.
    std::string body = text;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || body.back() == ' '))
      body.pop_back();
    const std::size_t last = body.rfind('\n') + 1;
    // The position of the 16th comma of the last row, or the end of the text when the row has
    // fewer. With the row at 1000 and that comma at 1080, the cut below keeps 1001 to 1079 bytes,
    // so nothing of the 17th field is left.
    const std::size_t radius4 = [&] {
      std::size_t at = last;
      for (int comma = 0; comma < 16 && at != std::string::npos; ++comma)
        at = body.find(',', at + 1);
      return at == std::string::npos ? body.size() : at;
    }();
    // At least one byte of the last row stays: a cut at a line's end leaves a whole deck.
    result = body.substr(0, last + 1 + pick(std::max<std::size_t>(radius4 - last - 1, 1)));
  }
  // The number runs round after 64, so a long soak does not fill the disk with copies. Reusing a
  // name is possible because callers wait for the runs on one copy to end before they make the
  // next.
  const fs::path path = inputs_ / (std::to_string(++mutations_ % 64) + "-" + name);
  writeBytes(path, result);
  return path.string();
}

// After a run that ended: what it said the storm holds.
void Soak::noteHeld(Storm &storm, const Product &product, const Ended &ended,
                    const std::string &what) {
  // A refused or killed run has promised nothing, so nothing may be demanded of the storm file on
  // its account.
  if (ended.status != 0)
    return;
  // A correction counts too, as the corrected observation has the same time and must still be
  // found under it.
  const bool said = ended.out.find(" added to ") != std::string::npos ||
                    ended.out.find(" is already in ") != std::string::npos ||
                    ended.out.find(" corrects ") != std::string::npos;
  if (!said)
    figures.fault("status 0 without an outcome", what + ": " + ended.out);
  storm.held.insert(product.time);
}

void Soak::appendAdvisory(Storm &storm) {
  // Near the storm's progress: the next advisory, or one polled again.
  const std::size_t low = storm.fed > 2 ? storm.fed - 2 : 0;
  // With fed at 5 this gives 3 to 6: two advisories polled again, the next one, and one that skips
  // ahead. Near the end of the list it is held to the last advisory.
  const std::size_t index = std::min(low + pick(4), storm.advisories.size() - 1);
  const Product &product = storm.advisories[index];
  std::string file = product.path;
  std::string how = "plain";
  // Of 100 runs about 8 get a cut product, 8 CR line ends, 6 a correction and 8 another storm's
  // advisory; the rest are plain. With a single storm the foreign share becomes plain as well.
  const double roll = std::uniform_real_distribution<>(0, 1)(random_);
  if (roll < 0.08)
    how = "cut";
  else if (roll < 0.16)
    how = "cr";
  else if (roll < 0.22)
    how = "corrected";
  else if (roll < 0.30 && storms_.size() > 1)
    how = "another storm";
  const Product *foreign = nullptr;
  if (how == "another storm") {
    // The storm must be an element of storms_, as its index is worked out from its address.
    const auto self = static_cast<std::size_t>(&storm - storms_.data());
    // The step is from 1 to one less than the number of storms, so it cannot come back to the same
    // storm. With 3 storms and self at 2, the sums 3 and 4 lead to storms 0 and 1.
    const Storm &other = storms_[(self + 1 + pick(storms_.size() - 1)) % storms_.size()];
    foreign = &other.advisories[pick(other.advisories.size())];
    file = foreign->path;
  } else if (how != "plain") {
    file = mutated(fileBytes(product.path), how, fs::path(product.path).filename().string());
  }
  std::vector<std::string> words = {"import-advisory", "--append", "--out", storm.pair, file};
  if (coin(0.05))
    words.push_back(file); // the same product given twice
  const bool kill = coin(0.15);
  const Ended ended = run(words, kill);
  // A killed run may or may not have stored the advisory, so neither the progress nor the held
  // times change.
  if (ended.status < 0)
    return;
  const std::string what = "append " + how + " " + file + " to " + storm.pair;
  if (how == "cut") {
    if (ended.status == 0)
      figures.fault("a product cut short taken", what + ": " + ended.out);
    return;
  }
  // Being refused is not enough here: the message must give the mixed storms as the reason, or an
  // unrelated error would pass for the right answer.
  if (how == "another storm") {
    if (ended.status == 0)
      figures.fault("another storm's advisory taken", what + ": " + ended.out);
    else if (ended.err.find("--append takes only") == std::string::npos)
      figures.fault("another storm's advisory refused for another reason", what + ": " + ended.err);
    return;
  }
  // A refusal of the storm's own advisory is no fault at this point, because one polled again or
  // skipped earlier can be older than the latest observation held.
  noteHeld(storm, product, ended, what);
  if (ended.status == 0)
    storm.fed = std::max(storm.fed, index + 1);
}

// Takes the next advisory and the one after it. At the end of the list both indexes are the last
// one, so the same product is then added by two runs at once.
void Soak::appendTwoAtOnce(Storm &storm) {
  const std::size_t first = std::min(storm.fed, storm.advisories.size() - 1);
  const std::size_t second = std::min(first + 1, storm.advisories.size() - 1);
  const std::vector<std::string> one = {"import-advisory", "--append", "--out", storm.pair,
                                        storm.advisories[first].path};
  const std::vector<std::string> two = {"import-advisory", "--append", "--out", storm.pair,
                                        storm.advisories[second].path};
  ++figures.together;
  // Only the first of the two is ever killed, which makes the second work beside a change that
  // broke off halfway.
  const bool kill = coin(0.1);
  const Started a = start(one, 1);
  const Started b = start(two, 2);
  const Ended endedA = finish(a, one, kill);
  const Ended endedB = finish(b, two, false);
  // Either run may get in first. If the later advisory wins, the earlier can be refused as too
  // old, so a status of 1 is not reported; only what a run says it did is held against the file.
  noteHeld(storm, storm.advisories[first], endedA, "together " + storm.pair);
  noteHeld(storm, storm.advisories[second], endedB, "together " + storm.pair);
  if (endedB.status == 0)
    storm.fed = std::max(storm.fed, second + 1);
}

void Soak::replaceStorm(Storm &storm) {
  // From one to four advisories, or fewer when the storm has fewer, taken from the start of its
  // list so that later appends have something to follow.
  const std::size_t count = 1 + pick(std::min<std::size_t>(storm.advisories.size(), 4));
  std::vector<std::string> words = {"import-advisory", "--out", storm.pair};
  for (std::size_t i = 0; i < count; ++i)
    words.push_back(storm.advisories[i].path);
  const bool kill = coin(0.15);
  const Ended ended = run(words, kill);
  // Without --append the file is written anew, so the old promises lapse and only the times just
  // given must be found. The progress goes back to match.
  if (ended.status == 0) {
    storm.held.clear();
    for (std::size_t i = 0; i < count; ++i)
      storm.held.insert(storm.advisories[i].time);
    storm.fed = count;
  } else if (ended.status < 0) {
    storm.held.clear(); // the old storm or the new: either may stand
    storm.fed = 0;
  } else {
    // These are the storm's own first advisories, unchanged and in time order, so there is no
    // ground for refusing them.
    figures.fault("a storm's own advisories refused", storm.pair + ": " + ended.err);
  }
}

void Soak::importDeck(const Deck &deck) {
  const bool cut = coin(0.1);
  // A deck is cut or given CR ends but not both, so that a refusal has one possible cause. CR ends
  // alone must not lead to one.
  const bool cr = !cut && coin(0.1);
  const std::string file =
      cut  ? mutated(fileBytes(deck.path), "deck-cut", fs::path(deck.path).filename().string())
      : cr ? mutated(fileBytes(deck.path), "cr", fs::path(deck.path).filename().string())
           : deck.path;
  const std::vector<std::string> words = {"import-atcf", file, "--out", deck.pair};
  // Cut decks are kept out, since here both runs are expected to succeed: they write the same
  // contents to the same pair, whichever comes first.
  const bool together = !cut && coin(0.1);
  if (together) {
    ++figures.together;
    const Started a = start(words, 1);
    const Started b = start(words, 2);
    for (const Started &started : {a, b})
      if (const Ended ended = finish(started, words, false); ended.status != 0)
        figures.fault("one of two deck imports at once failed", file + ": " + ended.err);
    return;
  }
  const Ended ended = run(words, coin(0.15));
  if (ended.status < 0)
    return;
  // Compares what was expected with what happened, in both directions: a cut deck that ends with 0
  // and a whole one that does not are both faults.
  if (cut != (ended.status != 0))
    figures.fault(cut ? "a deck cut short taken" : "a whole deck refused", file + ": " + ended.err);
}

void Soak::exportPair() {
  std::vector<std::string> pairs;
  for (const Storm &storm : storms_)
    pairs.push_back(storm.pair);
  for (const Deck &deck : decks_)
    pairs.push_back(deck.pair);
  const std::string pair = pairs[pick(pairs.size())];
  const std::string forecast = forecastPathFor(pair);
  // The pair may not have been made yet, or a killed run may have left none, so there is nothing
  // to export.
  if (!fs::exists(work_ / pair))
    return;
  std::vector<std::string> words = {"export",   pair,
                                    "--format", coin(0.5) ? "geojson" : "kml",
                                    "--out",    fs::path(pair).stem().string() + ".gis"};
  // Noted before the run, because the run itself can finish an interrupted change and so remove
  // the forecast file.
  const bool withForecast = fs::exists(work_ / forecast);
  if (withForecast)
    words.insert(words.begin() + 2, {"--forecast", forecast});
  const Ended ended = run(words, coin(0.15));
  // The forecast file beside a storm file is the storm's. (A killed import's change, which the
  // export finishes first, may have removed it: then it is missing, not another storm's.)
  const bool forecastGone = withForecast && !fs::exists(work_ / forecast);
  // A storm without a position is rightly refused. Killed runs have status -1 and pass by, and a
  // status past 1 has been reported in finish.
  if (ended.status == 1 && !forecastGone &&
      ended.err.find("no position to export") == std::string::npos)
    figures.fault("an export of a pair failed", pair + ": " + ended.err);
}

void Soak::history() {
  if (archive_.empty())
    return;
  // Asks around a random point from 20 to 39 north and 60 to 89 west, with a distance of 50 to
  // 349.
  const Ended ended = run({"history", archive_, "--near",
                           std::to_string(20 + pick(20)) + ",-" + std::to_string(60 + pick(30)),
                           "--within", std::to_string(50 + pick(300))},
                          coin(0.1));
  if (ended.status == 1)
    figures.fault("history failed", ended.err);
}

void Soak::runOnce() {
  // One roll chooses the work: about 6 in 100 replace a storm, 49 append, 8 append two at once, 15
  // import a deck, 15 export and 7 ask for history. Without decks their share goes to the export.
  const double roll = std::uniform_real_distribution<>(0, 1)(random_);
  Storm &storm = storms_[pick(storms_.size())];
  // A storm with no file is first created whatever the roll, so the appends have a storm to add
  // to.
  if (!fs::exists(work_ / storm.pair) || roll < 0.06)
    replaceStorm(storm);
  else if (roll < 0.55)
    appendAdvisory(storm);
  else if (roll < 0.63)
    appendTwoAtOnce(storm);
  else if (roll < 0.78 && !decks_.empty())
    importDeck(decks_[pick(decks_.size())]);
  else if (roll < 0.93)
    exportPair();
  else
    history();
}

// Called between rounds, when no child is running, so the files cannot change while they are read.
// Files are read here with the program's own readers, not through its subcommands.
void Soak::checkPairs(bool finalCheck) {
  std::vector<std::string> pairs;
  for (const Storm &storm : storms_)
    pairs.push_back(storm.pair);
  for (const Deck &deck : decks_)
    pairs.push_back(deck.pair);
  for (const std::string &pair : pairs) {
    const fs::path stormPath = work_ / pair;
    const fs::path forecastPath = work_ / forecastPathFor(pair);
    // As a reader finds the pair: a change a killed run left is finished first.
    finishInterruptedChange({stormPath.string(), forecastPath.string()});
    // Neither file is a valid state, for a pair not made yet. A forecast file alone is not, as the
    // storm file it belongs to is gone.
    if (!fs::exists(stormPath)) {
      if (fs::exists(forecastPath))
        figures.fault("a forecast file without its storm file", pair);
      continue;
    }
    ++figures.checked;
    StormTrack track;
    track.name = fs::path(pair).stem().string();
    if (auto problem = parseStormFile(fileBytes(stormPath), track)) {
      figures.fault("a storm file that does not load", pair + ": " + problem->detail);
      continue;
    }
    // A missing forecast is allowed, since a best track brings none. One that is there must read,
    // and must fit the storm as just loaded.
    if (fs::exists(forecastPath)) {
      auto forecast = readForecastFile(fileBytes(forecastPath));
      if (auto *problem = std::get_if<ReadError>(&forecast))
        figures.fault("a forecast file that does not read", pair + ": " + problem->message);
      else if (auto why = forecastMismatch(std::get<Forecast>(forecast), track))
        figures.fault("a storm and a forecast that are no pair", pair + ": " + *why);
    }
    // Only advisory storms have held times, so for a deck's pair this loop finds no match and adds
    // no checks.
    for (const Storm &storm : storms_) {
      if (storm.pair != pair)
        continue;
      for (const ObservationTime &time : storm.held) {
        ++figures.holdsChecked;
        bool found = false;
        // The track's slots are numbered from 1 to count. Other observations in the file do no
        // harm; what counts is that the promised time is among them.
        for (int i = 1; i <= track.count && !found; ++i)
          found = track.slot(i).date == time.first && track.slot(i).time == time.second;
        if (!found)
          figures.fault("an advisory lost that a run said was added or held",
                        pair + ": " + time.first + " " +
                            std::to_string(static_cast<int>(time.second)));
      }
    }
  }
  if (!finalCheck)
    return;
  // One more run in the folder cleans what killed runs left; then nothing of theirs stays.
  for (Storm &storm : storms_)
    if (fs::exists(work_ / storm.pair))
      run({"import-advisory", "--append", "--out", storm.pair, storm.advisories.front().path});
  // The statuses of these last runs are not judged here: they are made for the tidying that a run
  // does in the folder, whether or not it takes the product.
  for (const Deck &deck : decks_)
    run({"import-atcf", deck.path, "--out", deck.pair});
  for (const auto &entry : fs::directory_iterator(work_)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".tmp") || name.ends_with(".staged") || name.ends_with(".change"))
      figures.fault("a file left behind", name);
  }
}

} // namespace

int main(int argc, char **argv) {
  std::map<std::string, std::string> options = {{"--runs", "10000"}, {"--seed", "22"}};
  // Options are read as pairs of name and value, later ones replacing the defaults. A last name
  // without a value is left out.
  for (int i = 1; i + 1 < argc; i += 2)
    options[argv[i]] = argv[i + 1];
  if (!options.count("--binary") || !options.count("--source")) {
    std::cerr << "usage: galeplot_soak --binary GALEPLOT --source DIR [--runs N] [--seed N]\n";
    return 2;
  }
  const int runs = std::stoi(options["--runs"]);
  // The process id in the name lets two soaks run on one machine without sharing files.
  const fs::path root = fs::temp_directory_path() / ("galeplot-soak-" + std::to_string(getpid()));
  // Made absolute because the children change to the work folder before the program is started,
  // where a relative path would lead elsewhere.
  Soak soak(fs::absolute(options["--binary"]), fs::absolute(options["--source"]),
            static_cast<unsigned>(std::stoul(options["--seed"])));
  if (!soak.prepare(root)) {
    std::cerr << "soak: no products to run on\n";
    return 2;
  }
  const auto began = std::chrono::steady_clock::now();
  int total = 0;
  // The limit is on child processes, not rounds. A round may start none, as when a pair to export
  // is missing, or two at once, so i and total differ and the total can end one above the limit.
  for (int i = 0; total < runs; ++i) {
    soak.runOnce();
    total = 0;
    for (const auto &[command, count] : soak.figures.runs)
      total += count;
    // Checks after rounds 500, 1000 and so on, so that a fault comes to light near the runs that
    // caused it.
    if (i % 500 == 499)
      soak.checkPairs(false);
  }
  // The last check starts runs of its own. They enter the counts by subcommand below but not the
  // total, which was added up before.
  soak.checkPairs(true);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const Figures &f = soak.figures;
  std::cout << "soak: " << total << " runs in " << seconds << " s:";
  for (const auto &[command, count] : f.runs)
    std::cout << " " << command << " " << count << ",";
  std::cout << "\nsoak: " << f.exitedZero << " ended 0, " << f.exitedOne << " ended 1, " << f.killed
            << " killed; " << f.together << " times two runs at once; " << f.checked
            << " pair checks, " << f.holdsChecked << " held advisories checked; " << f.faultCount()
            << " faults\n";
  for (const auto &[kind, count] : f.faultsByKind)
    std::cout << "soak: " << count << " x " << kind << "\n";
  for (const std::string &fault : f.faults)
    std::cout << "soak: FAULT " << fault << "\n";
  // The first fault is kept in words whatever its kind, so an empty list means that there were
  // none. With faults the folder stays, so that the pairs and logs can be looked at.
  if (f.faults.empty())
    fs::remove_all(root);
  else
    std::cout << "soak: the work folder is kept: " << root << "\n";
  return f.faults.empty() ? 0 : 1;
}
