#include "platform/end_signals.h"

#include "platform/errors.h"

#include <array>
#include <csignal>
#include <cstdlib>

namespace galeplot {

namespace {

constexpr std::array<int, 3> END_SIGNALS = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t noted = 0;
std::array<struct sigaction, END_SIGNALS.size()> previous{};
bool installed = false;

extern "C" void noteEndSignal(int signal) { noted = signal; }

} // namespace

void catchEndSignals() {
  noted = 0;
  for (std::size_t i = 0; i < END_SIGNALS.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = noteEndSignal;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART a wait of the window's event loop is cut short and the note seen soon.
    action.sa_flags = 0;
    sigaction(END_SIGNALS[i], &action, installed ? nullptr : &previous[i]);
  }
  installed = true;
}

void releaseEndSignals() {
  if (installed)
    for (std::size_t i = 0; i < END_SIGNALS.size(); ++i)
      sigaction(END_SIGNALS[i], &previous[i], nullptr);
  installed = false;
  noted = 0;
}

int endSignal() { return noted; }

void endIfSignalled() {
  if (noted)
    throw ProgramEnd{EndReason::Signal};
}

void endBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  std::raise(signal);
  // Only when the signal is ignored by an outer setting: the shell's status for a signal.
  std::_Exit(128 + signal);
}

} // namespace galeplot
