// A plugged cartridge as the CPU sees it after the cold start: CART in page 0 or in page 3.

#include <gtest/gtest.h>

#include "core/memory.h"
#include "core/reset.h"
#include "media/cartridge.h"
#include "media_test_support.h"

namespace k8 {
namespace {

TEST(CartridgeView, TheColdStartShowsItInPageZeroOrPageThree) {
    test::TempDir dir;
    auto m = test::mediaMachine(dir);
    const std::vector<uint8_t> cart = test::patternBytes(0x4000, 0x6E);
    test::writeFile(dir / "game.crt", cart);
    loadCrt(*m, "game.crt");
    ASSERT_TRUE(coldStart(*m).ok);
    struct Case {
        int port2;
        int address;
        int cartOffset;
    };
    const Case cases[] = {
        {0x08, 0x0000, 0x0000},   // page 0 = CART
        {0x08, 0x3FFF, 0x3FFF},
        {0x00, 0xC000, 0x0000},   // page 3 = CART
        {0x00, 0xFFFF, 0x3FFF},
        {0x18, 0xC123, 0x0123},   // page 0 = U3, page 3 still CART
    };
    for (const Case& c : cases) {
        m->state.latches[0x02] = static_cast<uint8_t>(c.port2);
        refreshPaging(*m);
        EXPECT_EQ(readWrapped(*m, c.address), cart[c.cartOffset])
            << "port 2 = 0x" << std::hex << c.port2 << ", address 0x" << c.address;
    }
}

}  // namespace
}  // namespace k8
