// The key queue's hand-over rule: a key tapped between two slices (the press and the release in
// the same hand-over of events) stays down until the machine has run, so that the TVC sees it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/host/key_queue.h"
#include "core/machine.h"

namespace k8 {
namespace {

// Feeds key presses and releases to a KeyQueue and checks the machine's matrix rows afterwards.
// The table-driven tests play each case as a series of hand-overs: totalCycles is raised where the
// machine is to count as having run, then beginHandOver, the events and endHandOver follow in that
// order. An event the queue may not apply yet stays in it for a later hand-over, so an expected
// row often results from events given earlier. Calls outside a hand-over and keys held by two
// sources are checked without such tables.
constexpr int kA = 'A';  // row 4, bit 6
constexpr int kS = 'S';  // row 4, bit 2

struct KeyEv {
    int code;
    bool down;
    // True for the auto-repeat of a key already down. The default lets an ordinary press or
    // release be written with two values.
    bool repeat = false;
};

// One hand-over of events, whether the machine ran before it, and row 4 of the matrix after it.
struct HandOver {
    bool machineRanBefore;
    std::vector<KeyEv> events;
    // A set bit is a held key: A alone gives 0x40, S alone 0x04, both together 0x44.
    uint8_t row4After;
};

// In the case of keys typed one after the other, A goes down and its release waits, which also
// holds back both events of S behind it (0x40). The next slice applies the release of A and the
// press of S (0x04), and the one after that the release of S (0x00). The double letter needs one
// slice more, because A may not go up and down again within the same slice.
TEST(KeyQueue, EachKeyChangesAtMostOncePerSliceInTheOrderTyped) {
    const KeyEv pressA{kA, true}, releaseA{kA, false}, pressS{kS, true}, releaseS{kS, false};
    const KeyEv repeatA{kA, true, true};
    const struct {
        const char* what;
        std::vector<HandOver> handOvers;
    } cases[] = {
        {"a tap is down for the next slice", {{true, {pressA, releaseA}, 0x40}, {true, {}, 0x00}}},
        {"paused: nothing ran, the tap stays down",
         {{true, {pressA, releaseA}, 0x40}, {false, {}, 0x40}, {true, {}, 0x00}}},
        {"press and release in different hand-overs act at once",
         {{true, {pressA}, 0x40}, {false, {releaseA}, 0x00}}},
        {"typed keys one after the other",
         {{true, {pressA, releaseA, pressS, releaseS}, 0x40}, {true, {}, 0x04}, {true, {}, 0x00}}},
        {"a double letter is let go in between",
         {{true, {pressA, releaseA, pressA, releaseA}, 0x40},
          {true, {}, 0x00},
          {true, {}, 0x40},
          {true, {}, 0x00}}},
        {"a repeat is no change of the key",
         {{true, {pressA}, 0x40}, {true, {repeatA, releaseA}, 0x00}}},
        {"new events wait behind the waiting ones",
         {{true, {pressA, releaseA}, 0x40}, {false, {pressS}, 0x40}, {true, {}, 0x04}}},
        {"a chord is held together",
         {{true, {pressA, pressS, releaseA, releaseS}, 0x44}, {true, {}, 0x00}}},
    };
    for (const auto& c : cases) {
        auto m = makeMachine();
        KeyQueue taps;
        int number = 0;
        for (const HandOver& handOver : c.handOvers) {
            // The rise in totalCycles is all that tells the queue the machine has run. Without it
            // a waiting release stays waiting, as in the paused case.
            if (handOver.machineRanBefore) {
                m->state.loop.totalCycles += 125000;
            }
            taps.beginHandOver(m->state);
            for (const KeyEv& event : handOver.events) {
                event.down ? taps.press(m->state, event.code, event.repeat)
                           : taps.release(m->state, event.code);
            }
            taps.endHandOver();
            EXPECT_EQ(m->state.keys[4], handOver.row4After) << c.what << ", hand-over " << number;
            ++number;
        }
        // The matrix alone would not show an event left behind, such as a second release of a key
        // already up.
        EXPECT_EQ(taps.waitingEvents(), 0u) << c.what;
    }
}

// No beginHandOver is called and no cycles pass, yet the release clears the bit straight away
// instead of waiting for a slice.
TEST(KeyQueue, EventsOutsideAHandOverActAtOnce) {
    auto m = makeMachine();
    KeyQueue taps;
    taps.press(m->state, kA, false);
    taps.release(m->state, kA);
    EXPECT_EQ(m->state.keys[4], 0x00);
    EXPECT_EQ(taps.waitingEvents(), 0u);
}

// Shift (row 6, bit 3) and the key 1 (row 0, bit 6) typed fast: a release waits for the slice
// after a press, so the TVC sees the shifted key with Shift still down.
TEST(KeyQueue, AReleaseWaitsForTheSliceAfterAPress) {
    constexpr int kShift = 16, kOne = '1';
    const KeyEv shiftDown{kShift, true}, shiftUp{kShift, false}, oneDown{kOne, true},
        oneUp{kOne, false};
    struct Step {
        std::vector<KeyEv> events;  // the machine ran before each hand-over
        uint8_t row0After, row6After;
    };
    // In the first case the second press of 1 waits because 1 has just been released in that
    // hand-over, while Shift may already go down (0x00, 0x08). One slice later 1 goes down, and
    // its release waits together with that of Shift (0x40, 0x08). In the second case Shift's
    // release waits although Shift went down a slice earlier: the press of 1 just before it is
    // enough to hold it back.
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"'1!' typed within one hand-over",
         {{{oneDown, oneUp, shiftDown, oneDown, oneUp, shiftUp}, 0x40, 0x00},
          {{}, 0x00, 0x08},
          {{}, 0x40, 0x08},
          {{}, 0x00, 0x00}}},
        {"Shift let go in the hand-over where the held-back 1 goes down",
         {{{oneDown, oneUp}, 0x40, 0x00},
          {{shiftDown, oneDown}, 0x00, 0x08},
          {{shiftUp}, 0x40, 0x08},
          {{oneUp}, 0x00, 0x00}}},
        {"releases alone go together",
         {{{shiftDown, oneDown}, 0x40, 0x08}, {{oneUp, shiftUp}, 0x00, 0x00}}},
    };
    for (const auto& c : cases) {
        auto m = makeMachine();
        KeyQueue queue;
        int number = 0;
        for (const Step& step : c.steps) {
            // Raised before each hand-over here, so whatever waits does so because of the order of
            // events and not because the machine stood still.
            m->state.loop.totalCycles += 125000;
            queue.beginHandOver(m->state);
            for (const KeyEv& event : step.events) {
                event.down ? queue.press(m->state, event.code, false)
                           : queue.release(m->state, event.code);
            }
            queue.endHandOver();
            EXPECT_EQ(m->state.keys[0], step.row0After) << c.what << ", hand-over " << number;
            EXPECT_EQ(m->state.keys[6], step.row6After) << c.what << ", hand-over " << number;
            ++number;
        }
        EXPECT_EQ(queue.waitingEvents(), 0u) << c.what;
    }
}

