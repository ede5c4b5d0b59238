/*
 * Ties the storm in memory to the window: it takes in dropped files, finds the forecast beside a
 * storm file, and answers for the title, the charts and the close box. Drops wait in a queue
 * inside one shared record and are taken in one by one, storm files loaded directly and products
 * imported together. A successful load ends in attachForecastOf, which must run after the new
 * storm is in stormTrack(), because it copies the name and observations found there. forecastState
 * compares that copy with the live track when asked, so edits need no notice.
 */
#include "shell/window_session.h"

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "shell/command_inputs.h"
#include "storm/cone.h"
#include "storm/file.h"
#include "storm/forecast.h"
#include "storm/pair_import.h"
#include "storm/storm_pair.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

namespace galeplot {

namespace {

namespace fs = std::filesystem;

struct SessionRecords {
  std::optional<StormForecast> forecast;
  std::vector<DroppedFiles> waiting; // files not yet taken in, the oldest drop first
};

// Built on the first call, so no other static's set-up order matters.
SessionRecords &records() {
  static SessionRecords held;
  return held;
}

// Null when the program runs without a window, so callers test it before use.
WindowLayer *windowLayer() { return console().backend().windowLayer(); }

std::vector<Observation> observationsOf(const StormTrack &track) {
  std::vector<Observation> observations;
  // Slots count from 1, so the last observation is slot(count) and an empty track gives an empty
  // vector.
  for (int i = 1; i <= track.count; ++i)
    observations.push_back(track.slot(i));
  return observations;
}

// Said on standard error and in the window's message box, which waits for OK.
void tellInBox(const std::string &message) {
  std::fprintf(stderr, "galeplot: %s\n", message.c_str());
  if (WindowLayer *layer = windowLayer())
    layer->showMessage(message);
}

void tellOnStandardError(const std::string &message) {
  std::fprintf(stderr, "galeplot: %s\n", message.c_str());
}

// fs::path keeps the dot in an extension, so `extension` must be given with it, as ".STM".
bool hasExtension(const std::string &path, std::string_view extension) {
  return sameIgnoringCase(fs::path(path).extension().string(), extension);
}

// The forecast file beside a storm file, whatever the case of its name.
std::optional<std::string> forecastFileBeside(const std::string &stormPath) {
  const fs::path beside = forecastPathFor(stormPath);
  // A bare file name has an empty parent path; the search then runs in "." and the name alone is
  // returned, without a "./" in front.
  const fs::path folder = beside.has_parent_path() ? beside.parent_path() : fs::path(".");
  std::optional<fs::path> found = findFileIgnoringCase(beside.filename().string(), folder);
  if (!found)
    return std::nullopt;
  return beside.has_parent_path() ? found->string() : found->filename().string();
}

// Whether the storm in memory may be replaced by `incoming`: at once when nothing is unsaved,
// else when the user agrees in the window's question box.
bool mayReplaceStorm(const std::string &incoming) {
  const StormTrack &track = stormTrack();
  if (!track.unsavedChanges)
    return true;
  WindowLayer *layer = windowLayer();
  // Without a window nobody can be asked, so the unsaved storm stays.
  if (!layer)
    return false;
  // A question box closed without an answer counts as No.
  return layer
      ->askYesOrNo("Storm " + upperCase(track.name) + " not saved. Replace it with " +
                   upperCase(incoming) + "?")
      .value_or(false);
}

// A storm file dropped as it is: read where it lies, under its file's name, with the forecast
// file beside it.
void loadDroppedStormFile(const std::string &path) {
  // Read into a track of its own, so that a failed read or a refusal leaves the storm in memory as
  // it was.
  auto loaded = std::make_unique<StormTrack>();
  if (auto problem = loadStormPath(path, *loaded)) {
    tellInBox(*problem);
    return;
  }
  if (!mayReplaceStorm(loaded->name))
    return;
  stormTrack() = std::move(*loaded);
  attachForecastOf(path);
}

// What the products did, for the title: "advisory 19 added", "advisory 18 corrected; 2
// observations already held".
std::string outcomesText(const std::vector<ProductOutcome> &outcomes) {
  struct Kind {
    ProductOutcomeKind kind;
    const char *done;
  };
  // The order here is the order in the text, whatever order the outcomes came in.
  constexpr Kind KINDS[] = {{ProductOutcomeKind::Added, "added"},
                            {ProductOutcomeKind::Corrected, "corrected"},
                            {ProductOutcomeKind::AlreadyHeld, "already held"}};
  std::string text;
  for (const Kind &kind : KINDS) {
    std::vector<const ProductOutcome *> of;
    for (const ProductOutcome &outcome : outcomes)
      if (outcome.kind == kind.kind)
        of.push_back(&outcome);
    if (of.empty())
      continue;
    // A single outcome is named in its own words; several of one kind are only counted.
    const std::string what = of.size() == 1
                                 ? of.front()->what
                                 : countedText(static_cast<long long>(of.size()), "observation");
    text += (text.empty() ? "" : "; ") + what + " " + kind.done;
  }
  return text.empty() ? "nothing new" : text;
}

// NHC's products dropped together, of one storm: imported into the pair NAME.STM and NAME.FCT
// of the working directory by --append's rules (a pair not there is started), then the storm
// loaded as menu 3 loads it. Nothing is written when the user keeps the storm in memory.
void importDroppedProducts(const std::vector<std::string> &files) {
  std::vector<ProductText> texts;
  std::vector<ProductSet> sets;
  for (const std::string &file : files) {
    ProductText text{file, {}};
    // The file's kind is not known until it is read, so the larger of the two size limits applies.
    if (auto problem =
            readInputFile(file, std::max(NHC_PRODUCT_MAX_BYTES, ATCF_DECK_MAX_BYTES), text.bytes)) {
      // One bad file ends the whole group, and at this point nothing has been written.
      tellInBox(*problem);
      return;
    }
    auto read = productsOfText(text, ProductKind::Either);
    if (auto *problem = std::get_if<std::string>(&read)) {
      tellInBox(*problem);
      return;
    }
    sets.push_back(std::get<ProductSet>(std::move(read)));
    texts.push_back(std::move(text));
  }
  auto combined = combinedProducts(std::move(sets));
  if (auto *problem = std::get_if<std::string>(&combined)) {
    tellInBox(*problem);
    return;
  }
  // Asked before importIntoPair, since a refusal must leave the pair on disk alone.
  if (!mayReplaceStorm(std::get<ProductSet>(combined).fileStem))
    return;

  PairRequest request;
  request.products = std::move(texts);
  request.mode = PairMode::AppendOrStart;
  request.inputs = files;
  const PairImport done = importIntoPair(request);
  // The notes come before the failure test, so they are said even when the import fails.
  for (const std::string &note : done.notes)
    tellOnStandardError(note);
  if (done.failure) {
    tellInBox(*done.failure);
    return;
  }
  const std::string stem = fs::path(done.stormPath).stem().string();
  readStormFile(stem);
  attachForecastOf(done.stormPath);
  showStormTitle();
  if (WindowLayer *layer = windowLayer())
    layer->showTitleNote(upperCase(stem) + ": " + outcomesText(done.outcomes));
}

// Products are collected and imported after the loop, so in a mixed drop the storm files are
// loaded first. Any file that is neither .STM nor .FCT is tried as a product.
void takeIn(const DroppedFiles &files) {
  std::vector<std::string> products;
  for (const std::string &file : files) {
    if (hasExtension(file, ".STM"))
      loadDroppedStormFile(file);
    else if (hasExtension(file, ".FCT"))
      tellInBox(file + ": a forecast file is drawn with its storm: open the storm file " +
                fs::path(file).stem().string() + ".STM beside it");
    else
      products.push_back(file);
  }
  if (!products.empty())
    importDroppedProducts(products);
}

} // namespace

void resetWindowSessionRecords() { records() = SessionRecords{}; }

void attachForecastOf(const std::string &stormPath) {
  // Cleared first, so that a storm without a forecast file does not keep the one of the storm
  // before it.
  records().forecast.reset();
  const std::optional<std::string> path = forecastFileBeside(stormPath);
  if (!path)
    return;
  const StormTrack &track = stormTrack();
  // Kept even when the file is foreign or unreadable, so that the title can name it. The layer is
  // set only when neither flag is, which is what lets Drawn stand for "has a layer".
  StormForecast held;
  held.stormName = track.name;
  held.observations = observationsOf(track);
  held.fileName = fs::path(*path).filename().string();
  auto read = loadForecastPath(*path);
  if (const auto *problem = std::get_if<std::string>(&read)) {
    held.unreadable = true;
    tellOnStandardError(*problem + "; the forecast is not drawn");
  } else {
    const Forecast &forecast = std::get<Forecast>(read);
    held.advisory = forecast.advisory;
    held.issued = isoTimeText(forecast.issued);
    if (forecastMismatch(forecast, track)) {
      held.foreign = true;
      tellOnStandardError(held.fileName + " is the forecast of another time; not drawn");
    } else {
      const SeasonRadii radii = coneRadiiForSeason(builtInConeRadii(), forecast.issued.year);
      if (!radii.note.empty())
        tellOnStandardError(radii.note);
      held.layer = ForecastLayer::of(forecast, *radii.radii);
    }
  }
  records().forecast = std::move(held);
}

// The order of the tests matters: a foreign or unreadable file stays so after the track is edited,
// and only a forecast with a layer can become Stale. Typing the observations back to their loaded
// values makes it Drawn again.
ForecastState forecastState() {
  const std::optional<StormForecast> &held = records().forecast;
  const StormTrack &track = stormTrack();
  if (!held || held->stormName != track.name)
    return ForecastState::None;
  if (held->foreign)
    return ForecastState::Foreign;
  if (held->unreadable)
    return ForecastState::Unreadable;
  if (observationsOf(track) != held->observations)
    return ForecastState::Stale;
  return ForecastState::Drawn;
}

std::vector<ChartLayer> stormChartLayers() {
  if (forecastState() != ForecastState::Drawn)
    return {};
  // The drawing function shares ownership of a copy, so it still works after another storm's
  // forecast has replaced the record.
  auto layer = std::make_shared<const ForecastLayer>(*records().forecast->layer);
  return {[layer](Screen &screen, const DrawnChart &drawn) {
    drawForecastLayer(screen, drawn.projection, *layer);
  }};
}

std::string stormTitleText() {
  const StormTrack &track = stormTrack();
  if (track.name.empty())
    return "";
  const std::string name = upperCase(track.name);
  const ForecastState state = forecastState();
  if (state == ForecastState::None)
    return name;
  // Any state but None means that a forecast is held, so the optional can be read without a test.
  const StormForecast &held = *records().forecast;
  if (state == ForecastState::Foreign)
    return held.fileName + " is the forecast of another time; not drawn";
  if (state == ForecastState::Unreadable)
    return held.fileName + " cannot be read; not drawn";
  // With advisory "19" the title ends in "(forecast of advisory 19)"; without a number the issue
  // time takes its place.
  const std::string forecast = held.advisory.empty() ? "OFCL forecast of " + held.issued
                                                     : "forecast of advisory " + held.advisory;
  if (state == ForecastState::Stale)
    return name + " (" + forecast + " is stale; not drawn)";
  return name + " (" + forecast + ")";
}

void showStormTitle() {
  if (WindowLayer *layer = windowLayer())
    layer->setTitle(stormTitleText());
}

// Empty drops are left out, so each queued entry has at least one file.
void queueFiles(DroppedFiles files) {
  if (!files.empty())
    records().waiting.push_back(std::move(files));
}

bool filesWaiting() {
  if (WindowLayer *layer = windowLayer())
    for (DroppedFiles &files : layer->takeDrops())
      queueFiles(std::move(files));
  return !records().waiting.empty();
}

void takeInWaitingFiles() {
  // The window is asked again on each pass, so files dropped while a message box was open are
  // taken in by the same loop.
  while (filesWaiting()) {
    // Out of the queue before it is taken in, so a drop that fails is not tried again.
    const DroppedFiles files = std::move(records().waiting.front());
    records().waiting.erase(records().waiting.begin());
    takeIn(files);
  }
  showStormTitle();
}

bool mayEndOnClose(WindowLayer &layer) {
  StormTrack &track = stormTrack();
  if (!track.unsavedChanges)
    return true;
  const std::string name = upperCase(track.name);
  const std::optional<CloseChoice> choice =
      layer.askSaveQuitOrCancel("Storm " + name + " not saved. Save it before ending?");
  // No answer is treated as Cancel: the program runs on.
  if (!choice || *choice == CloseChoice::Cancel)
    return false;
  if (*choice == CloseChoice::QuitWithoutSaving)
    return true;
  std::string problem;
  // Either kind of failure becomes a message, and the program runs on with the storm still in
  // memory.
  try {
    writeStormFile(track);
    return true;
  } catch (const RuntimeError &error) {
    problem = failureText(track.name + ".STM", error);
  } catch (const std::filesystem::filesystem_error &error) {
    problem = failureText(track.name + ".STM", errorNumberForErrno(error.code().value()));
  }
  const std::string message = "Storm " + name + " could not be saved: " + problem;
  std::fprintf(stderr, "galeplot: %s\n", message.c_str());
  layer.showMessage(message);
  return false;
}

// The handler keeps a reference, so the layer must outlive every call of it.
void answerCloseRequests(WindowLayer &layer) {
  layer.onCloseRequest([&layer] { return mayEndOnClose(layer); });
}

} // namespace galeplot
