#include "cpu/execute.h"

#include "core/bare_machine.h"
#include "core/tvc_bus.h"

namespace k8 {

template <CpuBus Bus>
void executePrefixedBytes(Bus bus) {
    CpuState& c = bus.cpu();
    do {
        switch (c.prefix) {
            case Prefix::None: return;
            case Prefix::CB:
                c.opcode = fetchAtPc(bus);
                executeBitInstruction(bus);
                break;
            case Prefix::ED:
                c.opcode = fetchAtPc(bus);
                executeExtendedInstruction(bus);
                break;
            case Prefix::DD:
                c.opcode = fetchAtPc(bus);
                executeIxInstruction(bus);
                break;
            case Prefix::FD:
                c.opcode = fetchAtPc(bus);
                executeIyInstruction(bus);
                break;
            // PC stands on the displacement byte; the opcode is the byte after it.
            case Prefix::DDCB:
                foldPc(c);
                c.opcode = static_cast<uint8_t>(bus.read(c.pc + 1));
                executeIxBitInstruction(bus);
                break;
            case Prefix::FDCB:
                foldPc(c);
                c.opcode = static_cast<uint8_t>(bus.read(c.pc + 1));
                executeIyBitInstruction(bus);
                break;
        }
    } while (c.prefix != Prefix::None);
}

template void executePrefixedBytes(TvcBus);
template void executePrefixedBytes(BareBus);

}  // namespace k8
