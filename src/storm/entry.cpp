// The entry screen writes its prompts line after line below whatever is already on the screen:
// nothing is placed at a fixed row, and a refused answer asks again below the refused one.
// Required data are asked in bright white, optional data (pressure, wind fields) in light cyan.
#include "storm/entry.h"

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/page_text.h"
#include "platform/text.h"
#include "storm/file.h"
#include "storm/intensity.h"
#include "storm/observation_rules.h"
#include "storm/track.h"

#include <cassert>
#include <limits>

namespace galeplot {

namespace {

constexpr int COLOUR_REQUIRED = 15;
constexpr int COLOUR_OPTIONAL = 11;
constexpr int COLOUR_HEADING = 14;
constexpr int COLOUR_BLINKING_FORCE = 16 + COLOUR_OPTIONAL;
constexpr int COLOUR_ERROR = 16 + 12; // blinking light red

constexpr std::string_view ERROR_FIVE_CHARACTERS =
    "FORMATTED INCORRECTLY, ENTER 5 CHARACTERS, TRY AGAIN";
constexpr std::string_view ERROR_THREE_CHARACTERS =
    "FORMATTED INCORRECTLY, ENTER 3 CHARACTERS, TRY AGAIN";
constexpr std::string_view ERROR_DIRECTION = "DIRECTION FORMATTED INCORRECTLY, TRY AGAIN";
const std::string ERROR_RADIUS = std::string(RADIUS_OUT_OF_BOUNDS) + ", TRY AGAIN";
const std::string ERROR_INCONSISTENT = std::string(RADII_INCONSISTENT) + ", START OVER";

float numericValue(std::string_view text) { return static_cast<float>(textToNumber(text)); }

// An empty answer or "OUT" (upper case only) leaves the entry at the required numeric steps.
bool leaves(const std::string &answer) { return answer.empty() || answer == "OUT"; }

void showError(std::string_view message) {
  Console &screen = console();
  screen.setColour(COLOUR_ERROR);
  screen.printLine(message);
  screen.beep();
  screen.setColour(COLOUR_OPTIONAL);
}

// ---- A to E: required data; each gives false when the user leaves --------------------------

bool askDate(Observation &work, const Observation *previous, const std::string &currentYear) {
  Console &screen = console();
  for (;;) {
    screen.setColour(COLOUR_HEADING);
    screen.print("ENTER DATA BELOW, ");
    screen.setColour(COLOUR_OPTIONAL);
    screen.printLine("COLORED PROMPTS INDICATE OPTIONAL DATA.");
    screen.setColour(COLOUR_REQUIRED);
    screen.printLine();
    std::string answer = upperCase(screen.inputLine(DATE_PROMPT));
    if (answer == "E")
      return false;
    std::string date;
    if (answer.empty()) {
      std::string today = screen.dateText(); // MM-DD-YYYY
      date = today.substr(0, 2) + today.substr(3, 2) + currentYear;
    } else {
      // Month and day are compared as texts, character by character.
      std::string month = answer.substr(0, 2);
      std::string day = answer.size() >= 2 ? answer.substr(2) : std::string();
      if (answer.size() != 4 || month < "01" || month > "12" || day < "01" || day > "31")
        continue;
      date = answer + currentYear;
    }
    if (previous && !dateFollows(previous->date, date))
      continue;
    work.date = date;
    return true;
  }
}

bool askTime(Observation &work, const Observation *previous) {
  Console &screen = console();
  for (;;) {
    screen.printLine();
    std::string answer = screen.inputLine(TIME_RULE.prompt);
    if (leaves(answer))
      return false;
    float time = numericValue(answer);
    if (!TIME_RULE.accepts(time))
      continue;
    if (previous && !timeFollows(*previous, work.date, time))
      continue;
    work.time = time;
    return true;
  }
}

// A required number, accepted when its rule holds for it.
bool askRequiredNumber(const NumberRule &rule, float &into) {
  Console &screen = console();
  for (;;) {
    screen.printLine();
    std::string answer = screen.inputLine(rule.prompt);
    if (leaves(answer))
      return false;
    float value = numericValue(answer);
    if (rule.accepts(value)) {
      into = value;
      return true;
    }
  }
}

// ---- F to H: optional data, which cannot be left -------------------------------------------

void askPressure(Observation &work) {
  Console &screen = console();
  for (;;) {
    screen.setColour(COLOUR_OPTIONAL);
    screen.printLine();
    auto pressure = static_cast<float>(screen.inputNumber(PRESSURE_RULE.prompt));
    if (!PRESSURE_RULE.accepts(pressure))
      continue;
    work.pressure = pressure;
    return;
  }
}

// The force word blinks inside the light cyan prompt.
void printForcePrompt(std::string_view lead, std::string_view force, std::string_view rest,
                      bool lineEnd) {
  Console &screen = console();
  screen.setColour(COLOUR_OPTIONAL);
  screen.print(lead);
  screen.setColour(COLOUR_BLINKING_FORCE);
  screen.print(force);
  screen.setColour(COLOUR_OPTIONAL);
  if (lineEnd)
    screen.printLine(rest);
  else
    screen.print(rest);
}

std::string askNorthernQuadrant(std::string_view force) {
  printForcePrompt("ENTER RADIUS AND DIRECTION OF", force,
                   " FORCE WINDS IN NORTHERN QUADRANT (RRRDD)", true);
  console().printLine("RRR is miles of radius, DD is direction (EA,NE,NO,NW,WE); i.e.  150NE");
  return upperCase(console().inputLine(""));
}

std::string askOppositeQuadrant(std::string_view force) {
  printForcePrompt("ENTER RADIUS OF", force, " FORCE WINDS IN OPPOSITE QUANRANT (RRR)", false);
  return console().inputLine("");
}

struct Radii {
  float northern = 0;
  float opposite = 0;
};

// A double quote cannot be written into the storm file and read back, so an answer holding one
// is refused as wrongly formatted.
bool holdsQuote(const std::string &answer) { return answer.find('"') != std::string::npos; }

// Checks the northern answer's length and code; shows the message of a failure.
bool northernFormatAccepted(const std::string &answer) {
  if (answer.size() != 5 || holdsQuote(answer)) {
    showError(ERROR_FIVE_CHARACTERS);
    return false;
  }
  if (!oppositeDirection(std::string_view(answer).substr(3, 2))) {
    showError(ERROR_DIRECTION);
    return false;
  }
  return true;
}

std::string windField(const std::string &northern, const std::string &opposite) {
  return northern + opposite + oppositeDirection(std::string_view(northern).substr(3, 2));
}

// G and H ask a wind field the same way: the northern radius and direction, then the opposite
// radius, each asked again after a refused answer. The storm field may not be smaller than the
// hurricane field on either side: such an answer starts both fields over.
struct FieldQuestion {
  std::string_view force; // the blinking word of the prompts
  int capMiles;           // the largest radius
  Radii least;            // radii below these start over
};
enum class FieldAnswer { Entered, Skipped, StartOver };

FieldAnswer askWindField(const FieldQuestion &question, std::string &field, Radii &radii) {
  for (;;) {
    field.clear();
    radii = {};
    console().printLine();
    std::string northern = askNorthernQuadrant(question.force);
    if (northern.empty())
      return FieldAnswer::Skipped;
    if (!northernFormatAccepted(northern))
      continue;
    radii.northern = numericValue(northern.substr(0, 3));
    if (!stormRadiusConsistent(radii.northern, question.least.northern)) {
      showError(ERROR_INCONSISTENT);
      return FieldAnswer::StartOver;
    }
    if (!radiusInBounds(radii.northern, question.capMiles)) {
      showError(ERROR_RADIUS);
      continue;
    }
    for (;;) {
      std::string opposite = askOppositeQuadrant(question.force);
      if (opposite.size() != 3 || holdsQuote(opposite)) {
        showError(ERROR_THREE_CHARACTERS);
        continue;
      }
      radii.opposite = numericValue(opposite);
      if (!stormRadiusConsistent(radii.opposite, question.least.opposite)) {
        showError(ERROR_INCONSISTENT);
        return FieldAnswer::StartOver;
      }
      if (!radiusInBounds(radii.opposite, question.capMiles)) {
        showError(ERROR_RADIUS);
        continue;
      }
      field = windField(northern, opposite);
      return FieldAnswer::Entered;
    }
  }
}

// G only at hurricane strength, then H. The speed is compared as the user gave it, in mph or
// knots.
void askWindFields(Observation &work) {
  constexpr float ANY = std::numeric_limits<float>::lowest();
  for (;;) {
    Radii hurricane;
    if (work.windSpeed >= HURRICANE_WIND_MPH)
      askWindField({" HURRICANE", HURRICANE_FIELD_CAP_MILES, {ANY, ANY}}, work.hurricaneField,
                   hurricane);
    else
      work.hurricaneField.clear();
    Radii storm;
    if (askWindField({" STORM", STORM_FIELD_CAP_MILES, hurricane}, work.stormField, storm) !=
        FieldAnswer::StartOver)
      return;
  }
}

// ---- I: confirmation -----------------------------------------------------------------------

void printNumberLine(std::string_view label, float value) {
  Console &screen = console();
  screen.print(label);
  screen.printNumber(value);
  screen.printLine();
}

// Shows the observation back and polls for Y or N; true for Y.
bool confirmed(const Observation &work) {
  Console &screen = console();
  screen.setColour(COLOUR_REQUIRED);
  screen.clearScreen();
  screen.printLine("DATE      :  " + work.date);
  printNumberLine("TIME      : ", work.time);
  printNumberLine("LATITUDE  : ", work.latitude);
  printNumberLine("LONGITUDE : ", work.longitude);
  printNumberLine("WIND SPEED: ", work.windSpeed);
  if (work.pressure > 0)
    printNumberLine("PRESSURE  : ", work.pressure);
  if (!work.hurricaneField.empty())
    screen.printLine("HURRICANE WIND FIELD:" + windFieldDisplay(work.hurricaneField));
  if (!work.stormField.empty())
    screen.printLine("STORM WIND FIELD    :" + windFieldDisplay(work.stormField));
  screen.printLine();
  screen.printLine("OK: Y OR N");
  screen.tone(100, 1);
  for (;;) {
    std::string key = upperCase(screen.readKey());
    if (key == "Y")
      return true;
    if (key == "N")
      return false;
    if (key.empty())
      screen.idle();
  }
}

} // namespace

bool enterObservation(int slot, EntryMode mode, const std::string &currentYear) {
  StormTrack &track = stormTrack();
  assert(mode == EntryMode::Add ? slot == track.count + 1 : slot >= 1 && slot <= track.count);
  (void)mode; // add and change run the same screen; only the caller's count differs
  const Observation *previous = slot > 1 ? &track.slot(slot - 1) : nullptr;
  for (;;) {
    Observation work;
    if (!askDate(work, previous, currentYear) || !askTime(work, previous) ||
        !askRequiredNumber(LATITUDE_RULE, work.latitude) ||
        !askRequiredNumber(LONGITUDE_RULE, work.longitude) ||
        !askRequiredNumber(WIND_SPEED_RULE, work.windSpeed))
      return false;
    askPressure(work);
    askWindFields(work);
    if (confirmed(work)) {
      track.slot(slot) = work;
      track.unsavedChanges = true;
      return true;
    }
  }
}

void startStorm(const std::string &currentYear) {
  Console &screen = console();
  StormTrack &track = stormTrack();
  if (track.unsavedChanges && !answeredYesOnClearedScreen(CHANGED_DATA_QUESTION, {15, 4}, {7, 1}))
    return;
  std::string name;
  do {
    screen.clearScreen();
    name = screen.inputLine("ENTER STORM NAME (8 characters or less)");
  } while (name.size() > 8);
  if (name.empty())
    return;
  // A name the storm could never be saved under is refused before anything is typed in,
  // as SAVE refuses it; the storm in memory stays.
  if (!isValidStormName(name))
    throw RuntimeError(ERR_BAD_FILE_NAME, name);
  screen.clearScreen();
  track.count = 0;
  track.name = name;
  addObservations(currentYear);
}

void addObservations(const std::string &currentYear) {
  Console &screen = console();
  StormTrack &track = stormTrack();
  for (;;) {
    screen.clearScreen();
    if (track.count == MAX_OBSERVATIONS) {
      screen.print("MAX RECORDS ");
      screen.tone(100, 10);
      screen.waitForKey(0);
      return;
    }
    if (!enterObservation(track.count + 1, EntryMode::Add, currentYear))
      return;
    ++track.count;
  }
}

} // namespace galeplot
