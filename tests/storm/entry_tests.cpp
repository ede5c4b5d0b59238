/*
 * Types observations into startStorm and addObservations through a scripted console and checks the
 * resulting track, the screen and the console's trace. Both commands lead to the same prompts;
 * startStorm asks for a name first. A test builds its keys, makes an EntryRun, puts earlier data
 * into the global stormTrack() if it needs any, and then runs the command. The run ends in "done"
 * when the command returns, "keys" when the script is used up while input is awaited, or an error
 * number.
 */
#include "storm/entry.h"
#include "storm/track.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace galeplot {
namespace {

using testing::ScriptedConsole;
using Answers = std::vector<std::string>;

// Each answer typed and ended by Enter.
std::string typed(const Answers &answers) {
  std::string script;
  for (const std::string &answer : answers)
    script += answer + "{ENTER}";
  return script;
}

// Date, time, latitude, longitude, wind, pressure, then the two wind fields.
const Answers HUGO_ANSWERS = {"0901", "1800",  "25.4", "57.5",  "95",
                              "976",  "060NE", "040",  "150NE", "100"};
// What HUGO_ANSWERS must turn into. The year 89 is added to the date 0901, and each wind field
// joins its two answers and supplies the second direction: 060NE and 040 become 060NE040SW, SW
// being opposite NE.
const Observation HUGO_1800{"090189", 1800, 25.4f, 57.5f, 95, 976, "060NE040SW", "150NE100SW"};

// The wind field test compares these by pointer, so its cases must name elements of this array and
// not repeat the text.
constexpr const char *WIND_FIELD_MESSAGES[] = {
    "FORMATTED INCORRECTLY, ENTER 5 CHARACTERS, TRY AGAIN",
    "FORMATTED INCORRECTLY, ENTER 3 CHARACTERS, TRY AGAIN",
    "DIRECTION FORMATTED INCORRECTLY, TRY AGAIN",
    "RADIUS OUT OF BOUNDS, TRY AGAIN",
    "HURRICANE RADIUS - STORM RADIUS INCONSISTANT, START OVER",
};

// A fresh program; the commands are given "89" as the year of the entry dates, as start-up
// would take it from the clock.
struct EntryRun {
  explicit EntryRun(const std::string &script) : sc(script) {}
  ScriptedConsole sc;
};

// Searches the whole run, so a text is found even if later output has replaced it on the screen.
bool traceHas(ScriptedConsole &sc, const std::string &text) {
  return sc.backend().trace().find(text) != std::string::npos;
}

TEST(StartStorm, NamesTheStormAndAddsConfirmedObservations) {
  // The overlong name is turned down and the name asked again. Y is a single key without Enter;
  // the E then answers the date prompt of the next observation and ends the entry.
  EntryRun run("TOOLONGNAME{ENTER}HUGO{ENTER}" + typed(HUGO_ANSWERS) + "Y" + "E{ENTER}");
  ASSERT_EQ(run.sc.run([] { startStorm("89"); }), "done");
  const StormTrack &track = stormTrack();
  EXPECT_EQ(track.name, "HUGO");
  ASSERT_EQ(track.count, 1);
  EXPECT_EQ(track.slot(1), HUGO_1800);
  EXPECT_TRUE(track.unsavedChanges);
}

TEST(StartStorm, LeavingAtTheFirstDateKeepsTheNameWithNoObservations) {
  EntryRun run("HUGO{ENTER}E{ENTER}");
  stormTrack().name = "ANDREW";
  stormTrack().count = 5;
  ASSERT_EQ(run.sc.run([] { startStorm("89"); }), "done");
  EXPECT_EQ(stormTrack().name, "HUGO");
  EXPECT_EQ(stormTrack().count, 0);
  // A name alone does not make a storm present; without observations it still counts as absent.
  EXPECT_FALSE(isStormPresent(stormTrack()));
}

TEST(StartStorm, UnsavedWarningAndEmptyNameChangeNothing) {
  // Two ways to back out: N at the warning, or Y there followed by an empty name. In both, the old
  // storm must survive, so nothing may be cleared before a name has been accepted.
  for (const char *script : {"N{ENTER}", "Y{ENTER}{ENTER}"}) {
    EntryRun run(script);
    stormTrack().name = "ANDREW";
    stormTrack().count = 5;
    stormTrack().unsavedChanges = true;
    ASSERT_EQ(run.sc.run([] { startStorm("89"); }), "done") << script;
    EXPECT_EQ(stormTrack().name, "ANDREW") << script;
    EXPECT_EQ(stormTrack().count, 5) << script;
    EXPECT_TRUE(traceHas(run.sc, "CHANGED DATA NOT SAVED. CONTINUE? (Y OR N)? ")) << script;
  }
}

TEST(StartStorm, RefusesANameTheStormCouldNeverBeSavedUnder) {
  for (const char *name : {"A/B", "..", ".", "A\\B"}) {
    // The script goes on with a full observation, so if a name were accepted the run would have
    // the keys to end in "done" and the changed track would show it.
    EntryRun run(std::string(name) + "{ENTER}" + typed(HUGO_ANSWERS) + "Y" + "E{ENTER}");
    stormTrack().name = "ANDREW";
    stormTrack().count = 5;
    // The same refusal as SAVE's, before a single observation is typed in.
    EXPECT_EQ(run.sc.run([] { startStorm("89"); }), "error 64") << name;
    EXPECT_EQ(stormTrack().name, "ANDREW") << name;
    EXPECT_EQ(stormTrack().count, 5) << name;
  }
}

// Runs one observation through addObservations with `answers`, confirms it and leaves.
StormTrack enterOne(const Answers &answers, std::string *trace = nullptr) {
  // The Y confirms the observation and the E leaves at the next date prompt. The track is returned
  // as a copy of the global one, so the caller can inspect it without depending on later runs.
  // EXPECT is used because gtest's ASSERT macros need a function that returns void.
  EntryRun run(typed(answers) + "Y" + "E{ENTER}");
  EXPECT_EQ(run.sc.run([] { addObservations("89"); }), "done");
  if (trace)
    *trace = run.sc.backend().trace();
  return stormTrack();
}

TEST(EnterObservation, PromptsFollowLineAfterLineRequiredInWhiteOptionalInCyan) {
  // Six answers reach up to the pressure. With a wind of 95 the next prompt is the hurricane
  // field, where the script runs out and leaves the screen as the user would see it.
  EntryRun run(typed(Answers(HUGO_ANSWERS.begin(), HUGO_ANSWERS.begin() + 6)));
  ASSERT_EQ(run.sc.run([] { addObservations("89"); }), "keys"); // waiting at the hurricane field
  Console &screen = run.sc.console();
  std::vector<std::string> rows;
  for (int row = 1; row <= 17; ++row)
    rows.push_back(screen.rowText(row));
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "ENTER DATA BELOW, COLORED PROMPTS INDICATE OPTIONAL DATA.",
                      "",
                      "ENTER DATE (MODA), <E> to end, <enter> defaults to DOS date? 0901",
                      "",
                      "ENTER TIME (HHMM), 24 hour clock (GMT)? 1800",
                      "",
                      "ENTER LATITUDE (0-80.0)? 25.4",
                      "",
                      "ENTER LONGITUDE (0-110.0)? 57.5",
                      "",
                      "ENTER WIND SPEED (20 - 250)? 95",
                      "",
                      "ENTER CENTRAL PRESSURE (MB (850 -1020))? 976",
                      "",
                      "ENTER RADIUS AND DIRECTION OF HURRICANE FORCE WINDS IN NORTHERN QUADRANT "
                      "(RRRDD)",
                      "RRR is miles of radius, DD is direction (EA,NE,NO,NW,WE); i.e.  150NE",
                      "?",
                  }));
  // The mask 0x8F keeps the blink bit and the foreground colour and drops the background. Columns
  // 30 and 40 are the spaces before and after the word HURRICANE: the blinking starts with the
  // first and has ended by the second.
  struct Colour {
    int row, column, attribute; // attribute without the background
  } colours[] = {{1, 1, 14},  {1, 19, 11},         {3, 1, 15},   {11, 1, 15}, {13, 1, 11},
                 {15, 1, 11}, {15, 30, 0x80 | 11}, {15, 40, 11}, {16, 1, 11}};
  for (const Colour &c : colours)
    EXPECT_EQ(screen.cell(c.row, c.column).attr & 0x8F, c.attribute) << c.row << "," << c.column;
}

