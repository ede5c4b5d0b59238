/*
 * Checks how the Atlantic storm archive is picked from a web page, downloaded and installed, and
 * that a bad download leaves the installed copy untouched. The first test feeds page text straight
 * to the name picker. The others share a fixture that serves the real archive from a local server
 * and points the user's data folder into a temporary directory. There each update runs the command
 * against a server address, and the tests compare its status, its messages and the bytes on disk.
 */
#include "shell/update_archive.h"

#include "platform/data_folders.h"

#include "support/feed_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace galeplot {
namespace {

namespace fs = std::filesystem;
using testing::FeedServer;

// The season decides first, so 2023 beats 2022, and the release date then breaks the tie between
// 051124 and 042624. The Pacific file of 2024, the name with a month in letters and the unfinished
// 2099 name at the end must not win, although two of them carry later years.
TEST(UpdateArchive, TheNewestAtlanticArchiveOfAPageIsItsLastSeasonThenItsRelease) {
  const std::string page =
      "<a href=\"hurdat2-1851-2022-050423.txt\">hurdat2-1851-2022-050423.txt</a>\n"
      "<a href=\"hurdat2-1851-2023-051124.txt\">hurdat2-1851-2023-051124.txt</a>\n"
      "<a href=\"hurdat2-1851-2023-042624.txt\">an earlier release of 2023</a>\n"
      "<a href=\"hurdat2-nepac-1949-2024-031725.txt\">the north-east Pacific</a>\n"
      "<a href=\"hurdat2-1851-2016-apr2017.txt\">an old name</a> hurdat2-1851-2099-12";
  EXPECT_EQ(newestAtlanticArchiveName(page), "hurdat2-1851-2023-051124.txt");
  // A later release of the same season wins across a new year (MMDDYY).
  EXPECT_EQ(newestAtlanticArchiveName("hurdat2-1851-2020-123020.txt hurdat2-1851-2020-010521.txt"),
            "hurdat2-1851-2020-010521.txt");
  // A page without a matching name gives an empty optional, not an empty string.
  EXPECT_EQ(newestAtlanticArchiveName("<html>no archive</html>"), std::nullopt);
}

// The real archive, served from NHC's page by a server of our own, then copies that must not
// replace it.
class UpdateArchiveFromServer : public ::testing::Test {
protected:
  void SetUp() override {
    auto real = testing::realNhcProducts();
    archive = testing::sourceDir() / "../shared/data/real/hurdat2/hurdat2-1851-2024-040425.txt";
    if (!real || !fs::exists(archive))
      GTEST_SKIP() << "../shared/data/real/hurdat2 is not there";
    ASSERT_TRUE(server.started());
    // The user's data folder, as main finds it from XDG_DATA_HOME.
    saved = dataSearch();
    // Only the path is set here. The folder does not exist yet, so a successful install has to
    // create it, and the last test relies on its absence.
    dataSearch().user = dir.path() / "data/galeplot";
    installed = dir.path() / "data/galeplot/hurdat2-atlantic.txt";
    dir.write("page.html",
              "<html><body><a href=\"hurdat2-1851-2023-051124.txt\">2023</a>\n"
              "<a href=\"hurdat2-1851-2024-040425.txt\">2024</a>\n"
              "<a href=\"hurdat2-nepac-1949-2024-031725.txt\">Pacific</a></body></html>\n");
    server.serve("/data/hurdat/", (dir.path() / "page.html").string());
    server.serve("/data/hurdat/hurdat2-1851-2024-040425.txt", archive.string());
  }
  // The search folders are shared by the whole process, so later tests would otherwise look in
  // this test's temporary directory.
  void TearDown() override { dataSearch() = saved; }

  // Runs the command with its usual transfer settings, but with a first backoff of 10 ms and a
  // limit of 5 seconds in total, so the failing cases end quickly.
  testing::SubcommandRun update(const std::string &url) {
    HttpRequest quick = archiveTransfer();
    quick.firstBackoffMs = 10;
    quick.totalTimeoutMs = 5'000;
    std::ostringstream out, err;
    const int status = updateArchiveCommand(url, out, err, quick);
    return {status, out.str(), err.str()};
  }

