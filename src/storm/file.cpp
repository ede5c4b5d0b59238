/*
 * Turns a track into the text of a storm file and back, and moves that text between the disk and
 * the one current track that stormTrack() gives. Loading goes from the prompt through the name
 * check and the directory lookup to a parse into a separate track, which takes the current one's
 * place only once everything has succeeded. Saving builds the text, commits it through an
 * AtomicFile and then clears the unsaved mark. Both ways call finishInterruptedChange on the storm
 * file and its forecast file before they touch the contents.
 */
#include "storm/file.h"

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/file_group.h"
#include "platform/files.h"
#include "platform/item_reader.h"
#include "platform/number_text.h"
#include "platform/page_text.h"
#include "storm/storm_pair.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace galeplot {

namespace {

constexpr std::string_view STORM_EXTENSION = ".STM";

// Pieces are appended one by one rather than joined with +, which GCC 12 in Release builds
// flags with a false -Wrestrict.
void appendQuoted(std::string &out, const std::string &text) {
  out += '"';
  out += text;
  out += '"';
}

} // namespace

// ---- the format ----------------------------------------------------------------------------

std::string stormFileText(const StormTrack &track) {
  std::string text;
  for (int i = 1; i <= track.count; ++i) {
    const Observation &o = track.slot(i);
    appendQuoted(text, o.date);
    // The order here is the order parseStormFile reads in. A record comes out as
    // "102820",900,29.1,90.6,110,970,"","" with empty wind fields still written, as a record must
    // have its eight items.
    for (float value : {o.time, o.latitude, o.longitude, o.windSpeed, o.pressure}) {
      text += ',';
      text += bareNumberText(value);
    }
    text += ',';
    appendQuoted(text, o.hurricaneField);
    text += ',';
    appendQuoted(text, o.stormField);
    text += "\r\n";
  }
  return text;
}

// The helpers share `error`: once it is set, later reads do nothing, so the first failure is the
// one reported. On failure some slots of `into` may already be overwritten while its count is not,
// so pass a track that can be thrown away.
std::optional<StormFileError> parseStormFile(std::string contents, StormTrack &into) {
  ItemReader reader(std::move(contents));
  std::optional<StormFileError> error;
  int count = 0;
  // Each item is checked for the end of the file first, so that a number item that is not a
  // number is told apart from a record cut short.
  auto itemFollows = [&]() {
    // `count` holds the finished records, so a file that stops after two records and a date is
    // reported as ending inside record 3.
    if (!error && reader.atEnd())
      error = StormFileError{ERR_INPUT_PAST_END,
                             "the file ends inside record " + std::to_string(count + 1)};
    return !error;
  };
  auto readText = [&](std::string &field) {
    if (itemFollows())
      field = reader.nextText().value_or(std::string());
  };
  auto readNumber = [&](float &field) {
    if (!itemFollows())
      return;
    std::optional<double> number = reader.nextNumber();
    // A number past the range of a single would be saved as "Inf", which no load reads back.
    if (number && !std::isfinite(static_cast<float>(*number)))
      error = StormFileError{ERR_OVERFLOW,
                             "an item of record " + std::to_string(count + 1) + " is too large"};
    else if (number)
      field = static_cast<float>(*number);
    else
      error = StormFileError{ERR_TYPE_MISMATCH,
                             "an item of record " + std::to_string(count + 1) + " is not a number"};
  };

  // The body runs before the first test for the end, so an empty file fails in record 1 instead of
  // loading as a track without observations.
  do {
    // Tested before a slot is touched, so a record too many never reaches slot().
    if (count == MAX_OBSERVATIONS)
      return StormFileError{ERR_OVERFLOW, "more than 150 records"};
    Observation o;
    readText(o.date);
    for (float *number : {&o.time, &o.latitude, &o.longitude, &o.windSpeed, &o.pressure})
      readNumber(*number);
    readText(o.hurricaneField);
    readText(o.stormField);
    if (error)
      return error;
    into.slot(++count) = std::move(o);
  } while (!reader.atEnd());
  into.count = count;
  return std::nullopt;
}

// ---- names and files -------------------------------------------------------------------------

