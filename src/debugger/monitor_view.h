#pragma once
// The monitor window's four lines: the registers, the flags, a rule, and PC with the mnemonic of
// the last fetched opcode. The window (src/ui) draws them one under the other in a fixed-pitch
// font at every refresh while it is visible.
//
//   "AF:" hexWord(A*256+F) ",BC:" hexWord(BC) ",DE:" hexWord(DE) ",HL:" hexWord(HL) "|SZ-H-PNC"
//   "IX:" hexWord(IX) ",IY:" hexWord(IY) ",SP:" hexWord(SP) ",I:" hexByte(I) "    " the eight
//   flag cells
//   65 dashes
//   hexWord(PC) "   " the mnemonic of the current opcode (no prefix)
//
// F is packed as PUSH AF packs it (bits 5 and 3 are 0). The flag string reads S, Z, "x", H, "x",
// P/V, N, C, so it stands under "SZ-H-PNC": both line beginnings are 32 characters long.

#include <array>
#include <string>

#include "core/machine.h"

namespace k8 {

using MonitorLines = std::array<std::string, 4>;

MonitorLines monitorLines(const Machine& m);

}  // namespace k8
