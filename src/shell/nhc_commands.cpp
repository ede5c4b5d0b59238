#include "shell/nhc_commands.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "shell/cli.h"
#include "storm/file.h"
#include "storm/forecast.h"
#include "storm/hurdat2.h"
#include "storm/nhc_import.h"

#include <filesystem>
#include <ostream>
#include <unistd.h>

namespace galeplot {

namespace {

// A subcommand's name and streams, for its messages.
struct Reporter {
  std::string_view command;
  std::ostream &out;
  std::ostream &err;

  int failed(const std::string &message) const {
    err << "galeplot " << command << ": " << message << "\n";
    return EXIT_FAILED;
  }
  int failed(const std::string &subject, const RuntimeError &error) const {
    return failed(failureText(subject, error));
  }
  void note(const std::string &message) const {
    err << "galeplot " << command << ": " << message << "\n";
  }
};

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
int writeImport(const Reporter &report, const NhcImport &imported, const std::string &stormPath,
                const std::vector<Observation> &observations, const std::string &what,
                const std::vector<std::string> &inputs) {
  std::optional<FileText> forecast;
  if (imported.forecast)
    forecast = FileText{forecastPathFor(stormPath), forecastFileText(*imported.forecast)};
  if (auto problem = checkOutputPath(stormPath, inputs))
    return report.failed(*problem);
  if (forecast)
    if (auto problem = checkOutputPath(forecast->path, inputs))
      return report.failed(*problem);
  for (const std::string &note : imported.notes)
    report.note(note);
  try {
    writeStormAndForecast({stormPath, stormFileBytes(observations)}, forecast);
  } catch (const RuntimeError &error) {
    return report.failed(stormPath, error);
  }
  report.out << imported.stormId << ": " << what << " " << stormPath << "\n";
  if (imported.forecast) {
    const Forecast &f = *imported.forecast;
    report.out << "forecast of "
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

int importAdvisoryCommand(const std::vector<std::string> &files,
                          const std::optional<std::string> &outPath, bool append, std::ostream &out,
                          std::ostream &err) {
  const Reporter report{"import-advisory", out, err};
  if (outPath && outPath->empty())
    return report.failed("--out needs a file name");
  std::vector<FileAdvisory> advisories;
  for (const std::string &file : files) {
    std::string text;
    if (auto problem = readInputFile(file, NHC_PRODUCT_MAX_BYTES, text))
      return report.failed(*problem);
    auto read = readAdvisories(text);
    if (const auto *problem = std::get_if<ReadError>(&read))
      return report.failed(readErrorText(file, *problem));
    for (Advisory &advisory : std::get<std::vector<Advisory>>(read))
      advisories.push_back({file, std::move(advisory)});
  }

  // The storm's own name is known once the advisories are read.
  auto imported = importAdvisories(advisories);
  if (const auto *problem = std::get_if<std::string>(&imported))
    return report.failed(*problem);
  const std::string stormPath = stormPathFor(outPath, std::get<NhcImport>(imported).fileStem);
  if (!append) {
    const NhcImport &result = std::get<NhcImport>(imported);
    return writeImport(report, result, stormPath, result.observations,
                       observationCount(result.observations.size()) + " written to", files);
  }

  std::error_code missing;
  if (!std::filesystem::exists(stormPath, missing))
    return report.failed(stormPath + ": no such storm file to add to (without --append it is "
                                     "made)");
  StormTrack existing;
  try {
    if (auto problem = parseStormFile(readFileBytes(stormPath, STORM_FILE_MAX_BYTES), existing))
      return report.failed(failureText(stormPath, problem->number, problem->detail));
  } catch (const RuntimeError &error) {
    return report.failed(stormPath, error);
  }
  imported = importAdvisories(advisories, &existing.latest(), MAX_OBSERVATIONS - existing.count);
  if (const auto *problem = std::get_if<std::string>(&imported))
    return report.failed(*problem);
  const NhcImport &result = std::get<NhcImport>(imported);
  std::vector<Observation> all;
  for (int i = 1; i <= existing.count; ++i)
    all.push_back(existing.slot(i));
  all.insert(all.end(), result.observations.begin(), result.observations.end());
  return writeImport(report, result, stormPath, all,
                     observationCount(result.observations.size()) + " added to the " +
                         observationCount(static_cast<std::size_t>(existing.count)) + " of",
                     files);
}

int importAtcfCommand(const std::string &file, const std::optional<std::string> &outPath,
                      std::ostream &out, std::ostream &err) {
  const Reporter report{"import-atcf", out, err};
  if (outPath && outPath->empty())
    return report.failed("--out needs a file name");
  std::string text;
  if (auto problem = readInputFile(file, ATCF_DECK_MAX_BYTES, text))
    return report.failed(*problem);
  const auto read = readAtcfDeck(text);
  if (const auto *problem = std::get_if<ReadError>(&read))
    return report.failed(readErrorText(file, *problem));
  const AtcfDeck &deck = std::get<AtcfDeck>(read);
  const auto imported = importDeck(deck, file);
  if (const auto *problem = std::get_if<std::string>(&imported))
    return report.failed(*problem);
  const NhcImport &result = std::get<NhcImport>(imported);
  const std::string stormPath = stormPathFor(outPath, result.fileStem);
  const std::string source =
      deck.kind == AtcfDeck::Kind::BestTrack ? " (best track)" : " (OFCL hour 0 of each cycle)";
  return writeImport(report, result, stormPath, result.observations,
                     observationCount(result.observations.size()) + source + " written to", {file});
}

} // namespace galeplot
