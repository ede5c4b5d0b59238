// The program reads what it writes: every readable input of the fuzz corpora, turned into the
// files the program writes (storm files, forecast files, the imports' pairs), reads back.
#include "storm/atcf.h"
#include "storm/file.h"
#include "storm/forecast.h"
#include "storm/forecast_fixture.h"
#include "storm/hurdat2.h"
#include "storm/nhc_import.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

std::vector<std::pair<std::string, std::string>> corpus(const std::string &target) {
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const auto &entry :
       fs::directory_iterator(testing::sourceDir() / "tests/fuzz_corpus" / target))
    inputs.emplace_back(target + "/" + entry.path().filename().string(),
                        testing::fileBytes(entry.path()));
  EXPECT_FALSE(inputs.empty()) << target;
  return inputs;
}

// A storm file the program wrote loads, and writing the loaded storm gives the same bytes.
void expectStormFileRereads(const std::string &bytes, const std::string &what) {
  StormTrack track;
  const auto problem = parseStormFile(bytes, track);
  ASSERT_FALSE(problem) << what << ": " << problem->detail;
  EXPECT_EQ(stormFileText(track), bytes) << what;
}

void expectForecastRereads(const Forecast &forecast, const std::string &what) {
  const auto reread = readForecastFile(forecastFileText(forecast));
  ASSERT_TRUE(std::holds_alternative<Forecast>(reread))
      << what << ": " << std::get<ReadError>(reread).message;
  EXPECT_EQ(std::get<Forecast>(reread), forecast) << what;
}

// The pair an import writes of a product set, read back.
void expectImportRereads(const std::variant<ProductSet, std::string> &products,
                         const std::string &what) {
  const auto *set = std::get_if<ProductSet>(&products);
  if (!set)
    return;
  const MergedStorm merged = mergeProducts(*set, {}, {"R.STM", nullptr, true});
  if (merged.refusal)
    return;
  expectStormFileRereads(stormFileBytes(merged.observations), what);
  if (merged.latest && merged.latest->forecast)
    expectForecastRereads(*merged.latest->forecast, what);
}

TEST(RoundTrip, StormFilesReadBack) {
  for (const char *target : {"storm_file_fuzz", "report_distances_fuzz"})
    for (const auto &[name, bytes] : corpus(target)) {
      StormTrack track;
      if (parseStormFile(bytes, track))
        continue;
      expectStormFileRereads(stormFileText(track), name);
    }
}

TEST(RoundTrip, ForecastFilesReadBack) {
  for (const auto &[name, bytes] : corpus("forecast_file_fuzz")) {
    const auto read = readForecastFile(bytes);
    if (const auto *forecast = std::get_if<Forecast>(&read))
      expectForecastRereads(*forecast, name);
  }
  // Coordinates in fixed decimals: a longitude of 0.0004 was written 4e-04 and then refused.
  for (float degrees : {0.0004f, -0.00001f, 179.99998f, 1e-6f})
    expectForecastRereads(testing::forecastOf({{0, 10, degrees, 40}, {12, 0.0004f, degrees, 40}}),
                          std::to_string(degrees));
}

TEST(RoundTrip, ImportsReadBack) {
  for (const auto &[name, bytes] : corpus("advisory_fuzz")) {
    auto read = readAdvisories(bytes);
    if (auto *advisories = std::get_if<std::vector<Advisory>>(&read)) {
      std::vector<FileAdvisory> files;
      for (Advisory &advisory : *advisories)
        files.push_back({name, std::move(advisory)});
      expectImportRereads(productsOfAdvisories(std::move(files)), name);
    }
  }
  for (const auto &[name, bytes] : corpus("atcf_fuzz")) {
    const auto read = readAtcfDeck(bytes);
    if (const auto *deck = std::get_if<AtcfDeck>(&read))
      expectImportRereads(productsOfDeck(*deck, name), name);
  }
  // The HURDAT2 corpus: its first byte is the fuzz target's piece size, the rest an archive.
  for (const auto &[name, bytes] : corpus("hurdat2_import_fuzz")) {
    const std::string archive = bytes.substr(1);
    const std::string id = archive.substr(0, archive.find(','));
    const auto found = findBestTrackStorm(archive, id);
    if (const auto *storm = std::get_if<BestTrackStorm>(&found))
      for (bool knots : {false, true})
        expectStormFileRereads(stormFileBytes(importBestTrack(*storm, knots).observations), name);
  }
}

} // namespace
} // namespace galeplot
