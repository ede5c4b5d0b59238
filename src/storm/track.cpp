/*
 * Reaches the run's single storm through stormTrack() and takes wind-field texts apart by fixed
 * columns. Direction codes are matched exactly against the five northern entries, and a miss comes
 * back as nullptr.
 */
#include "storm/track.h"

#include "platform/number_text.h"

#include <cassert>

namespace galeplot {

Observation &StormTrack::slot(int number) {
  assert(number >= 1 && number <= MAX_OBSERVATIONS);
  return observations_[static_cast<std::size_t>(number - 1)];
}

const Observation &StormTrack::slot(int number) const {
  assert(number >= 1 && number <= MAX_OBSERVATIONS);
  return observations_[static_cast<std::size_t>(number - 1)];
}

StormTrack &stormTrack() {
  static StormTrack track;
  return track;
}

bool isStormPresent(const StormTrack &track) { return !track.name.empty() && track.count != 0; }

const DirectionCode *findDirectionCode(std::string_view code) {
  for (const DirectionCode &entry : DIRECTION_CODES)
    if (code == entry.code)
      return &entry;
  return nullptr;
}

const char *oppositeDirection(std::string_view code) {
  const DirectionCode *entry = findDirectionCode(code);
  return entry ? entry->opposite : nullptr;
}

namespace {

// substr throws when its start is past the end, so a short or empty field gives empty text here
// instead.
std::string_view columns(std::string_view text, std::size_t first, std::size_t count) {
  return first < text.size() ? text.substr(first, count) : std::string_view();
}

} // namespace

WindFieldReading readWindField(std::string_view field) {
  // "150NE100SW" splits into 150, "NE" and 100; the closing "SW" is left unread.
  return {static_cast<float>(textToNumber(columns(field, 0, 3))), std::string(columns(field, 3, 2)),
          static_cast<float>(textToNumber(columns(field, 5, 3)))};
}

std::string windFieldDisplay(const std::string &field) {
  return field.substr(0, 5) + "-" + (field.size() > 5 ? field.substr(5, 5) : std::string());
}

} // namespace galeplot
