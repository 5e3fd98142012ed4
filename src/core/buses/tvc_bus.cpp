#include "core/buses/tvc_bus.h"

#include "core/hardware/io_map.h"
#include "core/log/missing_op.h"

namespace k8 {

void storeOutiLatch(Machine& m, int port, int value) {
    m.state.latches[port & kPortMask] = static_cast<uint8_t>(value);
    refreshPaging(m);
}

void reportUnemulatedOpcode(Machine& m) {
    addLine(m.logs.message, missingOpcodeLine(m.state.cpu.prefix, m.state.cpu.opcode));
}

void outFromCpu(Machine& m, int port, int value) {
    // Inside a run the pass has not yet counted the run's T-states into the slice
    // (cpu.cycles holds those before this instruction); the port layer places the volume
    // samples by loop.sliceCycles, so it sees them counted for the write.
    CpuState& c = m.state.cpu;
    LoopValues& loop = m.state.loop;
    const int32_t ranInThisRun = c.cycles;
    loop.sliceCycles += ranInThisRun;
    portOut(m, port, value);
    loop.sliceCycles -= ranInThisRun;
    // A CRTC write may have changed the frame period: the pass works out the next event again.
    endRun(c);
}

void wrapOverflowingPc(Machine& m) {
    addLine(m.logs.message, "Overflow:PC!");
    m.state.cpu.pc &= 0xFFFF;
}

}  // namespace k8
