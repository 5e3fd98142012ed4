#pragma once
// The tone generator's output as wave blocks: one 890-sample, 22,050 Hz, 8-bit mono block per
// timing slice, built in WaveBuffer (a RIFF/WAVE file in memory made from the embedded template).

#include "core/machine.h"

namespace k8 {

// Copies the embedded 992-byte template into m.state.wave.
void loadWaveTemplate(Machine& m);
// Port 0x06 write (after the latch is stored): 16 samples of the volume level at
// loop.sliceCycles/142.
void writeVolumeSamples(Machine& m, int value);
// The slice's sound. Returns true when the block in m.state.wave is to be played: the front
// end then hands a copy of the 890 samples to its audio output.
bool soundSlice(Machine& m);
// Sample indices 0..946 back to silence (0x80).
void clearWave(Machine& m);
void clearWave(WaveBuffer& wave);

}  // namespace k8
