// NHC's products brought into a storm file NAME.STM and its forecast file NAME.FCT as one pair on
// disk: the one step that import-advisory, import-atcf, a file dropped on the window and the
// following of NHC's feed all take.
//
// Under the pair's lock (a second run waits for the first, see platform/file_group.h) the step
// reads the pair as it stands, lays the products onto it by the rules of --append (nhc_import.h:
// already held, corrected, added, refused), and writes what changed so that a kill at any moment
// leaves the old pair or the new one. The pair's forecast is that of the product whose
// observation is now the storm's latest; a forecast file that no longer belongs to the storm
// (storm_pair.h) is removed. All or nothing: when any product is refused, nothing is written.
//
// Usage: PairImport done = importIntoPair({.products = {{"al142018.fstadv.014.shtml", text}},
//                                           .mode = PairMode::AppendOrStart});
//        if (done.failure) ...; for (const ProductOutcome &o : done.outcomes) ...o.message...
#pragma once

#include "platform/file_group.h"
#include "storm/forecast.h"
#include "storm/nhc_import.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace galeplot {

// What the texts are: forecast/advisories (plain text or NHC's archive web pages), ATCF decks
// (b-decks, or a-decks whose OFCL rows are read), or either, told apart by their first line.
enum class ProductKind { ForecastAdvisory, AtcfDeck, Either };

struct ProductText {
  std::string source; // where the text came from (a file, an address), for messages
  std::string bytes;
};

enum class PairMode {
  Replace,       // the products are the whole storm: the pair is written afresh
  Append,        // added to the pair, whose storm file must exist (--append)
  AppendOrStart, // added to the pair, which is started when there is none
};

struct PairRequest {
  std::vector<ProductText> products;
  ProductKind kind = ProductKind::Either;
  PairMode mode = PairMode::Append;
  // The pair's storm file; without it, the storm's own in `folder`: NAME.STM named after the
  // storm (nhc_import.h's stormFileStem), an existing one whatever the case of its name.
  std::optional<std::string> stormFile;
  std::string folder = ".";
  // Files the texts were read from: neither file of the pair may be one of them.
  std::vector<std::string> inputs;
  std::chrono::milliseconds lockWait = FILE_GROUP_WAIT;
};

struct PairImport {
  std::optional<std::string> failure; // why nothing was written; nothing when all went well
  std::string stormId;                // "AL142018", once the products are read
  std::string stormPath;              // the pair, once it is known
  std::string forecastPath;
  std::vector<ProductOutcome> outcomes; // one per product observation, in time order
  std::vector<std::string> notes;       // what the user should know besides
  std::vector<std::string> written;     // the pair's files written, the storm file first
  std::vector<std::string> removed;     // a forecast file that no longer belonged to the storm
  int heldObservations = 0;             // in the storm file before (0 for a new one)
  int observations = 0;                 // and after
  std::optional<Forecast> forecast;     // the forecast written, when one was
};

// The products of one text, read as `kind` says (Either: an ATCF deck by its first line, else
// forecast/advisories), or why it cannot be read ("FILE, line 3: ..."). Pure: what a step that
// asks before it imports learns of the storm first.
std::variant<ProductSet, std::string> productsOfText(const ProductText &text, ProductKind kind);

// Reads the texts and applies them to the pair. Never throws for the products or the files: a
// text that cannot be read, a product refused, a pair that cannot be locked, read or written
// is the result's failure (with its outcome, for a refused product), and nothing changes.
PairImport importIntoPair(const PairRequest &request);

} // namespace galeplot
