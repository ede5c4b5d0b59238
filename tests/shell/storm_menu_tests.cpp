// The storm commands reached from the main menu, with their errors shown by the trap.
#include "shell/main_menu.h"
#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

using testing::ScriptedConsole;
using testing::TempWorkDir;

std::string runMenu(ScriptedConsole &sc) {
  return sc.run([] { runMainMenu(MenuEntry::FirstEntry); });
}

TEST(StormMenu, StartSaveAFailedLoadThenLoad) {
  TempWorkDir dir;
  {
    ScriptedConsole sc("1HUGO{ENTER}0901{ENTER}1800{ENTER}25.4{ENTER}57.5{ENTER}95{ENTER}976{ENTER}"
                       "060NE{ENTER}040{ENTER}150NE{ENTER}100{ENTER}Y"
                       "E{ENTER}2"
                       "3NOSUCH{ENTER}");
    runValues().currentYear = "89";
    EXPECT_EQ(runMenu(sc), "keys");
    EXPECT_EQ(dir.read("HUGO.STM"),
              "\"090189\",1800,25.4,57.5,95,976,\"060NE040SW\",\"150NE100SW\"\r\n");
    EXPECT_NE(sc.backend().trace().find("INVALID FILE NAME"), std::string::npos);
    // The failed load kept the storm and its name.
    EXPECT_EQ(stormTrack().name, "HUGO");
    EXPECT_EQ(stormTrack().count, 1);
  }
  {
    ScriptedConsole sc("3hugo{ENTER}");
    EXPECT_EQ(runMenu(sc), "keys");
    EXPECT_EQ(stormTrack().name, "hugo");
    EXPECT_EQ(stormTrack().count, 1);
    EXPECT_EQ(stormTrack().slot(1).stormField, "150NE100SW");
  }
}

} // namespace
} // namespace galeplot
