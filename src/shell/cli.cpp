// Each subcommand is a row of one table: its name, its handler, its usage and help, and the
// options its words are read against. A run reads the words against the row and calls the
// handler, which does its work on the same code the interactive program runs and writes its
// output file through a temporary file and a rename, so that a failed run leaves no partial
// file behind. An output is checked before any work: it may not be one of the run's inputs nor
// anything but a regular file.
#include "shell/cli.h"

#include "charts/cities.h"
#include "charts/scene.h"
#include "charts/selection.h"
#include "charts/viewer.h"
#include "maps/storm_maps.h"
#include "overlay/forecast_layer.h"
#include "platform/data_folders.h"
#include "platform/end_signals.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "shell/arguments.h"
#include "shell/chart_picture.h"
#include "shell/command.h"
#include "shell/command_inputs.h"
#include "shell/export_command.h"
#include "shell/follow.h"
#include "shell/history_chart_commands.h"
#include "shell/history_command.h"
#include "shell/map_picture.h"
#include "shell/nhc_commands.h"
#include "shell/update_archive.h"
#include "storm/file.h"
#include "storm/geo.h"
#include "storm/hurdat2.h"
#include "storm/report.h"
#include "storm/stations.h"
#include "storm/track.h"
#include "storm/track_distances.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