// Most values lie just past a limit, such as 80.1 for latitude, 19 and 251 for wind or 849 and
// 1021 for pressure. A position of 0 is refused as well.
TEST(EnterObservation, RefusedAnswersAreAskedAgainSilently) {
  struct Case {
    std::size_t field; // index into HUGO_ANSWERS before which the refused answers are typed
    Answers refused;
  } cases[] = {
      {0, {"1301", "0932", "0900", "0001", "901", "09011", "X"}},
      {1, {"2400", "-1"}},
      {2, {"0", "80.1", "-5", "ABC"}},
      {3, {"0", "110.1", "-60"}},
      {4, {"19", "251"}},
      {5, {"849", "1021", "2", "X"}},
  };
  for (const Case &c : cases) {
    Answers answers = HUGO_ANSWERS;
    // The refused answers go in before the good one, which stays in the script. The result can
    // equal HUGO_1800 only if each refusal repeats the same prompt and leaves the earlier answers
    // alone.
    answers.insert(answers.begin() + static_cast<std::ptrdiff_t>(c.field), c.refused.begin(),
                   c.refused.end());
    std::string trace;
    StormTrack track = enterOne(answers, &trace);
    ASSERT_EQ(track.count, 1) << c.refused[0];
    EXPECT_EQ(track.slot(1), HUGO_1800) << c.refused[0];
    for (const char *message : WIND_FIELD_MESSAGES)
      EXPECT_EQ(trace.find(message), std::string::npos) << c.refused[0];
  }
}

