/*
 * Turns SIGTERM and SIGINT into a stored number and a byte in a pipe, so that ordinary code can
 * poll quitSignal() or wait on quitSignalDescriptor().
 */
#include "core/host/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace k8 {

namespace {

volatile sig_atomic_t caughtSignal = 0;
int pipeEnds[2] = {-1, -1};

extern "C" void onQuitSignal(int number) {
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    if (caughtSignal == 0) {
        caughtSignal = number;
    }
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already says that a signal came.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

bool catchQuitSignals(InterruptedCalls calls) {
    if (pipeEnds[0] >= 0) {
        return true;
    }
    // The pipe is made before the handler is installed, so the handler has an end to write to;
    // O_NONBLOCK keeps it from hanging when the pipe is full.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = calls == InterruptedCalls::Restart ? SA_RESTART : 0;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}

int quitSignal() {
    return caughtSignal;
}

int quitSignalDescriptor() {
    return pipeEnds[0];
}

}  // namespace k8
