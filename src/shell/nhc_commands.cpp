/*
 * Imports advisories or an ATCF deck into a storm file and reports the result in words. Both
 * handlers pass through importCommand, which reads every input into one request, hands it to
 * importIntoPair and words the outcome by mode. Problems end the command early through the usage
 * or failed status.
 */
#include "shell/nhc_commands.h"

#include "platform/files.h"
#include "platform/number_text.h"
#include "shell/command.h"
#include "shell/command_inputs.h"
#include "storm/pair_import.h"

#include <algorithm>
#include <ostream>

namespace galeplot {

namespace {

std::string observationCount(int count) { return countedText(count, "observation"); }

// Counts the products that ended in one given way, such as those added.
int count(const PairImport &done, ProductOutcomeKind kind) {
  return static_cast<int>(std::count_if(done.outcomes.begin(), done.outcomes.end(),
                                        [&](const ProductOutcome &o) { return o.kind == kind; }));
}

// Reads the files and imports them into the pair; what came of it, in words.
int importCommand(const Command &command, ProductKind kind, PairMode mode) {
  const std::vector<std::string> &files = command.arguments.positional;
  const std::optional<std::string> outPath = command.arguments.value("--out");
  std::ostream &out = command.out;
  if (outPath && outPath->empty())
    return command.usage("--out needs a file name");
  const std::size_t maxBytes =
      kind == ProductKind::AtcfDeck ? ATCF_DECK_MAX_BYTES : NHC_PRODUCT_MAX_BYTES;
  PairRequest request;
  request.kind = kind;
  request.mode = mode;
  request.stormFile = outPath;
  request.inputs = files;
  // All files are read before the import starts, so one unreadable file ends the command with
  // nothing imported.
  for (const std::string &file : files) {
    std::string bytes;
    if (auto problem = readInputFile(file, maxBytes, bytes))
      return command.failed(*problem);
    request.products.push_back({file, std::move(bytes)});
  }

  const PairImport done = importIntoPair(request);
  // Notes are passed on before the failure is looked at, so they are seen even when the import
  // failed.
  for (const std::string &note : done.notes)
    command.note(note);
  if (done.failure)
    return command.failed(*done.failure);
  // Added products get no line of their own here; they are summed up in the count below.
  for (const ProductOutcome &outcome : done.outcomes)
    if (outcome.kind == ProductOutcomeKind::AlreadyHeld ||
        outcome.kind == ProductOutcomeKind::Corrected)
      out << outcome.message << "\n";
  const int added = count(done, ProductOutcomeKind::Added);
  // The storm file counts as written only when it stands first in the list; the test for an empty
  // list must come first, since front() needs an element.
  const bool stormWritten = !done.written.empty() && done.written.front() == done.stormPath;
  if (mode == PairMode::Replace) {
    std::string source;
    // The first outcome speaks for the whole deck: its wording tells a best track from forecast
    // cycles.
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
    // An append that adds 3 observations to 12 held ones names both numbers; one that adds none
    // prints no such line.
    out << done.stormId << ": " << observationCount(added) << " added to the "
        << observationCount(done.heldObservations) << " of " << done.stormPath << "\n";
  }
  // Independent of the mode and of whether the storm file changed. A forecast with no advisory
  // number is named as the OFCL cycle.
  if (done.forecast) {
    const Forecast &f = *done.forecast;
    out << "forecast of " << (f.advisory.empty() ? "the OFCL cycle" : "advisory " + f.advisory)
        << " (" << isoTimeText(f.issued) << "), " << f.points.size() << " points, written to "
        << done.forecastPath << "\n";
  }
  return 0;
}

} // namespace

int importAdvisory(const Command &command) {
  // Without --append the import runs in Replace mode; a deck has no such choice and is always
  // imported that way.
  return importCommand(command, ProductKind::ForecastAdvisory,
                       command.arguments.has("--append") ? PairMode::Append : PairMode::Replace);
}

int importAtcf(const Command &command) {
  return importCommand(command, ProductKind::AtcfDeck, PairMode::Replace);
}

} // namespace galeplot