// The cursor key Left and the gamepad's left both hold row 8, bit 6.
TEST(KeyQueue, AKeyHeldByTwoSourcesStaysDownUntilBothLetGo) {
    constexpr int kLeft = 37;
    const struct {
        const char* what;
        KeySource firstUp;
    } cases[] = {{"the gamepad lets go first", KeySource::Gamepad},
                 {"the keyboard lets go first", KeySource::Keyboard}};
    for (const auto& c : cases) {
        auto m = makeMachine();
        KeyQueue queue;
        queue.press(m->state, kLeft, false, KeySource::Keyboard);
        queue.press(m->state, kLeft, false, KeySource::Gamepad);
        // The bit must survive the first release whichever source it comes from, so the queue has
        // to keep track of who holds the key. A bare bit in the matrix could not tell the two
        // apart.
        queue.release(m->state, kLeft, c.firstUp);
        EXPECT_EQ(m->state.keys[8], 0x40) << c.what;
        const KeySource other =
            c.firstUp == KeySource::Gamepad ? KeySource::Keyboard : KeySource::Gamepad;
        queue.release(m->state, kLeft, other);
        EXPECT_EQ(m->state.keys[8], 0x00) << c.what;
    }
}

TEST(KeyQueue, CodesWithoutAKeyNeitherChangeTheMatrixNorHoldOthersBack) {
    auto m = makeMachine();
    KeyQueue queue;
    m->state.loop.totalCycles += 125000;
    queue.beginHandOver(m->state);
    queue.press(m->state, 'A', false);
    queue.press(m->state, 121, false);  // F10: no key of the matrix
    // A release after a press would normally wait and hold back the press of S behind it. Row 4
    // reading 0x44 shows that this one is passed over.
    queue.release(m->state, 121);
    queue.press(m->state, 'S', false);
    queue.endHandOver();
    EXPECT_EQ(m->state.keys[4], 0x44);
    EXPECT_EQ(queue.waitingEvents(), 0u);
    // The mapped keys lie in rows 0 to 8, so the rows from 9 on must stay empty.
    EXPECT_TRUE(std::all_of(m->state.keys.begin() + 9, m->state.keys.end(),
                            [](uint8_t row) { return row == 0; }));
}

}  // namespace
}  // namespace k8
