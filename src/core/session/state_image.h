#pragma once
// MachineState as bytes: what the rewind ring and the session recordings keep of the machine.
//
// A state is kept byte for byte, padding included, and only ever moved with memcpy, so that two
// machines that ran the same inputs from the same state hold the same bytes. A state that comes
// from a file may hold anything, so taking one in brings every cell into the range the machine
// can hold (the same rules as a snapshot load) and rebuilds the page table from the latches; for
// a state the machine itself produced this changes nothing.
//
// A difference between two states is their bytes XORed: applying it to one gives the other, in
// either direction. The files carry such differences and whole states packed with zlib.
//
// The bytes mean what they mean under this program's layout of MachineState only. The rewind
// ring keeps them in memory, for the program that made them; a session file carries the layout
// it was written with (state_layout.h) and is played only where that layout is the program's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/machine.h"

namespace k8 {

constexpr std::size_t kStateBytes = sizeof(MachineState);

// A copy of the state made with memcpy, padding included.
std::unique_ptr<MachineState> copyOfState(const MachineState& state);

// The state's bytes, padding included.
std::span<const uint8_t> stateBytes(const MachineState& state);

// `state` XOR `other`, byte by byte.
std::vector<uint8_t> stateDifference(const MachineState& state, const MachineState& other);
// Applies a difference to the machine's state, then brings it into range (anything but
// kStateBytes bytes changes nothing).
void applyStateDifference(Machine& m, std::span<const uint8_t> difference);

// Brings every cell into the range the machine can hold and rebuilds the page table.
void bringIntoRange(Machine& m);

// A check value of the state that ignores the speed readout's slice counter (which the desktop
// program resets every second), for telling whether two runs ended alike.
uint32_t stateCheck(const MachineState& state);

// zlib's deflate of `bytes`.
std::vector<uint8_t> packBytes(std::span<const uint8_t> bytes);
// Inflates the zlib stream `packed` into `out`: true when the stream is complete, its check
// value right, nothing follows its end, and it gives exactly out.size() bytes.
bool unpackInto(std::span<const uint8_t> packed, std::span<uint8_t> out);
// Whether `packed` is such a stream of exactly `size` bytes (inflated into a room of the
// thread's own that later checks use again).
bool unpacksWhole(std::span<const uint8_t> packed, std::size_t size);
// Takes the inflated `packed` as the machine's state, inflated straight into it and brought into
// range; the speed readout's slice counter stays the front end's. A stream that is not a whole
// state gives a state of zeros, bounded as any other.
void takePackedStateBytes(Machine& m, std::span<const uint8_t> packed);

}  // namespace k8