// Month and day are checked separately, without the length of the month, so 0229 in 1989 and 0431
// pass. The time is taken as a plain number: 1275 passes, 12:30 is read as 12, and lower-case out
// gives 0, whereas OUT in capitals leaves the entry. An empty pressure is stored as 0, meaning not
// given.
TEST(EnterObservation, AcceptedEdgesOfEachField) {
  struct Case {
    std::size_t field;
    std::string answer;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*expect)(const Observation &);
  } cases[] = {
      {0, "0229", [](const Observation &o) { EXPECT_EQ(o.date, "022989"); }},
      {0, "0431", [](const Observation &o) { EXPECT_EQ(o.date, "043189"); }},
      {0, "0A01", [](const Observation &o) { EXPECT_EQ(o.date, "0A0189"); }},
      {0, "", [](const Observation &o) { EXPECT_EQ(o.date, "090189"); }}, // the system date
      {1, "0", [](const Observation &o) { EXPECT_EQ(o.time, 0); }},
      {1, "out", [](const Observation &o) { EXPECT_EQ(o.time, 0); }},
      {1, "1275", [](const Observation &o) { EXPECT_EQ(o.time, 1275); }},
      {1, "12:30", [](const Observation &o) { EXPECT_EQ(o.time, 12); }},
      {2, "80", [](const Observation &o) { EXPECT_EQ(o.latitude, 80); }},
      {3, "110", [](const Observation &o) { EXPECT_EQ(o.longitude, 110); }},
      {4, "250", [](const Observation &o) { EXPECT_EQ(o.windSpeed, 250); }},
      {5, "", [](const Observation &o) { EXPECT_EQ(o.pressure, 0); }},
      {5, "850", [](const Observation &o) { EXPECT_EQ(o.pressure, 850); }},
      {5, "1020", [](const Observation &o) { EXPECT_EQ(o.pressure, 1020); }},
  };
  for (const Case &c : cases) {
    Answers answers = HUGO_ANSWERS;
    answers[c.field] = c.answer;
    StormTrack track = enterOne(answers);
    ASSERT_EQ(track.count, 1) << c.answer;
    SCOPED_TRACE(c.answer);
    c.expect(track.slot(1));
  }
}

TEST(EnterObservation, LeavingStoresNothing) {
  // At the date, E leaves in either case; at the later prompts shown here, OUT or an empty answer
  // does. The answers already typed are dropped, since an observation joins the track only after
  // it is confirmed.
  for (const Answers &answers : std::vector<Answers>{{"E"},
                                                     {"e"},
                                                     {"0901", ""},
                                                     {"0901", "OUT"},
                                                     {"0901", "1800", "OUT"},
                                                     {"0901", "1800", ""},
                                                     {"0901", "1800", "25", "OUT"},
                                                     {"0901", "1800", "25", "60", ""}}) {
    EntryRun run(typed(answers));
    ASSERT_EQ(run.sc.run([] { addObservations("89"); }), "done") << answers.size();
    EXPECT_EQ(stormTrack().count, 0) << answers.size();
    EXPECT_FALSE(stormTrack().unsavedChanges);
  }
}

