#pragma once
// Helpers of the media tests: machines on the hand-made ROM set, the state a test compares, the
// boxes a command left.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "core/machine.h"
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
            std::vector<uint8_t>(m.state.memory.bytes.begin(), m.state.memory.bytes.begin() + kMemoryImageSize),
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
        "../outside.tvs", "sub/inner.tvs", "/tmp/absolute.tvs", "..", "..\\up.tvs", "a\\b.tvs",
        "x/../y.tvs",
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
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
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

#include <sys/mount.h>

namespace k8::test {

// A small file system that is full: a tmpfs mounted over a fresh directory, filled up to its
// last byte after `keep` has been written into it. Needs the right to mount (root in a
// container); `mounted()` says whether it worked, so a test can skip.
class FullDisk {
public:
    FullDisk(const std::string& keepName, const std::vector<uint8_t>& keep) {
        mounted_ = ::mount("tmpfs", dir_.str().c_str(), "tmpfs", 0, "size=256k") == 0;
        if (!mounted_) {
            return;
        }
        writeFile(dir_ / keepName, keep);
        std::ofstream filler(dir_ / "filler", std::ios::binary);
        const std::vector<char> block(4096, 0);
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    ~FullDisk() {
        if (mounted_) {
            ::umount2(dir_.str().c_str(), MNT_DETACH);
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool mounted() const { return mounted_; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    bool mounted_ = false;
};

}  // namespace k8::test
