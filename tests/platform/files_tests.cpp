// Reading, replacing and finding files of the working directory.
#include "platform/files.h"

#include "platform/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace galeplot {
namespace {

TEST(Files, FindsTheExactNameFirstThenTheFirstByNameIgnoringCase) {
  testing::TempWorkDir dir;
  EXPECT_FALSE(findFileIgnoringCase("MAPS.DAT"));
  dir.write("maps.dat", "b");
  dir.write("Maps.Dat", "a");
  EXPECT_EQ(findFileIgnoringCase("MAPS.DAT"), std::filesystem::path("Maps.Dat"));
  dir.write("MAPS.DAT", "c");
  EXPECT_EQ(findFileIgnoringCase("MAPS.DAT"), std::filesystem::path("MAPS.DAT"));
  // Only plain files of the directory itself are found.
  std::filesystem::create_directory(dir.path() / "STATION.DAT");
  EXPECT_FALSE(findFileIgnoringCase("station.dat"));
  EXPECT_FALSE(findFileIgnoringCase("./MAPS.DAT"));
  EXPECT_FALSE(findFileIgnoringCase(""));
}

TEST(Files, ReadsAndReplacesWholeFiles) {
  testing::TempWorkDir dir;
  try {
    readFileBytes("MISSING");
    ADD_FAILURE() << "a missing file was read";
  } catch (const RuntimeError &error) {
    EXPECT_EQ(error.number(), ERR_FILE_NOT_FOUND);
  }
  writeFileReplacing("OUT.TXT", std::string("one\0two", 7));
  writeFileReplacing("OUT.TXT", "three");
  EXPECT_EQ(readFileBytes("OUT.TXT"), "three");
  int entries = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path()))
    ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(Files, ScreenPicturesTakeTheFirstFreeNumber) {
  testing::TempWorkDir dir;
  EXPECT_EQ(nextScreenPictureName(), "GALE0001.PNG");
  dir.write("GALE0001.PNG", "");
  dir.write("gale0002.png", "");
  dir.write("GALE0004.PNG", "");
  EXPECT_EQ(nextScreenPictureName(), "GALE0003.PNG");
}

} // namespace
} // namespace galeplot