TEST(EnterObservation, DatesDoNotGoBackAndTimesRiseOnTheSameDate) {
  // The track already ends at 0902 1200. In the first case 0901 is refused as earlier, 0902 is
  // accepted, and then 1200 and 1100 are refused because the time must be later than 1200 on that
  // date, which leaves 1201. On a later date the time starts afresh, so even 0 is accepted.
  struct Case {
    Answers dateAndTime; // refused answers, then the accepted date and time
    const char *date;
    float time;
  } cases[] = {
      {{"0901", "0902", "1200", "1100", "1201"}, "090289", 1201},
      {{"0903", "1200"}, "090389", 1200},
      {{"0903", "0"}, "090389", 0},
  };
  for (const Case &c : cases) {
    Answers answers = c.dateAndTime;
    // The case supplies the date and time, so the usual answers follow from the latitude on.
    answers.insert(answers.end(), HUGO_ANSWERS.begin() + 2, HUGO_ANSWERS.end());
    EntryRun run(typed(answers) + "Y" + "E{ENTER}");
    stormTrack().name = "HUGO";
    stormTrack().count = 1;
    stormTrack().slot(1) = HUGO_1800;
    stormTrack().slot(1).date = "090289";
    stormTrack().slot(1).time = 1200;
    ASSERT_EQ(run.sc.run([] { addObservations("89"); }), "done") << c.date;
    ASSERT_EQ(stormTrack().count, 2) << c.date;
    EXPECT_EQ(stormTrack().slot(2).date, c.date);
    EXPECT_EQ(stormTrack().slot(2).time, c.time);
  }
}

TEST(EnterObservation, WindFieldChecksAndRestarts) {
  // The hurricane field is asked from a wind of 74; at 73 the first answer already goes to the
  // storm field. An empty first answer skips that field's radius prompt. A radius of 401 is
  // refused for the hurricane field and 501 for the storm field, where 450 passes. A badly formed
  // answer repeats just its own prompt, but a storm radius below the hurricane radius starts again
  // at the hurricane field; equal radii pass. Without a hurricane field the limit is 0, so 000NE
  // passes and -10NE does not.
  struct Case {
    const char *wind;
    Answers fields;      // answers from the hurricane field on
    const char *message; // nullptr: none shown
    const char *hurricane;
    const char *storm;
  } cases[] = {
      {"95", {"060NE", "040", "150NE", "100"}, nullptr, "060NE040SW", "150NE100SW"},
      {"95", {"100we", "050", "200NO", "100"}, nullptr, "100WE050EA", "200NO100SO"},
      {"95", {"100NW", "050", "200EA", "100"}, nullptr, "100NW050SE", "200EA100WE"},
      {"95", {"", ""}, nullptr, "", ""},
      {"95", {"", "000NE", "000"}, nullptr, "", "000NE000SW"},
      {"73", {"450NE", "300"}, nullptr, "", "450NE300SW"},
      {"74",
       {
           "010NE",
           "010",
           "",
       },
       nullptr,
       "010NE010SW",
       ""},
      {"95",
       {"150N", "060NE", "040", "150NE", "100"},
       WIND_FIELD_MESSAGES[0],
       "060NE040SW",
       "150NE100SW"},
      {"95",
       {"060NE", "40", "040", "150NE", "100"},
       WIND_FIELD_MESSAGES[1],
       "060NE040SW",
       "150NE100SW"},
      {"95",
       {"150XX", "060NE", "040", "150NE", "100"},
       WIND_FIELD_MESSAGES[2],
       "060NE040SW",
       "150NE100SW"},
      {"95",
       {"401NE", "060NE", "040", "150NE", "100"},
       WIND_FIELD_MESSAGES[3],
       "060NE040SW",
       "150NE100SW"},
      {"95",
       {"060NE", "401", "040", "150NE", "100"},
       WIND_FIELD_MESSAGES[3],
       "060NE040SW",
       "150NE100SW"},
      {"95",
       {"060NE", "040", "150SW", "150NE", "100"},
       WIND_FIELD_MESSAGES[2],
       "060NE040SW",
       "150NE100SW"},
      {"95",
       {"060NE", "040", "600NE", "150NE", "100"},
       WIND_FIELD_MESSAGES[3],
       "060NE040SW",
       "150NE100SW"},
      {"95",
       {"060NE", "040", "150NE", "10", "100"},
       WIND_FIELD_MESSAGES[1],
       "060NE040SW",
       "150NE100SW"},
      {"95",
       {"060NE", "040", "150NE", "501", "100"},
       WIND_FIELD_MESSAGES[3],
       "060NE040SW",
       "150NE100SW"},
      // A storm radius below the hurricane radius starts both fields over.
      {"95",
       {"150NE", "100", "120NE", "150NE", "100", "150NE", "100"},
       WIND_FIELD_MESSAGES[4],
       "150NE100SW",
       "150NE100SW"},
      {"95",
       {"150NE", "100", "150NE", "090", "140NE", "090", "150NE", "090"},
       WIND_FIELD_MESSAGES[4],
       "140NE090SW",
       "150NE090SW"},
      {"73", {"-10NE", "450NE", "300"}, WIND_FIELD_MESSAGES[4], "", "450NE300SW"},
      // A double quote could not be saved and read back: refused as wrongly formatted.
      {"95",
       {"1\"0NE", "060NE", "040", "150NE", "100"},
       WIND_FIELD_MESSAGES[0],
       "060NE040SW",
       "150NE100SW"},
      {"95",
       {"060NE", "\"\"\"", "040", "150NE", "100"},
       WIND_FIELD_MESSAGES[1],
       "060NE040SW",
       "150NE100SW"},
  };
  for (const Case &c : cases) {
    // Keeps the answers up to the pressure, puts the case's wind at index 4, and lets the case
    // supply what follows.
    Answers answers(HUGO_ANSWERS.begin(), HUGO_ANSWERS.begin() + 6);
    answers[4] = c.wind;
    answers.insert(answers.end(), c.fields.begin(), c.fields.end());
    std::string trace;
    StormTrack track = enterOne(answers, &trace);
    SCOPED_TRACE(c.fields[0] + " " + (c.fields.size() > 1 ? c.fields[1] : ""));
    ASSERT_EQ(track.count, 1);
    EXPECT_EQ(track.slot(1).hurricaneField, c.hurricane);
    EXPECT_EQ(track.slot(1).stormField, c.storm);
    // Checks both ways: the expected message was shown and the other four were not. With nullptr,
    // none may appear.
    for (const char *message : WIND_FIELD_MESSAGES)
      EXPECT_EQ(trace.find(message) != std::string::npos, message == c.message) << message;
    // The beep belongs to the error messages, so an entry without one must stay silent.
    EXPECT_EQ(trace.find("--- beep") != std::string::npos, c.message != nullptr);
  }
}

