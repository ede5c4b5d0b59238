#include "platform/files.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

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
