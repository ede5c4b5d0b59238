// Help mode: the unsaved-data warning, the three introduction pages and a page for every menu
// key. Pages are constant tables; one routine prints them, so every page has the same shape:
// size, title colour, clear, title and an empty line, body, closing prompt, a wait for a key.
// The key that ends the wait is left pending: the menu reads it next, so H leaves help mode and a
// key with a page shows that page.
#include "shell/help.h"

#include "platform/console.h"
#include "platform/page_text.h"
#include "shell/settings.h"
#include "shell/tutorial.h"
#include "storm/report.h"
#include "storm/track.h"

#include <string>

namespace galeplot {

namespace {

// Negative because 0 is a real count: "SYSTEM FILES:" and "MAIN MENU: " start in the first column.
constexpr int CENTRED = -1; // title blanks: centre the title on the 80 columns

// One screen of help as showPage prints it. The spans and the title only point at their text, so
// the tables a page is built from must outlive it, as the constant arrays below do.
struct HelpPage {
  char key;               // the menu key; a key with two entries has two pages
  int rows;               // text size 80 x rows
  int titleColour;        // also the colour the screen is cleared in
  int titleBlanks;        // blanks in front of the title, or CENTRED
  std::string_view title; // empty on the second page of a key: no title line
  std::span<const PageLine> body;
  std::span<const PageLine> closing; // the prompt, ended by a wait for a key
};

// Colours of the pages.
constexpr int TITLE = 14;
// Also the title colour, and so the clearing colour, of the second page of key 1 and of the pages
// of 7 and L.
constexpr int BODY = 10;
// Mostly for what the user meets on the working screens: field names, choices, messages and sample
// output.
constexpr int FIELD = 15;
constexpr int REMARK = 11;
constexpr int PROMPT = 4;
// A KEEP line goes on in the colour of the line before it. Giving a line a new colour therefore
// recolours the KEEP lines after it, up to the next line with a colour of its own. Each table
// starts with such a colour, so that it does not depend on what was printed before it.
constexpr int KEEP = PageLine::KEEP_COLOUR;

// ---- closing prompts ---------------------------------------------------------------------------
// colour, blanks, text, pause before, line end
constexpr PageLine TO_RETURN[] = {
    {PROMPT, 20, "<ENTER> TO RETURN", 0, false},
};
// Used by the page of key 7 alone: the prompt comes after a pause of 1, so the sample list stands
// by itself for a moment.
constexpr PageLine TO_RETURN_AFTER_PAUSE[] = {
    {PROMPT, 20, "<ENTER> TO RETURN", 1, false},
};
// Closes the first page of key 1. A page with this prompt needs a later entry with the same key in
// HELP_PAGES, or there is no next page to show.
constexpr PageLine FOR_NEXT_PAGE[] = {
    {TITLE, 20, "<ENTER> FOR NEXT PAGE", 0, false},
};
// The first prompt ends its line so that the second stands below it; the last line of a closing
// leaves the cursor behind its text while the key is awaited.
constexpr PageLine END_PROMPTS[] = {
    {PROMPT, 20, "<ENTER> TO RETURN TO HELP MENU"},
    {PROMPT, 20, "<H> to EXIT HELP & RETURN TO MAIN MENU", 0, false},
};

// ---- introduction pages ------------------------------------------------------------------------
constexpr PageLine INTRO_1_BODY[] = {
    {BODY, 0, "The GALEPLOT program is designed to chart the progress of any "},
    {KEEP, 0, " Atlantic tropical cyclone. "},
    {KEEP, 0, ""},
    {TITLE, 0, "The GALEPLOT system includes:"},
    {REMARK, 0, " .  VGA graphics"},
    {KEEP, 0, " .  Storm information shown on the chart (CHART NOTES)"},
    {KEEP, 0, " .  Quick loading charts"},
    {KEEP, 0, " .  PSEUDO-ZOOMING for selecting charts"},
    {KEEP, 0, " .  A tutorial and on-line help"},
    {KEEP, 0, " .  Storing and showing the areas of hurricane force and storm force winds"},
    {KEEP, 0, " .  Distances from the storm's center to cities"},
    {KEEP, 0, " .  Many city locations and names on one chart"},
    {KEEP, 0, " .  The eye and eye wall of the storm"},
    {KEEP, 0, ""},
};
// The empty second line prints nothing and only changes the colour to BODY after the prompt. The
// next page is not affected, because showPage sets its own title colour first.
constexpr PageLine INTRO_1_CLOSING[] = {
    {PROMPT, 20, "<ENTER> to see more", 0, false},
    {BODY, 0, "", 0, false},
};

// This page needs the 50-row screen: 29 body lines, the title with its empty line and the prompt
// make 32 rows, more than the 25 of the other two introduction pages.
constexpr PageLine INTRO_2_BODY[] = {
    {BODY, 0, "*.EXE - these are the executable program files"},
    {KEEP, 0, ""},
    {KEEP, 0, "*.STM - these files contain the data about a certain storm."},
    {KEEP, 8, "DO NOT ERASE EXAMPLE.STM!!"},
    {KEEP, 0, ""},
    {KEEP, 0, "*.LLC - these files contain the plotting points for each chart."},
    {KEEP, 0, ""},
    {KEEP, 0, "*.IMG - these files are the IMAGE files for the various charts"},
    {KEEP, 8, "which load the charts rapidly.  They take about 2 MB of disk and"},
    {KEEP, 8, "may be erased and the"},
    {KEEP, 8, "system will default to the .LLC files.  This will cause"},
    {KEEP, 8, "the charts to be redrawn each time."},
    {KEEP, 0, ""},
    {KEEP, 0, "*.PIM - these files are IMAGE files which are required for the system"},
    {KEEP, 8, "to execute (do not erase)."},
    {KEEP, 0, ""},
    {KEEP, 0, "MAPS.DAT - this file contains information about each of the .LLC"},
    {KEEP, 11, "and .IMG charts."},
    {KEEP, 0, ""},
    {KEEP, 0, "STATION.DAT - this file contains city entries."},
    {KEEP, 11, "CITY NAME - columns 1 - 30"},
    {KEEP, 11, "CITY LATITUDE - columns 47-50"},
    {KEEP, 11, "CITY LONGTITUDE - columns 53-58 (West is negative)"},
    {KEEP, 11, "DISTANCE PLOT INDICATOR - column 36 (X- yes, blank- no)"},
    {KEEP, 11, "On a chart the <C> key shows the city names.  On a chart that is not"},
    {KEEP, 11, "a small scale (detailed) one only the cities with an X in column 36"},
    {KEEP, 11, "are named."},
    {TITLE, 0, ""},
    {KEEP, 0, " DO NOT CHANGE THE NAME OF EXAMPLE.STM, OR ANY SYSTEM FILE"},
};
constexpr PageLine INTRO_2_CLOSING[] = {
    {PROMPT, 24, "<enter> to see more ", 0, false},
};

// The first three entries form one sentence on the screen: the first two have no line end, so the
// text runs on, and "highlighted " appears in the brighter colour it speaks of.
constexpr PageLine INTRO_3_BODY[] = {
    {7, 0, "In non-help mode the valid menu options are ", 0, false},
    {15, 0, "highlighted ", 0, false},
    {7, 0, "while options which are not allowed are displayed normally."},
    {KEEP, 0, ""},
    {KEEP, 0, ""},
    {KEEP, 0, ""},
    {TITLE, 0, "YOU ARE ABOUT TO ENTER THE HELP MODE.  Simply enter the selection you"},
    {KEEP, 0, " desire more information about.  To return to normal mode, press the"},
    {KEEP, 0, " <H> key."},
    {KEEP, 0, ""},
    {KEEP, 0, ""},
};
constexpr PageLine INTRO_3_CLOSING[] = {
    {PROMPT, 20, "<ENTER> TO CONTINUE", 0, false},
};

// On the blue of the normal-mode menu, from row 10.
constexpr PageLine UNSAVED_WARNING[] = {
    {30, 7, "YOU PRESENTLY HAVE UNSAVED DATA WHICH YOU HAVE ENTERED"},
    {KEEP, 0, ""},
    {KEEP, 3, "Selecting OPTION 8 in the HELP mode will remove any storm data you"},
    {KEEP, 21, "presently have in memory."},
    {KEEP, 0, ""},
};

// key (unused), rows, title colour, title blanks, title, body, closing
constexpr HelpPage INTRO_PAGES[] = {
    {' ', 25, TITLE, 22, "H E L P", INTRO_1_BODY, INTRO_1_CLOSING},
    {' ', 50, 15, 0, "SYSTEM FILES:", INTRO_2_BODY, INTRO_2_CLOSING},
    {' ', 25, TITLE, 0, "MAIN MENU: ", INTRO_3_BODY, INTRO_3_CLOSING},
};

// ---- pages of the menu keys --------------------------------------------------------------------
constexpr PageLine START_1[] = {
    {BODY, 0, "A new storm is started by giving its name and then its first observation."},
    {KEEP, 0, "The ", 0, false},
    {FIELD, 0, "STORM NAME", 0, false},
    {BODY, 0, " must be 8 characters or less since this is used as"},
    {KEEP, 0, "the name of the storm's file (NAME.STM); longer names must be abbreviated."},
    {KEEP, 0, ""},
    {KEEP, 0, "The observation is entered field by field:"},
    {KEEP, 0, ""},
    {FIELD, 0, "DATE -       must be entered in MMDD (MONTH DAY) format (the year is", 1},
    {KEEP, 13, "appended from the present year); <ENTER> alone takes today's date."},
    {KEEP, 0, "TIME -       enter in HHMM (HOUR MINUTE) format (typically GMT).", 1},
    {KEEP, 0, "LATITUDE -   XX.X (0 - 80,0)", 1},
    {KEEP, 0, "LONGITUDE -  XX.X (0 - 110.0)", 1},
    {KEEP, 0, "WIND SPEED - Storm's Wind Speed in MPH or KNOTS (20 - 250)", 1},
    {KEEP, 0, "PRESSURE -   Storm's central pressure in MB (850 - 1016) <optional>", 1},
    {KEEP, 0, "HURRICANE FORCE WINDS, radius and direction in a northern quadrant -", 1},
    {KEEP, 13, "RRR (000-400), DD (WE,NW,NO,NE,EA); (optional)"},
    {KEEP, 0, "HURRICANE FORCE WINDS, radius in the opposite quadrant -", 1},
    {KEEP, 13, "RRR (000-400); (optional)"},
    {KEEP, 0, "STORM FORCE WINDS, radius and direction in a northern quadrant -", 1},
    {KEEP, 13, "RRR (000-500), DD (WE,NW,NO,NE,EA); (optional)"},
    {KEEP, 0, "STORM FORCE WINDS, radius in the opposite quadrant -", 1},
    {KEEP, 13, "RRR (000-500); (optional)"},
    {KEEP, 0, ""},
};
// Second page of key 1. It is short enough for 25 rows but is shown on the 50-row screen of
// START_1, because showPage does not change the size between two pages of one key.
constexpr PageLine START_2[] = {
    {BODY, 0, "If any of the above fields (except time and pressure and wind fields) are"},
    {KEEP, 0, "not entered then the storm will NOT be started."},
    {KEEP, 0, ""},
    {KEEP, 0, "When all the fields are entered the observation is shown again; confirm"},
    {KEEP, 0, "it with <Y>, or press <N> to enter it again."},
    {KEEP, 0, ""},
    {KEEP, 0, "Several observations may be entered one after the other.  Enter <E> at"},
    {KEEP, 0, "the date to stop and return to the main menu."},
    {KEEP, 0, ""},
    {KEEP, 0, "If the storm in memory has data that has not been saved, you are warned"},
    {KEEP, 0, "first; any answer but Y keeps that storm."},
    {KEEP, 0, ""},
};

// The sample message is set off by the FIELD colour and a pause of 1 before it; the line after it
// must name BODY again, or the rest of the page would stay in the message's colour.
constexpr PageLine SAVE[] = {
    {BODY, 0, "Saves the storm in memory in a file named after the storm (NAME.STM) in"},
    {KEEP, 0, "the present directory.  If no storm has been started or loaded then the"},
    {KEEP, 0, "message"},
    {FIELD, 10, "INVALID OPTION -  NO STORM LOADED OR STARTED", 1},
    {BODY, 0, "will be displayed.", 1},
    {KEEP, 0, ""},
    {KEEP, 0, "A save overwrites the existing (if loaded) .STM DOS file."},
    {KEEP, 0, ""},
};

// The closing words about unsaved data are the same as in START_2, since starting and loading both
// replace the storm in memory. A change to that rule has to be made in both texts.
constexpr PageLine LOAD[] = {
    {BODY, 0, "Loads a storm saved before.  Enter the storm's name of up to 8 characters"},
    {KEEP, 0, "(without the .STM extension)."},
    {KEEP, 0, "If the name is left blank then all the files with an extension of"},
    {KEEP, 0, ".STM is displayed and the name is asked for again."},
    {KEEP, 0, "A storm that does not exist gives the error INVALID FILE NAME."},
    {KEEP, 0, "If the storm in memory has data that has not been saved, you are warned"},
    {KEEP, 0, "first; any answer but Y keeps that storm."},
    {KEEP, 0, ""},
    {REMARK, 0, "A well known storm of the past, Hurricane Hugo of 1989, comes with the", 2},
    {KEEP, 0, "system as EXAMPLE.STM.  The system is meant for storms in progress, since"},
    {KEEP, 0, "many of its features work from the storm's latest position."},
    {KEEP, 0, ""},
};

// The 23 body lines, two title rows and the prompt come to 26, one more than a 25-row screen
// holds, hence the 50 rows in HELP_PAGES. The ranges of the fields are plain text, repeated from
// START_1; a new limit must be written in both tables.
constexpr PageLine ADD[] = {
    {BODY, 0, "Adds observations to the storm in memory (started or loaded)."},
    {KEEP, 0, "Each observation is entered field by field:"},
    {KEEP, 0, ""},
    {FIELD, 0, "DATE -       must be entered in MMDD (MONTH DAY) format and be a later", 1},
    {KEEP, 13, "date than the data entered before, or the same date."},
    {KEEP, 0, "TIME -       HHMM (HOUR MINUTE) format (typically GMT); must be a later time", 1},
    {KEEP, 13, "than prior data on the same date."},
    {KEEP, 0, "LATITUDE -   XX.X (0 - 80.0)", 1},
    {KEEP, 0, "LONGITUDE -  XX.X (0 - 110.0)", 1},
    {KEEP, 0, "WIND SPEED - Storm's Wind Speed in MPH or KNOTS (20 - 250)", 1},
    {KEEP, 0, "PRESSURE -   Storm's central pressure in MB (850 - 1016) (optional)", 1},
    {KEEP, 0, "HURRICANE FORCE WINDS, radius and direction in a northern quadrant -", 1},
    {KEEP, 13, "RRR (000-400), DD (WE,NW,NO,NE,EA); (optional)"},
    {KEEP, 0, "HURRICANE FORCE WINDS, radius in the opposite quadrant -", 1},
    {KEEP, 13, "RRR (000-400); (optional)"},
    {KEEP, 0, "STORM FORCE WINDS, radius and direction in a northern quadrant -", 1},
    {KEEP, 13, "RRR (000-500), DD (WE,NW,NO,NE,EA); (optional)"},
    {KEEP, 0, "STORM FORCE WINDS, radius in the opposite quadrant -", 1},
    {KEEP, 13, "RRR (000-500); (optional)"},
    {KEEP, 0, ""},
    {BODY, 0, "When all the fields are entered the observation is shown again; confirm"},
    {KEEP, 0, "it with <Y>, or press <N> to enter it again."},
    {KEEP, 0, ""},
};

// The empty BODY line after the two choices does three things: it pauses, leaves a blank row and
// takes the colour back from FIELD for the text that follows.
constexpr PageLine CHANGE[] = {
    {BODY, 0, "Amends observations already stored.  Two choices are shown:"},
    {FIELD, 10, "1 - Review/Change", 1},
    {KEEP, 10, "2 - Return"},
    {BODY, 0, "", 1},
    {KEEP, 0, "Review/Change lists every observation with its record number.  While"},
    {KEEP, 0, "reviewing, note the record numbers you want to change; then give the"},
    {KEEP, 0, "record number and enter that observation again in full."},
    {KEEP, 0, ""},
    {REMARK, 0, "The .STM file is plain text and may also be changed with a text editor.", 1},
    {KEEP, 0, ""},
};

// Report rows shared by DISPLAY and PRINT, so both pages show the same storm. The first row has no
// course or speed, as there is no earlier position to measure from. In the second, 0.4 degrees
// north and 1.2 degrees west in six hours is roughly 28 and 76 miles, about 81 in a straight line,
// which gives the course 290 and the 13 MPH shown.
constexpr std::string_view SAMPLE_ROWS[] = {
    "083189  1800  23.0 54.4  70   996                                  090NE-040SW",
    "090189  0000  23.4 55.6  75   994    290     13    020NE-020SW     100NE-050SW",
    "090189  0600  23.4 56.5  80   990    270     10    030NE-030SW     120NE-060SW",
    "090189  1200  23.9 57.4  85   986    301     11    040NE-030SW     130NE-070SW",
    "090189  1800  24.5 58.2  90   982    309     11    040NE-030SW     140NE-070SW",
    "090289  0000  25.2 58.9  95   978    318     11    050NE-040SW     150NE-080SW",
};

// The wait for a key belongs to the heading's entry and comes before its text, so the prompt above
// it is read first and the sample appears on the key press. The pause of 1 before each row then
// builds the list up slowly, which is what the remark about speed at the end refers to.
constexpr PageLine DISPLAY[] = {
    {BODY, 0, "Lists all the observations of the storm with the motion (course in"},
    {KEEP, 0, "degrees) and speed (MPH) between observations, a screen at a time."},
    {KEEP, 0, ""},
    {TITLE, 0, "Press enter to display sample data:"},
    {FIELD, 0, REPORT_HEADING, PageLine::WAIT_FOR_KEY, false},
    {KEEP, 0, SAMPLE_ROWS[0], 1},
    {KEEP, 0, SAMPLE_ROWS[1], 1},
    {KEEP, 0, SAMPLE_ROWS[2], 1},
    {KEEP, 0, SAMPLE_ROWS[3], 1},
    {KEEP, 0, SAMPLE_ROWS[4], 1},
    {KEEP, 0, SAMPLE_ROWS[5], 1},
    {KEEP, 0, ""},
    {TITLE, 0, "It actually displays much faster than that!", 1},
    {KEEP, 0, ""},
};

// The heading and rows of DISPLAY without their waits, so the sample appears at once. A row added
// to SAMPLE_ROWS shows up on neither page until it is listed in both tables.
constexpr PageLine PRINT[] = {
    {BODY, 0, "Prints the same list of observations with the motion and speed on the"},
    {KEEP, 0, "printer."},
    {KEEP, 0, "Make sure your printer is ready!"},
    {KEEP, 0, ""},
    {FIELD, 0, REPORT_HEADING, 0, false},
    {KEEP, 0, SAMPLE_ROWS[0]},
    {KEEP, 0, SAMPLE_ROWS[1]},
    {KEEP, 0, SAMPLE_ROWS[2]},
    {KEEP, 0, SAMPLE_ROWS[3]},
    {KEEP, 0, SAMPLE_ROWS[4]},
    {KEEP, 0, SAMPLE_ROWS[5]},
    {KEEP, 0, ""},
};

// Points to the help of option 8 instead of explaining a plot itself. That option has no entry in
// HELP_PAGES; showHelpPage answers it with the chart tutorial.
constexpr PageLine QUICK[] = {
    {BODY, 0, "Goes straight to the full western Atlantic chart and plots the storm on"},
    {KEEP, 0, "it, without the chart display menu."},
    {KEEP, 0, ""},
    {FIELD, 0, "For more information about how to interpret a plot, select the help", 2},
    {KEEP, 0, " for OPTION 8, PLOT STORM TRACK (user select chart)."},
    {KEEP, 0, ""},
};

// Shown with END_PROMPTS, the one closing among the menu keys' pages that also tells how to leave
// help mode, for a user who pressed E meaning to get out of it.
constexpr PageLine END[] = {
    {BODY, 0, "Ends the GALEPLOT program."},
    {KEEP, 0, "If the storm in memory has data that has not been saved, you are asked"},
    {KEEP, 0, "first whether to end without saving; only Y ends the program then."},
    {KEEP, 0, ""},
};

// The example shares a row with the text before it, because the two entries ahead of it have no
// line end. Read by the format given, 090189/0000  70  985 is September 1, 1989 at 0000, wind 70,
// pressure 985.
constexpr PageLine NOTES[] = {
    {BODY, 0, "Turns the chart notes on or off.  The notes are written to the right of"},
    {KEEP, 0, "each plot point in the format  MMDDYY/TTTT  WSP  PRS  (date, time, wind"},
    {KEEP, 0, "speed and central pressure),", 0, false},
    {KEEP, 0, " i.e.", 0, false},
    {FIELD, 0, " 090189/0000  70  985"},
    {BODY, 0, "The default setting is ON."},
    {KEEP, 0, ""},
    {KEEP, 0, "When the Entire Western Atlantic chart (or any other) is displayed, the"},
    {KEEP, 0, "<D> key also turns the notes on or off for its next plot."},
    {KEEP, 0, ""},
};

// The default named here, OFF, is also what enterHelpMode sets on the way into help mode; the two
// should be changed together.
constexpr PageLine SKIP[] = {
    {BODY, 0, "Turns on or off the skipping of the chart notes of every other plot"},
    {KEEP, 0, "point.  This is useful when the plot points are so close together that"},
    {KEEP, 0, "their notes run into each other."},
    {KEEP, 0, "The default setting for this switch is OFF."},
    {KEEP, 0, ""},
};

// The range 3 to 7 and the defaults are literal text that nothing here checks against the setting
// itself, so a change of the scale must be carried into these lines by hand.
constexpr PageLine SCALING[] = {
    {BODY, 0, "Sets the size of the lettering of the chart notes and city distances."},
    {KEEP, 0, "The scale can be adjusted from 3 to 7 where 3 is the smallest and"},
    {KEEP, 0, " 7 is the largest."},
    {KEEP, 0, "Each <S> raises it by one, and from 7 it goes back to 3.  Use a smaller"},
    {KEEP, 0, "scale for the large charts and a larger one for the small scale"},
    {KEEP, 0, "(detailed) charts."},
    {KEEP, 0, "The default setting is 4, except 3 when the ENTIRE WESTERN ATLANTIC chart"},
    {KEEP, 0, " is displayed."},
    {KEEP, 0, ""},
};

// The columns for name, latitude, longitude and the X repeat those given on the SYSTEM FILES page,
// INTRO_2_BODY; a change to the layout of STATION.DAT touches both. The default ON agrees with
// what enterHelpMode sets.
constexpr PageLine MILES[] = {
    {BODY, 0, "Turns on or off the plotting of the distance in statute miles between"},
    {KEEP, 0, "the storm's latest position and each marked city."},
    {KEEP, 0, "The default setting in ON."},
    {KEEP, 0, ""},
    {REMARK, 0, "The cities are those of the STATION.DAT file.  A city with an X in", 2},
    {KEEP, 0, "column 36 of its line has its distance plotted and its name shown on all"},
    {KEEP, 0, "maps.  A new city needs a line with"},
    {KEEP, 0, "the city name (columns 1 -30), city latitude (columns 47-50)"},
    {KEEP, 0, "and city longitude (columns 53-58), West negative."},
    {KEEP, 0, ""},
};

// key, rows, title colour, title blanks, title, body, closing
constexpr HelpPage HELP_PAGES[] = {
    {'1', 50, TITLE, CENTRED, "S T A R T   S T O R M", START_1, FOR_NEXT_PAGE},
    {'1', 50, BODY, CENTRED, "", START_2, TO_RETURN},
    {'2', 25, TITLE, CENTRED, "S A V E   S T O R M", SAVE, TO_RETURN},
    {'3', 25, TITLE, CENTRED, "L O A D   S T O R M", LOAD, TO_RETURN},
    {'4', 50, TITLE, CENTRED, "A D D   D A T A", ADD, TO_RETURN},
    {'5', 25, TITLE, CENTRED, "C H A N G E    S T O R M", CHANGE, TO_RETURN},
    {'6', 25, TITLE, CENTRED, "D I S P L A Y   S T O R M", DISPLAY, TO_RETURN},
    {'7', 25, BODY, CENTRED, "P R I N T   S T O R M   D A T A", PRINT, TO_RETURN_AFTER_PAUSE},
    {'Q', 25, TITLE, CENTRED, "FULL WESTERN ATLANTIC CHART", QUICK, TO_RETURN},
    {'E', 25, TITLE, CENTRED, "E N D", END, END_PROMPTS},
    {'D', 25, TITLE, CENTRED, "C H A R T    N O T E S", NOTES, TO_RETURN},
    {'K', 25, TITLE, CENTRED, "C H A R T    S K I P", SKIP, TO_RETURN},
    {'S', 25, TITLE, CENTRED, "C H A R T   N O T E S   S C A L I N G", SCALING, TO_RETURN},
    {'L', 25, BODY, CENTRED, "C I T Y   M I L E S", MILES, TO_RETURN},
};

// Prints one page from top to bottom and returns once a key is pressed. firstOfKey is true for a
// page that must choose its own screen size; when it is false, page.rows is not looked at and the
// size of the page before remains.
void showPage(const HelpPage &page, bool firstOfKey) {
  Console &con = console();
  // A key's second page keeps the screen size and only clears.
  if (firstOfKey)
    con.selectTextScreen(80, page.rows);
  // Must come before the clear, which paints the screen in the colour set at that moment.
  con.setColour(page.titleColour);
  con.clearScreen();
  // Without a title the empty line is left out too, so the body of a second page starts on the top
  // row instead of the third.
  if (!page.title.empty()) {
    // Odd remainders are rounded down, which puts the title half a column to the left: "E N D" has
    // 5 characters, so (80 - 5) / 2 gives 37 blanks. A title longer than 80 would make the count
    // negative, so titles must fit the row.
    const int blanks = page.titleBlanks == CENTRED ? (80 - static_cast<int>(page.title.size())) / 2
                                                   : page.titleBlanks;
    con.printLine(std::string(static_cast<std::size_t>(blanks), ' ') + std::string(page.title));
    con.printLine();
  }
  printPageLines(page.body);
  printPageLines(page.closing);
  con.waitForKey(0);
}

// Unlike showPage it selects no text screen, so the warning appears at the size the menu was
// using. It only informs; the question whether to go on is asked by enterHelpMode afterwards.
void showUnsavedWarning() {
  Console &con = console();
  con.setColour(30);
  con.clearScreen();
  // The five lines of the warning then take rows 10 to 14.
  con.locate(10, 1);
  printPageLines(UNSAVED_WARNING);
  con.waitForKey(1);
}

} // namespace

// Takes the user from the menu into help mode: the warning and question if there is unsaved data,
// then the chart settings, then the introduction pages. It never turns helpMode on itself; it only
// clears it when the user declines, and otherwise leaves it as the caller had it.
void enterHelpMode() {
  // A reference to the shared menu settings, so what is changed here stays in force after the
  // function returns.
  MenuSettings &settings = menuSettings();
  if (stormTrack().unsavedChanges) {
    showUnsavedWarning();
    console().setColour(15);
    // Any answer but yes leaves before the chart settings are touched or a page is shown, so
    // declining changes nothing except helpMode.
    if (!answeredYes("DO YOU WANT TO PROCEED ANYWAY (Y OR N)")) {
      settings.helpMode = false;
      return;
    }
  }
  // These two match the defaults stated on the pages of L and K. They are not put back here when
  // the introduction ends, so a user's earlier choice of either is lost on entering help mode.
  settings.chart.cityDistances = true;
  settings.chart.notesSkip = false;

  // Comes before the pages because showPage hands setColour the title colour alone, without the
  // second value given here.
  console().setColour(14, 0);
  // Each introduction page counts as a first page, since the sizes change from 25 to 50 rows and
  // back to 25.
  for (const HelpPage &page : INTRO_PAGES)
    showPage(page, true);
}

// Shows the help for one menu key and returns when its last page is done. Keys are compared
// exactly, so "q" does not find the page of 'Q', and a key without an entry shows nothing and
// leaves the screen alone.
void showHelpPage(const std::string &key) {
  // Handled ahead of the table because option 8 runs an interactive tutorial on the chart records
  // and the current chart settings, not a page of fixed lines.
  if (key == "8") {
    runChartTutorial(chartRecords(), menuSettings().chart);
    return;
  }
  // Keeps key[0] below from being read from an empty string, and keeps a longer key from matching
  // by its first character.
  if (key.size() != 1)
    return;
  // Starts as true on each call, so asking for the same key again selects its screen size anew.
  bool first = true;
  for (const HelpPage &page : HELP_PAGES)
    if (page.key == key[0]) {
      // The loop does not stop at a match: for '1' it goes on to the second entry, passing false
      // for first. The order of a key's entries in the table is the order its pages are shown in.
      showPage(page, first);
      first = false;
    }
}

} // namespace galeplot