TEST(EnterObservation, ErrorMessagesBlinkInLightRedThenPromptsAreLightCyan) {
  Answers answers(HUGO_ANSWERS.begin(), HUGO_ANSWERS.begin() + 6);
  answers.push_back("150N");
  EntryRun run(typed(answers));
  ASSERT_EQ(run.sc.run([] { addObservations("89"); }),
            "keys"); // waiting at the hurricane field again
  Console &screen = run.sc.console();
  // Rows count from 1, so 0 means the message was not found. The row is searched for because it
  // depends on how far the earlier prompts have moved down the screen.
  int messageRow = 0;
  for (int row = 1; row <= screen.rows(); ++row)
    if (screen.rowText(row) == WIND_FIELD_MESSAGES[0])
      messageRow = row;
  ASSERT_NE(messageRow, 0) << run.sc.screenText();
  // The blink bit with colour 12, light red. The prompt that follows is back in 11, light cyan,
  // which shows that the error's colour does not carry over.
  EXPECT_EQ(screen.cell(messageRow, 1).attr & 0x8F, 0x80 | 12);
  EXPECT_NE(run.sc.backend().trace().find("--- beep"), std::string::npos);
  // The prompt asked again after it, with its blinking force word.
  EXPECT_EQ(screen.rowText(messageRow + 2),
            "ENTER RADIUS AND DIRECTION OF HURRICANE FORCE WINDS IN NORTHERN QUADRANT (RRRDD)");
  EXPECT_EQ(screen.cell(messageRow + 2, 1).attr & 0x8F, 11);
  EXPECT_EQ(screen.cell(messageRow + 2, 31).attr & 0x8F, 0x80 | 11);
  EXPECT_EQ(screen.rowText(messageRow + 3),
            "RRR is miles of radius, DD is direction (EA,NE,NO,NW,WE); i.e.  150NE");
}

