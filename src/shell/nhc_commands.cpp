#include "shell/nhc_commands.h"

#include "platform/files.h"
#include "platform/number_text.h"
#include "shell/cli.h"
#include "storm/pair_import.h"

#include <algorithm>
#include <ostream>

namespace galeplot {

namespace {

std::string observationCount(int count) { return countedText(count, "observation"); }

int count(const PairImport &done, ProductOutcomeKind kind) {
  return static_cast<int>(std::count_if(done.outcomes.begin(), done.outcomes.end(),
                                        [&](const ProductOutcome &o) { return o.kind == kind; }));
}

// Reads the files and imports them into the pair; what came of it, in words.
int importCommand(std::string_view command, const std::vector<std::string> &files, ProductKind kind,
                  const std::optional<std::string> &outPath, PairMode mode, std::ostream &out,
                  std::ostream &err) {
  auto say = [&](const std::string &message) {
    err << "galeplot " << command << ": " << message << "\n";
  };
  if (outPath && outPath->empty()) {
    say("--out needs a file name");
    return EXIT_FAILED;
  }
  const std::size_t maxBytes =
      kind == ProductKind::AtcfDeck ? ATCF_DECK_MAX_BYTES : NHC_PRODUCT_MAX_BYTES;
  PairRequest request;
  request.kind = kind;
  request.mode = mode;
  request.stormFile = outPath;
  request.inputs = files;
  for (const std::string &file : files) {
    std::string bytes;
    if (auto problem = readInputFile(file, maxBytes, bytes)) {
      say(*problem);
      return EXIT_FAILED;
    }
    request.products.push_back({file, std::move(bytes)});
  }

  const PairImport done = importIntoPair(request);
  for (const std::string &note : done.notes)
    say(note);
  if (done.failure) {
    say(*done.failure);
    return EXIT_FAILED;
  }
  for (const ProductOutcome &outcome : done.outcomes)
    if (outcome.kind == ProductOutcomeKind::AlreadyHeld ||
        outcome.kind == ProductOutcomeKind::Corrected)
      out << outcome.message << "\n";
  const int added = count(done, ProductOutcomeKind::Added);
  const bool stormWritten = !done.written.empty() && done.written.front() == done.stormPath;
  if (mode == PairMode::Replace) {
    std::string source;
    if (kind == ProductKind::AtcfDeck && !done.outcomes.empty())
      source = done.outcomes.front().what.starts_with("best-track")
                   ? " (best track)"
                   : " (OFCL hour 0 of each cycle)";
    const std::string observations = observationCount(done.observations) + source;
    if (stormWritten)
      out << done.stormId << ": " << observations << " written to " << done.stormPath << "\n";
    else
      out << done.stormId << ": " << done.stormPath << " already holds these " << observations
          << "\n";
  } else if (added > 0) {
    out << done.stormId << ": " << observationCount(added) << " added to the "
        << observationCount(done.heldObservations) << " of " << done.stormPath << "\n";
  }
  if (done.forecast) {
    const Forecast &f = *done.forecast;
    out << "forecast of " << (f.advisory.empty() ? "the OFCL cycle" : "advisory " + f.advisory)
        << " (" << isoTimeText(f.issued) << "), " << f.points.size() << " points, written to "
        << done.forecastPath << "\n";
  }
  return 0;
}

} // namespace

int importAdvisoryCommand(const std::vector<std::string> &files,
                          const std::optional<std::string> &outPath, bool append, std::ostream &out,
                          std::ostream &err) {
  return importCommand("import-advisory", files, ProductKind::ForecastAdvisory, outPath,
                       append ? PairMode::Append : PairMode::Replace, out, err);
}

int importAtcfCommand(const std::string &file, const std::optional<std::string> &outPath,
                      std::ostream &out, std::ostream &err) {
  return importCommand("import-atcf", {file}, ProductKind::AtcfDeck, outPath, PairMode::Replace,
                       out, err);
}

} // namespace galeplot
