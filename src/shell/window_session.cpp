#include "shell/window_session.h"

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/command_inputs.h"
#include "storm/file.h"
#include "storm/forecast.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

namespace galeplot {

namespace {

struct SessionRecords {
  std::optional<StormForecast> forecast;
  std::vector<DroppedFiles> waiting; // files not yet taken in, the oldest drop first
};

SessionRecords &records() {
  static SessionRecords held;
  return held;
}

WindowLayer *windowLayer() { return console().backend().windowLayer(); }

std::vector<Observation> observationsOf(const StormTrack &track) {
  std::vector<Observation> observations;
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

bool hasStormExtension(const std::string &path) {
  return sameIgnoringCase(std::filesystem::path(path).extension().string(), ".STM");
}

// Whether the storm in memory may be replaced by `incoming`: at once when nothing is unsaved,
// else when the user agrees in the window's question box.
bool mayReplaceStorm(const std::string &incoming) {
  const StormTrack &track = stormTrack();
  if (!track.unsavedChanges)
    return true;
  WindowLayer *layer = windowLayer();
  if (!layer)
    return false;
  return layer
      ->askYesOrNo("Storm " + upperCase(track.name) + " not saved. Replace it with " +
                   upperCase(incoming) + "?")
      .value_or(false);
}

// A storm file dropped as it is: read where it lies, under its file's name, with the forecast
// file beside it.
void loadDroppedStormFile(const std::string &path) {
  auto loaded = std::make_unique<StormTrack>();
  if (auto problem = loadStormPath(path, *loaded)) {
    tellInBox(*problem);
    return;
  }
  if (!mayReplaceStorm(loaded->name))
    return;
  stormTrack() = std::move(*loaded);
}

void takeIn(const DroppedFiles &files) {
  for (const std::string &file : files) {
    if (hasStormExtension(file))
      loadDroppedStormFile(file);
    else
      tellInBox(file + ": not a storm file (.STM), forecast/advisory or ATCF deck");
  }
}

} // namespace

void resetWindowSessionRecords() { records() = SessionRecords{}; }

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
  auto layer = std::make_shared<const ForecastLayer>(*records().forecast->layer);
  return {[layer](const DrawnChart &drawn) { drawForecastLayer(drawn.projection, *layer); }};
}

std::string stormTitleText() {
  const StormTrack &track = stormTrack();
  if (track.name.empty())
    return "";
  const std::string name = upperCase(track.name);
  const ForecastState state = forecastState();
  if (state == ForecastState::None)
    return name;
  const StormForecast &held = *records().forecast;
  if (state == ForecastState::Foreign)
    return held.fileName + " is the forecast of another time; not drawn";
  if (state == ForecastState::Unreadable)
    return held.fileName + " cannot be read; not drawn";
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
  while (filesWaiting()) {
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
  if (!choice || *choice == CloseChoice::Cancel)
    return false;
  if (*choice == CloseChoice::QuitWithoutSaving)
    return true;
  std::string problem;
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

void answerCloseRequests(WindowLayer &layer) {
  layer.onCloseRequest([&layer] { return mayEndOnClose(layer); });
}

} // namespace galeplot
