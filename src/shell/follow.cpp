/*
 * Polls an RSS feed for forecast/advisories, lays each new one onto the storm and forecast files
 * of its storm, and draws the outputs asked for again. followSettings checks the words first;
 * followCommand then loads the state file and calls pollFeed until an end signal comes, or just
 * once. The state holds the feed's validators and, for each storm, its file stem and the hash of
 * the product last dealt with, which lets a restarted run go on where it stopped. pollFeed changes
 * a copy of the state, adopts it once it is written to disk, and draws last. followStatusCommand
 * reports from the same state file without polling.
 */
#include "shell/follow.h"

#include "platform/end_signals.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "shell/cli.h"
#include "shell/command_inputs.h"
#include "storm/advisory.h"
#include "storm/feed.h"
#include "storm/file.h"
#include "storm/forecast.h"
#include "storm/nhc_import.h"
#include "storm/pair_import.h"
#include "storm/storm_pair.h"
#include "storm/track.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace galeplot {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t FEED_MAX_BYTES = 4 * MIB; // NHC's Atlantic feed: 15 to 60 KB
constexpr std::size_t FOLLOW_STATE_MAX_BYTES = 1 * MIB;
constexpr std::size_t MOST_FEED_DATE_CHARACTERS = 100; // "Thu, 29 Oct 2020 20:35:32 GMT" is 29

// ---- the command line ----------------------------------------------------------------------

std::vector<std::string> wordsOf(const std::string &text) {
  // Splits at white space only, with no quoting: a value that holds a space becomes two words.
  std::vector<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;)
    words.push_back(word);
  return words;
}

// A number of minutes: digits with a decimal point or without.
std::optional<double> minutesOf(const std::string &text) {
  // Only digits and at most one point get past this, so a sign, an exponent, "inf" or "nan" is
  // refused before from_chars could accept it. Zero passes: the range is the caller's to check.
  if (text.empty() || text.size() > 12 ||
      text.find_first_not_of("0123456789.") != std::string::npos ||
      std::count(text.begin(), text.end(), '.') > 1 || text == ".")
    return std::nullopt;
  double minutes = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minutes);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return minutes;
}

// Minutes as people write them: "0.01", "5", "1440".
std::string minutesText(double minutes) {
  // to_chars writes the shortest text that reads back as the same number and adds no terminating
  // null, so the string is made from the two pointers.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, minutes).ptr;
  return std::string(text, end);
}

// A host name may end in the root's dot ("www.nhc.noaa.gov."): the same host.
bool isNhcHost(std::string host) {
  if (host.ends_with('.'))
    host.pop_back();
  return host == "nhc.noaa.gov" || host.ends_with(".nhc.noaa.gov");
}

// ---- what the user is told -----------------------------------------------------------------

// "25.1N 91.8W", to the tenth of a degree as NHC writes a position.
std::string positionText(float latitude, float longitude) {
  char text[32];
  // West is positive here: 91.8 gives 91.8W and -20 gives 20.0E. The letter carries the sign, so
  // the number is printed without it.
  std::snprintf(text, sizeof text, "%.1f%c %.1f%c", std::abs(latitude), latitude < 0 ? 'S' : 'N',
                std::abs(longitude), longitude < 0 ? 'E' : 'W');
  return text;
}

// The time now, UTC: "2020-10-29T20:41Z" for the state file, "2020-10-29 20:41:07Z" for logs.
std::string utcNow(const char *format) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

// Text from outside made fit for one line of the state file.
std::string oneLine(std::string text) {
  // Line breaks, tabs and other bytes below the space become spaces. Without the cast, bytes from
  // 0x80 up, as in UTF-8 text, could count as negative and be blanked too.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
  return text;
}

// ---- the pair ------------------------------------------------------------------------------

