/*
 * entryRefusal checks one observation against the limits of manual entry and against the
 * observation before it. The test starts from an observation that passes, changes it slightly for
 * each case, and looks for part of the refusal text, or for no refusal. Because the starting point
 * is valid, a refusal can be traced to the change.
 */
#include "storm/observation_rules.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

Observation hurricane() {
  Observation o;
  o.date = "091089";
  o.time = 1800;
  o.latitude = 25.5f;
  o.longitude = 80.2f;
  o.windSpeed = 120;
  o.pressure = 950;
  o.hurricaneField = "050NE030SW";
  o.stormField = "150NE100SW";
  return o;
}

// A pressure of 0 means none was given and passes, though 849 does not. A hurricane field needs at
// least 74 mph, hence the case with 73. The storm radii may not be smaller than the hurricane
// radii: 20 against 30 fails in one case, 40 against 50 in another.
TEST(ObservationRules, WholeObservationsAreRefusedInEntrysWords) {
  const Observation previous = hurricane();
  struct Case {
    void (*change)(Observation &);
    const char *words; // "" when entry takes it
  } cases[] = {
      {[](Observation &) {}, ""},
      {[](Observation &o) { o.pressure = 0; }, ""},
      {[](Observation &o) {
         // Midnight is a smaller number than 1800, but the later date puts it after the previous
         // observation.
         o.date = "091189";
         o.time = 0;
       },
       ""},
      {[](Observation &o) { o.date = "090989"; }, "DATE (MODA): 090989 is before"},
      {[](Observation &o) { o.time = 1200; }, "TIME (HHMM): 091089 1200 is not after"},
      {[](Observation &o) { o.time = 1800; }, "not after the previous observation, 091089 1800"},
      {[](Observation &o) { o.time = 2400; }, "TIME (HHMM): 2400 is out of range"},
      {[](Observation &o) { o.latitude = 0; }, "LATITUDE (0-80.0): 0 is out of range"},
      {[](Observation &o) { o.longitude = -2.5f; }, "LONGITUDE (0-110.0): -2.5 is out"},
      {[](Observation &o) { o.longitude = 110.5f; }, "LONGITUDE (0-110.0): 110.5"},
      {[](Observation &o) { o.windSpeed = 17; }, "WIND SPEED (20 - 250): 17 is out of range"},
      {[](Observation &o) { o.windSpeed = 251; }, "WIND SPEED (20 - 250): 251"},
      {[](Observation &o) { o.pressure = 1021; }, "CENTRAL PRESSURE (MB (850 -1020)): 1021"},
      {[](Observation &o) { o.pressure = 849; }, "CENTRAL PRESSURE (MB (850 -1020)): 849"},
      {[](Observation &o) { o.windSpeed = 73; }, "HURRICANE WIND FIELD 050NE030SW: entry asks"},
      {[](Observation &o) { o.hurricaneField = "401NE030SW"; }, "RADIUS OUT OF BOUNDS: hurr"},
      {[](Observation &o) { o.stormField = "501NE100SW"; }, "RADIUS OUT OF BOUNDS: storm"},
      {[](Observation &o) { o.stormField = "150NE020SW"; }, "STORM RADIUS INCONSISTANT"},
      // Entry compares the radii whatever their quadrants.
      {[](Observation &o) { o.stormField = "040NW090SE"; }, "STORM RADIUS INCONSISTANT"},
      {[](Observation &o) { o.stormField = "150NX100SW"; }, "not a wind field"},
  };
  for (const Case &c : cases) {
    Observation next = previous;
    // Three hours later by default, so the unchanged case is in order. This must be set before the
    // change is applied, or it would overwrite the cases that set their own time.
    next.time = 2100;
    c.change(next);
    const auto refusal = entryRefusal(next, &previous);
    // Empty words need their own branch, as searching for an empty string succeeds in any text.
    if (*c.words == 0)
      EXPECT_FALSE(refusal) << refusal->words;
    else {
      ASSERT_TRUE(refusal) << c.words;
      EXPECT_NE(refusal->words.find(c.words), std::string::npos) << refusal->words;
    }
  }
  // The first observation has nothing to follow.
  Observation first = previous;
  // Without a previous observation no date is too early, not even 1 January.
  first.date = "010189";
  EXPECT_FALSE(entryRefusal(first, nullptr));
}

} // namespace
} // namespace galeplot
