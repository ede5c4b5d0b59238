// From NHC's products to what the program keeps: the storm file's observations, held to every
// check observation entry makes, and the forecast of the latest product for the forecast file.
//
// Pure, in two steps. The readers' values become a ProductSet: one observation per time, of one
// storm, each with the product it came from. mergeProducts then lays that set onto the
// observations a storm file holds (none for a new storm) by the rules of --append: a time the
// storm holds with the same values is already held, with other values it is a correction that
// replaces the observation, a later time is added; each with what it says to the user.
//
// Usage: auto set = productsOfAdvisories(read);       // or productsOfDeck(deck, "bal142018.dat")
//        MergedStorm merged = mergeProducts(std::get<ProductSet>(set), held, context);
#pragma once

#include "storm/advisory.h"
#include "storm/atcf.h"
#include "storm/forecast.h"
#include "storm/track.h"
#include "storm/utc_time.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

struct FileAdvisory {
  std::string file; // as the user named it, for messages
  Advisory advisory;
};

// One observation a product brings.
struct ProductObservation {
  std::string source;    // the file (or address) the product came from
  std::string what;      // "advisory 14", "best-track time 2018-10-10T12:00Z", ...
  std::string stormName; // as the product names the storm: "MICHAEL"; "" when it does not
  UtcTime time;
  Observation observation;
  int line = 0;           // where the position stands in the source
  int windLine = 0;       // where the wind and the radii stand (the position's line when the same)
  int pressureLine = 0;   // where the pressure stands
  int advisoryNumber = 0; // a forecast/advisory's number; 0 for an ATCF row
  bool corrected = false;
  std::optional<Forecast> forecast; // the forecast issued with it, when there is one
};

struct ProductSet {
  std::string stormId;  // "AL142018"
  std::string fileStem; // the storm file's name without ".STM", named after the latest product
  std::vector<ProductObservation> observations; // in time order, one per time
  std::vector<std::string> notes;               // what the user should know: products replaced, ...
};

// A storm file's name: the letters of the storm's name cut to 6, and the year's last two
// digits ("MILTON24"); the storm's identifier when the name has no letters.
std::string stormFileStem(std::string_view stormName, int year, std::string_view stormId);

// The advisories of one storm, given in any order, sorted by time. Of two with the same time the
// later advisory (the higher number, else the corrected one, else the one given last) is kept,
// and a note says so. Advisories of two storms are refused ("one storm at a time").
std::variant<ProductSet, std::string> productsOfAdvisories(std::vector<FileAdvisory> advisories);

// A b-deck's best-track times (those with a wind below entry's 20 miles per hour left out, and a
// note saying so), or an a-deck's OFCL cycles, each cycle's hour 0 an observation, the latest
// with its cycle's forecast (the only one that can become the pair's: see MergedStorm::latest).
std::variant<ProductSet, std::string> productsOfDeck(const AtcfDeck &deck, std::string_view file);

// Several sets of one storm as one, by the rule of productsOfAdvisories for a time given twice.
std::variant<ProductSet, std::string> combinedProducts(std::vector<ProductSet> sets);

enum class ProductOutcomeKind { Added, AlreadyHeld, Corrected, Refused };

// What became of one product's observation, or of a product that was refused.
struct ProductOutcome {
  std::string source;
  std::string what;
  ProductOutcomeKind kind = ProductOutcomeKind::Refused;
  std::string message; // "advisory 14 is already in MICHAE18.STM", or why it was refused
};

// What mergeProducts is given besides the products.
struct MergeContext {
  std::string stormFile;                  // the storm file's name, for messages: "MICHAE18.STM"
  const Forecast *heldForecast = nullptr; // the forecast file beside it, when one reads
  // True: the products make a new storm of their own (a storm of more than 150 keeps its last
  // 150); false: they are laid onto the held observations and must find room among 150.
  bool fresh = false;
};

struct MergedStorm {
  std::vector<Observation> observations; // the storm as it is to be
  std::vector<ProductOutcome> outcomes;  // in time order, a refusal last
  std::optional<std::string> refusal;    // why nothing may be written, when something is refused
  // The product whose observation is now the storm's latest, when one is; its forecast is the
  // pair's. Only the set's last product can be it: a later time is added after the storm's last
  // observation, and without one the last product is the latest of those the storm holds.
  std::optional<ProductObservation> latest;
  std::vector<std::string> notes;
};

// The products laid onto the storm file's observations `held` (empty for a new storm) by the
// rules of --append: each must be a time the storm holds (already held, or a correction) or come
// after its last observation, and every observation the storm is left with keeps to entry's
// checks against its neighbours. An advisory older than the one the forecast file holds for the
// same time is refused; an ATCF time before the storm's last observation that the storm does not
// hold is left out (a best track starts before the advisories do), and a note says so.
MergedStorm mergeProducts(const ProductSet &products, const std::vector<Observation> &held,
                          const MergeContext &context);

// Why products may not be added to a storm: another storm than the one its forecast file names,
// or without a forecast file another season than its latest observation's, or a first position
// no storm could reach from its latest one in the time between. Nothing when they may.
std::optional<std::string> productsNotOfStorm(const ProductSet &products,
                                              const std::vector<Observation> &held,
                                              const MergeContext &context);

} // namespace galeplot
