/*
 * Decides whether entry could have stored an observation and, if not, words the refusal.
 * entryRefusal applies the checks in a fixed order (date, time, position, wind, pressure, then the
 * hurricane and storm wind fields) and returns at the first failure. The predicates above it hold
 * one comparison each and keep no state, so a single check can also be applied on its own. The
 * order matters at the end: the storm field is measured against radii already read from the
 * hurricane field.
 */
#include "storm/observation_rules.h"

#include "storm/intensity.h"
#include "storm/product_text.h"

#include <charconv>
#include <cstdio>

namespace galeplot {

namespace {

// The words of a prompt that name what it asks: "ENTER WIND SPEED (20 - 250)" gives
// "WIND SPEED (20 - 250)", "ENTER TIME (HHMM), 24 hour clock (GMT)" gives "TIME (HHMM)".
std::string promptWords(std::string_view prompt) {
  constexpr std::string_view lead = "ENTER ";
  if (prompt.substr(0, lead.size()) == lead)
    prompt.remove_prefix(lead.size());
  // Without a ", " find gives npos and substr keeps the whole rest, as with "WIND SPEED (20 -
  // 250)".
  return std::string(prompt.substr(0, prompt.find(", ")));
}

// HHMM with its leading zeros, as the advisories write a time.
std::string timeText(float time) {
  char text[32];
  // The fraction is cut off and the result padded to four digits: 600 gives "0600", 0 gives
  // "0000".
  std::snprintf(text, sizeof text, "%04ld", static_cast<long>(time));
  return text;
}

// Both start at 0, which stands for "no hurricane field" in the storm field's comparison.
struct FieldRadii {
  float northern = 0;
  float opposite = 0;
};

// The two radii of a wind-field text "RRRDDrrrdd"; nothing when the text is not one entry makes.
std::optional<FieldRadii> fieldRadii(const std::string &field) {
  auto radius = [](std::string_view digits) -> std::optional<float> {
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole of the three characters must be used up, so "15N" fails on `end`. from_chars takes
    // a minus sign, hence the test for a negative value: "-05" is refused.
    if (digits.size() != 3 || ec != std::errc() || end != digits.data() + digits.size() ||
        value < 0)
      return std::nullopt;
    return static_cast<float>(value);
  };
  // The fixed length comes first, as the substr calls below cut at fixed places: "150NE100SW"
  // splits into 150, NE, 100 and SW.
  if (field.size() != 10)
    return std::nullopt;
  const std::string_view text = field;
  const char *opposite = oppositeDirection(text.substr(3, 2));
  const auto northern = radius(text.substr(0, 3));
  const auto across = radius(text.substr(5, 3));
  // The null test must stay ahead of the comparison, which would otherwise read through a null
  // pointer. The second direction has to be the opposite of the first.
  if (!opposite || text.substr(8, 2) != opposite || !northern || !across)
    return std::nullopt;
  return FieldRadii{*northern, *across};
}

EntryRefusal numberRefusal(ObservationField field, const NumberRule &rule, float value) {
  return {field, promptWords(rule.prompt) + ": " + shortestText(value) + " is out of range"};
}

} // namespace

bool dateFollows(std::string_view previousDate, std::string_view date) {
  // Equal dates pass here and leave the order within the day to timeFollows.
  return !(previousDate > date);
}

bool timeFollows(const Observation &previous, std::string_view date, float time) {
  // The time counts on an equal date alone, and an equal time fails: after 1200, 1200 is refused
  // and 1201 passes. On another date any time passes, so dateFollows has to be asked as well.
  return !(date == previous.date && time <= previous.time);
}

bool radiusInBounds(float radiusMiles, int capMiles) {
  // Both ends are allowed: a radius of 0 and one equal to the cap pass.
  return !(radiusMiles < 0 || radiusMiles > static_cast<float>(capMiles));
}

bool stormRadiusConsistent(float stormRadiusMiles, float hurricaneRadiusMiles) {
  // Equal radii pass, so a storm field may coincide with the hurricane field.
  return !(stormRadiusMiles < hurricaneRadiusMiles);
}

std::optional<EntryRefusal> entryRefusal(const Observation &observation,
                                         const Observation *previous) {
  constexpr ObservationField FIELDS = ObservationField::WindFields;
  const Observation &o = observation;
  const std::string when = o.date + " " + timeText(o.time);
  // Runs before the time checks because timeFollows looks at equal dates alone.
  if (previous && !dateFollows(previous->date, o.date))
    return EntryRefusal{ObservationField::Date, promptWords(DATE_PROMPT) + ": " + o.date +
                                                    " is before the previous observation's " +
                                                    previous->date};
  if (!TIME_RULE.accepts(o.time))
    return numberRefusal(ObservationField::Time, TIME_RULE, o.time);
  if (previous && !timeFollows(*previous, o.date, o.time))
    return EntryRefusal{ObservationField::Time, promptWords(TIME_RULE.prompt) + ": " + when +
                                                    " is not after the previous observation, " +
                                                    previous->date + " " +
                                                    timeText(previous->time)};
  // Holds the rule by reference, which stays good since the rules are constants of namespace
  // scope.
  struct Checked {
    ObservationField field;
    const NumberRule &rule;
    float value;
  };
  for (const Checked &c : {Checked{ObservationField::Latitude, LATITUDE_RULE, o.latitude},
                           Checked{ObservationField::Longitude, LONGITUDE_RULE, o.longitude},
                           Checked{ObservationField::WindSpeed, WIND_SPEED_RULE, o.windSpeed},
                           Checked{ObservationField::Pressure, PRESSURE_RULE, o.pressure}})
    if (!c.rule.accepts(c.value))
      return numberRefusal(c.field, c.rule, c.value);

  // Stays 0 and 0 without a hurricane field, so the consistency check below then passes for any
  // storm field that fieldRadii accepts.
  FieldRadii hurricane;
  if (!o.hurricaneField.empty()) {
    const auto radii = fieldRadii(o.hurricaneField);
    if (!radii)
      return EntryRefusal{FIELDS, "HURRICANE WIND FIELD " + o.hurricaneField +
                                      " is not a wind field (RRRDDrrrdd)"};
    // The wind speed has passed its own rule by now, so this concerns a valid wind that is too
    // weak for a hurricane field.
    if (o.windSpeed < HURRICANE_WIND_MPH)
      return EntryRefusal{FIELDS, "HURRICANE WIND FIELD " + o.hurricaneField +
                                      ": entry asks for one only from " +
                                      std::to_string(HURRICANE_WIND_MPH) + " mph"};
    if (!radiusInBounds(radii->northern, HURRICANE_FIELD_CAP_MILES) ||
        !radiusInBounds(radii->opposite, HURRICANE_FIELD_CAP_MILES))
      return EntryRefusal{FIELDS, std::string(RADIUS_OUT_OF_BOUNDS) + ": hurricane field " +
                                      o.hurricaneField};
    hurricane = *radii;
  }
  if (!o.stormField.empty()) {
    const auto radii = fieldRadii(o.stormField);
    if (!radii)
      return EntryRefusal{FIELDS,
                          "STORM WIND FIELD " + o.stormField + " is not a wind field (RRRDDrrrdd)"};
    // Comes before the cap check, so a field failing both is reported as inconsistent. With
    // hurricane field "060NE040SW", storm field "050NE120SW" is refused because 50 is less than
    // 60, although 120 exceeds 40.
    if (!stormRadiusConsistent(radii->northern, hurricane.northern) ||
        !stormRadiusConsistent(radii->opposite, hurricane.opposite))
      return EntryRefusal{FIELDS, std::string(RADII_INCONSISTENT) + ": storm field " +
                                      o.stormField + " is inside hurricane field " +
                                      o.hurricaneField};
    if (!radiusInBounds(radii->northern, STORM_FIELD_CAP_MILES) ||
        !radiusInBounds(radii->opposite, STORM_FIELD_CAP_MILES))
      return EntryRefusal{FIELDS,
                          std::string(RADIUS_OUT_OF_BOUNDS) + ": storm field " + o.stormField};
  }
  return std::nullopt;
}

} // namespace galeplot
