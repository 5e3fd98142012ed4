// Typed text: the TVC key and Shift of each character, line breaks as Enter, the characters no
// key gives, and the typist's pace in the machine's own time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hardware/keyboard.h"
#include "core/host/typing.h"
#include "core/machine.h"
#include "core/run/emulation.h"

namespace k8 {
namespace {

// Key codes for the digits run on from vk::Digit0, so digit('4') is vk::Digit0 + 4. It holds for
// '0' to '9' only.
constexpr int digit(char c) {
    return vk::Digit0 + (c - '0');
}

// Letters run opposite to a PC keyboard: 'A' is the bare key and 'z' needs Shift. Codes name keys,
// not characters, so '!' is expected as Shift with the 4 key.
TEST(Typing, EachCharacterHasTheKeyAndShiftOfTheFirmwaresKeyMaps) {
    const struct {
        char32_t c;
        int code;
        bool shift;
    } rows[] = {
        {'A', 'A', false},
        {'z', 'Z', true},
        {'0', digit('0'), false},
        {'#', digit('0'), true},
        {'\'', digit('1'), true},
        {'!', digit('4'), true},
        {'=', digit('7'), true},
        {'@', vk::KeypadDivide, false},
        {'~', vk::KeypadDivide, true},
        {'^', vk::KeypadMultiply, true},
        {'-', vk::KeypadMinus, false},
        {'_', vk::KeypadMinus, true},
        {'<', vk::F8, false},
        {'}', vk::F7, true},
        {'?', vk::OemComma, true},
        {':', vk::OemPeriod, true},
        {' ', vk::Space, false},
        {'\r', vk::Enter, false},
        {'\n', vk::Enter, false},
    };
    for (const auto& row : rows) {
        // The assertion stops the test before an empty optional would be dereferenced below.
        const std::optional<TypedKey> key = typedKeyOf(row.c);
        ASSERT_TRUE(key.has_value()) << static_cast<uint32_t>(row.c);
        EXPECT_EQ(key->code, row.code) << static_cast<uint32_t>(row.c);
        EXPECT_EQ(key->shift, row.shift) << static_cast<uint32_t>(row.c);
    }
    for (char32_t none : {U'$', U'&', U';', U'`', U'é', U'\t', U'€'}) {
        EXPECT_FALSE(typedKeyOf(none).has_value()) << static_cast<uint32_t>(none);
    }
    // The backslash and the bar sit on F9, which only the full build has.
    EXPECT_EQ(typedKeyOf('\\').has_value(), kFullBuild);
    EXPECT_EQ(typedKeyOf('|').has_value(), kFullBuild);
}

TEST(Typing, ALineBreakIsOneEnterAndCharactersWithoutAKeyAreCounted) {
    // Traced: a, B, one Enter for the \r\n pair, 1, !, Enter for the lone \n, $ skipped, then an
    // Enter for each \r, since two in a row are no pair, and é skipped. That leaves eight keys.
    const TypedText typed = typedKeysOf(U"aB\r\n1!\n$\r\ré");
    const std::vector<std::pair<int, bool>> expected = {
        {'A', true},        {'B', false},       {vk::Enter, false}, {digit('1'), false},
        {digit('4'), true}, {vk::Enter, false}, {vk::Enter, false}, {vk::Enter, false},
    };
    // The sizes must match before the loop indexes both lists by the same k.
    ASSERT_EQ(typed.keys.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(typed.keys[k].code, expected[k].first) << k;
        EXPECT_EQ(typed.keys[k].shift, expected[k].second) << k;
    }
    EXPECT_EQ(typed.skipped, 2) << "$ and the e with acute";
}

class TypistTest : public ::testing::Test {
protected:
    // The machine has run `slices` more slices' worth of T-states; then the typist looks.
    void runAndPoll(double slices) {
        // Only the T-state total is moved; no instruction runs, so any change in the key rows
        // comes from the typist.
        m->state.loop.totalCycles += static_cast<int64_t>(slices * kSliceLength);
        typist.poll(*m);
    }
    // A set bit is a key held down, and 0x00 a row with none.
    uint8_t row(int r) const { return m->state.keys[r]; }

    std::unique_ptr<Machine> m = makeMachine();
    Typist typist;
};

// Counted in slices from the first poll: A goes down at 0 and up at 2, S goes down at 4 and up at
// 6, and the typist is idle at 8.
TEST_F(TypistTest, EachKeyIsHeldForTwoSlicesThenLetGoForTwo) {
    typist.add(typedKeysOf(U"aS").keys);
    typist.poll(*m);
    EXPECT_EQ(row(4), 0x40) << "A";
    EXPECT_EQ(row(6), 0x08) << "with Shift";
    runAndPoll(1);
    EXPECT_EQ(row(4), 0x40) << "still held after one slice";
    runAndPoll(1);
    EXPECT_EQ(row(4), 0x00) << "let go after two";
    EXPECT_EQ(row(6), 0x00) << "Shift with it";
    runAndPoll(1.5);
    EXPECT_EQ(row(4), 0x00) << "the wait before the next key";
    runAndPoll(0.5);
    EXPECT_EQ(row(4), 0x04) << "S, without Shift";
    EXPECT_EQ(row(6), 0x00);
    runAndPoll(2);
    EXPECT_TRUE(typist.busy()) << "the wait after the last key";
    runAndPoll(2);
    EXPECT_FALSE(typist.busy());
    EXPECT_EQ(row(4), 0x00);
}

// The pace follows totalCycles, not the number of polls: ten more polls at the same count leave A
// down.
TEST_F(TypistTest, NothingMovesWhileTheMachineDoesNotRun) {
    typist.add(typedKeysOf(U"A").keys);
    typist.poll(*m);
    for (int k = 0; k < 10; ++k) {
        typist.poll(*m);
    }
    EXPECT_EQ(row(4), 0x40);
}

TEST_F(TypistTest, StopLetsGoOfTheHeldKeyAndDropsTheRest) {
    typist.add(typedKeysOf(U"bcd").keys);
    typist.poll(*m);
    // B is 0x01 and Shift 0x08 in the same row, together 0x09.
    ASSERT_EQ(row(6), 0x09) << "B and Shift";
    typist.stop(*m);
    EXPECT_EQ(row(6), 0x00);
    EXPECT_FALSE(typist.busy());
    // Ten slices are well past the fourth, when c would be due. Being lower case it would bring
    // Shift, so a key left in the queue would show in row 6.
    runAndPoll(10);
    EXPECT_EQ(row(6), 0x00);
}

}  // namespace
}  // namespace k8
