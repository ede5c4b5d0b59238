#include "shell/nhc_commands.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "shell/command.h"
#include "shell/command_inputs.h"
#include "storm/file.h"
#include "storm/forecast.h"
#include "storm/hurdat2.h"
#include "storm/nhc_import.h"

#include <filesystem>
#include <ostream>
#include <unistd.h>

namespace galeplot {

namespace {

struct FileText {
  std::string path;
  std::string bytes;
};

// The storm file to write: the one named, else the storm's own in the working directory (an
// existing one whatever the case of its name).
std::string stormPathFor(const std::optional<std::string> &outPath, const std::string &stem) {
  if (outPath)
    return *outPath;
  return findStormFile(stem).value_or(stem + ".STM");
}

// Writes the forecast file, then the storm file. When the storm file cannot be written the
// forecast file is put back as it was, so that a failed run changes neither. Raises the error of
// the failed step.
void writeStormAndForecast(const FileText &storm, const std::optional<FileText> &forecast) {
  namespace fs = std::filesystem;
  if (!forecast) {
    writeFileReplacing(storm.path, storm.bytes);
    return;
  }
  std::error_code error;
  const bool hadForecast = fs::exists(forecast->path, error);
  const std::string oldForecast =
      hadForecast ? readFileBytes(forecast->path, FORECAST_FILE_MAX_BYTES) : std::string();
  writeFileReplacing(forecast->path, forecast->bytes);
  try {
    writeFileReplacing(storm.path, storm.bytes);
  } catch (const RuntimeError &) {
    try {
      if (hadForecast)
        writeFileReplacing(forecast->path, oldForecast);
      else
        ::unlink(forecast->path.c_str());
    } catch (const RuntimeError &) {
      // The storm file's failure is the one to report.
    }
    throw;
  }
}

// `inputs` are the products read: neither output may be one of them, nor anything but a
// regular file.
int writeImport(const Command &command, const NhcImport &imported, const std::string &stormPath,
                const std::vector<Observation> &observations, const std::string &what,
                const std::vector<std::string> &inputs) {
  std::optional<FileText> forecast;
  if (imported.forecast)
    forecast = FileText{forecastPathFor(stormPath), forecastFileText(*imported.forecast)};
  if (auto problem = checkOutputPath(stormPath, inputs))
    return command.failed(*problem);
  if (forecast)
    if (auto problem = checkOutputPath(forecast->path, inputs))
      return command.failed(*problem);
  for (const std::string &note : imported.notes)
    command.note(note);
  try {
    writeStormAndForecast({stormPath, stormFileBytes(observations)}, forecast);
  } catch (const RuntimeError &error) {
    return command.failed(stormPath, error);
  }
  command.out << imported.stormId << ": " << what << " " << stormPath << "\n";
  if (imported.forecast) {
    const Forecast &f = *imported.forecast;
    command.out << "forecast of "
                << (f.advisory.empty() ? "the OFCL cycle" : "advisory " + f.advisory) << " ("
                << isoTimeText(f.issued) << "), " << f.points.size() << " points, written to "
                << forecast->path << "\n";
  }
  return 0;
}

std::string observationCount(std::size_t count) {
  return countedText(static_cast<long long>(count), "observation");
}

} // namespace

std::string forecastPathFor(const std::string &stormPath) {
  std::filesystem::path path(stormPath);
  const std::string extension = path.extension().string();
  const bool lower = !extension.empty() &&
                     extension.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
  path.replace_extension(lower ? ".fct" : ".FCT");
  return path.string();
}

int importAdvisory(const Command &command) {
  const std::vector<std::string> &files = command.arguments.positional;
  const std::optional<std::string> outPath = command.arguments.value("--out");
  const bool append = command.arguments.has("--append");
  if (outPath && outPath->empty())
    return command.usage("--out needs a file name");
  std::vector<FileAdvisory> advisories;
  for (const std::string &file : files) {
    std::string text;
    if (auto problem = readInputFile(file, NHC_PRODUCT_MAX_BYTES, text))
      return command.failed(*problem);
    auto read = readAdvisories(text);
    if (const auto *problem = std::get_if<ReadError>(&read))
      return command.failed(readErrorText(file, *problem));
    for (Advisory &advisory : std::get<std::vector<Advisory>>(read))
      advisories.push_back({file, std::move(advisory)});
  }

  // The storm's own name is known once the advisories are read.
  auto imported = importAdvisories(advisories);
  if (const auto *problem = std::get_if<std::string>(&imported))
    return command.failed(*problem);
  const std::string stormPath = stormPathFor(outPath, std::get<NhcImport>(imported).fileStem);
  if (!append) {
    const NhcImport &result = std::get<NhcImport>(imported);
    return writeImport(command, result, stormPath, result.observations,
                       observationCount(result.observations.size()) + " written to", files);
  }

  std::error_code missing;
  if (!std::filesystem::exists(stormPath, missing))
    return command.failed(stormPath + ": no such storm file to add to (without --append it is "
                                      "made)");
  StormTrack existing;
  try {
    if (auto problem = parseStormFile(readFileBytes(stormPath, STORM_FILE_MAX_BYTES), existing))
      return command.failed(failureText(stormPath, problem->number, problem->detail));
  } catch (const RuntimeError &error) {
    return command.failed(stormPath, error);
  }
  imported = importAdvisories(advisories, &existing.latest(), MAX_OBSERVATIONS - existing.count);
  if (const auto *problem = std::get_if<std::string>(&imported))
    return command.failed(*problem);
  const NhcImport &result = std::get<NhcImport>(imported);
  std::vector<Observation> all;
  for (int i = 1; i <= existing.count; ++i)
    all.push_back(existing.slot(i));
  all.insert(all.end(), result.observations.begin(), result.observations.end());
  return writeImport(command, result, stormPath, all,
                     observationCount(result.observations.size()) + " added to the " +
                         observationCount(static_cast<std::size_t>(existing.count)) + " of",
                     files);
}

int importAtcf(const Command &command) {
  const std::string &file = command.positional(0);
  const std::optional<std::string> outPath = command.arguments.value("--out");
  if (outPath && outPath->empty())
    return command.usage("--out needs a file name");
  std::string text;
  if (auto problem = readInputFile(file, ATCF_DECK_MAX_BYTES, text))
    return command.failed(*problem);
  const auto read = readAtcfDeck(text);
  if (const auto *problem = std::get_if<ReadError>(&read))
    return command.failed(readErrorText(file, *problem));
  const AtcfDeck &deck = std::get<AtcfDeck>(read);
  const auto imported = importDeck(deck, file);
  if (const auto *problem = std::get_if<std::string>(&imported))
    return command.failed(*problem);
  const NhcImport &result = std::get<NhcImport>(imported);
  const std::string stormPath = stormPathFor(outPath, result.fileStem);
  const std::string source =
      deck.kind == AtcfDeck::Kind::BestTrack ? " (best track)" : " (OFCL hour 0 of each cycle)";
  return writeImport(command, result, stormPath, result.observations,
                     observationCount(result.observations.size()) + source + " written to", {file});
}

} // namespace galeplot