namespace galeplot {

namespace {

// One row of the table in subcommands(). The rows are filled by position, so a field put between
// the others shifts the values after it in each row, while a new last field with a default leaves
// the rows as they are.
struct Subcommand {
  std::string_view name;
  int (*run)(const Command &command);
  std::string_view synopsis; // continuation lines indented under the words after "usage: "
  std::string_view description;
  std::vector<OptionSpec> options;
  // How many words that are no options the row takes. With morePositionals it is the least number,
  // and with archiveFirst one fewer will do: season has 2 here, so "season 2005" and "season FILE
  // 2005" both fit.
  std::size_t positionals;
  bool morePositionals = false;                 // the last positional may be repeated
  const char *onePositional = "one storm file"; // what the one positional argument is
  // The first positional is a HURDAT2 archive, which --archive FILE may name instead and which
  // is found in the data folders (ARCHIVE_FILE_NAME) when neither names one.
  bool archiveFirst = false;
};

// Puts the run's data search back as it was when the scope ends.
struct DataSearchScope {
  // Copied when the scope is made, so the scope has to come before --data changes the search; the
  // destructor assigns the copy back on each way out of the block, a refused folder included.
  // Copying the scope is deleted, as a second owner would restore the search a second time,
  // perhaps after a later change.
  DataSearch saved = dataSearch();
  DataSearchScope() = default;
  DataSearchScope(const DataSearchScope &) = delete;
  DataSearchScope &operator=(const DataSearchScope &) = delete;
  ~DataSearchScope() { dataSearch() = saved; }
};

// The words after the subcommand's name; a message when they do not fit its table.
std::optional<std::string> parseSubcommandArguments(const Subcommand &command,
                                                    const std::vector<std::string> &words,
                                                    ParsedArguments &arguments) {
  // words[0] is the subcommand's name and is skipped, so words must not be empty; both callers
  // have matched words[0] with a row first. The options are judged before the count of words, so
  // "plot --bogus" is answered with the unknown option and not with the storm file it lacks.
  if (auto problem = parseArguments(command.options, std::span(words).subspan(1), arguments))
    return problem;
  // For a row with morePositionals the count is a minimum: import-advisory takes one file or
  // twenty, and only an empty list is refused. The exact count below does not apply to such a row.
  if (command.morePositionals && arguments.positional.size() < command.positionals)
    return std::string("one or more files are wanted");
  // True when exactly one word is short and the row lets its archive be left out. "history --near
  // PLACE" has 0 words of 1 and passes; "season FILE" has 1 of 2 and passes too, because the count
  // cannot tell a file from a year. archiveOf sorts that case out later.
  const bool archiveLeftOut =
      command.archiveFirst && arguments.positional.size() + 1 == command.positionals;
  if (!command.morePositionals && arguments.positional.size() != command.positionals &&
      !archiveLeftOut)
    return command.positionals == 1
               ? std::string(command.onePositional) + " is wanted"
               : "wants " + std::to_string(command.positionals) + " arguments, got " +
                     std::to_string(arguments.positional.size());
  return std::nullopt;
}

// Reads a switch in either letter case, so "On" and "OFF" both do; for other text it gives
// nothing, and the caller words the refusal.
std::optional<bool> onOff(const std::string &text) {
  const std::string upper = upperCase(text);
  if (upper == "ON")
    return true;
  if (upper == "OFF")
    return false;
  return std::nullopt;
}

// ---- import-hurdat2 ------------------------------------------------------------------------

int importHurdat2(const Command &command) {
  // parseSubcommandArguments has made sure of exactly two positionals, so both look-ups are in
  // range. The names and paths are judged first, then the archive is read, the storm picked out
  // and converted, and the file written last, so a refusal on the way leaves an existing storm
  // file untouched.
  const std::string &filePath = command.positional(0);
  const std::string &id = command.positional(1);
  // Without --out the name comes from the ID alone: "al111989" gives AL111989.STM in the working
  // directory. The default is never empty, so the test below catches just an empty --out value.
  const std::string outPath = command.arguments.value("--out").value_or(upperCase(id) + ".STM");
  if (outPath.empty())
    return command.usage("--out needs a file name");
  // The storm file named after the ID is a storm's name: 1 to 8 characters a storm file can
  // have, in the working directory.
  if (!command.arguments.value("--out") && (!isValidStormName(upperCase(id)) || id.size() > 8))
    return command.failed("the ID " + quotedExcerpt(id) +
                          " is no storm's name (1 to 8 characters, without /, \\ or control "
                          "characters): name the storm file with --out");
  if (auto problem = checkOutputPath(outPath, {filePath}))
    return command.failed(*problem);

  std::string text;
  if (auto problem = readInputFile(filePath, HURDAT2_ARCHIVE_MAX_BYTES, text))
    return command.failed(*problem);
  auto found = findBestTrackStorm(text, id);
  if (auto *problem = std::get_if<ReadError>(&found))
    return command.failed(readErrorText(filePath, *problem));
  const BestTrackStorm &storm = std::get<BestTrackStorm>(found);
  const BestTrackImport imported = importBestTrack(storm, command.arguments.has("--knots"));
  // Said before the test for an empty result, so a run in which no row survives still explains
  // what became of the rows before it fails.
  for (const std::string &note : imported.notes)
    command.note(note);
  if (imported.observations.empty())
    return command.failed(storm.id + ": no row of the storm is one entry takes; nothing written");
  // Before a storm file is written, what saves killed there earlier left behind goes.
  const std::filesystem::path outFolder = std::filesystem::path(outPath).parent_path();
  // parent_path() of a bare name such as AL111989.STM is empty, and "." stands for the working
  // directory then. The sweep comes after the refusals above, so a run that was turned down does
  // not touch the folder.
  removeStaleTemporaryFiles(outFolder.empty() ? "." : outFolder);
  try {
    writeFileReplacing(outPath, stormFileBytes(imported.observations));
  } catch (const RuntimeError &error) {
    return command.failed(outPath, error);
  }
  command.out << storm.id << " " << storm.name << ": " << imported.observations.size()
              << " observations written to " << outPath << "\n";
  return EXIT_SUCCESS;
}

// ---- report --------------------------------------------------------------------------------

int report(const Command &command) {
  StormTrack track;
  if (auto problem = loadStormPath(command.positional(0), track))
    return command.failed(*problem);
  command.out << upperCase(track.name) << "\n" << REPORT_HEADING << "\n";
  // The track's slots count from 1, so the loop runs from 1 through track.count. Nothing after the
  // load returns a failure, which is why the rows can go straight to the stream; distances may
  // still fail while it reads cities and has to collect its rows first.
  for (int i = 1; i <= track.count; ++i)
    command.out << reportRow(track.slot(i), motionBetween(track, i)) << "\n";
  return EXIT_SUCCESS;
}

// ---- distances -----------------------------------------------------------------------------

std::string positionText(float latitude, float longitude) {
  // The sign picks the letter and the magnitude is printed without it. Longitude is positive to
  // the west, so -30 is lettered E and 30 is lettered W; zero falls to N and W.
  return bareNumberText(std::abs(latitude)) + (latitude < 0 ? "S " : "N ") +
         bareNumberText(std::abs(longitude)) + (longitude < 0 ? "E" : "W");
}

// HHMM with its leading zeros, as the chart notes show a time; a number that is no time of
// four digits (a hand-edited file can hold any) as the file holds it.
std::string fourDigitTime(float time) {
  // Written as a negated range so that a NaN, for which each comparison is false, also takes this
  // way out. It has to come before the cast below, since turning a float beyond the range of int
  // into an int is undefined.
  if (!(time >= 0 && time < 10000))
    return bareNumberText(time);
  char text[16];
  // 30 becomes "0030" and 600 becomes "0600"; a fraction is cut off, so 1230.7 reads "1230". The
  // range test above holds the text to four digits, well within the buffer.
  std::snprintf(text, sizeof text, "%04d", static_cast<int>(time));
  return text;
}

int distances(const Command &command) {
  StormTrack track;
  if (auto problem = loadStormPath(command.positional(0), track))
    return command.failed(*problem);
  // The track ends before a latitude of 999, as on the chart.
  std::vector<Observation> plotted;
  // Copies the part of the track that counts. With latitudes 20, 21, 999, 23 the list holds the
  // first two, and the one after the 999 is dropped as well. The index is tested before the slot
  // is read.
  for (int i = 1; i <= track.count && track.slot(i).latitude != END_OF_TRACK_LATITUDE; ++i)
    plotted.push_back(track.slot(i));
  // Also covers a track without observations. The list must hold an entry from here on, because
  // the latest position is taken from it with back().
  if (plotted.empty())
    return command.failed(command.positional(0) + ": the track ends (latitude 999) before "
                                                  "its first position");

  // Written only once every city is read, so that a failed run prints nothing.
  const Observation &latest = plotted.back();
  // The heading and the city rows go through this one lambda, which keeps the columns in line.
  // alignedText pads but does not cut, so a city name longer than 25 characters pushes the rest of
  // its row to the right. The last column is left unpadded.
  auto row = [](std::string_view city, std::string_view miles, std::string_view bearing,
                std::string_view closest, std::string_view at) {
    return alignedText(city, 25, Align::Left) + " " + alignedText(miles, 6, Align::Right) + "  " +
           alignedText(bearing, 7, Align::Left) + " " + alignedText(closest, 8, Align::Right) +
           "  " + std::string(at) + "\n";
  };
  std::string rows = upperCase(track.name) + ": latest position " + latest.date + " " +
                     fourDigitTime(latest.time) + ", " +
                     positionText(latest.latitude, latest.longitude) + "\n" +
                     row("CITY", "MILES", "BEARING", "CLOSEST", "AT");

  const bool all = command.arguments.has("--all");
  try {
    // The callback appends to rows, which lives outside it. A station without a name is passed
    // over even with --all; for the others --all lifts the need for the mark.
    forEachStation([&](const Station &station) {
      if (station.name.empty() || (!all && !station.marked))
        return;
      const int miles =
          distanceMiles(latest.latitude, latest.longitude, station.latitude, station.longitude);
      // The bearing runs from the storm to the city, so the order of the two points matters. It
      // can be missing, and the column then shows "-".
      const auto bearing =
          bearingDegrees(latest.latitude, latest.longitude, station.latitude, station.longitude);
      // Measured over the whole plotted track and not just from the latest position, so this
      // distance can be well below the MILES column for a storm that has passed the city. The time
      // may be missing, and the row then says "date unknown".
      const ClosestApproach closest = closestApproach(plotted, station.latitude, station.longitude);
      const std::string when = closest.minutes ? minutesText(*closest.minutes) : "date unknown";
      rows += row(station.name, std::to_string(miles), bearing ? compassPoint(*bearing) : "-",
                  std::to_string(closest.miles), when);
    });
  } catch (const RuntimeError &error) {
    return command.failed("STATION.DAT", error);
  }
  command.out << rows;
  return EXIT_SUCCESS;
}

// ---- history, plot-history, season --------------------------------------------------------

// A subcommand whose request is read from its words (a message for the usage when they are
// wrong) and then run (a message when it cannot be done).
template <typename Request, typename Run>
int requestAndRun(const Command &command, std::variant<Request, std::string> request, Run run,
                  const std::optional<std::string> &unavailable = std::nullopt) {
  // The order of the three tests is part of the behaviour: wrong words are a usage error, then
  // comes a prerequisite that is absent, then what run reports. A user with a wrong option value
  // hears of that first, even when the archive is missing too.
  if (auto *problem = std::get_if<std::string>(&request))
    return command.usage(*problem);
  if (unavailable)
    return command.failed(*unavailable);
  // The request is moved out of the by-value parameter, so it must not be read again after this
  // line. run returns an optional message, and none means that it did its work.
  if (auto problem = run(std::get<Request>(std::move(request)), command.out))
    return command.failed(*problem);
  return EXIT_SUCCESS;
}

// ---- plot ----------------------------------------------------------------------------------

struct PlotRequest {
  // Also stays empty with --map, where chartChoice is not asked. On the chart path plot turns the
  // empty value into 0, which has writeChartPicture choose.
  std::optional<int> chart; // nothing with --auto
  bool notes = true;
  bool skip = false;
  int scale = 4;
  bool distances = true;
  bool names = false;
  // Filled for the chart screen only; a map takes its path from map->outPath.
  std::string outPath;
  std::optional<MapPictureRequest> map; // with --map
  std::optional<Forecast> forecast;     // with --forecast
  ConeRadii radii;                      // its season's
  // Built only for a chart with a forecast; a map gets the forecast and the radii themselves.
  std::optional<ForecastLayer> layer;   // its layer on the chart
};

// The switches of the chart screen, which a map does not take.
constexpr const char *CHART_SCREEN_OPTIONS[] = {"--notes", "--skip", "--scale", "--distances",
                                                "--names"};

// Goes through its stages in a fixed order: the options are judged with usage errors before the
// storm or a forecast is opened, then the forecast and its radii are loaded, the output path is
// checked, the storm is loaded and matched with the forecast, and only then is a map or a chart
// drawn. The first stage that refuses ends the run, so a later one can rely on those before it.
int plot(const Command &command) {
  PlotRequest request;
  const SubcommandOptions &options = command.arguments.options;
  auto map = mapPictureRequest(options, true);
  if (auto *problem = std::get_if<std::string>(&map))
    return command.usage(*problem);
  request.map = std::get<std::optional<MapPictureRequest>>(map);
  if (request.map) {
    // Refused rather than ignored, so a user does not take a switch for having worked. --chart is
    // not in the list, since a map accepts it as its extent. After this loop the parsing of the
    // switches below finds none of them in a map run.
    for (const char *option : CHART_SCREEN_OPTIONS)
      if (command.arguments.has(option))
        return command.usage(std::string(option) +
                             " sets the chart screen, which --map does not draw");
  } else {
    auto choice = chartChoice(options);
    if (auto *problem = std::get_if<std::string>(&choice))
      return command.usage(*problem);
    request.chart = std::get<std::optional<int>>(choice);
    request.outPath = *command.arguments.value("--out");
  }
  // Pairs an option with the PlotRequest field it sets, through a pointer to member, so the three
  // on/off options share one loop, one test and one message. An option that is not given leaves
  // its field at the default.
  struct Switch {
    const char *option;
    bool PlotRequest::*field;
  };
  for (const Switch &item :
       {Switch{"--notes", &PlotRequest::notes}, Switch{"--skip", &PlotRequest::skip},
        Switch{"--distances", &PlotRequest::distances}}) {
    if (auto text = command.arguments.value(item.option)) {
      auto value = onOff(*text);
      if (!value)
        return command.usage(std::string(item.option) + " wants on or off");
      request.*(item.field) = *value;
    }
  }
  if (auto text = command.arguments.value("--scale")) {
    // Up to four digits are read, so "005" is scale 5 while "00005" gives nothing. The empty
    // result is tested first, as the range tests read the value.
    auto value = wholeNumberOption(*text, MOST_OPTION_DIGITS);
    if (!value || *value < 3 || *value > 7)
      return command.usage("--scale wants 3 to 7");
    request.scale = *value;
  }
  request.names = command.arguments.has("--names");
  if (command.arguments.has("--cone-radii") && !command.arguments.has("--forecast"))
    return command.usage("--cone-radii draws the cone of a --forecast");
  if (command.arguments.has("--any-forecast") && !command.arguments.has("--forecast"))
    return command.usage("--any-forecast draws a --forecast");
  if (auto path = command.arguments.value("--forecast")) {
    auto loaded = loadForecastPath(*path);
    if (auto *problem = std::get_if<std::string>(&loaded))
      return command.failed(*problem);
    // Stored before the radii are picked, because forecastSeasonRadii and the layer read the
    // forecast from the request.
    request.forecast = std::get<Forecast>(std::move(loaded));
    auto radii = loadConeRadiiPath(command.arguments.value("--cone-radii"));
    if (auto *problem = std::get_if<std::string>(&radii))
      return command.failed(*problem);
    request.radii =
        forecastSeasonRadii(std::get<ConeRadiiTable>(radii), *request.forecast, command);
    // An empty track means there is no current position to start from. The refusal comes before
    // the layer is made, as the choice of the chart goes by the points of its track.
    if (forecastTrack(*request.forecast).empty())
      return command.failed(*path + ": the forecast has no current position (an hour 0 with a "
                                    "latitude and longitude)");
    if (!request.map)
      request.layer = ForecastLayer::of(*request.forecast, request.radii);
  }
  // Gathers the files that were named as inputs, so that checkChartOutputPath can refuse an output
  // that is one of them; otherwise an --out naming the storm file would replace it with a picture.
  std::vector<std::string> inputs{command.positional(0)};
  for (const char *option : {"--forecast", "--cone-radii"})
    if (auto path = command.arguments.value(option))
      inputs.push_back(*path);
  // A map may go without a file, for instance when it is only printed, so the path is optional and
  // the check is passed over when there is none. The chart's path is wrapped to give both sides
  // the same type.
  const std::optional<std::string> outPath =
      request.map ? request.map->outPath : std::optional<std::string>(request.outPath);
  if (outPath)
    if (auto problem = checkChartOutputPath(*outPath, inputs))
      return command.failed(*problem);

  StormTrack track;
  if (auto problem = loadStormPath(command.positional(0), track))
    return command.failed(*problem);
  // Whether the forecast belongs to this storm can only be judged once both are loaded.
  // --any-forecast is passed in and not tested here, so forecastNotOfStorm itself decides what it
  // lets through.
  if (request.forecast)
    if (auto problem = forecastNotOfStorm(*command.arguments.value("--forecast"), *request.forecast,
                                          track, command.arguments.has("--any-forecast")))
      return command.failed(*problem);

  if (request.map) {
    // The forecast goes in as a pointer, null without --forecast, and points into request, which
    // outlives the picture. The picture is moved into writeMapPicture and must not be used after
    // it. Unlike for the chart, no success line is printed here, as writeMapPicture is given the
    // stream.
    MapPicture picture{*request.map,
                       stormMapContent(track, request.forecast ? &*request.forecast : nullptr,
                                       request.radii, request.map->zone),
                       STORM_OFF_MAP,
                       {}};
    if (auto problem = writeMapPicture(std::move(picture), command.out))
      return command.failed(*problem);
    return EXIT_SUCCESS;
  }

  // Filled by position in the order notes, scale, skip, distances, which is not the order of
  // PlotRequest.
  const ChartOptions chartOptions{request.notes, request.scale, request.skip, request.distances};
  ChartPicture picture;
  // An empty choice becomes 0, which has writeChartPicture call choose; a number goes through as
  // it is, and choose is then not called.
  picture.chart = request.chart.value_or(0);
  // Called by writeChartPicture once the catalogue is read. The lambdas here capture locals by
  // reference, which holds because the picture is written before plot returns.
  picture.choose = [&](const ChartCatalogue &catalogue) {
    const int chosen = request.layer ? chooseChartForForecast(catalogue, request.layer->track) : 0;
    // A chart that suits the forecast comes first. When there is no forecast, or no chart suits
    // it, the choice falls back to the storm's own; if that gives 0 too, noChart is the message.
    return chosen != 0 ? chosen : chooseChartAutomatically(catalogue, track);
  };
  picture.noChart = "no chart holds the storm's latest position";
  // A chart shows the storm when a position of its plotted track (up to the end of the track)
  // or of its forecast lies on it: the chart of a track that has moved on past its edge is drawn
  // as the viewer draws it, and only a chart with nothing of the storm on it is refused.
  std::vector<GeoPoint> positions;
  for (int i = 1; i <= track.count && track.slot(i).latitude != END_OF_TRACK_LATITUDE; ++i)
    positions.push_back({track.slot(i).latitude, track.slot(i).longitude});
  if (request.layer)
    for (const ForecastTrackPoint &point : request.layer->track)
      positions.push_back(point.position);
  // One position is enough. For a chart with edges 60 and 100 west, a track at 55, 58 and 61
  // passes through its last point when the latitude fits too. An empty list gives false, so a
  // track that ends at its first row can be drawn only on a chart that holds a forecast point.
  picture.shows = [&](const ChartEntry &entry) {
    return std::any_of(positions.begin(), positions.end(), [&](const GeoPoint &position) {
      return chartHolds(entry, position.latitude, position.longitudeWest);
    });
  };
  picture.offChart = STORM_OFF_MAP;
  // The chart as the viewing loop shows it, the forecast a layer over it; --names as C.
  picture.track = &track;
  picture.options = chartOptions;
  if (request.layer)
    picture.layers.push_back([&](Screen &screen, const DrawnChart &drawn) {
      drawForecastLayer(screen, drawn.projection, *request.layer);
    });
  // The text depends on the chart's number, which is unknown until choose has run, so it is a
  // function and not a string.
  picture.prompt = [&](int chart) { return viewingPromptText(chart, chartOptions.notes); };
  picture.cityNames = request.names;
  picture.outPath = request.outPath;
  auto written = writeChartPicture(picture);
  if (auto *problem = std::get_if<std::string>(&written))
    return command.failed(*problem);
  command.out << "chart " << std::get<int>(written) << " written to " << request.outPath << "\n";
  return EXIT_SUCCESS;
}

// A fault in how the archive was named, kept apart from MissingArchive by its type although both
// hold just a message: archiveCommand says this one at once as a usage error.
struct UsageProblem {
  std::string message;
};
// No archive was found. archiveCommand holds this message back until the request's own words have
// been judged, and it ends as a failed run, not as a usage error.
struct MissingArchive {
  std::string message;
};

// The archive of history, plot-history or season, taken from the front of `positional`: the
// one named (ARCHIVE or --archive FILE, not both), else ARCHIVE_FILE_NAME of the data folders.
// `positionals` is how many the subcommand takes with its ARCHIVE.
std::variant<std::string, UsageProblem, MissingArchive>
archiveOf(std::size_t positionals, std::vector<std::string> &positional,
          const std::optional<std::string> &option) {
  // parseSubcommandArguments lets through either all the words or one fewer, so a full count means
  // that the archive is the first of them. For season, positionals is 2: two words are FILE and
  // YEAR, and one word is taken for the YEAR.
  const bool named = positional.size() == positionals;
  if (named && option)
    return UsageProblem{"the archive is named twice: " + positional.front() + " and --archive " +
                        *option};
  if (option && option->empty())
    return UsageProblem{"--archive needs a file name"};
  if (named) {
    // Copied before the erase, which destroys the first element. What stays in positional is the
    // subcommand's own words, so season finds its YEAR at index 0 whether or not an archive was
    // named.
    std::string path = positional.front();
    positional.erase(positional.begin());
    return path;
  }
  if (option)
    return *option;
  // season ARCHIVE without its YEAR: the one word left is a file, not a year.
  std::error_code error;
  // The form with an error_code does not throw; a path that cannot be looked at counts as no file.
  // Without this test "season hurdat2-atlantic.txt" would have its file name read as a year. With
  // --archive the function has returned above, and the word is then judged as a YEAR.
  if (!positional.empty() && std::filesystem::is_regular_file(positional.front(), error))
    return UsageProblem{"YEAR is wanted after the archive " + positional.front()};
  if (auto found = findDataFile(ARCHIVE_FILE_NAME))
    return found->string();
  return MissingArchive{"no ARCHIVE named, and no " + std::string(ARCHIVE_FILE_NAME) + " in " +
                        dataFoldersText() +
                        "; name a HURDAT2 archive, or fetch NHC's with galeplot update-archive"};
}

// A subcommand of the archive: its archive found, then its request read from the words left
// (`request(archive, words)`) and run. A missing archive is said after the request's own
// refusals, which are usage errors.
template <typename MakeRequest, typename Run>
int archiveCommand(const Command &command, std::size_t positionals, MakeRequest request, Run run) {
  // A copy, because archiveOf takes the archive off the front and the command's own arguments are
  // to stay as they were read.
  std::vector<std::string> positional = command.arguments.positional;
  auto archive = archiveOf(positionals, positional, command.arguments.value("--archive"));
  if (auto *problem = std::get_if<UsageProblem>(&archive))
    return command.usage(problem->message);
  // Null when the archive is missing, the one case left after the usage problem has returned, so
  // the get of MissingArchive below cannot throw. The pointer looks into archive, which stays
  // alive to the end of the function.
  const auto *path = std::get_if<std::string>(&archive);
  std::optional<std::string> missing;
  if (!path)
    missing = std::get<MissingArchive>(archive).message;
  // request is called even without an archive, with an empty name in its place, so that wrong
  // options are still refused first. requestAndRun then stops at missing, before run could see
  // that name.
  return requestAndRun(command, request(path ? *path : std::string(), positional), run, missing);
}

int history(const Command &command) {
  // The 1 is the row's count of positionals and must agree with it. Once archiveOf has taken the
  // archive no word is left, so the lambda leaves its second parameter unnamed.
  return archiveCommand(
      command, 1,
      [&](const std::string &archive, const std::vector<std::string> &) {
        return historyRequest(archive, command.arguments.options);
      },
      runHistory);
}

int plotHistory(const Command &command) {
  return archiveCommand(
      command, 1,
      [&](const std::string &archive, const std::vector<std::string> &) {
        return plotHistoryRequest(archive, command.arguments.options);
      },
      runPlotHistory);
}

int season(const Command &command) {
  return archiveCommand(
      command, 2,
      [&](const std::string &archive, const std::vector<std::string> &words) {
        // words[0] is the YEAR and is there: one or two words passed the parser, and archiveOf
        // took the first of two. It is still text here, so seasonRequest has to judge it.
        return seasonRequest(archive, words[0], command.arguments.options);
      },
      runSeason);
}

// The place and the filters of history, which plot-history takes too, and more options.
std::vector<OptionSpec> historyOptions(std::initializer_list<OptionSpec> more) {
  // The options both commands share, each with a value. Those in more are added behind, so a
  // filter put into this list reaches history and plot-history at once.
  std::vector<OptionSpec> options = {{"--archive", true}, {"--near", true},  {"--within", true},
                                     {"--since", true},   {"--until", true}, {"--min-wind", true},
                                     {"--months", true}};
  options.insert(options.end(), more);
  return options;
}

// ---- update-archive, follow ----------------------------------------------------------------

int updateArchive(const Command &command) {
  const auto url = command.arguments.value("--url");
  if (url && !isHttpUrl(*url))
    return command.usage("--url wants an http:// or https:// address, not " + *url);
  return updateArchiveCommand(url, command.out, command.err);
}

int follow(const Command &command) {
  const ParsedArguments &arguments = command.arguments;
  // --status has to be the only option: given holds the name of each option, repeats included, so
  // "--status --verbose" counts 2 and is refused. Positionals need no test, as the row takes 0.
  if (arguments.has("--status"))
    return arguments.given.size() == 1 ? followStatusCommand(command.out, command.err)
                                       : command.usage("--status is given alone");
  auto settings = followSettings(arguments);
  if (auto *problem = std::get_if<std::string>(&settings))
    return command.usage(*problem);
  return followCommand(std::get<FollowSettings>(settings), command.out, command.err);
}

// What --map does, in the help of the three commands that draw one.
#define MAP_HELP                                                                                   \
  "With --map a map is drawn instead of the chart screen, at any size (--size WxH, 1600x1200\n"    \
  "when not given, up to 8192 a side), anti-aliased, on Mercator, over the coasts, lakes and\n"    \
  "borders, with a graticule, a scale bar in miles and a legend, and written as --out's\n"         \
  "extension says: FILE.png, FILE.svg or FILE.pdf (one page of the picture's size); --print\n"     \
  "sends its PDF to the default printer through lp. It shows chart N's box (chart 1 when no\n"     \
  "extent is given), with --auto what it is for, or with --region W,E,S,N that box in\n"           \
  "degrees, north and east positive (-80,-51,9.2,29.6).\n"

// The subcommands: how each is called, as its --help shows it, and what runs it.
const std::vector<Subcommand> &subcommands() {
  // Built on the first call and kept to the end of the program, so a reference to a row stays
  // valid after the call. Values stand in the order of Subcommand's fields; a row that stops early
  // takes the defaults. A new subcommand needs its handler and a row here, and the look-up, the
  // help and the usage text then follow from the row.
  static const std::vector<Subcommand> table = {
      {"import-hurdat2",
       importHurdat2,
       "galeplot import-hurdat2 FILE ID [--out NAME.STM] [--knots]",
       "Reads storm ID (for example AL111989) from the NHC best-track file FILE in the HURDAT2\n"
       "format and writes it as a storm file (ID.STM in the working directory unless --out\n"
       "names another): date MMDDYY, time HHMM, latitude, longitude west positive, wind in\n"
       "miles per hour rounded (knots with --knots), pressure (0 when missing). Where the best\n"
       "track gives 64-knot and 34-knot radii, they become the hurricane and storm wind fields\n"
       "in statute miles: the quadrant with the largest radius and its opposite, the northern\n"
       "one written first (140NE060SW; winds only to the SE give 000NW092SE), capped at 400 and\n"
       "500 miles; a hurricane field only for a wind of 74 or more. Every row is held to the\n"
       "checks of observation entry: a pressure entry refuses is written as not given (0), a\n"
       "storm field it refuses is left out, and a row it cannot take (a missing wind or one\n"
       "below 20, an east longitude, a date before the last) is left out; standard error names\n"
       "each such row. A storm of more than 150 rows keeps the last 150. A malformed file or an\n"
       "unknown ID is reported with its line and nothing is written.\n",
       {{"--out", true}, {"--knots", false}},
       2},
      {"import-advisory",
       importAdvisory,
       "galeplot import-advisory FILE... [--out NAME.STM] [--append]",
       "Reads NHC forecast/advisories (the technical advisory, \"... FORECAST/ADVISORY NUMBER\n"
       "n\"), saved from NHC's advisory archive as a web page or as text, one or more to a\n"
       "file, in any order, and writes the storm file: one observation per advisory, sorted\n"
       "by time (of two with the same time the later advisory is kept, and the output says so).\n"
       "The centre's time, latitude and longitude (west positive), the wind in miles per hour\n"
       "(knots x 1.15078, rounded), the pressure, and the 64- and 34-knot radii as the wind\n"
       "fields, made as import-hurdat2 makes them. The file is named after the storm (the\n"
       "name cut to 6 letters and the year's two digits, MILTON24.STM) unless --out names\n"
       "another. The latest advisory's forecast and all four quadrants of its radii go to\n"
       "NAME.FCT beside it. --append adds to that storm file, which must exist: an advisory it\n"
       "holds with the same values is said to be held and changes nothing, one of a time it\n"
       "holds with other values is a correction that replaces the observation, a later one is\n"
       "added; only advisories of the storm the forecast file names are taken. A product is\n"
       "read only whole (to its \"$$\" and forecaster's line, or NNNN). Every observation is\n"
       "held to the checks of observation entry; a malformed product or a refused value is\n"
       "reported with its file and line, and nothing is written. The storm file and its\n"
       "forecast are changed by one run at a time, so that a kill leaves the old pair or the\n"
       "new one.\n",
       {{"--out", true}, {"--append", false}},
       1,
       true},
      {"import-atcf",
       importAtcf,
       "galeplot import-atcf FILE [--out NAME.STM]",
       "Reads an ATCF deck: a b-deck (best track, bal142018.dat) gives one observation per\n"
       "best-track time, as import-advisory makes them (times with a wind below the 20 miles\n"
       "per hour entry takes are left out, and the output says so); an a-deck gives the hour\n"
       "0 of every official (OFCL) forecast and writes the latest forecast to NAME.FCT. The\n"
       "storm file is named as import-advisory names it unless --out names another.\n",
       {{"--out", true}},
       1},
      {"plot",
       plot,
       "galeplot plot STORM.STM [--chart N | --auto] [--notes on|off] [--skip on|off]\n"
       "                     [--scale 3..7] [--distances on|off] [--names] [--data DIR]\n"
       "                     [--forecast NAME.FCT [--cone-radii FILE] [--any-forecast]]\n"
       "                     --out FILE.png\n"
       "   or: galeplot plot STORM.STM --map [--chart N | --auto | --region W,E,S,N]\n"
       "                     [--size WxH] [--tz ZONE] [--data DIR]\n"
       "                     [--forecast NAME.FCT [--cone-radii FILE] [--any-forecast]]\n"
       "                     [--out FILE.png|FILE.svg|FILE.pdf] [--print]",
       "Draws the storm on a chart exactly as the chart display shows it (background, name,\n"
       "track, notes, city markers, distances and the prompt line) and writes the screen as a\n"
       "640 x 480 PNG in the chart palette. The chart is chart N of MAPS.DAT (1, the entire\n"
       "western Atlantic, when not given) or, with --auto, the chart the program would choose.\n"
       "--notes, --skip and --distances set the switches of the main menu (notes on, skip\n"
       "off, distances on when not given, as at start-up); --scale the note scale (4 when not\n"
       "given; chart 1 always uses 3);"
       " --names letters the city names as the C key does. The data\n"
       "files (MAPS.DAT, the chart pictures or outlines, STATION.DAT) are found as the program\n"
       "finds them: in the working directory, then in --data DIR, ~/.local/share/galeplot and\n"
       "the installed data (galeplot --help tells more).\n"
       "With --forecast (a NAME.FCT as the imports write it) the forecast is drawn over the\n"
       "chart: the cone of uncertainty outlined in white for days 1 to 3 and in dark grey for "
       "days\n"
       "4 and 5, the current 34-knot (yellow), 50-knot (bright red) and 64-knot (red) wind\n"
       "radii as quarter-circle wedges, the forecast track dashed from the current position,\n"
       "and each forecast point lettered D (depression, under 39 mph), S (storm), H\n"
       "(hurricane), M (major, from 111 mph) or L (post-tropical or remnant low). The cone's\n"
       "radii are NHC's Atlantic radii of the forecast's season (2008 to 2023; a later season\n"
       "takes 2023's and says so) unless --cone-radii names another table. --auto then takes\n"
       "the most detailed chart that holds the current position and the forecast points up to\n"
       "72 hours, else the usual one.\n"
       "The forecast must be the storm's: its hour 0 the storm's latest observation (the same\n"
       "time, within 0.1 degree); --any-forecast draws another all the same.\n" MAP_HELP
       "The map's track is coloured by the Saffir-Simpson class of each leg, the latest position\n"
       "marked; with --forecast it draws the forecast as NHC does: the cone of days 1 to 3\n"
       "white, days 4 and 5 stippled, the track black, each point lettered with its day and\n"
       "time (UTC, or in the zone --tz names: America/New_York), the current 34-, 50- and\n"
       "64-knot wind radii, and the advisory's box with NHC's note. --auto shows the track,\n"
       "the forecast to 120 hours with its cone and the wind radii. A chart or a map with\n"
       "nothing of the storm or its forecast on it is said, with status 1.\n",
       {{"--map", false},
        {"--size", true},
        {"--region", true},
        {"--tz", true},
        {"--print", false},
        {"--chart", true},
        {"--auto", false},
        {"--notes", true},
        {"--skip", true},
        {"--scale", true},
        {"--distances", true},
        {"--names", false},
        {"--forecast", true},
        {"--cone-radii", true},
        {"--any-forecast", false},
        {"--data", true},
        {"--out", true}},
       1},
      {"export",
       exportStorm,
       "galeplot export STORM.STM [--forecast NAME.FCT [--cone-radii FILE] [--any-forecast]]\n"
       "                       --format geojson|kml --out FILE",
       "Writes the storm for GIS tools, as GeoJSON (RFC 7946: longitude east and latitude,\n"
       "WGS 84) or KML 2.2: the track as a line; each observation as a point with its time\n"
       "(ISO 8601, UTC), wind in miles per hour and knots, pressure and Saffir-Simpson\n"
       "category; its wind fields as circles. With --forecast (a NAME.FCT as the imports write\n"
       "it) also the forecast track, its points (hour, time, wind, status and the letter D, S,\n"
       "H, M or L), the cone of uncertainty for days 1 to 3 and days 1 to 5, and the wind\n"
       "radii of every forecast point as quarter-circle wedges. The cone's radii are NHC's\n"
       "Atlantic radii of the forecast's season (2008 to 2023; a later season takes 2023's\n"
       "and says so) unless --cone-radii names another table (lines \"hour,radius_nmi\", or\n"
       "\"season,hour,radius_nmi\" for a table of seasons).\n"
       "Every feature's \"layer\" property says what it is; KML puts each layer in a folder.\n"
       "The forecast must be the storm's, as for plot; --any-forecast exports another.\n",
       {{"--forecast", true},
        {"--cone-radii", true},
        {"--any-forecast", false},
        {"--format", true},
        {"--out", true}},
       1},
      {"report",
       report,
       "galeplot report STORM.STM",
       "Writes the storm report to standard output as the printer receives it: the storm's name,\n"
       "the heading and one row per observation with course and speed.\n",
       {},
       1},
      {"distances",
       distances,
       "galeplot distances STORM.STM [--all] [--data DIR]",
       "Lists every marked city of STATION.DAT (every city with --all; the file is found as plot\n"
       "finds it, the working directory first)\n"
       "with its distance in statute miles and its 16-point compass bearing from the storm's\n"
       "latest position, and the storm's closest approach along its whole track with its time.\n"
       "The distance from the latest position is the one the chart letters: the degrees of\n"
       "latitude and of longitude between the two points, a degree of latitude taken as 69.057\n"
       "miles and a degree of longitude as 69.057 miles times the cosine of the mean latitude,\n"
       "truncated to whole miles. The closest approach is measured against each leg between\n"
       "consecutive observations, not only at the fixes: a leg is a straight line in latitude\n"
       "and longitude, its point nearest the city is found on a flat map centred on the city\n"
       "(a degree of longitude shortened by the cosine of the city's latitude), and that point's\n"
       "distance is given by the same formula; its time is interpolated along the leg. A track\n"
       "ends before an observation with latitude 999, as on the chart.\n",
       {{"--all", false}, {"--data", true}},
       1},
      {"history", history,
       "galeplot history [ARCHIVE] --near PLACE [--within MILES] [--since YEAR] [--until YEAR]\n"
       "                        [--min-wind MPH] [--months M-M] [--sort date|distance|wind]\n"
       "                        [--format text|csv] [--data DIR]",
       "Lists the storms of the NHC best-track archive ARCHIVE (HURDAT2, 1851 to the latest\n"
       "season, older and newer rows) whose track came within MILES statute miles (65 when not\n"
       "given) of PLACE: a city of STATION.DAT (found as the charts are; letter case ignored)\n"
       "or LAT,LON in decimal degrees, north and east positive (34.2,-77.9; N, S, E, W letters\n"
       "also do). The closest approach is measured against each leg between consecutive fixes,\n"
       "as distances does, so a storm passing between two fixes is found. For each storm: ID,\n"
       "name, year (the season of its ID), the closest approach in whole miles and its 16-point\n"
       "bearing from the place, its time in UTC and the wind there (both interpolated along\n"
       "the leg) in miles per hour with its Saffir-Simpson class by the wind alone (TD, TS, 1\n"
       "to 5), and the storm's peak wind; then a summary line. --since and --until keep the\n"
       "seasons between (both included), --min-wind the storms with at least MPH at their\n"
       "closest approach, --months those whose closest approach falls in months M to M (11-2\n"
       "wraps the year). --sort orders by the date of the closest approach (the default), by\n"
       "distance, or by the wind there, strongest first. --format csv writes the same rows as\n"
       "CSV with a header (latitude and longitude of the closest approach north and east\n"
       "positive, empty fields where a value is unknown). The archive is read once, streamed;\n"
       "a malformed line stops the run with its line number.\n"
       "ARCHIVE (or --archive FILE) may be left out: hurdat2-atlantic.txt is then read from\n"
       "the data folders (the working directory, --data DIR, ~/.local/share/galeplot, ...),\n"
       "where galeplot update-archive puts NHC's archive.\n",
       historyOptions({{"--sort", true}, {"--format", true}, {"--data", true}}), 1, false,
       "one HURDAT2 archive", true},
      {"plot-history", plotHistory,
       "galeplot plot-history [ARCHIVE] --near PLACE [--within MILES] [--since YEAR]\n"
       "                             [--until YEAR] [--min-wind MPH] [--months M-M]\n"
       "                             [--chart N | --auto] [--data DIR] --out FILE.png\n"
       "   or: galeplot plot-history [ARCHIVE] --near PLACE [the filters] --map\n"
       "                             [--chart N | --auto | --region W,E,S,N] [--size WxH]\n"
       "                             [--data DIR] [--out FILE.png|FILE.svg|FILE.pdf] [--print]",
       "Draws the storms that history finds (the same PLACE and filters) on a chart and writes\n"
       "it as a 640 x 480 PNG in the chart palette: each track leg by leg in the chart's track\n"
       "colours by the wind at the leg's newer fix (black up to 74 miles per hour, dark red\n"
       "above, near-white above 154), the place as a white disc and the ring of MILES around it\n"
       "(the distance history measures), and the names and years of the five nearest storms\n"
       "beside their closest approach; the prompt row says how many were found. The chart is\n"
       "chart N of MAPS.DAT (chart 1 when not given) or, with --auto, the narrowest chart that\n"
       "holds the place and its ring. The charts and STATION.DAT are found as plot finds them.\n"
       "ARCHIVE (or --archive FILE) may be left out: hurdat2-atlantic.txt is then read from\n"
       "the data folders (the working directory, --data DIR, ~/.local/share/galeplot, ...),\n"
       "where galeplot update-archive puts NHC's archive.\n" MAP_HELP
       "The map colours each track by the Saffir-Simpson class of each leg, draws the place\n"
       "with the true circle of MILES round it, names the five nearest storms at their closest\n"
       "approach and says what was found in its box; --auto shows the circle and its\n"
       "surroundings.\n",
       historyOptions({{"--chart", true},
                       {"--auto", false},
                       {"--data", true},
                       {"--out", true},
                       {"--map", false},
                       {"--size", true},
                       {"--region", true},
                       {"--print", false}}),
       1, false, "one HURDAT2 archive", true},
      {"season",
       season,
       "galeplot season [ARCHIVE] YEAR [--chart N] [--data DIR] --out FILE.png\n"
       "   or: galeplot season [ARCHIVE] YEAR --map [--chart N | --auto | --region W,E,S,N]\n"
       "                       [--size WxH] [--data DIR] [--out FILE.png|FILE.svg|FILE.pdf]\n"
       "                       [--print]",
       "Draws every storm of season YEAR of the HURDAT2 archive (the storms whose ID ends in\n"
       "YEAR) on chart N of MAPS.DAT (chart 1, the entire western Atlantic, when not given) and\n"
       "writes it as a 640 x 480 PNG in the chart palette: each track leg by leg in the chart's\n"
       "track colours by the wind at the leg's newer fix, each storm named once at its first\n"
       "fix on the chart, and in the prompt row \"YEAR: n storms, h hurricanes, m major\":\n"
       "every storm of the season, those with a row of status HU (a hurricane) and those with\n"
       "a row of status HU at 96 knots or more (category 3), as NHC counts a season. A season\n"
       "the archive does not hold is refused with the seasons it does. The charts and\n"
       "STATION.DAT are found as plot finds them.\n"
       "ARCHIVE (or --archive FILE) may be left out: hurdat2-atlantic.txt is then read from\n"
       "the data folders (the working directory, --data DIR, ~/.local/share/galeplot, ...),\n"
       "where galeplot update-archive puts NHC's archive.\n" MAP_HELP
       "The map colours each track by the Saffir-Simpson class of each leg and names every\n"
       "storm at its strongest fix on the map; --auto shows every track of the season.\n",
       {{"--archive", true},
        {"--chart", true},
        {"--data", true},
        {"--out", true},
        {"--map", false},
        {"--auto", false},
        {"--size", true},
        {"--region", true},
        {"--print", false}},
       2,
       false,
       "",
       true},
      {"update-archive",
       updateArchive,
       "galeplot update-archive [--url URL]",
       "Downloads NHC's HURDAT2 Atlantic archive, the newest hurdat2-1851-YYYY-MMDDYY.txt that\n"
       "NHC's data page (https://www.nhc.noaa.gov/data/hurdat/) names, or the one at URL (the\n"
       "archive itself or a page that names it), reads every row of it as history does, and\n"
       "only then installs it in the user's data folder as hurdat2-atlantic.txt\n"
       "($XDG_DATA_HOME/galeplot, else ~/.local/share/galeplot), atomically, where history,\n"
       "plot-history and season find it. A download that fails, is cut short or does not read\n"
       "whole, or an archive that ends at an earlier season than the installed one, leaves the\n"
       "installed archive as it was.\n",
       {{"--url", true}},
       0},
      {"follow",
       follow,
       "galeplot follow [--feed URL] [--every MINUTES] [--once] [--storm ID]...\n"
       "                       [--plot ARGS] [--map ARGS] [--export ARGS] [--verbose]\n"
       "                       | --status",
       "Follows NHC's Atlantic feed (https://www.nhc.noaa.gov/index-at.xml, or the RSS feed at\n"
       "--feed URL): each storm's forecast/advisory in it that its storm file does not hold yet\n"
       "is added to NAME.STM and NAME.FCT in the working directory with the rules of\n"
       "import-advisory --append (a storm seen for the first time gets a new pair, named as\n"
       "import-advisory names it), and says so: \"ZETA20: advisory 15 added, 25.1N 91.8W, 86\n"
       "mph\". A storm's last advisory is said and its files kept. --storm ID (NHC's identifier,\n"
       "AL282020; repeatable) follows only those storms. --plot, --map and --export draw each\n"
       "changed storm again, with plot's or export's options ARGS (one argument, words split at\n"
       "blanks; the storm, its forecast and --out are follow's): NAME.png, NAME-map.png,\n"
       "NAME.geojson or NAME.kml. --once polls once; otherwise it polls every MINUTES (15 when\n"
       "not given; at least 5 against NHC's host) until SIGINT or SIGTERM, which end it between\n"
       "polls. An unchanged feed costs a 304; a failed download or a body that is not RSS\n"
       "changes no file. --verbose says what each poll found. What follow keeps between polls\n"
       "is in FOLLOW.STATE; --status lists the storms followed with their latest advisory and\n"
       "when the feed last changed.\n",
       {{"--feed", true},
        {"--every", true},
        {"--once", false},
        {"--storm", true, true},
        {"--plot", true},
        {"--map", true},
        {"--export", true},
        {"--verbose", false},
        {"--status", false}},
       0},
  };
  // The rows are a contract with the handlers: an option that a handler asks for by name has to
  // stand in its row, or parseArguments turns it away as unknown before the handler runs. Only
  // follow's --storm is marked repeatable.
  return table;
}

// The subcommands' lines of the usage, each under the words after "  ".
std::string subcommandsUsageText() {
  std::string text = "\nSubcommands, for scripts (galeplot SUBCOMMAND --help tells more):\n";
  // A continuation line is indented to stand under the words after "usage: ", which is 7 columns
  // wide. Here the first line starts after 2 blanks, so 7 - 2 = 5 columns have to go for the lines
  // to keep in step.
  constexpr std::size_t USAGE_INDENT = std::string_view("usage: ").size() - 2;
  for (const Subcommand &command : subcommands()) {
    std::string_view synopsis = command.synopsis;
    for (bool first = true; !synopsis.empty(); first = false) {
      const std::size_t end = std::min(synopsis.find('\n'), synopsis.size());
      std::string_view line = synopsis.substr(0, end);
      // Takes off 5 blanks but no more than there are: a line with 21 keeps 16, while "   or:
      // galeplot" has 3 and loses just those, so no letter is cut.
      if (!first)
        line.remove_prefix(std::min(USAGE_INDENT, line.find_first_not_of(' ')));
      text += "  " + std::string(line) + "\n";
      // Skips the line and its newline. The last line has no newline, and min keeps the count
      // within the view, which becomes empty and ends the loop.
      synopsis.remove_prefix(std::min(end + 1, synopsis.size()));
    }
  }
  return text +
         "plot, distances, history, plot-history and season take --data DIR as the program "
         "does;\nwithout an ARCHIVE (or --archive FILE) the last three read " +
         std::string(ARCHIVE_FILE_NAME) +
         " of the\ndata folders, where galeplot update-archive puts NHC's archive.\n";
}

} // namespace

const std::string &subcommandsUsage() {
  static const std::string text = subcommandsUsageText();
  return text;
}

std::vector<SubcommandHelp> subcommandHelps() {
  std::vector<SubcommandHelp> helps;
  for (const Subcommand &command : subcommands())
    helps.push_back(
        {command.name, command.synopsis, std::string(command.description), command.options});
  return helps;
}

// Tests the words against the table without running a handler: the name must be there, and the
// options and the count of words must fit the row. Values are not judged, so "plot A.STM --scale
// 9" gives no problem here and is refused only by plot. A --help counts as an unknown option here,
// unlike in runSubcommand.
std::optional<std::string> subcommandWordsProblem(const std::vector<std::string> &words) {
  const auto &table = subcommands();
  const auto found = std::find_if(table.begin(), table.end(), [&](const Subcommand &row) {
    return !words.empty() && row.name == words[0];
  });
  if (found == table.end())
    return "no subcommand " + (words.empty() ? std::string() : words[0]);
  ParsedArguments arguments;
  return parseSubcommandArguments(*found, words, arguments);
}

// Finds the row, reads the words against it and returns the handler's status. NOT_A_SUBCOMMAND is
// the answer for no words or an unknown name; nothing has been printed then, so the caller is free
// to take the words for something else.
int runSubcommand(const std::vector<std::string> &words, std::ostream &out, std::ostream &err) {
  if (words.empty())
    return NOT_A_SUBCOMMAND;
  const auto &table = subcommands();
  const auto found = std::find_if(table.begin(), table.end(),
                                  [&](const Subcommand &row) { return row.name == words[0]; });
  if (found == table.end())
    return NOT_A_SUBCOMMAND;
  // Help is given only when it is the one word after the name. "plot A.STM --help" goes on to the
  // parser, where --help is in no row and is refused as an unknown option. The test comes before
  // the parsing because "plot --help" would fail there too.
  if (words.size() == 2 && (words[1] == "--help" || words[1] == "-h")) {
    out << "usage: " << found->synopsis << "\n\n" << found->description;
    return EXIT_SUCCESS;
  }
  ParsedArguments arguments;
  // Made before the words are read, so that a refusal by the parser can already go through
  // command.usage. arguments is still empty at this point and must stay in place until the handler
  // has returned.
  const Command command{found->name, found->synopsis, arguments, out, err};
  if (auto problem = parseSubcommandArguments(*found, words, arguments))
    return command.usage(*problem);
  // --data holds for this run alone (a run inside a test leaves the search as it found it).
  const DataSearchScope dataScope;
  // The scope above has saved the search by now, so a change is undone even when the folder is
  // refused. This comes before the handler, whose look-ups of data files go by the search.
  if (auto folder = arguments.value("--data"))
    if (auto problem = useDataFolderOption(*folder))
      return command.usage(*problem);
  return found->run(command);
}

int runSubcommand(int argc, char **argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  const int status = runSubcommand(words, std::cout, std::cerr);
  // Flushed by hand before a signal may end the process, since such an end does not empty the
  // stream's buffer. For follow, a status above EXIT_BY_SIGNAL carries the signal's number as the
  // difference, which endBySignal is given; the statuses of other subcommands are returned as they
  // are.
  std::cout.flush();
  // A follow ended by a signal ends the process by it, as the program does.
  if (!words.empty() && words[0] == "follow" && status > EXIT_BY_SIGNAL)
    endBySignal(status - EXIT_BY_SIGNAL);
  return status;
}

} // namespace galeplot
