// The PC keyboard as the TVC key matrix, read back through ports 0x03 and 0x58.

#include <gtest/gtest.h>

#include <memory>

#include "core/keyboard.h"
#include "core/memory.h"
#include "core/ports.h"
#include "support/machines.h"

namespace k8 {
namespace {


int readRow(Machine& m, int row) {
    portOut(m, 0x03, row);
    return portIn(m, 0x58);
}

// The whole matrix, written out by row from bit 7 down (0: no key). Kept apart from the
// implementation's table so that a slip in either shows.
constexpr int kNone = 0;
constexpr int kMatrix[9][8] = {
    {'4', '1', 226, '6', 192, '2', '3', '5'},
    {'7', 219, 187, 106, 189, '9', '8', 36},
    {'R', 'Q', 111, 'Y', 191, 'W', 'E', 'T'},
    {'U', 'P', 221, 117, '0', 'O', 'I', 118},
    {'F', 'A', 119, 'H', 120, 'S', 'D', 'G'},
    {'J', 186, 220, 13, 222, 'L', 'K', 8},
    {'V', 'Z', 20, 'N', 16, 'X', 'C', 'B'},
    {'M', 109, 32, 17, 35, 190, 188, 116},
    {kNone, 37, 39, kNone, 112, 40, 38, 45},
};

TEST(KeyMatrix, EveryKeyOfTheTableSetsAndClearsItsOwnBit) {
    int mapped = 0;
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int code = kMatrix[row][column];
            const int bit = 7 - column;
            if (code == kNone) {
                continue;
            }
            const bool present = kFullBuild || code != vk::F9;
            const KeyPosition position = keyPositionOf(code);
            if (!present) {
                EXPECT_EQ(position.row, -1) << "F9 has no key in the small build";
                continue;
            }
            ++mapped;
            EXPECT_EQ(position.row, row) << "code " << code;
            EXPECT_EQ(position.bit, bit) << "code " << code;

            auto m = test::machineWithoutRoms();
            keyDown(m->state.keys, code);
            for (int r = 0; r < 16; ++r) {
                EXPECT_EQ(m->state.keys[r], r == row ? (1 << bit) : 0) << "code " << code << " row " << r;
            }
            EXPECT_EQ(readRow(*m, row), 255 - (1 << bit)) << "code " << code;
            keyUp(m->state.keys, code);
            EXPECT_EQ(m->state.keys[row], 0) << "code " << code;
        }
    }
    EXPECT_EQ(mapped, kFullBuild ? 70 : 69);
}

TEST(KeyMatrix, CodesOutsideTheTableChangeNothing) {
    // Alt, F2-F4, F10-F12, Escape, Tab, Delete, Page Up/Down, keypad digits, and codes out of range.
    const int codes[] = {18, 113, 114, 115, 121, 122, 123, 27, 9, 46, 33, 34,
                         96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 0, 255, 256, -1, 100000};
    auto m = test::machineWithoutRoms();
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
    EXPECT_EQ(readRow(*m, 4), 0xBB);
    keyUp(m->state.keys, 'A');
    EXPECT_EQ(readRow(*m, 4), 0xFB);

    keyDown(m->state.keys, vk::Left);
    keyDown(m->state.keys, vk::Up);
    EXPECT_EQ(readRow(*m, 8), 0xBD) << "joystick left and up";

    keyDown(m->state.keys, vk::Shift);
    keyDown(m->state.keys, '4');
    EXPECT_EQ(m->state.keys[6], 0x08);
    EXPECT_EQ(m->state.keys[0], 0x80);
}

TEST(KeyMatrix, RepeatedKeyDownAndUnheldKeyUpChangeNothing) {
    auto m = test::machineWithoutRoms();
    keyDown(m->state.keys, 'K');
    keyDown(m->state.keys, 'K');
    EXPECT_EQ(m->state.keys[5], 0x02);
    keyUp(m->state.keys, 'L');
    EXPECT_EQ(m->state.keys[5], 0x02) << "releasing a key not held leaves the others";
    keyUp(m->state.keys, 'K');
    keyUp(m->state.keys, 'K');
    EXPECT_EQ(m->state.keys[5], 0x00);
}

TEST(KeyMatrix, EmptyRowsReadFF) {
    auto m = test::machineWithoutRoms();
    keyDown(m->state.keys, 'A');
    for (int row = 0; row < 16; ++row) {
        if (row != 4) {
            EXPECT_EQ(readRow(*m, row), 0xFF) << "row " << row;
        }
    }
}

}  // namespace
}  // namespace k8
