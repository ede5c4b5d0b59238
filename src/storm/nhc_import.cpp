/*
 * Turns advisories and ATCF decks into time-ordered sets of observations of one storm, then lays a
 * set onto the observations a storm file holds. Each source is first reduced to the same product
 * record, and the builders end by passing their set through one step that sorts it, settles equal
 * times and names the file after the latest product. The merge relies on that order: it walks the
 * set once, comparing each product with a working copy of the storm that grows as it goes.
 * Failures come back as text or as a refusal in the result, and nothing is written to disk here.
 */
#include "storm/nhc_import.h"

#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "storm/fix.h"
#include "storm/geo.h"
#include "storm/observation_rules.h"
#include "storm/product_text.h"
#include "storm/track_distances.h"

#include <algorithm>
#include <cstdio>

namespace galeplot {

namespace {

// Faster than any storm has moved (the fastest extratropical ones make about 70 mph): a first
// new position farther than this from the storm's last one is another storm's.
constexpr double MOST_STORM_MOTION_MPH = 100;

std::string range(const std::vector<int> &lines) {
  std::string text = "line";
  if (lines.size() > 1)
    text += "s";
  text += " " + std::to_string(lines.front());
  if (lines.size() > 1)
    text += (lines.size() == 2 ? " and " : " to ") + std::to_string(lines.back());
  return text;
}

// "101018 0300": an observation's date and time as the storm file and the notes give them.
std::string observationTimeText(const Observation &observation) {
  // The time is a number in HHMM form, so 300 has lost its leading zero; %04d puts it back as
  // "0300".
  char hhmm[16];
  std::snprintf(hhmm, sizeof hhmm, " %04d", static_cast<int>(observation.time));
  return observation.date + hhmm;
}

// Which of two products of the same time stands: the later advisory, else the one given last.
bool supersedes(const ProductObservation &later, const ProductObservation &earlier) {
  // Numbers decide only when both products have one and they differ; 0 means no number, so an ATCF
  // row never wins or loses by it.
  if (later.advisoryNumber > 0 && earlier.advisoryNumber > 0 &&
      later.advisoryNumber != earlier.advisoryNumber)
    return later.advisoryNumber > earlier.advisoryNumber;
  // The product given last loses here in one case only: the earlier one is a correction and it is
  // not.
  return later.corrected || !earlier.corrected;
}

// Sorts by time and keeps one product of each time, noting the ones given up.
void keepOnePerTime(ProductSet &set) {
  // Works in place: the first `kept` elements are the products that stand, at most one per time,
  // and `i` runs ahead through the rest. The sort has to be stable because supersedes treats its
  // first argument as the one given later, which holds only while equal times stay in the order
  // given.
  std::vector<ProductObservation> &all = set.observations;
  auto earlier = [](const ProductObservation &a, const ProductObservation &b) {
    return a.time < b.time;
  };
  // A deck comes in time order already; a file of advisories seldom does.
  if (!std::is_sorted(all.begin(), all.end(), earlier))
    std::stable_sort(all.begin(), all.end(), earlier);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    ProductObservation &item = all[i];
    if (kept > 0 && all[kept - 1].time == item.time) {
      ProductObservation &standing = all[kept - 1];
      const bool replace = supersedes(item, standing);
      const ProductObservation &winner = replace ? item : standing;
      const ProductObservation &loser = replace ? standing : item;
      // The note is put together before the move below, because `winner` and `loser` are
      // references into the vector and moving `item` would take the strings the note quotes.
      set.notes.push_back(loser.what + " (" + loser.source + ") and " + winner.what + " (" +
                          winner.source + ") have the same time " + isoTimeText(item.time) + ": " +
                          winner.what + " is kept");
      if (replace)
        standing = std::move(item);
      continue;
    }
    // Until a first duplicate is dropped the two indexes are equal, and the test avoids moving an
    // element onto itself.
    if (kept != i)
      all[kept] = std::move(item);
    ++kept;
  }
  // The tail past `kept` holds moved-from or superseded products, so it has to go before back() is
  // read as the latest one.
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(kept), all.end());
  if (!all.empty()) {
    const ProductObservation &latest = all.back();
    set.fileStem = stormFileStem(latest.stormName, latest.time.year, set.stormId);
  }
}

