// Reset2 after the plugged cartridge's file has gone: the program goes on without the cartridge
// and a box names the file, instead of ending the session with "Rom File error: ".

#include <filesystem>

#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

class CartridgeGone : public UiTest {};

TEST_F(CartridgeGone, Reset2GoesOnWithoutItAndABoxNamesTheFile) {
    k8::test::writeFile(dir() / "game.crt", std::vector<uint8_t>(0x4000, 0xC3));
    m().cartridgeFile = "game.crt";
    std::filesystem::remove(dir() / "game.crt");

    const BoxSeen duringReset = closeNextBox([&] { choose("Reset2"); });
    EXPECT_FALSE(duringReset.shown) << duringReset.text.toStdString();
    EXPECT_FALSE(emulator().quitRequested()) << "the session goes on";
    EXPECT_EQ(m().cartridgeFile, "");

    const BoxSeen seen = closeNextBox([&] { emulator().showNotices(); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.text,
              "Cartridge file \"game.crt\" cannot be read: No such file or directory. The "
              "cartridge is unplugged.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
}

}  // namespace
}  // namespace k8::ui::test
