// The HURDAT2 importer on any bytes, as `import-hurdat2` runs it. The first byte picks the size
// of the pieces the reader is fed in; reading in pieces must see what reading the whole sees.
// A storm the importer accepts must become a storm file that the program loads back with as
// many observations, and every message must be short and printable.
#include "fuzz_support.h"

#include "storm/file.h"
#include "storm/hurdat2.h"
#include "storm/track.h"

#include <cctype>
#include <memory>

using namespace galeplot;

namespace {

// The storms and rows a reading saw, or its error, as text to compare.
std::string readingIn(std::string_view text, std::size_t pieceSize) {
  std::string seen;
  Hurdat2Reader reader([](const BestTrackStorm &) { return true; },
                       [&](BestTrackStorm &storm) {
                         seen +=
                             storm.id + "|" + storm.name + "|" + std::to_string(storm.headerLine);
                         for (const BestTrackRow &row : storm.rows)
                           seen += " " + std::to_string(row.lineNumber) + ":" + row.date +
                                   std::to_string(row.time) + "," + std::to_string(row.latitude) +
                                   "," + std::to_string(row.longitude) + "," +
                                   std::to_string(row.windKnots);
                         seen += "\n";
                         return true;
                       });
  std::optional<ReadError> problem;
  for (std::size_t at = 0; at < text.size() && !problem; at += pieceSize)
    problem = reader.feed(text.substr(at, pieceSize));
  if (!problem)
    problem = reader.finish();
  if (problem)
    seen += "error " + std::to_string(problem->lineNumber) + " " + problem->message;
  return seen;
}

void checkMessage(const std::string &message) {
  if (message.size() > 400)
    std::abort(); // a message quotes at most an excerpt
  for (char c : message)
    if (c < ' ' || c > '~')
      std::abort(); // raw bytes of the file reached a message
}

// The first storm ID the text holds at the start of a line, else one no text has.
std::string firstId(std::string_view text) {
  for (std::size_t at = 0; at + 8 <= text.size();) {
    const std::string_view id = text.substr(at, 8);
    if (std::isalpha(static_cast<unsigned char>(id[0])) &&
        std::isalpha(static_cast<unsigned char>(id[1])) &&
        id.substr(2).find_first_not_of("0123456789") == std::string_view::npos)
      return std::string(id);
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos)
      break;
    at = end + 1;
  }
  return "AL011990";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::size_t pieceSize = 1 + data[0] % 64;
  const std::string_view text = fuzz::asText(data + 1, size - 1);

  const std::string whole = readingIn(text, text.size() + 1);
  if (readingIn(text, pieceSize) != whole)
    std::abort(); // a line cut between two pieces was read differently

  auto found = findBestTrackStorm(text, firstId(text));
  if (auto *problem = std::get_if<ReadError>(&found)) {
    checkMessage(problem->message);
    return 0;
  }
  const BestTrackStorm &storm = std::get<BestTrackStorm>(found);
  checkMessage(storm.name);
  for (bool knots : {false, true}) {
    const BestTrackImport imported = importBestTrack(storm, knots);
    for (const std::string &note : imported.notes)
      checkMessage(note);
    if (imported.observations.empty())
      continue;
    // Every observation is one entry could have stored after the one before it.
    for (std::size_t i = 0; i < imported.observations.size(); ++i)
      if (entryRefusal(imported.observations[i], i ? &imported.observations[i - 1] : nullptr))
        std::abort();
    auto track = std::make_unique<StormTrack>();
    if (parseStormFile(stormFileBytes(imported.observations), *track))
      std::abort(); // the importer wrote a storm file the program cannot read
    if (track->count != static_cast<int>(imported.observations.size()))
      std::abort();
  }
  return 0;
}
