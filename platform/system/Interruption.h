#pragma once

// A request from outside that the run end: SIGINT, SIGTERM or SIGHUP, on Windows the console's
// Ctrl-C, Ctrl-Break and close, and in the windowed program the window's close box. The handlers
// only record which came; the engines' loops look at it where they take a Cancel, and stop the same
// way: what was written stays, and nothing that was whole before is replaced.
namespace sys {

// The numbers used, which are the POSIX ones on every system (Windows has no SIGHUP).
inline constexpr int kHangUp = 1;
inline constexpr int kInterrupt = 2;
inline constexpr int kTerminate = 15;
// No signal: a window's close box in the middle of a run.
inline constexpr int kWindowClosed = -1;

// The signal (or kWindowClosed) that asked the run to end, or 0.
int Interruption();

// Installs the handlers that record a signal. On POSIX a blocking call the signal lands in
// returns (it is not restarted), so that a question waiting on the terminal ends too.
void CatchInterruptions();

// Records signal as a handler does (the window's close box in the middle of a run, and tests);
// 0 forgets what was recorded.
void Interrupt(int signal);

// "SIGINT", "SIGTERM", "SIGHUP", "the window's close box".
const char* InterruptionName(int signal);

}  // namespace sys