// Picks the source line to show the user for a failed check. Date, time, latitude and longitude
// fall to the position's line.
int refusalLine(const ProductObservation &product, ObservationField field) {
  switch (field) {
  case ObservationField::WindSpeed:
  case ObservationField::WindFields:
    return product.windLine;
  case ObservationField::Pressure:
    return product.pressureLine;
  default:
    return product.line;
  }
}

// The forecast's advisory number, 0 for an OFCL cycle's (or an unreadable one).
int forecastAdvisoryNumber(const Forecast &forecast) {
  // With 0 as the fallback, mergeProducts' test for an older advisory cannot succeed, since 0 is
  // never greater than a product's positive number.
  return wholeNumber(forecast.advisory).value_or(0);
}

} // namespace

// Characters that are not letters are skipped without using up any of the six places. MICHAEL in
// 2018 gives "MICHAE18".
std::string stormFileStem(std::string_view stormName, int year, std::string_view stormId) {
  std::string letters;
  for (char c : stormName)
    if (isLetter(c) && letters.size() < 6)
      letters += upperChar(c);
  if (letters.empty())
    return std::string(stormId);
  // Adding 100 before the second remainder keeps the result within 0 to 99 even for a negative
  // year, as % keeps the sign in C++. 2005 gives 5, which the next line pads to "05".
  const int twoDigits = ((year % 100) + 100) % 100;
  return letters + (twoDigits < 10 ? "0" : "") + std::to_string(twoDigits);
}

std::variant<ProductSet, std::string> productsOfAdvisories(std::vector<FileAdvisory> advisories) {
  if (advisories.empty())
    return std::string("no advisories to import");
  const FileAdvisory &first = advisories.front();
  ProductSet set;
  set.stormId = first.advisory.stormId;
  for (const FileAdvisory &item : advisories) {
    const Advisory &advisory = item.advisory;
    // One advisory of another storm refuses the whole import; the products gathered so far are
    // dropped with the local set.
    if (advisory.stormId != first.advisory.stormId)
      return readErrorText(
          item.file, {advisory.headerLine, advisoryTitle(advisory) + " is of storm " +
                                               advisory.stormId + ", " + first.file + " of storm " +
                                               first.advisory.stormId + ": one storm at a time"});
    ProductObservation product;
    product.source = item.file;
    product.what = advisoryTitle(advisory);
    product.stormName = advisory.stormName;
    product.time = advisory.centre.time;
    product.observation = observationFromFix(advisory.centre);
    product.line = advisory.centre.lineNumber;
    product.windLine = advisory.windLine;
    product.pressureLine = advisory.pressureLine;
    product.advisoryNumber = advisory.number;
    product.corrected = advisory.corrected;
    // Every advisory carries its forecast along, as it is not yet known which of them will turn
    // out to be the latest.
    product.forecast = forecastOfAdvisory(advisory);
    set.observations.push_back(std::move(product));
  }
  keepOnePerTime(set);
  return set;
}

