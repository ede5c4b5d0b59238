#include "storm/nhc_import.h"

#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "storm/observation_rules.h"

#include <algorithm>

namespace galeplot {

namespace {

std::string range(const std::vector<int> &lines) {
  std::string text = "line";
  if (lines.size() > 1)
    text += "s";
  text += " " + std::to_string(lines.front());
  if (lines.size() > 1)
    text += (lines.size() == 2 ? " and " : " to ") + std::to_string(lines.back());
  return text;
}

// Keeps the last 150 observations of a fresh storm file and says so.
void keepLast150(NhcImport &result, std::string_view what) {
  const auto count = static_cast<int>(result.observations.size());
  if (count <= MAX_OBSERVATIONS)
    return;
  result.observations.erase(result.observations.begin(),
                            result.observations.end() - MAX_OBSERVATIONS);
  result.notes.push_back("the storm has " + std::to_string(count) + " " + std::string(what) +
                         "; the storm file holds 150, so it keeps the last 150");
}

// Which advisory of two with the same time stands: the later one.
bool supersedes(const FileAdvisory &later, const FileAdvisory &earlier) {
  if (later.advisory.number != earlier.advisory.number)
    return later.advisory.number > earlier.advisory.number;
  return later.advisory.corrected || !earlier.advisory.corrected;
}

int refusalLine(const Advisory &advisory, ObservationField field) {
  switch (field) {
  case ObservationField::WindSpeed:
  case ObservationField::WindFields:
    return advisory.windLine;
  case ObservationField::Pressure:
    return advisory.pressureLine;
  default:
    return advisory.centre.lineNumber;
  }
}

} // namespace

std::string stormFileStem(std::string_view stormName, int year, std::string_view stormId) {
  std::string letters;
  for (char c : stormName)
    if (isLetter(c) && letters.size() < 6)
      letters += upperChar(c);
  if (letters.empty())
    return std::string(stormId);
  const int twoDigits = ((year % 100) + 100) % 100;
  return letters + (twoDigits < 10 ? "0" : "") + std::to_string(twoDigits);
}

std::variant<NhcImport, std::string> importAdvisories(std::vector<FileAdvisory> advisories,
                                                      const Observation *after, int room) {
  if (advisories.empty())
    return std::string("no advisories to import");
  const FileAdvisory &first = advisories.front();
  for (const FileAdvisory &item : advisories)
    if (item.advisory.stormId != first.advisory.stormId)
      return readErrorText(
          item.file,
          {item.advisory.headerLine, advisoryTitle(item.advisory) + " is of storm " +
                                         item.advisory.stormId + ", " + first.file + " of storm " +
                                         first.advisory.stormId + ": one storm at a time"});
  std::stable_sort(advisories.begin(), advisories.end(),
                   [](const FileAdvisory &a, const FileAdvisory &b) {
                     return a.advisory.centre.time < b.advisory.centre.time;
                   });

  NhcImport result;
  std::vector<const FileAdvisory *> kept;
  for (const FileAdvisory &item : advisories) {
    if (!kept.empty() && kept.back()->advisory.centre.time == item.advisory.centre.time) {
      const FileAdvisory *&standing = kept.back();
      const bool replace = supersedes(item, *standing);
      const FileAdvisory &winner = replace ? item : *standing;
      const FileAdvisory &loser = replace ? *standing : item;
      result.notes.push_back(advisoryTitle(loser.advisory) + " (" + loser.file + ") and " +
                             advisoryTitle(winner.advisory) + " (" + winner.file +
                             ") have the same time " + isoTimeText(item.advisory.centre.time) +
                             ": " + advisoryTitle(winner.advisory) + " is kept");
      standing = &winner;
      continue;
    }
    kept.push_back(&item);
  }

  if (after && static_cast<int>(kept.size()) > room)
    return "the storm file has room for " + std::to_string(room) + " more observations (150 in " +
           "all), not " + std::to_string(kept.size());
  for (const FileAdvisory *item : kept) {
    const Observation *previous = result.observations.empty() ? after : &result.observations.back();
    Observation observation = observationFromFix(item->advisory.centre);
    if (auto refusal = entryRefusal(observation, previous))
      return readErrorText(
          item->file,
          {refusalLine(item->advisory, refusal->field),
           advisoryTitle(item->advisory) + ": " + refusal->words +
               (previous && previous == after ? " (the storm file's last observation)" : "")});
    result.observations.push_back(std::move(observation));
  }
  keepLast150(result, "advisories");
  const Advisory &latest = kept.back()->advisory;
  result.stormId = latest.stormId;
  result.fileStem = stormFileStem(latest.stormName, latest.issued.year, latest.stormId);
  result.forecast = forecastOfAdvisory(latest);
  return result;
}

std::variant<NhcImport, std::string> importDeck(const AtcfDeck &deck, std::string_view file) {
  NhcImport result;
  result.stormId = deck.stormId;
  std::vector<const CycloneFix *> fixes;
  std::vector<int> withoutHourZero;
  if (deck.kind == AtcfDeck::Kind::BestTrack)
    for (const CycloneFix &fix : deck.bestTrack)
      fixes.push_back(&fix);
  else
    for (const AtcfCycle &cycle : deck.cycles) {
      if (!cycle.points.empty() && cycle.points.front().hour == 0)
        fixes.push_back(&cycle.points.front().fix);
      else if (!cycle.points.empty())
        withoutHourZero.push_back(cycle.points.front().fix.lineNumber);
    }
  if (!withoutHourZero.empty())
    result.notes.push_back(range(withoutHourZero) + ": OFCL forecasts without hour 0, left out");

  // A best track starts (and may end) with a disturbance or low weaker than entry's 20 miles per
  // hour: those times are left out rather than the whole track refused.
  std::vector<int> tooWeak;
  for (const CycloneFix *fix : fixes) {
    Observation observation = observationFromFix(*fix);
    if (observation.windSpeed < LOWEST_WIND_MPH) {
      tooWeak.push_back(fix->lineNumber);
      continue;
    }
    const Observation *previous =
        result.observations.empty() ? nullptr : &result.observations.back();
    if (auto refusal = entryRefusal(observation, previous))
      return readErrorText(std::string(file),
                           {fix->lineNumber, isoTimeText(fix->time) + ": " + refusal->words});
    result.observations.push_back(std::move(observation));
  }
  if (!tooWeak.empty())
    result.notes.push_back(
        range(tooWeak) + ": " + countedText(static_cast<long long>(tooWeak.size()), "time") +
        " with a wind below " + std::to_string(LOWEST_WIND_MPH) + " mph left out, as entry takes " +
        std::to_string(LOWEST_WIND_MPH) + " to " + std::to_string(HIGHEST_WIND_MPH));
  if (result.observations.empty())
    return std::string(file) + ": no time of the storm has a wind of " +
           std::to_string(LOWEST_WIND_MPH) + " mph or more";
  keepLast150(result, deck.kind == AtcfDeck::Kind::BestTrack ? "best-track times" : "OFCL cycles");
  const int year = fixes.back()->time.year;
  result.fileStem = stormFileStem(deck.stormName, year, deck.stormId);
  if (deck.kind == AtcfDeck::Kind::OfficialForecast)
    result.forecast = forecastOfCycle(deck, deck.cycles.back());
  return result;
}

} // namespace galeplot
