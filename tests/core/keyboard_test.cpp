// The PC keyboard as the TVC key matrix, read back through ports 0x03 and 0x58.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/hardware/keyboard.h"
#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "support/machines.h"

namespace k8 {
namespace {

// Checks the table that maps PC key codes to a row and bit of the matrix, and the functions that
// set and clear those bits. Keys go in through keyDown and keyUp, and come out either directly
// from state.keys, where a held key is a 1, or through the ports as a program sees them, where it
// is a 0. Reading through the ports takes two steps in a fixed order: the row number is written to
// port 0x03, then port 0x58 gives that row. Several tests walk all the mapped codes, so a key
// added to the table is covered without a change here.
int readRow(Machine& m, int row) {
    portOut(m, 0x03, row);
    return portIn(m, 0x58);
}

// Every code the table maps, found by asking for each code a virtual key can have.
std::vector<int> mappedCodes() {
    std::vector<int> codes;
    for (int code = 0; code < 256; ++code) {
        // A code without a key has row -1, so the sign of the row is enough to tell whether it is
        // mapped.
        if (keyPositionOf(code).row >= 0) {
            codes.push_back(code);
        }
    }
    return codes;
}

TEST(KeyMatrix, EachMappedKeyHasABitOfItsOwnInTheNineRows) {
    std::map<std::pair<int, int>, int> owners;
    for (int code : mappedCodes()) {
        const KeyPosition position = keyPositionOf(code);
        EXPECT_GE(position.row, 0) << "code " << code;
        EXPECT_LE(position.row, 8) << "code " << code;
        EXPECT_GE(position.bit, 0) << "code " << code;
        EXPECT_LE(position.bit, 7) << "code " << code;
        // When the place is already taken, emplace inserts nothing and returns the existing entry,
        // so owner->second names the code that claimed it first.
        const auto [owner, fresh] = owners.emplace(std::pair{position.row, position.bit}, code);
        EXPECT_TRUE(fresh) << "codes " << owner->second << " and " << code << " share row "
                           << position.row << " bit " << position.bit;
    }
}

TEST(KeyMatrix, AMappedKeySetsOnlyItsBitWhichPort58ReadsInverted) {
    for (int code : mappedCodes()) {
        const KeyPosition position = keyPositionOf(code);
        auto m = test::machineWithoutRoms();
        keyDown(m->state.keys, code);
        // All 16 rows are compared, not just the key's own, so a stray bit elsewhere is caught as
        // well.
        for (int r = 0; r < 16; ++r) {
            EXPECT_EQ(m->state.keys[r], r == position.row ? (1 << position.bit) : 0)
                << "code " << code << " row " << r;
        }
        // For A in bit 6 this is 255 - 64 = 0xBF: the held key reads 0 and the other seven bits
        // read 1.
        EXPECT_EQ(readRow(*m, position.row), 255 - (1 << position.bit)) << "code " << code;
        keyUp(m->state.keys, code);
        EXPECT_EQ(m->state.keys[position.row], 0) << "code " << code;
    }
}

TEST(KeyMatrix, EveryLetterAndDigitHasAKey) {
    // The codes of letters and digits equal their ASCII characters and are contiguous, which is
    // why a loop can cover them and the cast can print them.
    for (int code = vk::LetterA; code < vk::LetterA + 26; ++code) {
        EXPECT_GE(keyPositionOf(code).row, 0) << static_cast<char>(code);
    }
    for (int code = vk::Digit0; code < vk::Digit0 + 10; ++code) {
        EXPECT_GE(keyPositionOf(code).row, 0) << static_cast<char>(code);
    }
}

TEST(KeyMatrix, TheKeysProgramsReadByPlaceAreWhereTheTvcHasThem) {
    // Row 8 is the joystick row (fire on F1); the control keys share rows 5 to 7 with letters.
    struct Case {
        int code;
        int row;
        int bit;
    };
    const Case cases[] = {
        {vk::Left, 8, 6},     {vk::Right, 8, 5},  {vk::F1, 8, 3},    {vk::Down, 8, 2},
        {vk::Up, 8, 1},       {vk::Insert, 8, 0}, {vk::Enter, 5, 4}, {vk::Backspace, 5, 0},
        {vk::CapsLock, 6, 5}, {vk::Shift, 6, 3},  {vk::Space, 7, 5}, {vk::Ctrl, 7, 4},
        {'A', 4, 6},          {'S', 4, 2},        {'K', 5, 1},       {'L', 5, 2},
        {'1', 0, 6},          {'4', 0, 7},        {'0', 3, 3},
    };
    for (const Case& c : cases) {
        const KeyPosition position = keyPositionOf(c.code);
        EXPECT_EQ(position.row, c.row) << "code " << c.code;
        EXPECT_EQ(position.bit, c.bit) << "code " << c.code;
    }
}

TEST(KeyMatrix, F9HasAKeyOnlyInTheFullBuild) {
    const KeyPosition f9 = keyPositionOf(vk::F9);
    // The bit is checked in the full build alone, since a position with row -1 names no key.
    EXPECT_EQ(f9.row, kFullBuild ? 4 : -1);
    if constexpr (kFullBuild) {
        EXPECT_EQ(f9.bit, 3);
    }
}

TEST(KeyMatrix, CodesOutsideTheTableChangeNothing) {
    // Alt, F2-F4, F10-F12, Escape, Tab, Delete, Page Up/Down, keypad digits, and codes out of
    // range.
    const int codes[] = {18, 113, 114, 115, 121, 122, 123, 27,  9, 46,  33,  34, 96,    97,
                         98, 99,  100, 101, 102, 103, 104, 105, 0, 255, 256, -1, 100000};
    auto m = test::machineWithoutRoms();
    // The values -1, 256 and 100000 lie outside a table of 256 codes, so the lookup must check the
    // range before it indexes. The matrix is shared by all the codes and examined once at the end.
    for (int code : codes) {
        keyDown(m->state.keys, code);
        EXPECT_EQ(keyPositionOf(code).row, -1) << "code " << code;
    }
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(m->state.keys[row], 0) << "row " << row;
    }
}

TEST(KeyMatrix, HeldKeysCombineInTheirRow) {
    auto m = test::machineWithoutRoms();
    keyDown(m->state.keys, 'A');
    keyDown(m->state.keys, 'S');
    // A and S set 0x40 and 0x04, together 0x44, which reads inverted as 0xBB. With A released,
    // 0x04 remains and reads 0xFB.
    EXPECT_EQ(readRow(*m, 4), 0xBB);
    keyUp(m->state.keys, 'A');
    EXPECT_EQ(readRow(*m, 4), 0xFB);

    keyDown(m->state.keys, vk::Left);
    keyDown(m->state.keys, vk::Up);
    // Left is 0x40 and Up 0x02, so the row holds 0x42 and reads 0xBD.
    EXPECT_EQ(readRow(*m, 8), 0xBD) << "joystick left and up";

    keyDown(m->state.keys, vk::Shift);
    keyDown(m->state.keys, '4');
    // Shift and 4 lie in different rows, and each must leave the other's row alone.
    EXPECT_EQ(m->state.keys[6], 0x08);
    EXPECT_EQ(m->state.keys[0], 0x80);
}

TEST(KeyMatrix, RepeatedKeyDownAndUnheldKeyUpChangeNothing) {
    auto m = test::machineWithoutRoms();
    keyDown(m->state.keys, 'K');
    keyDown(m->state.keys, 'K');
    // Flipping the bit instead of setting it would give 0 after the second press.
    EXPECT_EQ(m->state.keys[5], 0x02);
    keyUp(m->state.keys, 'L');
    // L would be 0x04 in this same row, so flipping it on release would leave 0x06.
    EXPECT_EQ(m->state.keys[5], 0x02) << "releasing a key not held leaves the others";
    keyUp(m->state.keys, 'K');
    keyUp(m->state.keys, 'K');
    EXPECT_EQ(m->state.keys[5], 0x00);
}

TEST(KeyMatrix, EmptyRowsReadFF) {
    auto m = test::machineWithoutRoms();
    keyDown(m->state.keys, 'A');
    for (int row = 0; row < 16; ++row) {
        // Row 4 holds the pressed A and is left out. Rows 9 to 15 have no keys and must still read
        // as nothing pressed.
        if (row != 4) {
            EXPECT_EQ(readRow(*m, row), 0xFF) << "row " << row;
        }
    }
}

}  // namespace
}  // namespace k8
