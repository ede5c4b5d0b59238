// The cone radii table: the make_cone_radii tool on small Markdown tables, and the shipped
// CONE.DAT as the tool writes it from NHC's figures beside the repository.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

// Runs the built converter as a separate process and checks its exit status, the CONE.DAT it
// writes and its error text. Each test makes a temporary work directory and passes it with a
// Markdown path to runTool, which gathers the three results for comparison.
struct ToolRun {
  int status;
  std::string output; // the file written, empty when none
  std::string errors;
};

ToolRun runTool(const testing::TempWorkDir &dir, const fs::path &markdown) {
  const fs::path tool = fs::path(GALEPLOT_BINARY).parent_path() / "make_cone_radii";
  // The output names are relative but are read back through dir, so dir must be the current
  // directory here.
  const std::string command =
      tool.string() + " '" + markdown.string() + "' CONE.DAT > tool.out 2> tool.err";
  ToolRun run;
  // The raw result of system need not equal the exit code, so the tests only compare it with 0.
  run.status = std::system(command.c_str());
  run.output = fs::exists(dir.path() / "CONE.DAT") ? dir.read("CONE.DAT") : "";
  run.errors = dir.read("tool.err");
  return run;
}

TEST(MakeConeRadii, WritesEachSeasonsRadiiAndLeavesOutTheDashes) {
  testing::TempWorkDir dir;
  // The escaped bytes are a UTF-8 en dash in the 60 h column, so 2019 yields rows for 12 and 72
  // only.
  dir.write("radii.md", "# Radii\n\nText before.\n\n"
                        "| season | 12 h | 60 h | 72 h |\n|---|---|---|---|\n"
                        "| 2019 | 26 | \xE2\x80\x93 | 102 |\n| 2020 | 26 | 86 | 103 |\n\nAfter.\n");
  const ToolRun done = runTool(dir, dir.path() / "radii.md");
  ASSERT_EQ(done.status, 0) << done.errors;
  const std::string rows = done.output.substr(done.output.find("season,hour,radius_nmi\n"));
  EXPECT_EQ(rows, "season,hour,radius_nmi\n2019,12,26\n2019,72,102\n2020,12,26\n2020,60,86\n"
                  "2020,72,103\n");
  // Searching backwards from position 0 can match only at the very start.
  EXPECT_EQ(done.output.rfind("# NHC Atlantic cone of uncertainty radii\n", 0), 0u);
}

TEST(MakeConeRadii, RefusesATableItCannotReadAndWritesNothing) {
  struct Case {
    const char *markdown, *says;
  } cases[] = {
      {"No table here.\n", "no table with a \"season\" column"},
      {"| season | 12 h |\n|---|---|\n| 2019 | 2x |\n", "line 3: the radius \"2x\""},
      {"| season | 12 h |\n|---|---|\n| 2019 | 26 | 30 |\n", "line 3: 3 cells, the header has 2"},
      {"| season | 12 hours |\n|---|---|\n", "a header cell \"12 hours\""},
      {"| season | 12 h |\n|---|---|\n| 2020 | 26 |\n| 2019 | 26 |\n",
       "season 2019 does not come after season 2020"},
  };
  for (const Case &c : cases) {
    // A new directory for each case keeps one case's CONE.DAT from being taken for the next one's
    // output.
    testing::TempWorkDir dir;
    dir.write("radii.md", c.markdown);
    const ToolRun refused = runTool(dir, dir.path() / "radii.md");
    EXPECT_NE(refused.status, 0) << c.says;
    EXPECT_NE(refused.errors.find(c.says), std::string::npos) << refused.errors;
    EXPECT_EQ(refused.output, "") << c.says;
  }
}

TEST(MakeConeRadii, TheShippedTableIsTheOneWrittenFromNhcsFigures) {
  const fs::path source = testing::sourceDir() / "../shared/data/cone-radii.md";
  if (!fs::exists(source))
    GTEST_SKIP() << source << " is not there";
  testing::TempWorkDir dir;
  const ToolRun done = runTool(dir, source);
  ASSERT_EQ(done.status, 0) << done.errors;
  // Compares whole files, so a change to the figures or the output format means regenerating
  // CONE.DAT.
  EXPECT_EQ(done.output, testing::fileBytes(testing::sourceDir() / "data/CONE.DAT"));
}

} // namespace
} // namespace galeplot