struct PairOutcome {
  // Starts as Refused, so an import that fails early reports no change without setting anything.
  ProductOutcomeKind change = ProductOutcomeKind::Refused;
  // Refused by the rules of --append (its own fault, the same at every poll), not because the
  // pair could not be locked, read or written just now.
  bool productRefused = false;
  std::string message;            // why it was refused, or what became of it
  std::string stormPath;          // the pair's storm file, once known
  std::vector<std::string> notes; // what the user should know besides
};

// One forecast/advisory laid onto its storm's pair by the rules of import-advisory --append,
// under the pair's lock (the one step every import takes); a storm without a pair gets one.
PairOutcome applyToPair(const std::string &productText, const std::string &itemTitle,
                        const std::string &stormPath) {
  PairRequest request;
  request.products = {{"the feed's \"" + itemTitle + "\"", productText}};
  request.kind = ProductKind::ForecastAdvisory;
  request.mode = PairMode::AppendOrStart;
  request.stormFile = stormPath;
  const PairImport done = importIntoPair(request);
  PairOutcome outcome;
  // The import may fail before it settles on a path; the one asked for is reported then.
  outcome.stormPath = done.stormPath.empty() ? stormPath : done.stormPath;
  outcome.notes = done.notes;
  if (done.failure) {
    outcome.message = *done.failure;
    // A failure that comes with a refused product is the product's own fault. A failure without
    // one lies elsewhere, and pollFeed leaves the product to be tried again.
    outcome.productRefused =
        std::any_of(done.outcomes.begin(), done.outcomes.end(), [](const ProductOutcome &product) {
          return product.kind == ProductOutcomeKind::Refused;
        });
    return outcome;
  }
  // Neither a failure nor an outcome: reported as already held, so pollFeed remembers the product
  // and draws nothing for it.
  if (done.outcomes.empty()) {
    outcome.change = ProductOutcomeKind::AlreadyHeld;
    return outcome;
  }
  // One product was handed in, so the first outcome is the one used.
  outcome.change = done.outcomes.front().kind;
  outcome.message = done.outcomes.front().message;
  return outcome;
}

// The pair a storm first seen is kept in: the storm file import-advisory would name.
std::string pairStemFor(const Advisory &advisory) {
  const std::string stem =
      stormFileStem(advisory.stormName, advisory.issued.year, advisory.stormId);
  // When a file for this storm exists, its own stem is taken, so that the state names what is on
  // disk.
  if (auto existing = findStormFile(stem))
    return fs::path(*existing).stem().string();
  return stem;
}

// A file already there wins over the made name; for a new storm, ZETA20 becomes ZETA20.STM in the
// current folder.
std::string stormPathOf(const std::string &stem) {
  return findStormFile(stem).value_or(stem + ".STM");
}

// ---- the outputs ---------------------------------------------------------------------------

struct Output {
  const char *option;                                   // as the user asked for it
  // Points into the FollowSettings, which must outlive this. An empty optional means the output
  // was not asked for; an empty list asks for it with no options of its own.
  const std::optional<std::vector<std::string>> *words; // its options
};

// The words of the subcommand that draws one output of a storm's pair.
std::vector<std::string> outputWords(const char *option, const std::vector<std::string> &words,
                                     const std::string &stormPath) {
  const std::string forecastPath = forecastPathFor(stormPath);
  // ZETA20.STM gives ZETA20, hence ZETA20.png for the plot and ZETA20-map.png for the map. The
  // names must differ because one poll may draw both.
  const std::string stem = fs::path(stormPath).replace_extension().string();
  std::vector<std::string> command;
  std::string outPath;
  if (std::string_view(option) == "--export") {
    command = {"export", stormPath};
    // The format is looked up here only to choose the extension; the words are passed on whole. A
    // --format with no word after it falls to .geojson here and is left to the subcommand's own
    // check.
    const auto format = std::find(words.begin(), words.end(), "--format");
    const bool kml =
        format != words.end() && format + 1 != words.end() && sameIgnoringCase(format[1], "kml");
    outPath = stem + (kml ? ".kml" : ".geojson");
  } else if (std::string_view(option) == "--map") {
    command = {"plot", stormPath, "--map"};
    outPath = stem + "-map.png";
  } else {
    command = {"plot", stormPath};
    outPath = stem + ".png";
  }
  // followSettings refuses --forecast and --out among the user's words, so the ones added here do
  // not compete with others.
  command.insert(command.end(), words.begin(), words.end());
  command.insert(command.end(), {"--forecast", forecastPath, "--out", outPath});
  return command;
}

