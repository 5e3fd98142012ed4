#pragma once
// The CPU exerciser mode (--cpm FILE.COM): a CP/M program on a bare machine.
//
// The machine is flat 64 KB RAM on the same executors as the TVC: the program at 0x0100, a RET
// at 0x0005 that serves the console calls of the CP/M BDOS (C = 2: print E; C = 9: print the
// text at DE up to a '$'), the word at 0x0006 naming the top of the program's memory (0xFE00),
// and a return address 0x0000 on the stack. The run ends when PC reaches 0x0000 (a warm boot)
// or at BDOS call 0 (system reset).
// Instruction exercisers print their results through the BDOS; this mode writes them to `out`
// and, at the end, the instruction count, the T-states and the wall time to `err`.

#include <iosfwd>
#include <string>

namespace k8::runner {

// Returns 0, or 1 when the file cannot be read or is not a regular file (the message goes to
// `err`). Of a longer file only the first 0xFD00 bytes, 0x0100..0xFDFF, are read.
int runCpmExerciser(const std::string& comFile, bool fullZ80, std::ostream& out, std::ostream& err);

}  // namespace k8::runner
