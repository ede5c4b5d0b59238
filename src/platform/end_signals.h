// The signals that ask the program to end: SIGTERM, SIGINT and SIGHUP. Their handlers only note
// the signal (a handler may do nothing else safely); the backends look at the note where they
// wait for keys and end the program there, in its normal flow, so that the program can keep
// what is not saved before it goes.
//
// Usage: catchEndSignals() at start; backends call endIfSignalled(); after the program has
// ended, endBySignal(endSignal()) when a signal ended it.
#pragma once

namespace galeplot {

// Installs the noting handlers; forgets any signal noted before.
void catchEndSignals();
// Puts back the handlers that catchEndSignals replaced and forgets the note.
void releaseEndSignals();
// The signal noted since catchEndSignals, or 0.
int endSignal();
// Throws ProgramEnd (EndReason::Signal) when a signal has been noted.
void endIfSignalled();
// Ends the process by the signal with the system's own action for it, so that the parent sees
// the program killed by that signal.
[[noreturn]] void endBySignal(int signal);

} // namespace galeplot
