#pragma once
// Helpers of the media tests: machines on the hand-made ROM set, the state a test compares, a
// state in which every snapshot field differs, the boxes a command left.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "core/hardware/ports.h"
#include "core/machine.h"
#include "core/media/snapshot.h"
#include "support/test_support.h"

namespace k8::test {

// A machine cold-started on the hand-made ROM set written into `dir`.
inline std::unique_ptr<Machine> mediaMachine(const TempDir& dir) {
    writeTestRomSet(dir.path());
    return coldMachine(dir.path());
}

// Everything a snapshot holds or a media command could change, as comparable values.
struct SnapshotFields {
    CpuState cpu;
    PortLatches latches;
    CrtcRegisters crtc;
    std::vector<uint8_t> memory;
    int32_t intRequest, forcedIntRequest, reservedA, reservedB;
    std::string cartridgeFile;
};

inline SnapshotFields stateOf(const Machine& m) {
    return {m.state.cpu,
            m.state.latches,
            m.state.crtc,
            std::vector<uint8_t>(m.state.memory.bytes.begin(),
                                 m.state.memory.bytes.begin() + kMemoryImageSize),
            m.state.loop.intRequest,
            m.state.loop.forcedIntRequest,
            m.state.reservedA,
            m.state.reservedB,
            m.cartridgeFile};
}

inline void expectSameFlags(const Flags& a, const Flags& b, const char* which) {
    EXPECT_EQ(a.s, b.s) << which;
    EXPECT_EQ(a.z, b.z) << which;
    EXPECT_EQ(a.f5, b.f5) << which;
    EXPECT_EQ(a.h, b.h) << which;
    EXPECT_EQ(a.f3, b.f3) << which;
    EXPECT_EQ(a.pv, b.pv) << which;
    EXPECT_EQ(a.n, b.n) << which;
    EXPECT_EQ(a.c, b.c) << which;
}

inline void expectSameState(const SnapshotFields& a, const SnapshotFields& b) {
    const CpuState& x = a.cpu;
    const CpuState& y = b.cpu;
    const int32_t CpuState::*cells[] = {
        &CpuState::a,    &CpuState::b,    &CpuState::c,    &CpuState::d,    &CpuState::e,
        &CpuState::h,    &CpuState::l,    &CpuState::aAlt, &CpuState::bAlt, &CpuState::cAlt,
        &CpuState::dAlt, &CpuState::eAlt, &CpuState::hAlt, &CpuState::lAlt, &CpuState::ix,
        &CpuState::iy,   &CpuState::sp,   &CpuState::pc,   &CpuState::i,    &CpuState::r,
        &CpuState::iff1, &CpuState::iff2, &CpuState::im,
    };
    for (std::size_t k = 0; k < std::size(cells); ++k) {
        EXPECT_EQ(x.*cells[k], y.*cells[k]) << "register cell " << k;
    }
    expectSameFlags(x.f, y.f, "F");
    expectSameFlags(x.fAlt, y.fAlt, "F'");
    EXPECT_EQ(a.latches, b.latches);
    EXPECT_EQ(a.crtc, b.crtc);
    EXPECT_EQ(a.intRequest, b.intRequest);
    EXPECT_EQ(a.forcedIntRequest, b.forcedIntRequest);
    EXPECT_EQ(a.reservedA, b.reservedA);
    EXPECT_EQ(a.reservedB, b.reservedB);
    EXPECT_EQ(a.cartridgeFile, b.cartridgeFile);
    EXPECT_TRUE(a.memory == b.memory) << "MemoryImage differs";
}

// A machine state in which every field differs from its neighbours and from a cold start.
inline void setDistinctState(Machine& m) {
    CpuState& c = m.state.cpu;
    c.a = 0x01;
    c.b = 0x02;
    c.c = 0x03;
    c.d = 0x04;
    c.e = 0x05;
    c.h = 0x06;
    c.l = 0x07;
    c.aAlt = 0x81;
    c.bAlt = 0x82;
    c.cAlt = 0x83;
    c.dAlt = 0x84;
    c.eAlt = 0x85;
    c.hAlt = 0x86;
    c.lAlt = 0x87;
    unpackFlags(c.f, 0b10101010);     // S, bit 5, bit 3, N set
    unpackFlags(c.fAlt, 0b01010101);  // Z, H, P/V, C set
    c.ix = 0x1234;
    c.iy = 0xFEDC;
    c.sp = 0x8765;
    c.pc = 0xC0DE;
    c.i = 0x3F;
    c.r = 0x7E;
    c.iff1 = 1;
    c.iff2 = 0;
    c.im = 2;
    for (int port = 0; port < kPortLatchCount; ++port) {
        m.state.latches[port] = static_cast<uint8_t>(port * 3 + 1);
    }
    for (int k = 0; k < 19; ++k) {
        m.state.crtc[k] = 10 + k;
    }
    m.state.crtc[kCrtcSelect] = 14;
    m.state.loop.intRequest = 1;
    m.state.loop.forcedIntRequest = 1;
    m.state.reservedA = -123456;
    m.state.reservedB = 0x7A5A5A5A;
    const std::vector<uint8_t> pattern = patternBytes(kMemoryImageSize, 0x5C);
    std::copy(pattern.begin(), pattern.end(), m.state.memory.bytes.begin());
}

// The fixture of the snapshot tests: a machine cold-started on the hand-made ROM set.
class SnapshotTest : public ::testing::Test {
protected:
    std::vector<uint8_t> savedFile(const std::string& name) {
        saveSnapshot(*m_, name);
        return readFile(dir_ / (name + ".tvs"));
    }
    Machine& m() { return *m_; }
    TempDir dir_;
    std::unique_ptr<Machine> m_ = mediaMachine(dir_);
};

inline std::string noticeTexts(const Machine& m) {
    std::string texts;
    for (const Notice& notice : m.notices.queue) {
        texts += notice.title + ": " + notice.text + "\n";
    }
    return texts;
}

// The names the file panel must refuse: a path, a way out of the directory, an absolute path.
inline const std::vector<std::string>& refusedNames() {
    static const std::vector<std::string> names = {
        "../outside.tvs", "sub/inner.tvs", "/tmp/absolute.tvs", "..",
        "..\\up.tvs",     "a\\b.tvs",      "x/../y.tvs",
    };
    return names;
}

// The regular files of a directory, for "nothing was created" checks.
inline std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Makes a directory read-only; false when that does not stop this process from writing there
// (root ignores the permission bits), so the test can skip.
inline bool makeReadOnly(const std::filesystem::path& dir) {
    std::filesystem::permissions(
        dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::filesystem::path probe = dir / "probe";
    {
        std::ofstream file(probe);
        if (!file) {
            return true;
        }
    }
    std::filesystem::remove(probe);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    return false;
}

}  // namespace k8::test