std::variant<ProductSet, std::string> productsOfDeck(const AtcfDeck &deck, std::string_view file) {
  ProductSet set;
  set.stormId = deck.stormId;
  std::vector<int> withoutHourZero;
  std::vector<int> tooWeak;
  // Returns whether the fix became an observation. The cycle loop depends on that answer to know
  // which cycle the last element of the set belongs to.
  auto add = [&](const CycloneFix &fix, std::string what) {
    ProductObservation product;
    product.source = std::string(file);
    product.what = std::move(what);
    product.stormName = deck.stormName;
    product.time = fix.time;
    product.observation = observationFromFix(fix);
    // A deck fix has a single line number, so a refusal points to the same line whichever field
    // fails.
    product.line = product.windLine = product.pressureLine = fix.lineNumber;
    // A best track starts (and may end) with a disturbance or low weaker than entry's 20 miles
    // per hour: those times are left out rather than the whole track refused.
    if (product.observation.windSpeed < LOWEST_WIND_MPH) {
      tooWeak.push_back(fix.lineNumber);
      return false;
    }
    set.observations.push_back(std::move(product));
    return true;
  };
  // Points to the cycle behind the set's last observation, and moves on only when add has stored
  // one. That is why the forecast can be attached to back() below, and why this must happen before
  // keepOnePerTime, which may reorder or remove elements.
  const AtcfCycle *latestCycle = nullptr;
  if (deck.kind == AtcfDeck::Kind::BestTrack)
    for (const CycloneFix &fix : deck.bestTrack)
      add(fix, "best-track time " + isoTimeText(fix.time));
  else
    for (const AtcfCycle &cycle : deck.cycles) {
      // A cycle's observation is its hour 0 point, so one whose points start later has none to
      // give and is only noted. A cycle with no points at all is passed over without a note.
      if (!cycle.points.empty() && cycle.points.front().hour == 0) {
        if (add(cycle.points.front().fix, "OFCL forecast of " + isoTimeText(cycle.time)))
          latestCycle = &cycle;
      } else if (!cycle.points.empty()) {
        withoutHourZero.push_back(cycle.points.front().fix.lineNumber);
      }
    }
  // Only the latest product's forecast can become the pair's (mergeProducts), so only the
  // latest cycle's is made: an a-deck may hold thousands.
  if (latestCycle)
    set.observations.back().forecast = forecastOfCycle(deck, *latestCycle);
  if (!withoutHourZero.empty())
    set.notes.push_back(range(withoutHourZero) + ": OFCL forecasts without hour 0, left out");
  if (!tooWeak.empty())
    set.notes.push_back(
        range(tooWeak) + ": " + countedText(static_cast<long long>(tooWeak.size()), "time") +
        " with a wind below " + std::to_string(LOWEST_WIND_MPH) + " mph left out, as entry takes " +
        std::to_string(LOWEST_WIND_MPH) + " to " + std::to_string(HIGHEST_WIND_MPH));
  // An empty set is an error, not a result, so a set returned from here has at least one
  // observation; code that takes front() of the observations relies on this.
  if (set.observations.empty())
    return readErrorText(std::string(file),
                         {0, "no time of the storm has a wind of " +
                                 std::to_string(LOWEST_WIND_MPH) + " mph or more"});
  keepOnePerTime(set);
  return set;
}

std::variant<ProductSet, std::string> combinedProducts(std::vector<ProductSet> sets) {
  if (sets.empty())
    return std::string("no products to import");
  // A single set has already been sorted and named by its builder, so it is handed on unchanged.
  if (sets.size() == 1)
    return std::move(sets.front());
  ProductSet all;
  all.stormId = sets.front().stormId;
  for (ProductSet &set : sets) {
    if (set.stormId != all.stormId)
      return set.observations.front().source + " is of storm " + set.stormId + ", " +
             sets.front().observations.front().source + " of storm " + all.stormId +
             ": one storm at a time";
    // Notes made while each set was built are kept, and keepOnePerTime then adds those for times
    // that two sets share. It also sets the file stem anew, from the latest product of all the
    // sets.
    all.notes.insert(all.notes.end(), set.notes.begin(), set.notes.end());
    for (ProductObservation &product : set.observations)
      all.observations.push_back(std::move(product));
  }
  keepOnePerTime(all);
  return all;
}

