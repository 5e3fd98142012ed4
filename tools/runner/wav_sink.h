#pragma once
// The runner's audio sink for --wav FILE: every sound block that a slice plays is appended to
// one WAV file (22,050 Hz, 8-bit mono), whose header sizes are fixed up when the script ends.

#include <string>

#include "runner.h"

namespace k8::runner {

// Creates the file and sets runner.playWave and an atEnd hook, whose result is a script error
// (exit 2) naming the file and the reason when any write failed. False (with that message on
// runner.err) when the file cannot be created; the runner is then left unchanged.
bool openWavSink(Runner& runner, const std::string& path);

}  // namespace k8::runner
