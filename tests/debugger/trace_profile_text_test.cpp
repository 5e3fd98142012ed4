// The trace and profile texts keep their layout (version 1): a short program traced and profiled
// on the machine gives exactly the committed examples in tests/debugger/data.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/debug/debugger.h"
#include "core/run/emulation.h"
#include "support/machines.h"

namespace k8 {
namespace {

std::string committed(const std::string& name) {
    std::ifstream file(std::string(K8_SOURCE_DIR) + "/tests/debugger/data/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(TraceAndProfileText, KeepTheLayoutOfTheCommittedExamples) {
    auto m = test::ramMachine();
    enterEmulation(*m);
    // start: LD B,2; loop: LD A,B; DJNZ loop; HALT (NOHALT on: it runs on into the NOPs)
    test::poke(*m, 0x0100, {0x06, 0x02, 0x78, 0x10, 0xFD, 0x76});
    CpuState& c = m->state.cpu;
    c.pc = 0x0100;
    c.sp = 0x8000;
    c.a = 0;
    c.c = c.d = c.e = c.h = c.l = 0;
    c.ix = c.iy = 0;
    unpackFlags(c.f, 0);
    Debugger& d = debuggerOf(*m);
    std::string problem;
    ASSERT_TRUE(readPasmoSymbols("start EQU 0100H\nloop EQU 0102H\n", d.symbols, problem));
    startTrace(d.trace, "");
    startProfile(d.profile, "");
    refreshDebugger(d);
    for (int k = 0; k < 6; ++k) {
        stepInto(d);
        ASSERT_EQ(runPass(*m), PassResult::DebuggerStopped);
    }
    EXPECT_EQ(traceText(d.trace, d.symbols), committed("trace_v1.txt"));
    EXPECT_EQ(profileText(d.profile, d.symbols), committed("profile_v1.txt"));
}

}  // namespace
}  // namespace k8