// Draws each output asked for again; false when one could not be written (its subcommand's
// message then on `err`, after the storm's name: "galeplot follow: ZETA20: plot: ...").
bool redraw(const FollowSettings &settings, const std::string &stormPath, const std::string &stem,
            std::ostream &out, std::ostream &err) {
  bool written = true;
  for (const Output &output : {Output{"--plot", &settings.plot}, Output{"--map", &settings.map},
                               Output{"--export", &settings.exportGis}}) {
    if (!*output.words)
      continue;
    std::ostringstream said, complaint;
    // Run within this process on string streams, so that each line can be given the storm's name.
    // The status is taken before it is combined with `written`, so one failed output does not keep
    // the next from being drawn.
    const int status =
        runSubcommand(outputWords(output.option, **output.words, stormPath), said, complaint);
    written = written && status == EXIT_SUCCESS;
    std::istringstream lines(said.str());
    for (std::string line; std::getline(lines, line);)
      out << stem << ": " << line << "\n";
    // The 9 characters of "galeplot " are cut because the new prefix already says it: "galeplot
    // plot: no input" ends up as "galeplot follow: ZETA20: plot: no input".
    std::istringstream complaints(complaint.str());
    for (std::string line; std::getline(complaints, line);)
      err << "galeplot follow: " << stem << ": "
          << (line.starts_with("galeplot ") ? line.substr(9) : line) << "\n";
  }
  return written;
}

// ---- the poll ------------------------------------------------------------------------------

struct Reporter {
  std::ostream &out;
  std::ostream &err;
  bool verbose;

  // Gives false so that a caller can report and fail in one expression, as pollFeed does with its
  // result.
  bool failed(const std::string &message) const {
    err << "galeplot follow: " << message << "\n";
    return false;
  }
  void note(const std::string &message) const { err << "galeplot follow: " << message << "\n"; }
  void progress(const std::string &message) const {
    if (verbose)
      out << utcNow("%Y-%m-%d %H:%M:%SZ") << " " << message << "\n";
  }
};

std::optional<FollowState> loadState(const Reporter &report) {
  // With an error_code, exists returns false instead of throwing, so a state file that cannot be
  // looked up counts as a first run.
  std::error_code missing;
  if (!fs::exists(FOLLOW_STATE_FILE, missing))
    return FollowState{};
  std::string text;
  if (auto problem = readInputFile(FOLLOW_STATE_FILE, FOLLOW_STATE_MAX_BYTES, text)) {
    report.failed(*problem);
    return std::nullopt;
  }
  auto read = readFollowState(text);
  // A state that cannot be understood is not replaced by an empty one: both commands stop on
  // nullopt and leave its removal to the user.
  if (auto *problem = std::get_if<std::string>(&read)) {
    report.failed(std::string(FOLLOW_STATE_FILE) + ", " + *problem +
                  " (remove it to start afresh: the storm files are not in it)");
    return std::nullopt;
  }
  return std::get<FollowState>(std::move(read));
}

// The pointer reaches into state.storms and holds only until a storm is added there; null when the
// storm is not followed.
FollowedStorm *followed(FollowState &state, const std::string &id) {
  const auto found = std::find_if(state.storms.begin(), state.storms.end(),
                                  [&](const FollowedStorm &storm) { return storm.id == id; });
  return found == state.storms.end() ? nullptr : &*found;
}