MergedStorm mergeProducts(const ProductSet &products, const std::vector<Observation> &held,
                          const MergeContext &context) {
  MergedStorm merged;
  std::vector<Observation> &storm = merged.observations;
  storm = held;
  // Only added observations use up room; corrections and times already held do not. With 148 held
  // and a limit of 150, room is 2 and the third added one is refused.
  const int room = MAX_OBSERVATIONS - static_cast<int>(held.size());
  int added = 0;
  std::vector<int> beforeLast;
  // Ends the merge at the first refusal. The result is a copy of `merged` as it stands, including
  // observations already added or corrected, so a caller has to look at `refusal` before using
  // `observations`.
  auto refuse = [&](const ProductObservation &product, int line, const std::string &words) {
    merged.refusal = readErrorText(product.source, {line, product.what + ": " + words});
    merged.outcomes.push_back(
        {product.source, product.what, ProductOutcomeKind::Refused, *merged.refusal});
    return merged;
  };
  const Forecast *heldForecast = context.heldForecast;
  for (const ProductObservation &product : products.observations) {
    const Observation &value = product.observation;
    const auto same = std::find_if(storm.begin(), storm.end(), [&](const Observation &o) {
      return o.date == value.date && o.time == value.time;
    });
    if (same != storm.end()) {
      const auto index = static_cast<std::size_t>(same - storm.begin());
      // Stops an older advisory from overwriting a newer one of the same time: with advisory 14's
      // forecast held, advisory 13 is refused if its time is that of the forecast's hour 0. The
      // test comes before the one for equal values, so it applies even when the observation would
      // not change.
      if (heldForecast && product.advisoryNumber > 0 && !heldForecast->points.empty() &&
          heldForecast->points.front().hour == 0 &&
          heldForecast->points.front().valid == product.time &&
          forecastAdvisoryNumber(*heldForecast) > product.advisoryNumber)
        return refuse(product, product.line,
                      "older than advisory " + heldForecast->advisory + " of the same time, " +
                          "whose forecast the forecast file holds");
      if (*same == value) {
        merged.outcomes.push_back({product.source, product.what, ProductOutcomeKind::AlreadyHeld,
                                   product.what + " is already in " + context.stormFile});
        continue;
      }
      // A correction is checked against the observation before it in the storm, not against the
      // last one; the storm's first has none before it.
      const Observation *previous = index > 0 ? &storm[index - 1] : nullptr;
      if (auto refusal = entryRefusal(value, previous))
        return refuse(product, refusalLine(product, refusal->field), refusal->words);
      merged.outcomes.push_back({product.source, product.what, ProductOutcomeKind::Corrected,
                                 product.what + " corrects the observation of " +
                                     observationTimeText(*same) + " in " + context.stormFile});
      *same = value;
      continue;
    }
    // Taken anew for each product, because push_back may move the vector's storage and leave an
    // older pointer dangling.
    const Observation *previous = storm.empty() ? nullptr : &storm.back();
    // The storm grows only by additions, so while it is no longer than `held` its last observation
    // is still one from the file.
    const bool previousHeld = previous && storm.size() <= held.size();
    const auto minutes = observationMinutes(value);
    const auto previousMinutes = previous ? observationMinutes(*previous) : std::nullopt;
    // Only products without an advisory number are left out quietly. A numbered advisory that
    // falls before the last held observation goes on to the entry checks, where the order of date
    // and time is tested.
    if (previousHeld && product.advisoryNumber == 0 && minutes && previousMinutes &&
        *minutes < *previousMinutes) {
      beforeLast.push_back(product.line);
      continue;
    }
    if (auto refusal = entryRefusal(value, previous))
      return refuse(product, refusalLine(product, refusal->field),
                    refusal->words + (previousHeld ? " (the storm file's last observation)" : ""));
    // The limit is enforced here only when laying onto a held storm; a fresh one may outgrow it in
    // this loop and is cut afterwards.
    if (!context.fresh && ++added > room)
      return refuse(product, product.line,
                    "the storm file has room for " + std::to_string(room) +
                        " more observations (150 in all)");
    merged.outcomes.push_back({product.source, product.what, ProductOutcomeKind::Added,
                               product.what + " added to " + context.stormFile});
    storm.push_back(value);
  }
  if (!beforeLast.empty())
    merged.notes.push_back(range(beforeLast) + ": " +
                           countedText(static_cast<long long>(beforeLast.size()), "time") +
                           " before the storm file's last observation (" +
                           observationTimeText(held.back()) + ") and not in it, left out");
  const auto count = static_cast<int>(storm.size());
  if (context.fresh && count > MAX_OBSERVATIONS) {
    // Drops from the front, so the latest observations survive: of 160, the first 10 go.
    storm.erase(storm.begin(), storm.end() - MAX_OBSERVATIONS);
    merged.notes.push_back("the storm has " + std::to_string(count) +
                           " observations; the storm file holds 150, so it keeps the last 150");
  }
  if (!storm.empty())
    for (auto product = products.observations.rbegin(); product != products.observations.rend();
         ++product)
      if (product->observation == storm.back()) {
        // The search runs from the newest product back and compares whole observations, so
        // `latest` stays empty when the storm still ends in an observation that none of the
        // products match.
        merged.latest = *product;
        break;
      }
  return merged;
}

