// The program's side of its window's layer: the title that names the storm in memory and its
// forecast, the files dropped on the window (or named on the command line), the forecast drawn
// on the storm's charts, and the close box. None of it changes a screen, key or prompt of the
// program: the layer's title and boxes are the window's, and the forecast layer draws only where
// a forecast file that belongs to the storm lies beside its storm file.
#pragma once

#include "charts/scene.h"
#include "overlay/forecast_layer.h"
#include "platform/window_layer.h"
#include "storm/track.h"

#include <optional>
#include <string>
#include <vector>

namespace galeplot {

// The forecast file beside the storm file the storm in memory was loaded from.
struct StormForecast {
  std::string stormName;                 // the storm as loaded; another name is another storm
  std::vector<Observation> observations; // the track as loaded: a change makes it stale
  std::string fileName;                  // "MICHAE18.FCT", for the title
  std::optional<ForecastLayer> layer;    // read, and belonging to the storm as loaded
  std::string advisory;                  // the forecast's advisory; empty for an OFCL cycle
  std::string issued;                    // its time, "2018-10-09T21:00Z"
  bool foreign = false;                  // the file is the forecast of another time
  bool unreadable = false;               // the file could not be read
};

enum class ForecastState {
  None,    // no forecast file came with the storm in memory
  Drawn,   // drawn on the storm's charts
  Stale,   // an observation was typed or changed since the load: not drawn
  Foreign, // the file is the forecast of another time: not drawn
  Unreadable,
};

// The records of this file (the forecast of the storm in memory, the files waiting for the
// menu), reset with the program's other records.
void resetWindowSessionRecords();

// After the storm in memory was read from `stormPath`: reads the forecast file beside it (a
// forecast of another time, or one that cannot be read, is said on standard error and is not
// drawn).
void attachForecastOf(const std::string &stormPath);
ForecastState forecastState();
// The layers the storm's charts (Q, menu 8, the viewer's B) draw over it: the forecast when it
// is drawn; none otherwise, so that every chart is exactly as it is without one.
std::vector<ChartLayer> stormChartLayers();

// What the title says after the program's name for the storm in memory and its forecast:
// "MICHAE18 (forecast of advisory 19)", "MICHAE18", "" without a storm.
std::string stormTitleText();
// Shows it in the window's title (nothing without a window).
void showStormTitle();

// Files dropped on the window or named on the command line wait here until the main menu takes
// them in.
void queueFiles(DroppedFiles files);
// Moves the window's drops into the queue; whether files wait.
bool filesWaiting();
// Takes the waiting files in, at the main menu: each drop's storm and forecast files written
// into the working directory under the names the imports give, and the storm loaded as menu 3
// loads it (after the window's question when the storm in memory is not saved). A file that
// cannot be taken in is said in the window's message box and changes nothing.
void takeInWaitingFiles();

// The window's close box: with a storm not saved it offers Save (the storm written as SAVE
// writes it, then the end; a failed save is shown and the program runs on), Quit without
// saving and Cancel. False when the program is to run on.
bool mayEndOnClose(WindowLayer &layer);
// Has every close request of the layer answered by mayEndOnClose.
void answerCloseRequests(WindowLayer &layer);

} // namespace galeplot