// One hash is kept for each storm, so this knows the product last dealt with, refused ones
// included, but none before it. An older product that turns up again goes to the pair's import,
// which can answer that it is already held.
bool knownProduct(const FollowState &state, const std::string &hash) {
  return std::any_of(state.storms.begin(), state.storms.end(),
                     [&](const FollowedStorm &storm) { return storm.product == hash; });
}

// "ZETA20: advisory 15 added, 25.1N 91.8W, 86 mph", from the storm file as it now stands.
std::string addedText(const std::string &stem, int number, ProductOutcomeKind change,
                      const std::string &stormPath) {
  std::string text = stem + ": advisory " + std::to_string(number) +
                     (change == ProductOutcomeKind::Corrected ? " corrected" : " added");
  StormTrack track;
  // loadStormPath returns a message on failure, so the negation means that it loaded. Otherwise
  // the line simply ends early: the import is done and only the position and wind are missing.
  if (!loadStormPath(stormPath, track) && track.count > 0) {
    const Observation &latest = track.latest();
    text += ", " + positionText(latest.latitude, latest.longitude) + ", " +
            bareNumberText(latest.windSpeed) + " mph";
  }
  return text;
}

// Waits until the next poll is due or an end signal comes, in short steps, so that a signal
// arriving just before a step begins is seen soon.
void waitBetweenPolls(double minutes) {
  using Clock = std::chrono::steady_clock;
  // The steady clock keeps the wait its length when the system's time is set. For example, 0.01
  // minutes is 0.6 seconds, about three of the steps below.
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(minutes * 60));
  for (auto left = until - Clock::now(); !endSignal() && left > Clock::duration::zero();
       left = until - Clock::now()) {
    // At most 200 ms, which keeps the nanoseconds under the 1,000,000,000 that timespec does not
    // allow. The result of nanosleep is not needed, as a sleep cut short only leads to another
    // look at the clock and the signal.
    const auto step = std::min<Clock::duration>(left, std::chrono::milliseconds(200));
    timespec pause{
        0, static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(step).count())};
    ::nanosleep(&pause, nullptr);
  }
}

} // namespace

// Only the limits and retries of a transfer are set here; pollFeed adds the address, the
// validators and the cancelling on its own copy of a request for each poll.
HttpRequest FollowSettings::feedTransfer() {
  HttpRequest request;
  request.maxBytes = FEED_MAX_BYTES;
  request.connectTimeoutMs = 20'000;
  request.totalTimeoutMs = 60'000;
  request.attempts = 3;
  request.firstBackoffMs = 5'000;
  return request;
}