std::optional<std::string> productsNotOfStorm(const ProductSet &products,
                                              const std::vector<Observation> &held,
                                              const MergeContext &context) {
  if (held.empty() || products.observations.empty())
    return std::nullopt;
  const ProductObservation &first = products.observations.front();
  const std::string which = first.source + ": " + first.what + " is of storm " + products.stormId;
  const std::string rule = ": --append takes only the products of the storm it holds";
  // When a forecast is held its storm identifier settles the matter alone, and the season and
  // distance are not looked at.
  if (context.heldForecast) {
    if (context.heldForecast->stormId == products.stormId)
      return std::nullopt;
    return which + ", and the forecast beside " + context.stormFile + " is of storm " +
           context.heldForecast->stormId + rule;
  }
  // Without a forecast file the storm file tells only its season and where the storm was.
  const Observation &last = held.back();
  // The identifier ends in the year, so "AL142018" gives "18", to be compared with the last two
  // characters of a date such as "101018".
  const std::string season = products.stormId.size() >= 2
                                 ? products.stormId.substr(products.stormId.size() - 2)
                                 : products.stormId;
  // The length is tested first because substr(4) throws on a text shorter than four characters.
  if (last.date.size() != 6 || last.date.substr(4) != season)
    return which + ", of another season than " + context.stormFile + "'s last observation (" +
           observationTimeText(last) + ")" + rule;
  const auto lastMinutes = observationMinutes(last);
  // Without a readable time or a real position there is nothing to measure from, so the products
  // are let through on the season alone.
  if (!lastMinutes || last.latitude == END_OF_TRACK_LATITUDE)
    return std::nullopt;
  for (const ProductObservation &product : products.observations) {
    const auto minutes = observationMinutes(product.observation);
    // Products at or before the last held time are passed over, which also keeps the elapsed
    // minutes above 0. The first later one decides, and those after it are not measured.
    if (!minutes || *minutes <= *lastMinutes)
      continue;
    const double hours = (*minutes - *lastMinutes) / MINUTES_PER_HOUR;
    const int miles = distanceMiles(last.latitude, last.longitude, product.observation.latitude,
                                    product.observation.longitude);
    // For example, 240 miles in 3 hours is 80 mph and passes, while 330 miles in 3 hours is 110
    // mph and is taken for another storm.
    if (miles / hours <= MOST_STORM_MOTION_MPH)
      return std::nullopt;
    return readErrorText(
        product.source,
        {product.line, product.what + " puts the storm " + std::to_string(miles) + " miles from " +
                           context.stormFile + "'s last position in " +
                           shortestText(static_cast<float>(hours)) +
                           " hours, farther than a storm moves: another storm" + rule});
  }
  // Reached when no product is later than the last observation, so there is no new position to
  // judge.
  return std::nullopt;
}

} // namespace galeplot
