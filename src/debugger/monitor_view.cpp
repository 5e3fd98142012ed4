/*
 * Turns the CPU state into the monitor's four text lines: register pairs are joined into 16-bit
 * values, F is packed from its separate flags, and the last opcode is looked up in the embedded
 * mnemonic table.
 */
#include "debugger/monitor_view.h"

#include "core/log/mnemonics.h"

namespace k8 {

namespace {

int pair(int high, int low) {
    return high * 256 + low;
}

std::string flagString(const Flags& f) {
    std::string text;
    // The two -1 cells stand for bits 5 and 3 and print as "x", so Z and C set alone give
    // "01x0x001".
    for (const int cell : {int{f.s}, int{f.z}, -1, int{f.h}, -1, int{f.pv}, int{f.n}, int{f.c}}) {
        text += cell < 0 ? std::string("x") : std::to_string(cell);
    }
    return text;
}

}  // namespace

MonitorLines monitorLines(const Machine& m) {
    const CpuState& cpu = m.state.cpu;
    return {
        "AF:" + hexWord(pair(cpu.a, packFlags(cpu.f))) + ",BC:" + hexWord(pair(cpu.b, cpu.c)) +
            ",DE:" + hexWord(pair(cpu.d, cpu.e)) + ",HL:" + hexWord(pair(cpu.h, cpu.l)) +
            "|SZ-H-PNC",
        "IX:" + hexWord(cpu.ix) + ",IY:" + hexWord(cpu.iy) + ",SP:" + hexWord(cpu.sp) +
            ",I:" + hexByte(cpu.i) + "    " + flagString(cpu.f),
        std::string(65, '-'),
        hexWord(cpu.pc) + "   " + mnemonicOf(embeddedMnemonicTable(), cpu.opcode, ""),
    };
}

}  // namespace k8