  testing::TempWorkDir dir;
  FeedServer server;
  DataSearch saved;
  fs::path archive;
  fs::path installed;
};

TEST_F(UpdateArchiveFromServer, InstallsTheWholeArchiveAndKeepsItAgainstEveryBadDownload) {
  // The subcommand as a user runs it, the page's newest archive found and installed.
  auto first =
      testing::runSubcommandWords({"update-archive", "--url", server.url("/data/hurdat/")});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "hurdat2-1851-2024-040425.txt: 1991 storms, seasons 1851 to 2024, "
                       "installed as " +
                           installed.string() + "\n");
  const std::string real = testing::fileBytes(archive);
  EXPECT_EQ(testing::fileBytes(installed), real);

  // The same archive a second time is a success with its own message, not an error.
  auto again = update(server.url("/data/hurdat/"));
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("already installed as "), std::string::npos) << again.out;

  // Copies cut inside a line and at the end of a storm (the archive without 2024).
  const std::size_t middle = real.find('\n', real.size() / 2) - 10;
  dir.write("cut.txt", real.substr(0, middle));
  dir.write("to2023.txt", real.substr(0, real.find("AL012024,")));
  struct Case {
    std::string path; // where the server hands the copy out
    std::string control;
    std::string words;
  };
  const auto file = [&](const char *name) {
    return "mode=serve&file=" + FeedServer::encoded((dir.path() / name).string());
  };
  // The first two copies arrive complete and are refused for their content. The rest fail in the
  // transfer, by HTTP status or as a page without an archive name. The cases reuse one path, each
  // setting a new answer for it.
  for (const Case &c : std::vector<Case>{
           {"/cut.txt", file("cut.txt"), "cut.txt is refused as an archive: line "},
           {"/to2023.txt", file("to2023.txt"),
            "to2023.txt is refused as an archive: its last season is 2023, the installed "
            "one's 2024; the installed archive is kept"},
           {"/a.txt", "mode=cut&file=" + FeedServer::encoded(archive.string()),
            "download cut short: "},
           {"/a.txt", "mode=status&code=404", "HTTP 404 from http://127.0.0.1:"},
           {"/a.txt", "mode=status&code=502", "HTTP 502 from "},
           {"/a.txt", "mode=html", "is a web page that names no Atlantic archive"},
       }) {
    SCOPED_TRACE(c.words);
    server.set(c.path, c.control);
    auto refused = update(server.url(c.path));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find(c.words), std::string::npos) << refused.err;
    // One newline means the user gets the refusal as a single line.
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_EQ(testing::fileBytes(installed), real);
  }
  // Has to follow the cases above, which need the server running.
  server.stop();
  auto unreachable = update(server.url("/data/hurdat/"));
  EXPECT_EQ(unreachable.status, 1);
  EXPECT_NE(unreachable.err.find("archive unreachable: "), std::string::npos) << unreachable.err;
  EXPECT_EQ(testing::fileBytes(installed), real);
  // Nothing but the archive was left in the data folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(installed.parent_path()), {}), 1);
}

// A page's link to the archive is followed as the page writes it: beside the page, in a folder
// below it, from the host's root, or a whole address.
TEST_F(UpdateArchiveFromServer, APageLinksTheArchiveAsItLikes) {
  const std::string name = "hurdat2-1851-2024-040425.txt";
  for (const auto &[path, link] : std::vector<std::pair<std::string, std::string>>{
           {"/data/", "hurdat/" + name},
           {"/elsewhere/index.html", "/data/hurdat/" + name},
           {"/other/", server.url("/data/hurdat/" + name)},
       }) {
    SCOPED_TRACE(link);
    // Without this the second and third turns would report the archive as already installed
    // instead of printing the storm count.
    fs::remove(installed);
    dir.write("linking.html", "<html><p>The archive, <a href=\"" + link + "\">" + name +
                                  "</a> (7 MB)</p></html>\n");
    server.serve(path, (dir.path() / "linking.html").string());
    const auto run = update(server.url(path));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind(name + ": 1991 storms", 0), 0u) << run.out;
  }
}

TEST_F(UpdateArchiveFromServer, ACutCopyIsNeverInstalledWhereThereWasNone) {
  const std::string real = testing::fileBytes(archive);
  dir.write("cut.txt", real.substr(0, real.size() / 3));
  server.serve("/cut.txt", (dir.path() / "cut.txt").string());
  auto refused = update(server.url("/cut.txt"));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("; nothing was installed"), std::string::npos) << refused.err;
  // A refused first download does not even create the data folder.
  EXPECT_FALSE(fs::exists(installed.parent_path()));
}

} // namespace
} // namespace galeplot
