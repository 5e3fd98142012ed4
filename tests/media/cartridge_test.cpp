// Cartridges: choosing one records its name, the next cold start plugs its first 16 KB, Unload
// forgets it, and a refused name keeps the old choice.

#include <gtest/gtest.h>

#include "core/reset.h"
#include "media/cartridge.h"
#include "media_test_support.h"

namespace k8 {
namespace {

using test::patternBytes;

class Cartridge : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeFile(dir_ / "big.crt", patternBytes(0x8000, 0x3B));   // 32 KB
        test::writeFile(dir_ / "small.crt", patternBytes(0x100, 0x4C));
    }
    Machine& m() { return *m_; }
    bool cartHolds(const std::vector<uint8_t>& bytes) const {
        return std::equal(bytes.begin(), bytes.end(), m_->state.memory.bytes.begin() + kCart);
    }
    bool cartIsZero() const {
        return std::all_of(m_->state.memory.bytes.begin() + kCart, m_->state.memory.bytes.begin() + kCart + 0x4000,
                           [](uint8_t b) { return b == 0; });
    }
    test::TempDir dir_;
    std::unique_ptr<Machine> m_ = test::mediaMachine(dir_);
};

TEST_F(Cartridge, ChoosingOneChangesNothingUntilTheNextColdStart) {
    loadCrt(m(), "big.crt");
    EXPECT_EQ(m().cartridgeFile, "big.crt");
    EXPECT_TRUE(cartIsZero());
    ASSERT_TRUE(coldStart(m()).ok);
    EXPECT_TRUE(cartHolds(patternBytes(0x4000, 0x3B))) << "only the first 16 KB of a 32 KB file";
    EXPECT_EQ(m().state.memory.bytes[kCart + 0x4000], m().state.memory.bytes[kSys]) << "SYS follows, untouched";
}

TEST_F(Cartridge, AnotherChoiceReplacesTheName) {
    loadCrt(m(), "big.crt");
    loadCrt(m(), "small.crt");
    ASSERT_TRUE(coldStart(m()).ok);
    EXPECT_TRUE(cartHolds(patternBytes(0x100, 0x4C)));
    EXPECT_EQ(m().state.memory.bytes[kCart + 0x100], 0) << "a short file leaves the rest zero";
}

TEST_F(Cartridge, UnloadForgetsTheCartridgeAtTheNextColdStartOnly) {
    loadCrt(m(), "big.crt");
    ASSERT_TRUE(coldStart(m()).ok);
    unloadCrt(m());
    EXPECT_EQ(m().cartridgeFile, "");
    warmReset(m());
    EXPECT_TRUE(cartHolds(patternBytes(0x4000, 0x3B))) << "a warm reset keeps the old bytes";
    ASSERT_TRUE(coldStart(m()).ok);
    EXPECT_TRUE(cartIsZero());
}

TEST_F(Cartridge, AnEmptyChoiceIsUnload) {
    loadCrt(m(), "big.crt");
    loadCrt(m(), "");
    EXPECT_EQ(m().cartridgeFile, "");
    EXPECT_TRUE(m().notices.queue.empty());
}

TEST_F(Cartridge, ARefusedNameKeepsTheOldChoice) {
    loadCrt(m(), "big.crt");
    for (const std::string& name : test::refusedNames()) {
        m().notices.queue.clear();
        loadCrt(m(), name);
        EXPECT_EQ(m().cartridgeFile, "big.crt") << name;
        ASSERT_EQ(m().notices.queue.size(), 1u) << name;
        EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox);
    }
}

TEST_F(Cartridge, AMissingFileIsNoticedAtTheColdStart) {
    loadCrt(m(), "gone.crt");
    EXPECT_TRUE(m().notices.queue.empty()) << "choosing checks neither existence nor size";
    const RomLoadResult loaded = coldStart(m());
    EXPECT_TRUE(loaded.ok) << "the cold start goes on without the cartridge";
    EXPECT_EQ(m().cartridgeFile, "");
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_NE(m().notices.queue[0].text.find("\"gone.crt\""), std::string::npos);
}

}  // namespace
}  // namespace k8
