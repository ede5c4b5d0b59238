/*
 * Turns the text of storm products into changes to a storm file and the forecast file beside it.
 * Control runs one way: each text is parsed into a product set, the sets are combined, the two
 * paths are settled and checked, and only then is the pair locked, read, merged with the products
 * and committed. One result object gathers paths, notes and outcomes along the way, so a failure
 * at any stage returns what was learned up to there. Reading and merging must stay inside the
 * lock's scope, because the changes are worked out against the bytes read there.
 */
#include "storm/pair_import.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "storm/advisory.h"
#include "storm/atcf.h"
#include "storm/file.h"
#include "storm/hurdat2.h"
#include "storm/storm_pair.h"

#include <filesystem>

namespace galeplot {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MOST_STORM_NAME_CHARACTERS = 8; // as START STORM takes a name

std::string fileName(const std::string &path) { return fs::path(path).filename().string(); }

// The pair's storm file: the one asked for, else the storm's own in the folder; or why there is
// none.
std::optional<std::string> findStormPath(const PairRequest &request, const ProductSet &products,
                                         std::string &path) {
  // A file asked for by name is taken as it stands: neither the name check nor the folder applies
  // to it.
  if (request.stormFile) {
    path = *request.stormFile;
    return std::nullopt;
  }
  const std::string &stem = products.fileStem;
  // The stem becomes a file name, so it is checked before any path is built: FLORENCE, with 8
  // characters, passes, and a name of 9 is refused.
  if (!isValidStormName(stem) || stem.size() > MOST_STORM_NAME_CHARACTERS)
    return "the products name the storm \"" + stem +
           "\", which is no storm file's name (1 to 8 characters, without /, \\ or control "
           "characters): name the storm file to write";
  const std::string name = stem + ".STM";
  // An existing file keeps its own spelling: with florence.stm in the folder, FLORENCE.STM is not
  // started beside it.
  if (auto found = findFileIgnoringCase(name, request.folder))
    path = found->string();
  else if (request.folder.empty() || request.folder == ".")
    path = name;
  else
    path = (fs::path(request.folder) / name).string();
  return std::nullopt;
}

// Why the pair may not be written: one of its files is the other, one of the inputs, or not a
// regular file.
std::optional<std::string> pairProblem(const std::string &stormPath,
                                       const std::string &forecastPath,
                                       const std::vector<std::string> &inputs) {
  if (stormPath == forecastPath || sameFile(stormPath, forecastPath))
    return stormPath + " would be both the storm file and its forecast file (" + forecastPath +
           "); name a storm file such as NAME.STM";
  for (const std::string &output : {stormPath, forecastPath})
    if (auto problem = checkOutputPath(output, inputs))
      return problem;
  return std::nullopt;
}

// What was on disk before the merge. Bytes without parsed content are a valid state: stormBytes is
// set with no observations when the storm is replaced, and forecastBytes without forecast when
// that file does not parse.
struct HeldPair {
  std::optional<std::string> stormBytes; // nothing when there is no storm file
  std::vector<Observation> observations;
  std::optional<std::string> forecastBytes;
  std::optional<Forecast> forecast; // when the forecast file reads
};

// Looks at the path itself without following a symbolic link, so a link whose target is gone still
// counts as existing and is not mistaken for a free name.
bool exists(const std::string &path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// The pair as it stands; raises the error of a file that cannot be read, and gives why a storm
// file that must be read does not read.
std::optional<std::string> readHeldPair(const PairRequest &request, const std::string &stormPath,
                                        const std::string &forecastPath, HeldPair &held,
                                        std::vector<std::string> &notes) {
  if (exists(stormPath)) {
    held.stormBytes = readFileBytes(stormPath, STORM_FILE_MAX_BYTES);
    // A storm being written afresh is not read: it may be anything.
    if (request.mode != PairMode::Replace) {
      StormTrack track;
      if (auto problem = parseStormFile(*held.stormBytes, track))
        return failureText(stormPath, problem->number, problem->detail);
      // Slots count from 1, so the loop runs up to and including count.
      for (int i = 1; i <= track.count; ++i)
        held.observations.push_back(track.slot(i));
    }
  } else if (request.mode == PairMode::Append) {
    return stormPath + ": no such storm file to add to (without --append it is made)";
  }
  if (exists(forecastPath)) {
    // The bytes are kept before parsing, so that a new forecast can be compared with the file even
    // when the file does not parse. A parse failure here is only a note, while one in the storm
    // file ends the import.
    held.forecastBytes = readFileBytes(forecastPath, FORECAST_FILE_MAX_BYTES);
    auto read = readForecastFile(*held.forecastBytes);
    if (auto *forecast = std::get_if<Forecast>(&read))
      held.forecast = std::move(*forecast);
    else
      notes.push_back(readErrorText(forecastPath, std::get<ReadError>(read)) +
                      " (the forecast file does not read; only a new forecast replaces it)");
  }
  return std::nullopt;
}

} // namespace

std::variant<ProductSet, std::string> productsOfText(const ProductText &text, ProductKind kind) {
  // Either is settled once, here. Text that does not look like a deck goes to the advisory reader,
  // so unrecognisable input is reported with that reader's error.
  if (kind == ProductKind::Either)
    kind = looksLikeAtcfDeck(text.bytes) ? ProductKind::AtcfDeck : ProductKind::ForecastAdvisory;
  if (kind == ProductKind::AtcfDeck) {
    auto deck = readAtcfDeck(text.bytes);
    if (const auto *problem = std::get_if<ReadError>(&deck))
      return readErrorText(text.source, *problem);
    return productsOfDeck(std::get<AtcfDeck>(deck), text.source);
  }
  auto read = readAdvisories(text.bytes);
  if (const auto *problem = std::get_if<ReadError>(&read))
    return readErrorText(text.source, *problem);
  std::vector<FileAdvisory> advisories;
  for (Advisory &advisory : std::get<std::vector<Advisory>>(read))
    advisories.push_back({text.source, std::move(advisory)});
  return productsOfAdvisories(std::move(advisories));
}

PairImport importIntoPair(const PairRequest &request) {
  PairImport result;
  // Returns a copy of the result as filled so far, so notes and outcomes gathered before the
  // failure reach the caller.
  auto fail = [&](const std::string &why) {
    result.failure = why;
    return result;
  };

  std::vector<ProductSet> sets;
  for (const ProductText &text : request.products) {
    auto read = productsOfText(text, request.kind);
    // The first text that does not read ends the import, before any path is looked up or lock
    // taken; later texts get no outcome.
    if (auto *problem = std::get_if<std::string>(&read)) {
      result.outcomes.push_back({text.source, "", ProductOutcomeKind::Refused, *problem});
      return fail(*problem);
    }
    sets.push_back(std::get<ProductSet>(std::move(read)));
  }
  auto combined = combinedProducts(std::move(sets));
  if (auto *problem = std::get_if<std::string>(&combined))
    return fail(*problem);
  const ProductSet &products = std::get<ProductSet>(combined);
  result.stormId = products.stormId;
  result.notes = products.notes;

  if (auto problem = findStormPath(request, products, result.stormPath))
    return fail(*problem);
  result.forecastPath = forecastPathFor(result.stormPath);
  if (auto problem = pairProblem(result.stormPath, result.forecastPath, request.inputs))
    return fail(*problem);

  try {
    // Lives to the end of the try block, past the commit. An interrupted change is finished before
    // the pair is read, so the merge starts from the completed files.
    FileGroup pair({result.stormPath, result.forecastPath}, request.lockWait);
    if (pair.finishedInterruptedChange())
      result.notes.push_back(result.stormPath +
                             ": the change a killed run left part-way is carried out first");
    // What saves and imports killed here earlier left behind goes.
    const fs::path folder = fs::path(result.stormPath).parent_path();
    removeStaleTemporaryFiles(folder.empty() ? fs::path(".") : folder);

    HeldPair held;
    if (auto problem =
            readHeldPair(request, result.stormPath, result.forecastPath, held, result.notes))
      return fail(*problem);
    result.heldObservations = static_cast<int>(held.observations.size());

    MergeContext context;
    context.stormFile = fileName(result.stormPath);
    // Points into held, which must outlive the context.
    context.heldForecast = held.forecast ? &*held.forecast : nullptr;
    // True for a new storm, for a replaced one, and for a storm file that holds no observations.
    context.fresh = held.observations.empty();
    if (auto problem = productsNotOfStorm(products, held.observations, context)) {
      result.outcomes.push_back({products.observations.front().source,
                                 products.observations.front().what, ProductOutcomeKind::Refused,
                                 *problem});
      return fail(*problem);
    }
    MergedStorm merged = mergeProducts(products, held.observations, context);
    // Taken over before the refusal is checked, so that a refused import still reports the outcome
    // of its products.
    result.outcomes = std::move(merged.outcomes);
    result.notes.insert(result.notes.end(), merged.notes.begin(), merged.notes.end());
    if (merged.refusal)
      return fail(*merged.refusal);
    result.observations = static_cast<int>(merged.observations.size());

    std::vector<FileChange> changes;
    const std::string stormBytes = stormFileBytes(merged.observations);
    // An absent file compares unequal to any bytes, so a new storm is written; a merge that yields
    // the same bytes leaves the file untouched.
    if (stormBytes != held.stormBytes)
      changes.push_back({result.stormPath, stormBytes});
    if (merged.latest && merged.latest->forecast) {
      const std::string forecastBytes = forecastFileText(*merged.latest->forecast);
      if (forecastBytes != held.forecastBytes) {
        changes.push_back({result.forecastPath, forecastBytes});
        result.forecast = merged.latest->forecast;
      }
    } else if (held.forecast) {
      // With no new forecast, the held one is tested against the merged storm, rebuilt here as a
      // track. A forecast file that did not parse never gets this far and stays in place.
      StormTrack storm;
      storm.name = fs::path(result.stormPath).stem().string();
      for (const Observation &observation : merged.observations)
        storm.slot(++storm.count) = observation;
      if (auto why = forecastMismatch(*held.forecast, storm)) {
        // A change without bytes stands for removal, as the sorting into written and removed below
        // relies on.
        changes.push_back({result.forecastPath, std::nullopt});
        result.notes.push_back(result.forecastPath + " is removed: it no longer belongs to the " +
                               "storm (" + *why + ")");
      }
    }
    // Nothing to change is a success: failure stays empty, and so do written and removed.
    if (changes.empty())
      return result;
    // Both files go in one commit, and the lists of written and removed files are filled only once
    // it has returned.
    pair.commit(changes);
    for (const FileChange &change : changes)
      (change.bytes ? result.written : result.removed).push_back(change.path);
  } catch (const RuntimeError &error) {
    return fail(failureText(result.stormPath, error));
  }
  return result;
}

} // namespace galeplot
