#include "cpu/execute.h"

namespace k8 {

void executePrefixedBytes(Machine& m) {
    CpuState& c = m.state.cpu;
    do {
        switch (c.prefix) {
            case Prefix::None: c.opcode = static_cast<uint8_t>(readByte(m, c.pc)); xx(m); break;
            case Prefix::CB: c.opcode = static_cast<uint8_t>(readByte(m, c.pc)); xxCB(m); break;
            case Prefix::ED: c.opcode = static_cast<uint8_t>(readByte(m, c.pc)); xxED(m); break;
            case Prefix::DD: c.opcode = static_cast<uint8_t>(readByte(m, c.pc)); xxDD(m); break;
            case Prefix::FD: c.opcode = static_cast<uint8_t>(readByte(m, c.pc)); xxFD(m); break;
            // PC stands on the displacement byte; the opcode is the byte after it.
            case Prefix::DDCB:
                readByte(m, c.pc);
                c.opcode = static_cast<uint8_t>(readWrapped(m, c.pc + 1));
                xxDDCB(m);
                break;
            case Prefix::FDCB:
                readByte(m, c.pc);
                c.opcode = static_cast<uint8_t>(readWrapped(m, c.pc + 1));
                xxFDCB(m);
                break;
        }
    } while (c.prefix != Prefix::None);
}

}  // namespace k8
