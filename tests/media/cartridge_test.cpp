// Cartridges: choosing one records its name, the next cold start plugs its first 16 KB, which
// the CPU sees where CART is paged in (page 0 or page 3), Unload forgets it, and a refused name
// keeps the old choice.

#include <gtest/gtest.h>

#include "core/hardware/memory.h"
#include "core/hardware/reset.h"
#include "core/media/cartridge.h"
#include "media_test_support.h"

namespace k8 {
namespace {

using test::patternBytes;

// Takes a cartridge from choice to removal, using files in a temporary directory. loadCrt and
// unloadCrt change only the recorded name, and the next coldStart turns that name into bytes at
// kCart. The tests therefore choose, cold start and compare, in that order. They compare either
// the raw memory image or, once latch 2 is set and refreshPaging has run, what readWrapped
// returns.
class Cartridge : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeFile(dir_ / "big.crt", patternBytes(0x8000, 0x3B));  // 32 KB
        test::writeFile(dir_ / "small.crt", patternBytes(0x100, 0x4C));
    }
    Machine& m() { return *m_; }
    // Compares only as many bytes as it is given: with a 0x100-byte vector, the other 0x3F00 bytes
    // of the 16 KB go unchecked.
    bool cartHolds(const std::vector<uint8_t>& bytes) const {
        return std::equal(bytes.begin(), bytes.end(), m_->state.memory.bytes.begin() + kCart);
    }
    bool cartIsZero() const {
        return std::all_of(m_->state.memory.bytes.begin() + kCart,
                           m_->state.memory.bytes.begin() + kCart + 0x4000,
                           [](uint8_t b) { return b == 0; });
    }
    // Must stay declared before m_, whose initializer uses it; members are built in declaration
    // order and destroyed in reverse.
    test::TempDir dir_;
    std::unique_ptr<Machine> m_ = test::mediaMachine(dir_);
};

TEST_F(Cartridge, ChoosingOneChangesNothingUntilTheNextColdStart) {
    loadCrt(m(), "big.crt");
    EXPECT_EQ(m().cartridgeFile, "big.crt");
    EXPECT_TRUE(cartIsZero());
    ASSERT_TRUE(coldStart(m()).ok);
    EXPECT_TRUE(cartHolds(patternBytes(0x4000, 0x3B))) << "only the first 16 KB of a 32 KB file";
    EXPECT_EQ(m().state.memory.bytes[kCart + 0x4000], m().state.memory.bytes[kSys])
        << "SYS follows, untouched";
}

TEST_F(Cartridge, TheCpuSeesItInPageZeroOrPageThree) {
    const std::vector<uint8_t> cart = patternBytes(0x4000, 0x6E);
    test::writeFile(dir_ / "game.crt", cart);
    loadCrt(m(), "game.crt");
    ASSERT_TRUE(coldStart(m()).ok);
    struct Case {
        int port2;
        int address;
        int cartOffset;
    };
    // In page 3 the cartridge offset is the address less 0xC000, so 0xC123 must show byte 0x0123.
    // The first and last byte of both pages are covered.
    const Case cases[] = {
        {0x08, 0x0000, 0x0000},                          // page 0 = CART
        {0x08, 0x3FFF, 0x3FFF}, {0x00, 0xC000, 0x0000},  // page 3 = CART
        {0x00, 0xFFFF, 0x3FFF}, {0x18, 0xC123, 0x0123},  // page 0 = U3, page 3 still CART
    };
    for (const Case& c : cases) {
        // The latch is set directly instead of through a port write, so refreshPaging has to
        // follow before a read sees the new mapping.
        m().state.latches[0x02] = static_cast<uint8_t>(c.port2);
        refreshPaging(m());
        EXPECT_EQ(readWrapped(m(), c.address), cart[c.cartOffset])
            << "port 2 = 0x" << std::hex << c.port2 << ", address 0x" << c.address;
    }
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
    // With no name recorded, the cold start must also clear the old bytes; merely skipping the
    // copy would leave the pattern in place.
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
        // Emptied for each name, so that the count of one below belongs to this name alone.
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
    // The failed name is dropped, so a later cold start has nothing left to look for.
    EXPECT_EQ(m().cartridgeFile, "");
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_NE(m().notices.queue[0].text.find("\"gone.crt\""), std::string::npos);
}

}  // namespace
}  // namespace k8
