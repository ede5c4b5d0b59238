/*
 * Runs the command line's subcommands inside the test process and checks their exit status, both
 * output streams and the files they leave. Each test that needs files works in a temporary working
 * directory of its own, which the relative names are resolved against. Status 0 is success, 1 a
 * run that failed on its data or files, 2 words that were refused. Where the interactive program
 * does the same job, as for the report and the chart pictures, a scripted console runs it and the
 * two results must agree exactly. Failure cases also check that existing files are unchanged and
 * that nothing new is left behind.
 */
#include "shell/cli.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/selection.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/png.h"
#include "shell/main_menu.h"
#include "storm/file.h"
#include "storm/report.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::SubcommandRun;
// The words come without the program's name: the first is the subcommand, the rest its arguments.
const auto run = testing::runSubcommandWords;

// Sorted, because a directory is listed in no fixed order and the tests compare two listings.
std::vector<std::string> directoryNames() {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A STATION.DAT line: name in columns 1-25, X in 36, latitude in 47-50, longitude in 53-58.
std::string stationLine(const std::string &name, bool marked, const char *latitude,
                        const char *longitude) {
  // Columns count from 1 and the string from 0, so column 36 is index 35, 47 is 46 and 53 is 52.
  // The latitude must be exactly four characters and the longitude six: a shorter or longer text
  // would change the length of the line. A longitude is west with or without the minus sign, as
  // the distances below show for \"-80.00\" and \" 80.50\".
  std::string line(58, ' ');
  line.replace(0, name.size(), name);
  if (marked)
    line[35] = 'X';
  line.replace(46, 4, latitude);
  line.replace(52, 6, longitude);
  return line + "\r\n";
}

// Two good imports come first; HUGO.STM from the second then stands as the earlier file that each
// failing import names as its output and must not touch.
TEST(Subcommands, ImportWritesTheStormFileOrNothing) {
  testing::TempWorkDir dir;
  fs::copy_file(testing::sourceDir() / "tests/fixtures/hurdat2_excerpt.txt", "best.txt");

  // The storm's id is given in small letters, and without --out the file is named after it in
  // capitals.
  Outcome ok = run({"import-hurdat2", "best.txt", "al992099"});
  EXPECT_EQ(ok.status, 0) << ok.err;
  StormTrack track;
  ASSERT_FALSE(parseStormFile(dir.read("AL992099.STM"), track).has_value());
  EXPECT_EQ(track.count, 4);
  EXPECT_EQ(track.slot(3).hurricaneField, "400NE058SW");

  // Options may stand before, between or after the two arguments.
  ok = run({"import-hurdat2", "--knots", "best.txt", "AL111989", "--out", "HUGO.STM"});
  EXPECT_EQ(ok.status, 0) << ok.err;
  ASSERT_FALSE(parseStormFile(dir.read("HUGO.STM"), track).has_value());
  EXPECT_EQ(track.count, 5);
  EXPECT_EQ(track.slot(3).windSpeed, 120);
  // Times are numbers in HHMM form, so 400 is 04:00.
  EXPECT_EQ(track.slot(3).time, 400);

  // Failures write nothing and leave an earlier file whole.
  const std::string before = dir.read("HUGO.STM");
  // Taken before the failing runs, so that a stray file from any of them shows up in the
  // comparison at the end.
  const auto namesBefore = directoryNames();
  Outcome unknown = run({"import-hurdat2", "best.txt", "AL011990", "--out", "HUGO.STM"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("no storm AL011990"), std::string::npos) << unknown.err;

  // Spoils the first 32.8N in the file. The message must give the line counted from the top of the
  // file, not from the start of the storm.
  std::string broken = dir.read("best.txt");
  broken.replace(broken.find("32.8N"), 5, "32.8?");
  dir.write("broken.txt", broken);
  Outcome malformed = run({"import-hurdat2", "broken.txt", "AL111989", "--out", "HUGO.STM"});
  EXPECT_EQ(malformed.status, 1);
  EXPECT_NE(malformed.err.find("broken.txt, line 4: latitude \"32.8?\""), std::string::npos)
      << malformed.err;

  // Rows entry would refuse are named on standard error; a storm with none entry takes is
  // refused.
  std::string east = dir.read("best.txt");
  // Turns the storm's four longitudes from west to east: the first four characters stay and E
  // replaces W. West counts as positive, so 46.2E becomes -46.2, outside 0 to 110. With all four
  // rows left out there is no storm to write.
  for (const char *west : {"45.0W", "46.2W", "47.5W", "48.1W"})
    east.replace(east.find(west), 5, std::string(west, 4) + "E");
  dir.write("east.txt", east);
  Outcome none = run({"import-hurdat2", "east.txt", "AL992099", "--out", "HUGO.STM"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("import-hurdat2: line 9: LONGITUDE (0-110.0): -46.2 is out of range, "
                          "the row left out\n"),
            std::string::npos)
      << none.err;
  EXPECT_NE(none.err.find("AL992099: no row of the storm is one entry takes; nothing written"),
            std::string::npos)
      << none.err;

  Outcome missing = run({"import-hurdat2", "none.txt", "AL111989"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.txt: file not found"), std::string::npos) << missing.err;

  EXPECT_EQ(dir.read("HUGO.STM"), before);
  auto namesAfter = directoryNames();
  // These two files were written by the test itself, so they are taken off the list before it is
  // compared.
  for (const char *added : {"broken.txt", "east.txt"})
    namesAfter.erase(std::find(namesAfter.begin(), namesAfter.end(), added));
  EXPECT_EQ(namesAfter, namesBefore);
}

// The subcommand's output must be, line for line, what the interactive program sends to the
// printer for the same storm.
TEST(Subcommands, ReportIsThePrintedReport) {
  testing::TempWorkDir dir;
  dir.copyShippedData();
  testing::ScriptedConsole sc;
  // \"done\" means the function ran to its end, so the printed lines are the full report.
  ASSERT_EQ(sc.run([] {
    readStormFile("EXAMPLE");
    printStormReport();
  }),
            "done");
  // The backend keeps the printed lines without their line ends, so these are put back to compare
  // with the stream.
  std::string printed;
  for (const std::string &line : sc.backend().printed())
    printed += line + "\n";
  // Guards against two empty reports passing as equal.
  ASSERT_GT(sc.backend().printed().size(), 10u);

  const Outcome report = run({"report", "EXAMPLE.STM"});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(report.out, printed);

  const Outcome missing = run({"report", "NONE.STM"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("NONE.STM: file not found"), std::string::npos) << missing.err;
  // A row that stops after three of its eight fields must be a failure, not a report with gaps.
  dir.write("SHORT.STM", "\"091089\",1600,13.3\r\n");
  EXPECT_EQ(run({"report", "SHORT.STM"}).status, 1);
}

// A fast storm heading north along 80.5 W: 24 N at 12:00, 27 N at 18:00, then a latitude of
// 999 that ends the track.
TEST(Subcommands, DistancesFromTheLatestPositionAndAlongTheTrack) {
  testing::TempWorkDir dir;
  // The 999 row has a date and time of its own, yet the latest position must be the row before it.
  dir.write("FAST.STM", "\"091089\",1200,24,80.5,120,950,\"\",\"\"\r\n"
                        "\"091089\",1800,27,80.5,120,950,\"\",\"\"\r\n"
                        "\"091089\",2359,999,80.5,120,950,\"\",\"\"\r\n");
  // NORTH TOWN lacks the X, so it is listed when --all is given and left out otherwise.
  dir.write("STATION.DAT", stationLine("ABEAM", true, "25.5", "-80.00") +
                               stationLine("NORTH TOWN", false, "28.0", "-80.50") +
                               stationLine("ON TRACK", true, "27.0", " 80.50"));

  // ABEAM is 1.5 degrees south of the latest position, about 104 miles, and half a degree east,
  // about 31 miles, which makes 108 in a straight line. Its latitude 25.5 is halfway from 24 to
  // 27, so the closest time is halfway from 12:00 to 18:00, which is 15:00.
  const Outcome marked = run({"distances", "FAST.STM"});
  EXPECT_EQ(marked.status, 0) << marked.err;
  // ABEAM: 108 miles south-south-east of 27 N; passed at 31 miles halfway along the leg.
  // ON TRACK: at the latest position, no bearing.
  EXPECT_EQ(marked.out, "FAST: latest position 091089 1800, 27N 80.5W\n"
                        "CITY                       MILES  BEARING  CLOSEST  AT\n"
                        "ABEAM                        108  SSE           31  091089 1500\n"
                        "ON TRACK                       0  -              0  091089 1800\n");

  const Outcome all = run({"distances", "FAST.STM", "--all"});
  EXPECT_EQ(all.status, 0) << all.err;
  // The town is one degree, 69 miles, north of where the track stops. The storm was still coming
  // nearer, so the closest distance is the present one, at the time of the latest position.
  EXPECT_NE(all.out.find("NORTH TOWN                    69  N             69  091089 1800\n"),
            std::string::npos)
      << all.out;

  fs::remove("STATION.DAT");
  const Outcome noCities = run({"distances", "FAST.STM"});
  EXPECT_EQ(noCities.status, 1);
  EXPECT_NE(noCities.err.find("STATION.DAT: file not found"), std::string::npos);
}

// Found by fuzzing: a time far past any HHMM no longer goes through an out-of-range conversion
// (the release build printed a made-up time); it is shown as the file holds it.
TEST(Subcommands, DistancesShowATimeThatIsNoTimeAsTheFileHoldsIt) {
  testing::TempWorkDir dir;
  // 1e30 is a readable number but far beyond any integer type, so the row is accepted and the
  // trouble starts when its time is shown.
  dir.write("ODD.STM", "\"091089\",1200,24,80.5,120,950,\"\",\"\"\r\n"
                       "\"091089\",1e30,27,80.5,120,950,\"\",\"\"\r\n");
  dir.write("STATION.DAT", stationLine("ON TRACK", true, "27.0", " 80.50"));
  const Outcome r = run({"distances", "ODD.STM"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The expected text comes from the program's own number formatting, as 1e30 in single precision
  // has no short exact form to write here. With no usable time, the moment of the closest approach
  // is given as unknown.
  EXPECT_EQ(r.out, "ODD: latest position 091089 " + bareNumberText(1e30f) +
                       ", 27N 80.5W\n"
                       "CITY                       MILES  BEARING  CLOSEST  AT\n"
                       "ON TRACK                       0  -              0  date unknown\n");
}

// Storm files that are no regular files, or far too large for one: refused at once, naming the
// file, where they hung the run or filled the memory.
TEST(Subcommands, ReportAndDistancesReadOnlyARegularStormFileOfItsSize) {
  testing::TempWorkDir dir;
  // Opening a FIFO that has no writer blocks, so the kind of file has to be known before it is
  // opened in the usual way.
  ASSERT_EQ(::mkfifo("PIPE.STM", 0644), 0);
  // A link to a device that never reaches an end: the check must look at what the link leads to.
  fs::create_symlink("/dev/zero", "ZERO.STM");
  // One byte over the limit, the smallest size that has to be refused.
  dir.write("HUGE.STM", std::string(STORM_FILE_MAX_BYTES + 1, ' '));
  // distances needs its cities too; with them present, the refusal can be put down to the storm
  // file.
  dir.write("STATION.DAT", stationLine("ON TRACK", true, "27.0", " 80.50"));
  for (const char *command : {"report", "distances"})
    for (const char *file : {"PIPE.STM", "ZERO.STM", "HUGE.STM"}) {
      const Outcome r = run({command, file});
      EXPECT_EQ(r.status, 1) << command << " " << file;
      // rfind with position 0 looks at the start of the text alone, so this asks whether the
      // message begins with these words.
      EXPECT_EQ(
          r.err.rfind(std::string("galeplot ") + command + ": " + file + ": bad file mode", 0), 0u)
          << r.err;
      EXPECT_TRUE(r.out.empty()) << command << " " << file;
    }
}

TEST(Subcommands, AnOutputIsNeverAnInputNorAnythingButARegularFile) {
  testing::TempWorkDir dir;
  dir.copyShippedData();
  fs::copy_file(testing::sourceDir() / "tests/fixtures/hurdat2_excerpt.txt", "best.txt");
  // A hard link is the same file under another name, so comparing names would miss it; the files
  // themselves must be compared. The links end in .png and .svg to get past the check on the
  // output's name, which comes first.
  fs::create_hard_link("EXAMPLE.STM", "SAME.png");
  fs::create_hard_link("MAPS.DAT", "CHARTS.png");
  fs::create_hard_link("COASTL.DAT", "COASTS.svg");
  // If the output were written through link.png, this file would lose its contents.
  dir.write("victim.png", "precious");
  fs::create_symlink("victim.png", "link.png");
  ASSERT_EQ(::mkfifo("pipe.png", 0644), 0);
  fs::create_directory("folder.png");
  dir.write("kept.png", "read-only");
  fs::permissions("kept.png", fs::perms(0444));
  // The inputs as they were, to be compared after the refused runs.
  const std::string storm = dir.read("EXAMPLE.STM"), archive = dir.read("best.txt");
  const std::string maps = dir.read("MAPS.DAT");

  struct Case {
    std::vector<std::string> words;
    // Part of the message expected on the error stream; it tells which rule stopped the run, as
    // the status is 1 in each case.
    const char *message;
  } cases[] = {
      {{"plot", "EXAMPLE.STM", "--out", "SAME.png"},
       "SAME.png is the same file as the run's input EXAMPLE.STM"},
      {{"plot", "EXAMPLE.STM", "--out", "CHARTS.png"}, "is the same file as the run's input"},
      {{"plot", "EXAMPLE.STM", "--map", "--out", "COASTS.svg"},
       "is the same file as the run's input"},
      {{"import-hurdat2", "best.txt", "AL111989", "--out", "best.txt"},
       "best.txt is also this run's input"},
      {{"plot", "EXAMPLE.STM", "--out", "link.png"}, "link.png is a symbolic link"},
      {{"plot", "EXAMPLE.STM", "--out", "pipe.png"}, "pipe.png is a device or a FIFO"},
      {{"plot", "EXAMPLE.STM", "--out", "folder.png"}, "folder.png is a folder"},
      {{"import-hurdat2", "best.txt", "AL111989", "--out", "/dev/null"},
       "/dev/null is a device or a FIFO"},
      {{"plot", "EXAMPLE.STM", "--out", "kept.png"}, "kept.png is read-only"},
  };
  for (const Case &c : cases) {
    const Outcome r = run(c.words);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(dir.read("EXAMPLE.STM"), storm);
  EXPECT_EQ(dir.read("best.txt"), archive);
  EXPECT_EQ(dir.read("MAPS.DAT"), maps);
  // A picture is a PNG (a map also SVG or PDF): an input's name is refused before any look.
  const Outcome named = run({"plot", "EXAMPLE.STM", "--out", "EXAMPLE.STM"});
  // Status 2, not 1: the name is refused as a bad argument, before the files are compared.
  EXPECT_EQ(named.status, 2);
  EXPECT_NE(named.err.find("--out EXAMPLE.STM: a chart picture is written as FILE.png"),
            std::string::npos);
  EXPECT_EQ(dir.read("EXAMPLE.STM"), storm);
  EXPECT_EQ(dir.read("victim.png"), "precious");
  // The link, the FIFO, the folder and the device must still be what they were. Putting a finished
  // file in place by renaming would swap such an entry for a regular file and leave the link's
  // target untouched, so checking the contents is not enough.
  EXPECT_TRUE(fs::is_symlink("link.png"));
  EXPECT_TRUE(fs::is_fifo("pipe.png"));
  EXPECT_TRUE(fs::is_directory("folder.png"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  fs::permissions("kept.png", fs::perms(0644));
  EXPECT_EQ(dir.read("kept.png"), "read-only");
  // A name that starts with a dot would be a temporary file from one of the refused runs.
  for (const auto &entry : fs::directory_iterator("."))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
}

// A file that cannot be opened gives no bytes, which decode to an empty picture, so a missing
// picture fails the comparison without stopping the test.
RgbImage decodedFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  return decodePng(bytes);
}

// The headless program's own picture of the chart it shows, run with the same settings.
RgbImage headlessShot(int chart, const std::string &keys, const std::function<void()> &settle) {
  const fs::path shots = fs::current_path() / "shots";
  fs::create_directories(shots);
  HeadlessOptions options;
  options.shotsDir = shots.string();
  testing::ScriptedConsole sc(keys, options);
  // The settings are changed inside the scripted run because the program's records are reset
  // before each one; a change made outside would be lost.
  const std::string ending = sc.run([&] {
    probePictureFiles(chartRecords());
    loadChartCatalogue(chartRecords().catalogue);
    readStormFile("EXAMPLE");
    // This refers to the program's own settings, not to a copy, so what settle changes through
    // menuSettings() reaches viewChart.
    ChartOptions &settings = menuSettings().chart;
    settle();
    viewChart(chartRecords(), stormTrack(),
              chart == 0 ? chooseChartAutomatically(chartRecords().catalogue, stormTrack()) : chart,
              settings);
  });
  // The run ends when the viewer asks for a key and the script has none left, which is after the
  // chart is drawn.
  EXPECT_EQ(ending, "keys");
  std::vector<fs::path> files;
  for (const auto &entry : fs::directory_iterator(shots))
    files.push_back(entry.path());
  // The last name in order is taken for the final picture, with the effect of the keys in it.
  std::sort(files.begin(), files.end());
  EXPECT_FALSE(files.empty());
  // The expectation above does not stop the function, so an empty list is handled here as well.
  RgbImage last = files.empty() ? RgbImage{} : decodedFile(files.back().string());
  // Cleared so that the next call finds no pictures but its own.
  fs::remove_all(shots);
  return last;
}

// The plot subcommand must give the same pixels as the viewer, for a chart given by number, for
// one chosen automatically and for one that does not hold the whole track.
TEST(Subcommands, PlotIsTheHeadlessShotOfTheSameChart) {
  testing::TempWorkDir dir;
  dir.copyShippedData();

  Outcome plot = run({"plot", "EXAMPLE.STM", "--chart", "11", "--names", "--out", "chart11.png"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const RgbImage fromPlot = decodedFile("chart11.png");
  EXPECT_EQ(fromPlot.width, 640);
  EXPECT_EQ(fromPlot.height, 480);
  // Typing C in the viewer stands for --names on the command line.
  const RgbImage shot = headlessShot(11, "C", [] {});
  EXPECT_EQ(fromPlot.rgb, shot.rgb);

  // Each switch here has its twin in the settings changed below: --notes, --scale and --distances.
  plot = run({"plot", "EXAMPLE.STM", "--auto", "--notes", "off", "--scale", "6", "--distances",
              "off", "--out", "auto.png"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const RgbImage autoShot = headlessShot(0, "", [] {
    ChartOptions &settings = menuSettings().chart;
    settings.notes = false;
    settings.cityDistances = false;
    settings.noteScale = 6;
  });
  EXPECT_EQ(decodedFile("auto.png").rgb, autoShot.rgb);
  // Different settings make a different picture: the comparison sees the switches.
  EXPECT_NE(fromPlot.rgb, autoShot.rgb);

  // The eastern Caribbean holds Hugo's track up to Puerto Rico but not its latest position off
  // Charleston: the picture is the chart the viewer shows, not a refusal.
  plot = run({"plot", "EXAMPLE.STM", "--chart", "5", "--out", "chart5.png"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  EXPECT_EQ(decodedFile("chart5.png").rgb, headlessShot(5, "", [] {}).rgb);

  // A picture that cannot be written, and a chart that cannot be drawn without its data files,
  // leave no picture behind.
  plot = run({"plot", "EXAMPLE.STM", "--chart", "11", "--out", "no/such/dir/none.png"});
  // Status 1: the words are in order, but the folder for the picture is not there.
  EXPECT_EQ(plot.status, 1);
  EXPECT_NE(plot.err.find("no/such/dir/none.png: "), std::string::npos) << plot.err;
  // From here on the cities are missing, and a plot with its default settings needs them.
  fs::remove("STATION.DAT");
  plot = run({"plot", "EXAMPLE.STM", "--out", "none.png"});
  EXPECT_EQ(plot.status, 1);
  EXPECT_NE(plot.err.find("file not found"), std::string::npos) << plot.err;
  EXPECT_FALSE(fs::exists("none.png"));
  // 20 passes as a chart number, and MAPS.DAT alone tells that there are 14, so this is status 1
  // and not 2. The chart is looked up before the cities are missed, as the message shows.
  plot = run({"plot", "EXAMPLE.STM", "--chart", "20", "--out", "none.png"});
  EXPECT_EQ(plot.status, 1);
  EXPECT_NE(plot.err.find("MAPS.DAT has 14 charts"), std::string::npos) << plot.err;
}

// Every subcommand the usage lists runs its own handler: each case's words reach a refusal that
// only that subcommand's own work makes.
TEST(Subcommands, EveryListedSubcommandRunsItsOwnHandler) {
  testing::TempWorkDir dir;
  dir.write("empty.txt", "");
  // The one row already has latitude 999, so this is a readable storm without a position: report
  // prints it, distances has nothing to measure from.
  dir.write("END.STM", "\"091089\",1600,999,57,29,1010,\"\",\"\"\r\n");
  struct Case {
    std::vector<std::string> words;
    int status;
    const char *says; // on the error stream, or on the output for a run that succeeds
  } cases[] = {
      {{"import-hurdat2", "empty.txt", "AL011999"}, 1, "no storm AL011999 in the file"},
      {{"import-advisory", "empty.txt"}, 1, "no forecast/advisory in the file"},
      {{"import-atcf", "empty.txt"}, 1, "no BEST (b-deck) or OFCL (a-deck) rows"},
      {{"plot", "END.STM"}, 2, "--out FILE.png is wanted"},
      {{"export", "END.STM", "--out", "x"}, 2, "--format geojson or --format kml is wanted"},
      {{"report", "END.STM"}, 0, "DATE    TIME  LAT"},
      {{"distances", "END.STM"}, 1, "the track ends (latitude 999)"},
      {{"history", "empty.txt", "--near", "1,1", "--format", "x"}, 2, "--format wants text"},
      {{"plot-history", "empty.txt", "--near", "1,1"}, 2, "--out FILE.png is wanted"},
      {{"season", "empty.txt", "19"}, 2, "YEAR wants a season of four digits"},
      {{"update-archive", "--url", "ftp://x/a.txt"}, 2, "--url wants an http:// or https://"},
      {{"follow", "--every", "1"}, 2, "--every wants minutes from 5 to 1440"},
  };
  // The names the usage gives and the names tried below, kept in order for the comparison at the
  // end.
  std::vector<std::string> listed, tried;
  std::istringstream usage(subcommandsUsage());
  // A line for a subcommand starts with two spaces and the program's name, 11 characters in all;
  // the subcommand runs from there to the next space.
  for (std::string line; std::getline(usage, line);)
    if (line.rfind("  galeplot ", 0) == 0)
      listed.push_back(line.substr(11, line.find(' ', 11) - 11));
  for (const Case &c : cases) {
    tried.push_back(c.words[0]);
    const Outcome r = run(c.words);
    EXPECT_EQ(r.status, c.status) << c.says << "\n" << r.err;
    // report is the one case that succeeds, so its text is looked for on the output.
    const std::string &said = c.status == 0 ? r.out : r.err;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    if (c.status != 0) {
      // The message must start with the subcommand's own name, which shows that the words did not
      // end up in another handler.
      EXPECT_EQ(r.err.rfind("galeplot " + c.words[0] + ": ", 0), 0u) << r.err;
    }
  }
  // A new subcommand in the usage fails here until it gets a case above, at the same place in the
  // order.
  EXPECT_EQ(listed, tried) << "a case for every subcommand, in the usage's order";
}

// The data from --data DIR: the same picture as in the folder itself, a file of the working
// directory's own before it, its files guarded as inputs, and the run's search put back after.
TEST(Subcommands, DataFilesComeFromTheWorkingDirectoryThenTheDataOption) {
  testing::TempWorkDir dir;
  dir.copyShippedData();
  // Kept as a full path before the working directory changes, as a relative one would then lead
  // elsewhere.
  const std::string charts = dir.path().string();
  fs::create_directory("work");
  fs::copy_file("EXAMPLE.STM", "work/EXAMPLE.STM");
  const std::vector<std::string> plot11 = {"plot", "EXAMPLE.STM", "--chart", "11", "--names"};
  // Takes the words by value, so plot11 can be extended again for each run.
  auto with = [](std::vector<std::string> words, std::initializer_list<std::string> more) {
    words.insert(words.end(), more);
    return words;
  };
  // The picture to compare with, drawn where the data files are the working directory's own.
  ASSERT_EQ(run(with(plot11, {"--out", "work/here.png"})).status, 0);
  // From here on the runs see the storm file and no chart data. dir still reads from the temporary
  // folder's top, hence the \"work/\" in the names given to it.
  fs::current_path("work");

  Outcome none = run(with(plot11, {"--out", "none.png"}));
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("looked for MAPS.DAT in the working directory"), std::string::npos)
      << none.err;
  Outcome there = run(with(plot11, {"--data", charts, "--out", "there.png"}));
  ASSERT_EQ(there.status, 0) << there.err;
  EXPECT_EQ(dir.read("work/there.png"), dir.read("work/here.png"));
  // The data search belongs to the whole process, so a folder left chosen would let a later run
  // without --data find files it should miss.
  EXPECT_FALSE(dataSearch().chosen);

  // An input found through --data needs the same guard as one in the working directory, though its
  // folder is not the one the output goes to.
  fs::create_hard_link(charts + "/MAPS.DAT", "maps.png");
  const Outcome refused = run(with(plot11, {"--data", charts, "--out", "maps.png"}));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("maps.png is the same file as the run's input"), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("MAPS.DAT"), std::string::npos) << refused.err;
  const Outcome noFolder = run({"distances", "EXAMPLE.STM", "--data", "no-such-folder"});
  // A folder that does not exist counts as a bad argument, so the run stops with status 2 before
  // it looks for any file.
  EXPECT_EQ(noFolder.status, 2);
  EXPECT_NE(noFolder.err.find("--data wants a folder; no-such-folder is not one"),
            std::string::npos)
      << noFolder.err;

  // A STATION.DAT of the working directory's own wins over the one of --data.
  Outcome cities = run({"distances", "EXAMPLE.STM", "--data", charts});
  EXPECT_NE(cities.out.find("CHARLESTON"), std::string::npos) << cities.out;
  // The name is in small letters on purpose: a file counts as STATION.DAT whatever its case.
  dir.write("work/station.dat", stationLine("MY TOWN", true, "32.0", "-80.00"));
  cities = run({"distances", "EXAMPLE.STM", "--data", charts});
  EXPECT_NE(cities.out.find("MY TOWN"), std::string::npos) << cities.out;
  // The two lists are not merged: the nearer file replaces the other one.
  EXPECT_EQ(cities.out.find("CHARLESTON"), std::string::npos) << cities.out;
}

// No folder is set up and the files named here are not created, so each refusal must come from the
// words alone, before anything is opened.
TEST(Subcommands, BadArgumentsGiveTheUsage) {
  struct Case {
    std::vector<std::string> words;
    const char *message;
  } cases[] = {
      {{"import-hurdat2", "best.txt"}, "wants 2 arguments, got 1"},
      {{"import-hurdat2", "best.txt", "AL111989", "--out"}, "--out needs a value"},
      {{"import-hurdat2", "best.txt", "AL111989", "--kt"}, "unknown option --kt"},
      {{"report"}, "one storm file is wanted"},
      {{"report", "A.STM", "B.STM"}, "one storm file is wanted"},
      {{"distances", "A.STM", "--all", "--all"}, "--all is given twice"},
      {{"plot", "A.STM"}, "--out FILE.png is wanted"},
      {{"plot", "A.STM", "--chart", "0", "--out", "a.png"}, "--chart wants a chart number"},
      {{"plot", "A.STM", "--chart", "5x", "--out", "a.png"}, "--chart wants a chart number"},
      {{"plot", "A.STM", "--chart", "5", "--auto", "--out", "a.png"}, "exclude each other"},
      {{"plot", "A.STM", "--scale", "8", "--out", "a.png"}, "--scale wants 3 to 7"},
      {{"plot", "A.STM", "--notes", "yes", "--out", "a.png"}, "--notes wants on or off"},
      {{"plot", "A.STM", "--distances", "1", "--out", "a.png"}, "--distances wants on or off"},
  };
  for (const Case &c : cases) {
    const Outcome r = run(c.words);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The usage shown must be that of the subcommand in question.
    EXPECT_NE(r.err.find("usage: galeplot " + c.words[0]), std::string::npos) << r.err;
    // Nothing may go to the output, which could be feeding another program.
    EXPECT_TRUE(r.out.empty());
  }

  // Asking for help is a success, so the usage goes to the output here, not to the error stream.
  const Outcome help = run({"distances", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: galeplot distances STORM.STM [--all] [--data DIR]\n", 0), 0u);
  EXPECT_NE(help.out.find("interpolated along the leg"), std::string::npos);

  // No words, or an option in first place, are not meant for a subcommand. This value tells the
  // caller so, and no error is reported as it would be for a bad argument.
  EXPECT_EQ(run({}).status, NOT_A_SUBCOMMAND);
  EXPECT_EQ(run({"--headless", "--keys", "k"}).status, NOT_A_SUBCOMMAND);
}

} // namespace
} // namespace galeplot
