#pragma once
// The TVC's I/O map: every OUT and IN instruction ends here.

#include "core/hardware/io_map.h"  // the ports by name, for every caller
#include "core/machine.h"

namespace k8 {

// port: the port address as the CPU forms it. The faithful CPU passes the 8-bit port number; the
// full Z80 mode passes the 16-bit address (high byte from B or A). The machine decodes the low
// eight bits only. value: 0..255.
void portOut(Machine& m, int port, int value);
int portIn(Machine& m, int port);

// What portIn would answer, without any of its effects (no latch stored, no counter cleared, no
// log line): for the debug views.
int peekPort(const Machine& m, int port);

}  // namespace k8
