#pragma once
// The layout of MachineState as a session file records it: every field's name, its byte offset
// in the state and its size, in the order of the state's bytes.
//
// A recording keeps the machine state as its bytes (state_image.h): the start state whole, the
// cold starts and machine edits as XORed differences, the end as a check value over the bytes.
// Those bytes mean what they mean only under one layout, so a file carries the layout it was
// written with, and a program reads a recording only when that layout is its own: a field added,
// removed, moved or resized gives another layout, and the file is refused with a message that
// says so, never read wrongly.
//
// The list is written out by hand, field by field. Each record of the state has its number of
// fields checked at compile time (state_layout.cpp), so adding a field to MachineState or to one
// of its records does not build until the field is listed here, and listing it changes the
// layout that new files carry (and the check value that tests/core/state_layout_test.cpp pins).

#include <cstdint>
#include <span>
#include <string>

namespace k8 {

struct StateField {
    const char* name;
    uint32_t offset;
    uint32_t size;
};

// This program's layout, in the order of the state's bytes.
std::span<const StateField> stateLayout();

// A CRC-32 over every field's name, offset and size: two programs with the same check read each
// other's states.
uint32_t stateLayoutCheck();

}  // namespace k8