std::variant<FollowSettings, std::string> followSettings(const ParsedArguments &arguments) {
  FollowSettings settings;
  if (auto feed = arguments.value("--feed")) {
    if (!isHttpUrl(*feed))
      return "--feed wants an http:// or https:// address, not " + *feed;
    settings.feedUrl = *feed;
  }
  // Worked out after --feed is read, so it judges the address in use, the default included, before
  // the lower limit of --every is chosen from it.
  const bool nhc = isNhcHost(httpUrlHost(settings.feedUrl));
  if (auto every = arguments.value("--every")) {
    const auto minutes = minutesOf(*every);
    const double least = nhc ? NHC_LEAST_POLL_MINUTES : LEAST_POLL_MINUTES;
    if (!minutes || *minutes < least || *minutes > MOST_POLL_MINUTES)
      return "--every wants minutes from " + minutesText(least) + " to " +
             minutesText(MOST_POLL_MINUTES) +
             (nhc ? " (NHC's host is asked at most every 5 minutes)" : "");
    settings.everyMinutes = *minutes;
  }
  settings.once = arguments.has("--once");
  settings.verbose = arguments.has("--verbose");
  for (const std::string &given : arguments.values("--storm")) {
    // Upper case because pollFeed compares identifiers exactly: al282020 is kept as AL282020. Only
    // the length and the characters are checked, not the order of letters and digits.
    const std::string id = upperCase(given);
    if (id.size() != 8 ||
        id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
      return "--storm wants NHC's identifier of a storm, AL282020, not " + id;
    settings.storms.push_back(id);
  }
  // Each row ties an option to the field that takes its words, so one loop can check all three
  // alike.
  const struct {
    const char *option;
    std::optional<std::vector<std::string>> FollowSettings::*field;
  } outputs[] = {{"--plot", &FollowSettings::plot},
                 {"--map", &FollowSettings::map},
                 {"--export", &FollowSettings::exportGis}};
  for (const auto &output : outputs) {
    auto given = arguments.value(output.option);
    if (!given)
      continue;
    std::vector<std::string> words = wordsOf(*given);
    for (const std::string &word : words)
      if (word == "--out" || word == "--forecast" || word == "--map")
        return std::string(output.option) + ": " + word +
               " is follow's to give (the storm's own files)";
    // Asked first with words that hold none of the user's, so a problem found here is laid to the
    // build; the user's own options are checked next.
    if (std::string_view(output.option) == "--map" &&
        subcommandWordsProblem({"plot", "STORM.STM", "--map", "--out", "STORM.png"}))
      return "--map: plot draws no maps in this build (its map renderer is not in it yet)";
    // The words are those of the subcommand: checked now, not at the first new advisory.
    if (auto problem = subcommandWordsProblem(outputWords(output.option, words, "STORM.STM")))
      return std::string(output.option) + ": " + *problem;
    settings.*(output.field) = words;
  }
  // exportStorm refuses a run without a format, so the lack is reported now and not after the
  // first import.
  if (settings.exportGis && std::find(settings.exportGis->begin(), settings.exportGis->end(),
                                      "--format") == settings.exportGis->end())
    return "--export wants --format geojson or --format kml among its options";
  return settings;
}

bool pollFeed(const FollowSettings &settings, FollowState &state, std::ostream &out,
              std::ostream &err) {
  const Reporter report{out, err, settings.verbose};
  HttpRequest request = settings.transfer;
  request.url = settings.feedUrl;
  // Validators belong to one address. Sent to another feed, they could bring a "not modified"
  // about content that was never read.
  if (state.feedUrl == settings.feedUrl)
    request.validators = state.validators;
  // Lets an end signal break off a transfer, which could otherwise hold up the end of the run
  // through its timeouts and retries.
  request.cancelled = [] { return endSignal() != 0; };
  auto answer = httpGet(request);
  // A cancelled transfer gives true and prints nothing, as the end was asked for; another fault is
  // printed and gives false through failed.
  if (auto *failure = std::get_if<HttpFailure>(&answer))
    return failure->fault == HttpFault::Cancelled ||
           report.failed(httpFailureText(*failure, "feed"));
  const HttpResponse &response = std::get<HttpResponse>(answer);
  // The state is neither changed nor written, so its time of reading stays that of the last feed
  // whose content was taken.
  if (response.notModified()) {
    report.progress("feed unchanged (HTTP 304)");
    return true;
  }
  auto read = readRssFeed(response.body);
  if (auto *problem = std::get_if<std::string>(&read))
    return report.failed(*problem);
  const RssFeed &feed = std::get<RssFeed>(read);

  // Changes go into a copy: when a later step returns early, `state` still has the old validators
  // and hashes for the next poll.
  FollowState next = state;
  // A new address starts without validators and dates, but the storms stay, so their files are
  // carried on.
  if (next.feedUrl != settings.feedUrl)
    next = FollowState{settings.feedUrl, {}, {}, {}, state.storms};
  next.validators = {oneLine(response.validators.entityTag),
                     oneLine(response.validators.lastModified)};
  // A date, so short; cut, a feed's odd one cannot make the state too large to read back.
  next.feedDate = oneLine(feed.pubDate.substr(0, MOST_FEED_DATE_CHARACTERS));
  next.changed = utcNow("%Y-%m-%dT%H:%MZ");

  bool complete = true;
  bool tryAgain = false; // a product the pair could not take now: the next poll reads it again
  int fresh = 0;
  std::vector<std::pair<std::string, std::string>> changed; // storm files and their stems
  const std::vector<FeedItem> items = forecastAdvisoryItems(feed);
  for (const FeedItem &item : items) {
    const std::string hash = productHash(item.description);
    if (knownProduct(next, hash))
      continue;
    auto products = readAdvisories(item.description);
    // A product that cannot be read makes the poll incomplete but does not stop the other items.
    // Its hash is not kept, so it is reported again when the feed is next read in full.
    if (auto *problem = std::get_if<ReadError>(&products)) {
      complete = report.failed(
          "the feed's \"" + oneLine(item.title) + "\" cannot be read: " +
          (problem->lineNumber ? "line " + std::to_string(problem->lineNumber) + ": " : "") +
          problem->message);
      continue;
    }
    for (const Advisory &advisory : std::get<std::vector<Advisory>>(products)) {
      if (!settings.storms.empty() && std::find(settings.storms.begin(), settings.storms.end(),
                                                advisory.stormId) == settings.storms.end())
        continue;
      // Counts each advisory tried, whatever becomes of it, so a refused one is also "new" in the
      // progress line.
      ++fresh;
      // Looked up afresh for each advisory, because the push_back below may move the storms; this
      // pointer is not used after it.
      FollowedStorm *storm = followed(next, advisory.stormId);
      // For a storm already followed the remembered stem wins, so an advisory that gives it a new
      // name is still offered to the same files.
      const std::string stem = storm ? storm->stem : pairStemFor(advisory);
      const std::string stormPath = stormPathOf(stem);
      const PairOutcome outcome = applyToPair(item.description, oneLine(item.title), stormPath);
      // The import has the last word on the path; messages, state and drawings go by its answer.
      const std::string pairPath = outcome.stormPath;
      const std::string pairStem = fs::path(pairPath).stem().string();
      for (const std::string &note : outcome.notes)
        report.note(pairStem + ": " + note);
      switch (outcome.change) {
      case ProductOutcomeKind::Added:
      case ProductOutcomeKind::Corrected:
        out << addedText(pairStem, advisory.number, outcome.change, pairPath) << "\n";
        changed.emplace_back(pairPath, pairStem);
        break;
      case ProductOutcomeKind::AlreadyHeld:
        report.progress(pairStem + ": " +
                        (outcome.message.empty() ? "advisory " + std::to_string(advisory.number) +
                                                       " is already in " + pairPath
                                                 : outcome.message));
        break;
      case ProductOutcomeKind::Refused:
        complete = report.failed(pairStem + ": advisory " + std::to_string(advisory.number) +
                                 " not taken: " + outcome.message);
        break;
      }
      if (outcome.change == ProductOutcomeKind::Refused && !outcome.productRefused) {
        tryAgain = true; // neither remembered nor said to be NHC's last: it is not taken yet
        continue;
      }
      // An advisory the pair already held counts as taken, so a storm's last one is announced even
      // if it was imported by hand.
      const bool taken = outcome.change != ProductOutcomeKind::Refused;
      const bool last = taken && isLastAdvisory(item.description);
      if (last)
        out << pairStem << ": advisory " << advisory.number << " is NHC's last on "
            << advisory.stormId << " (" << advisory.classification << "); " << pairPath << " and "
            << forecastPathFor(pairPath) << " are kept\n";
      // A refused product is remembered too, so that it is said once and not at every poll; the
      // storm keeps the advisory it was last given.
      if (storm && !taken)
        storm->product = hash;
      else if (storm)
        *storm = {advisory.stormId, pairStem, advisory.number, hash, last};
      else
        next.storms.push_back({advisory.stormId, pairStem, advisory.number, hash, last});
    }
  }
  // Without validators the next poll downloads the feed again, whatever its server says.
  if (tryAgain)
    next.validators = {};
  report.progress("feed read (" + (next.feedDate.empty() ? "undated" : next.feedDate) +
                  "): " + std::to_string(items.size()) +
                  (items.size() == 1 ? " forecast/advisory" : " forecast/advisories") + ", " +
                  std::to_string(fresh) + " new");
  // Written before the drawings, so a run ended while drawing does not have to take the same
  // products again. If the write fails, this poll draws nothing.
  try {
    writeFileReplacing(FOLLOW_STATE_FILE, followStateText(next));
  } catch (const RuntimeError &error) {
    return report.failed(failureText(FOLLOW_STATE_FILE, error));
  }
  state = std::move(next);
  // redraw stands before the && so that an earlier failure does not keep it from being called.
  for (const auto &[stormPath, stem] : changed)
    complete = redraw(settings, stormPath, stem, out, err) && complete;
  return complete;
}

int followCommand(const FollowSettings &settings, std::ostream &out, std::ostream &err) {
  const Reporter report{out, err, settings.verbose};
  std::optional<FollowState> state = loadState(report);
  if (!state)
    return EXIT_FAILED;
  catchEndSignals();
  bool everyPollRead = true;
  while (!endSignal()) {
    // The poll comes first in the expression so that it runs even after a failed one. A failure
    // does not end the loop; it only shows in the exit status.
    everyPollRead = pollFeed(settings, *state, out, err) && everyPollRead;
    // Otherwise the poll's lines could sit in a buffer through the whole wait when `out` goes to a
    // file or a pipe.
    out.flush();
    if (settings.once)
      break;
    waitBetweenPolls(settings.everyMinutes);
  }
  // Read before the signals are released. A signal decides the status even after a failed poll:
  // SIGINT, number 2, gives 128 + 2 = 130.
  const int signal = endSignal();
  releaseEndSignals();
  if (signal) {
    report.progress("ended by signal " + std::to_string(signal));
    return EXIT_BY_SIGNAL + signal;
  }
  return everyPollRead ? EXIT_SUCCESS : EXIT_FAILED;
}

int followStatusCommand(std::ostream &out, std::ostream &err) {
  const Reporter report{out, err, false};
  std::error_code missing;
  if (!fs::exists(FOLLOW_STATE_FILE, missing)) {
    report.failed(std::string("no ") + FOLLOW_STATE_FILE +
                  " here: follow has not read a feed in this folder");
    return EXIT_FAILED;
  }
  const std::optional<FollowState> state = loadState(report);
  if (!state)
    return EXIT_FAILED;
  out << "feed " << state->feedUrl << ": last changed "
      << (state->feedDate.empty() ? "(undated)" : state->feedDate) << ", read "
      << (state->changed.empty() ? "never" : state->changed) << "\n";
  if (state->storms.empty())
    out << "no storm followed yet\n";
  for (const FollowedStorm &storm : state->storms) {
    const std::string stormPath = stormPathOf(storm.stem);
    const std::string forecastPath = forecastPathFor(stormPath);
    out << storm.stem << " (" << storm.id << "): ";
    // The line is made from the forecast file, which other imports may have changed since the last
    // poll; the state's advisory number serves only when that file cannot be read or has no
    // points.
    auto read = loadForecastPath(forecastPath);
    const Forecast *forecast = std::get_if<Forecast>(&read);
    if (!forecast || forecast->points.empty()) {
      out << "advisory " << storm.advisory << ", "
          << (forecast ? forecastPath + " holds no forecast" : std::get<std::string>(read)) << "\n";
      continue;
    }
    // The first point stands for the present. Position and wind are optional, and each is left out
    // of the line when the file has none.
    const ForecastPoint &now = forecast->points.front();
    out << "advisory " << forecast->advisory << " of " << listingTimeText(forecast->issued);
    if (now.latitude && now.longitude)
      out << ", " << positionText(*now.latitude, *now.longitude);
    if (now.windMph)
      out << ", " << *now.windMph << " mph";
    out << (storm.ended ? "; NHC's last advisory on it" : "") << "\n";
  }
  return EXIT_SUCCESS;
}

} // namespace galeplot
