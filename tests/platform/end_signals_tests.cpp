/*
 * Checks that a termination signal is only noted when it comes and ends the program later, through
 * a ProgramEnd thrown by endIfSignalled or by the next wait of a headless run. Handlers belong to
 * the whole process, so catchEndSignals is paired with releaseEndSignals, except in the death
 * test, whose child process dies. Releasing also forgets the noted signal, so that it cannot end a
 * later test.
 */
#include "platform/end_signals.h"

#include "platform/backends/headless.h"
#include "platform/console.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <csignal>

namespace galeplot {
namespace {

// The handlers for the test's length only.
struct CaughtEndSignals {
  CaughtEndSignals() { catchEndSignals(); }
  ~CaughtEndSignals() { releaseEndSignals(); }
};

TEST(EndSignals, EachIsNotedAndEndsTheProgramWhereItNextWaits) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // A new guard for each signal, so the next round starts with none noted.
    CaughtEndSignals caught;
    EXPECT_EQ(endSignal(), 0);
    EXPECT_NO_THROW(endIfSignalled());
    std::raise(signal); // the process lives on
    EXPECT_EQ(endSignal(), signal);
    EndReason reason = EndReason::Normal;
    try {
      endIfSignalled();
    } catch (const ProgramEnd &end) {
      reason = end.reason;
    }
    EXPECT_EQ(reason, EndReason::Signal) << signal;
  }
}

TEST(EndSignals, ReleasingPutsBackTheHandlersThereWere) {
  auto before = std::signal(SIGHUP, SIG_IGN);
  catchEndSignals();
  std::raise(SIGHUP);
  releaseEndSignals();
  EXPECT_EQ(endSignal(), 0);
  // std::signal returns the handler it replaces, so this line both checks that SIG_IGN came back
  // and restores the handler from before the test.
  EXPECT_EQ(std::signal(SIGHUP, before), SIG_IGN);
}

TEST(EndSignals, AHeadlessRunEndsAtItsNextWaitAndItsTraceSaysSo) {
  CaughtEndSignals caught;
  auto script = parseKeyScript("DS");
  HeadlessBackend backend(std::get<std::vector<ScriptItem>>(script), HeadlessOptions{});
  Console console(backend);
  ConsoleScope scope(console);
  std::raise(SIGTERM);
  EndReason reason = EndReason::Normal;
  try {
    console.pollKey();
  } catch (const ProgramEnd &end) {
    reason = end.reason;
  }
  EXPECT_EQ(reason, EndReason::Signal);
  EXPECT_FALSE(backend.scriptUsedUp()); // no key was pressed
  backend.finish(reason);
  EXPECT_EQ(backend.trace(), "--- end by signal\n");
}

TEST(EndSignalsDeathTest, TheProcessEndsByTheSignalItGot) {
  EXPECT_EXIT(
      {
        catchEndSignals();
        endBySignal(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
} // namespace galeplot