std::vector<std::string> topRows(ScriptedConsole &sc, int count) {
  std::vector<std::string> rows;
  for (int row = 1; row <= count; ++row)
    rows.push_back(sc.console().rowText(row));
  return rows;
}

TEST(EnterObservation, ConfirmationShowsTheObservationAndWaitsForYOrN) {
  {
    // No key follows the answers, so the run stops while the confirmation waits for Y or N.
    EntryRun run(typed(HUGO_ANSWERS));
    ASSERT_EQ(run.sc.run([] { addObservations("89"); }), "keys");
    // The two halves of a wind field are shown with a hyphen between them, although they are
    // stored without one.
    EXPECT_EQ(topRows(run.sc, 11), (std::vector<std::string>{
                                       "DATE      :  090189",
                                       "TIME      :  1800",
                                       "LATITUDE  :  25.4",
                                       "LONGITUDE :  57.5",
                                       "WIND SPEED:  95",
                                       "PRESSURE  :  976",
                                       "HURRICANE WIND FIELD:060NE-040SW",
                                       "STORM WIND FIELD    :150NE-100SW",
                                       "",
                                       "OK: Y OR N",
                                       "",
                                   }));
    // Nothing is stored while the question is still open.
    EXPECT_EQ(stormTrack().count, 0);
    EXPECT_NE(run.sc.backend().trace().find("--- tone 100 Hz 1 ticks"), std::string::npos);
  }
  {
    // Optional data not given are not shown.
    EntryRun run(typed({"0901", "1800", "25.4", "57.5", "40", "", ""}));
    // With a wind of 40 the hurricane field is not asked, so the two empty answers are the
    // pressure and the storm field. Their lines are left out altogether, not shown blank, and the
    // question moves up to row 7.
    ASSERT_EQ(run.sc.run([] { addObservations("89"); }), "keys");
    EXPECT_EQ(
        topRows(run.sc, 7),
        (std::vector<std::string>{"DATE      :  090189", "TIME      :  1800", "LATITUDE  :  25.4",
                                  "LONGITUDE :  57.5", "WIND SPEED:  40", "", "OK: Y OR N"}));
  }
  {
    // Other keys are ignored; N types the same slot afresh.
    Answers second = HUGO_ANSWERS;
    second[1] = "2100";
    // The Q and the x are ignored, and a lower-case y confirms as Y does. A count of 1 with the
    // time 2100 shows that N discarded the first version.
    EntryRun run(typed(HUGO_ANSWERS) + "QN" + typed(second) + "xy" + "E{ENTER}");
    ASSERT_EQ(run.sc.run([] { addObservations("89"); }), "done");
    ASSERT_EQ(stormTrack().count, 1);
    EXPECT_EQ(stormTrack().slot(1).time, 2100);
  }
}

TEST(AddObservations, StopsAt150WithMaxRecords) {
  // The date 0902 is later than the stored 0901, so the time 1800 is accepted whatever the last
  // stored time is.
  Answers answers = HUGO_ANSWERS;
  answers[0] = "0902";
  // No E is needed: the observation that fills the track ends the entry by itself, and X is the
  // key pressed at the MAX RECORDS message.
  EntryRun run(typed(answers) + "Y" + "X");
  StormTrack &track = stormTrack();
  track.name = "HUGO";
  // Fills all slots but one. Slots count from 1, so the count is raised first and then names the
  // slot to write; the loop header has no step because the body does it.
  for (track.count = 0; track.count < MAX_OBSERVATIONS - 1;) {
    track.slot(++track.count) = HUGO_1800;
    track.slot(track.count).time = static_cast<float>(track.count);
  }
  ASSERT_EQ(run.sc.run([] { addObservations("89"); }), "done");
  ASSERT_EQ(track.count, MAX_OBSERVATIONS);
  EXPECT_EQ(track.slot(MAX_OBSERVATIONS).date, "090289");
  EXPECT_EQ(run.sc.console().rowText(1), "MAX RECORDS");
  EXPECT_NE(run.sc.backend().trace().find("--- tone 100 Hz 10 ticks"), std::string::npos);
  // The key that ended the wait is left for the menu.
  EXPECT_EQ(run.sc.console().readKey(), "X");
}

} // namespace
} // namespace galeplot
