#pragma once
// SIGTERM and SIGINT as a request to quit, handled by the program as its own quit: a recording
// running is finished, the outputs and settings are written. The handler does only what a signal
// handler may: it notes the signal and writes one byte into a pipe, whose reading end a program
// with an event loop watches (the desktop's QSocketNotifier); a program without one asks
// quitSignal() between its steps.

namespace k8 {

// How a system call that the signal interrupts goes on.
enum class InterruptedCalls {
    Restart,  // the call goes on (an event loop wakes up through the pipe)
    Fail,     // the call fails with EINTR (a blocking read of a script ends)
};

// Installs the handler for SIGTERM and SIGINT (once; later calls change nothing). False when
// the pipe cannot be made.
bool catchQuitSignals(InterruptedCalls calls);

// The signal caught first, 0 while none was.
int quitSignal();

// The reading end of the pipe (-1 before catchQuitSignals); it becomes readable when a signal
// is caught. Reading it empties it.
int quitSignalDescriptor();

}  // namespace k8
