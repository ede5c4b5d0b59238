// The data search: which folders, in which order, and the file found in them.
#include "platform/data_folders.h"

#include "platform/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

// The run's search for the test's lifetime, put back afterwards.
class SearchScope {
public:
  explicit SearchScope(DataSearch search) : saved_(dataSearch()) { dataSearch() = search; }
  ~SearchScope() { dataSearch() = saved_; }
  SearchScope(const SearchScope &) = delete;
  SearchScope &operator=(const SearchScope &) = delete;

private:
  DataSearch saved_;
};

void writeFile(const fs::path &path, const std::string &text) {
  if (path.has_parent_path())
    fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string contentsOf(const std::optional<fs::path> &path) {
  if (!path)
    return "(none)";
  std::ifstream in(*path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DataFolders, TheStandardSearchComesFromTheEnvironment) {
  // Until main sets the search, the working directory alone, as the parts have always read.
  EXPECT_EQ(dataFolders(), std::vector<fs::path>{"."});
  testing::TempWorkDir dir;
  const fs::path here = fs::current_path();
  struct Case {
    const char *what;
    DataEnvironment environment;
    std::optional<fs::path> chosen;
    std::optional<fs::path> user;
  };
  const Case cases[] = {
      {"XDG_DATA_HOME wins over HOME",
       {"/srv/gale", "/xdg", "/home/u", {}},
       fs::path("/srv/gale"),
       fs::path("/xdg/galeplot")},
      {"without XDG_DATA_HOME, ~/.local/share",
       {{}, {}, "/home/u", {}},
       std::nullopt,
       fs::path("/home/u/.local/share/galeplot")},
      // The XDG rules: a relative XDG_DATA_HOME is ignored, and so is an empty one.
      {"a relative XDG_DATA_HOME",
       {{}, "xdg", "/home/u", {}},
       std::nullopt,
       fs::path("/home/u/.local/share/galeplot")},
      {"an empty XDG_DATA_HOME",
       {{}, "", "/home/u", {}},
       std::nullopt,
       fs::path("/home/u/.local/share/galeplot")},
      {"no HOME and no XDG_DATA_HOME: no user folder",
       {{}, {}, {}, {}},
       std::nullopt,
       std::nullopt},
      {"an empty HOME", {{}, {}, "", {}}, std::nullopt, std::nullopt},
      {"an empty GALEPLOT_DATA is none", {"", {}, {}, {}}, std::nullopt, std::nullopt},
      {"a relative GALEPLOT_DATA from the working directory",
       {"charts", {}, {}, {}},
       here / "charts",
       std::nullopt},
  };
  for (const Case &c : cases) {
    const DataSearch search = standardDataSearch(c.environment);
    EXPECT_EQ(search.chosen, c.chosen) << c.what;
    EXPECT_EQ(search.user, c.user) << c.what;
    EXPECT_TRUE(search.shipped) << c.what;
  }
}

// This test binary runs from its build tree, so its shipped data is the source's data/; a
// program anywhere else reads the folder it was installed to.
TEST(DataFolders, AProgramInItsBuildTreeReadsTheSourceData) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path sourceData = testing::sourceDir() / "data";
  EXPECT_TRUE(fs::equivalent(shippedDataFolder(self), sourceData)) << shippedDataFolder(self);
  EXPECT_TRUE(
      fs::equivalent(shippedDataFolder(self.parent_path() / "sub" / "galeplot"), sourceData));
  // A folder whose name only begins with the build tree's is outside it.
  const fs::path beside = self.parent_path().string() + "-other/galeplot";
  for (const fs::path &elsewhere : {fs::path("/usr/bin/galeplot"), beside, fs::path()}) {
    const fs::path installed = shippedDataFolder(elsewhere);
    EXPECT_NE(installed.lexically_normal(), sourceData.lexically_normal()) << elsewhere;
    EXPECT_TRUE(installed.is_absolute()) << installed;
    EXPECT_EQ(installed.filename(), "galeplot") << installed;
  }
}

TEST(DataFolders, EachFileIsTakenFromTheFirstFolderThatHoldsIt) {
  testing::TempWorkDir dir;
  const fs::path root = fs::current_path();
  const fs::path chosen = root / "chosen", user = root / "user", shipped = root / "shipped";
  fs::create_directory("work");
  fs::current_path("work");
  const SearchScope scope({chosen, user, shipped});
  EXPECT_EQ(dataFolders(), (std::vector<fs::path>{".", chosen, user, shipped}));

  // Every folder holds MAPS.DAT; the later ones hold more files.
  writeFile("MAPS.DAT", "working");
  for (const fs::path &folder : {chosen, user, shipped})
    writeFile(folder / "MAPS.DAT", folder.filename().string());
  writeFile(user / "STATION.DAT", "user");
  writeFile(shipped / "STATION.DAT", "shipped");
  writeFile(shipped / "WATLANA.PIM", "shipped");
  // A folder's name in another letter case still beats a later folder's exact name.
  writeFile(chosen / "example.stm", "chosen");
  writeFile(shipped / "EXAMPLE.STM", "shipped");

  EXPECT_EQ(findDataFile("MAPS.DAT"), fs::path("MAPS.DAT")); // the bare name, as always
  EXPECT_EQ(contentsOf(findDataFile("maps.dat")), "working");
  EXPECT_EQ(contentsOf(findDataFile("STATION.DAT")), "user");
  EXPECT_EQ(contentsOf(findDataFile("WATLANA.PIM")), "shipped");
  EXPECT_EQ(findDataFile("EXAMPLE.STM"), chosen / "example.stm");
  fs::remove("MAPS.DAT");
  EXPECT_EQ(contentsOf(findDataFile("MAPS.DAT")), "chosen");
  // Names are plain names: nothing is found through a path.
  EXPECT_FALSE(findDataFile("../shipped/WATLANA.PIM"));
  EXPECT_FALSE(findDataFile(""));
}

TEST(DataFolders, AMissingFileNamesEveryFolderSearched) {
  testing::TempWorkDir dir;
  struct Case {
    DataSearch search;
    const char *detail;
  };
  const Case cases[] = {
      {{}, "looked for COASTF.DAT in the working directory"},
      {{std::nullopt, fs::path("/u"), std::nullopt},
       "looked for COASTF.DAT in the working directory and /u"},
      {{fs::path("/d"), fs::path("/u"), fs::path("/usr/share/galeplot")},
       "looked for COASTF.DAT in the working directory, /d, /u and /usr/share/galeplot"},
  };
  for (const Case &c : cases) {
    const SearchScope scope(c.search);
    try {
      requireDataFile("COASTF.DAT");
      ADD_FAILURE() << c.detail << ": a missing file was found";
    } catch (const RuntimeError &error) {
      EXPECT_EQ(error.number(), ERR_FILE_NOT_FOUND);
      EXPECT_EQ(error.detail(), c.detail);
    }
  }
}

TEST(DataFolders, TheDataOptionReplacesTheEnvironmentsFolderAndMustBeAFolder) {
  testing::TempWorkDir dir;
  dir.write("plain.txt", "x");
  fs::create_directory("charts");
  const SearchScope scope({fs::path("/from/environment"), fs::path("/u"), fs::path("/s")});
  for (const char *refused : {"plain.txt", "missing", ""}) {
    const auto problem = useDataFolderOption(refused);
    ASSERT_TRUE(problem) << refused;
    EXPECT_NE(problem->find("--data wants a folder"), std::string::npos) << *problem;
    EXPECT_EQ(dataSearch().chosen, fs::path("/from/environment")) << refused;
  }
  EXPECT_FALSE(useDataFolderOption("charts"));
  EXPECT_EQ(dataFolders(), (std::vector<fs::path>{".", fs::current_path() / "charts", "/u", "/s"}));
  EXPECT_EQ(userDataFolder(), fs::path("/u"));
}

} // namespace
} // namespace galeplot
