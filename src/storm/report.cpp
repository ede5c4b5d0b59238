/*
 * Lays out observations as fixed-width rows and sends them to the screen or the printer. Both
 * listings build their rows with reportRow from slots 1 to count and the motion at the same index,
 * so they show the same columns. An absent pressure, course, speed or hurricane field leaves
 * blanks of its own width, which keeps the columns after it in place.
 */
#include "storm/report.h"

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/page_text.h"
#include "platform/text.h"

namespace galeplot {

namespace {

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

std::string number(std::string_view form, float value) {
  return formatUsing(form, {static_cast<double>(value)});
}

} // namespace

std::string observationColumns(const Observation &observation) {
  std::string columns = number("#####", observation.time) + number("###.#", observation.latitude) +
                        number("####.#", observation.longitude) +
                        number("####", observation.windSpeed);
  columns += observation.pressure > 0 ? number("  ####", observation.pressure) : blanks(6);
  return columns;
}

std::string windFieldColumns(const std::string &field, int lead, int whenAbsent) {
  if (field.empty())
    return blanks(whenAbsent);
  return blanks(lead) + windFieldDisplay(field);
}

std::string reportRow(const Observation &observation, const Motion &motion) {
  std::string row = formatUsing("\\     \\", {std::string_view(observation.date)});
  row += observationColumns(observation);
  row += motion.course != NO_MOTION ? number("     ###", motion.course) : blanks(8);
  row += motion.speed != NO_MOTION ? number("   ###", motion.speed) : blanks(6);
  // Up to here the row has 7 + 26 + 8 + 6 = 47 characters. A field such as 150NE-100SW adds 4 + 11
  // = 15, as many as the blanks for none, so the storm field follows 62 characters either way.
  row += windFieldColumns(observation.hurricaneField, 4, 15);
  row += windFieldColumns(observation.stormField, 5, 0);
  return row;
}

void displayStormReport() {
  const StormTrack &track = stormTrack();
  printPagedListing(REPORT_HEADING, track.count,
                    [&](int i) { return reportRow(track.slot(i), motionBetween(track, i)); });
  console().inputLine("HIT ENTER TO RETURN");
}

void printStormReport() {
  Console &screen = console();
  const StormTrack &track = stormTrack();
  // The print job is ended on both ways out, and the error still reaches the caller.
  try {
    screen.printerLine(upperCase(track.name));
    screen.printerLine(REPORT_HEADING);
    for (int i = 1; i <= track.count; ++i)
      screen.printerLine(reportRow(track.slot(i), motionBetween(track, i)));
  } catch (const RuntimeError &) {
    // What was sent before the printer failed stays printed.
    screen.endPrintJob();
    throw;
  }
  screen.endPrintJob();
}

} // namespace galeplot
