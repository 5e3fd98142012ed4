// Port reads of the ports that only their writes handle, and the ports whose writes leave no
// latch, as the TVC program meets them through IN and OUT.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/emulation.h"
#include "core/memory.h"
#include "core/ports.h"
#include "support/machines.h"

namespace k8 {
namespace {


// A write handled on its way in says nothing about the read: the full build answers these reads
// from the latch and logs them as unhandled; the small build answers from the latch silently.
TEST(AuditPortReads, PortsHandledOnlyOnWriteReadTheirLatchAndAreLoggedInTheFullBuild) {
    struct Case {
        int port;
        int value;
    };
    const Case cases[] = {
        {0x00, 0xAA}, {0x03, 0x85}, {0x04, 0x12}, {0x05, 0x40}, {0x06, 0x02},
        {0x0F, 0x00}, {0x60, 0x11}, {0x63, 0x44}, {0x70, 0x2E},
    };
    for (const Case& c : cases) {
        auto m = test::machineWithoutRoms();
        portOut(*m, c.port, c.value);
        EXPECT_EQ(portIn(*m, c.port), c.value) << "port " << c.port;
        if constexpr (kFullBuild) {
            ASSERT_EQ(m->logs.portRead.lines.size(), 1u) << "port " << c.port;
            EXPECT_EQ(m->logs.portRead.lines[0],
                      "in: " + std::to_string(c.port) + " - " + std::to_string(c.value));
        } else {
            EXPECT_TRUE(m->logs.portRead.lines.empty()) << "port " << c.port;
        }
        EXPECT_TRUE(m->logs.portWrite.lines.empty()) << "port " << c.port;
    }
}

// Ports whose writes do not latch read back their untouched latch (0) in the full build, and no
// read row handles them, so the read is logged.
TEST(AuditPortReads, UnlatchedPortsReadTheirUntouchedLatch) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "in the small build every port but 0xFF is a plain latch";
    }
    for (const int port : {0x50, 0x71, 0x11, 0x12}) {
        auto m = test::machineWithoutRoms();
        portOut(*m, port, 0x5C);
        EXPECT_EQ(m->state.latches[port], 0) << "port " << port;
        EXPECT_EQ(portIn(*m, port), 0) << "port " << port;
        ASSERT_EQ(m->logs.portRead.lines.size(), 1u) << "port " << port;
        EXPECT_EQ(m->logs.portRead.lines[0], "in: " + std::to_string(port) + " - 0");
    }
}

// The CPU's own IN and OUT reach the same map: the keyboard row selected by OUT (3),A is read by
// IN A,(58h), and an unhandled port is read back (and, in the full build, logged).
TEST(AuditPortReads, InAndOutInstructionsGoThroughThePortMap) {
    auto m = test::machineWithoutRoms();
    m->state.latches[0x02] = 0xB0;   // RAM in every page
    refreshPaging(*m);
    enterEmulation(*m);
    m->state.keys[5] = 0x10;         // Enter held
    m->state.latches[0x33] = 0x21;
    // LD A,0x85 / OUT (3),A / IN A,(58h) / LD B,A / IN A,(33h)
    const int program[] = {0x3E, 0x85, 0xD3, 0x03, 0xDB, 0x58, 0x47, 0xDB, 0x33};
    for (int k = 0; k < static_cast<int>(std::size(program)); ++k) {
        writeWrapped(*m, 0x1000 + k, program[k]);
    }
    m->state.cpu.pc = 0x1000;
    for (int k = 0; k < 5; ++k) {
        runStep(*m);
    }
    EXPECT_EQ(m->state.cpu.pc, 0x1009);
    EXPECT_EQ(m->state.latches[0x03], 0x85);
    EXPECT_EQ(m->state.cpu.b, 0xEF) << "row 5 with Enter (bit 4) held";
    EXPECT_EQ(m->state.cpu.a, 0x21);
    EXPECT_EQ(m->logs.portRead.lines.size(), kFullBuild ? 1u : 0u);
}

}  // namespace
}  // namespace k8