bool isValidStormName(std::string_view name) {
  if (name.empty() || name == "." || name == "..")
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // A plain char may be signed, and a byte above 127 would then be negative and count as a
    // control character.
    auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 32 || byte == 127;
  });
}

std::optional<std::string> findStormFile(const std::string &name) {
  std::optional<std::filesystem::path> path =
      findFileIgnoringCase(name + std::string(STORM_EXTENSION));
  if (!path)
    return std::nullopt;
  return path->string();
}

std::string writeRecoveryFile(const StormTrack &track) {
  const std::string bytes = stormFileText(track);
  // Only a return or a raised error ends the loop. A name taken in any letter case is passed over,
  // and a false from writeNewFile also moves on to the next number.
  for (int number = 0;; ++number) {
    const std::string stem = number == 0 ? "RECOVER" : "RECOVER" + std::to_string(number);
    if (findStormFile(stem))
      continue;
    const std::string name = stem + std::string(STORM_EXTENSION);
    if (writeNewFile(name, bytes))
      return name;
  }
}

// ---- the commands ----------------------------------------------------------------------------

void readStormFile(const std::string &name) {
  if (!isValidStormName(name))
    throw RuntimeError(ERR_BAD_FILE_NAME, name);
  std::optional<std::string> path = findStormFile(name);
  if (!path)
    throw RuntimeError(ERR_FILE_NOT_FOUND, name + std::string(STORM_EXTENSION));
  readStormFile(name, *path);
}

void readStormFile(const std::string &name, const std::string &path) {
  // Has to come before the read, so that the bytes are those of the finished pair.
  finishInterruptedChange({path, forecastPathFor(path)});
  std::string contents = readFileBytes(path, STORM_FILE_MAX_BYTES);
  auto loaded = std::make_unique<StormTrack>();
  if (std::optional<StormFileError> error = parseStormFile(std::move(contents), *loaded))
    throw RuntimeError(error->number, path + ": " + error->detail);
  // The parse fills only the slots and the count; the name and the saved state are set here,
  // before the track is handed over.
  loaded->name = name;
  loaded->unsavedChanges = false;
  stormTrack() = std::move(*loaded);
}

void readStormFile() {
  std::string name = stormTrack().name;
  readStormFile(name);
}

bool loadStorm() {
  Console &screen = console();
  StormTrack &track = stormTrack();
  screen.clearScreen();
  if (track.unsavedChanges && !answeredYesOnClearedScreen(CHANGED_DATA_QUESTION, {15, 4}, {15, 1}))
    return false;
  screen.clearScreen();
  std::string name = screen.inputLine("ENTER NAME OF STORM: (<enter> to see list of all storms)");
  // An empty first answer shows the list and asks again; an empty second one gives up with the
  // track untouched.
  if (name.empty()) {
    screen.clearScreen();
    screen.listDirectory("*.STM");
    screen.printLine();
    name = screen.inputLine("ENTER STORM NAME (do not enter .STM extension)");
    screen.clearScreen();
    if (name.empty())
      return false;
  }
  readStormFile(name);
  return true;
}

void saveStorm() {
  console().clearScreen();
  writeStormFile(stormTrack());
}

void writeStormFile(StormTrack &track) {
  if (!isValidStormName(track.name))
    throw RuntimeError(ERR_BAD_FILE_NAME, track.name);
  // A file that exists keeps its own spelling: the track "Zeta" is saved to zeta.stm when that is
  // on disk, not to a second file beside it.
  std::string path = findStormFile(track.name).value_or(track.name + std::string(STORM_EXTENSION));
  // A storm file that is a link stays one: the file it names is replaced.
  // A change of the pair that a killed import left would otherwise come over this save later.
  finishInterruptedChange({path, forecastPathFor(path)});
  AtomicFile file(path, Overwrite::ThroughLink);
  // Through a link the target may lie in another directory, and that is the one to clear. A bare
  // file name has no parent path, hence the ".".
  const std::filesystem::path target = file.target();
  removeStaleTemporaryFiles(target.has_parent_path() ? target.parent_path() : ".");
  file.write(stormFileText(track));
  file.commit();
  track.unsavedChanges = false;
}

} // namespace galeplot
