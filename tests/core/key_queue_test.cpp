// The key queue's hand-over rule: a key tapped between two slices (the press and the release in
// the same hand-over of events) stays down until the machine has run, so that the TVC sees it.

#include <gtest/gtest.h>

#include <vector>

#include "core/key_queue.h"
#include "core/machine.h"

namespace k8 {
namespace {

constexpr int kA = 'A';   // row 4, bit 6
constexpr int kS = 'S';   // row 4, bit 2

struct KeyEv {
    int code;
    bool down;
    bool repeat = false;
};

// One hand-over of events, whether the machine ran before it, and row 4 of the matrix after it.
struct HandOver {
    bool machineRanBefore;
    std::vector<KeyEv> events;
    uint8_t row4After;
};

TEST(KeyQueue, EachKeyChangesAtMostOncePerSliceInTheOrderTyped) {
    const KeyEv pressA{kA, true}, releaseA{kA, false}, pressS{kS, true}, releaseS{kS, false};
    const KeyEv repeatA{kA, true, true};
    const struct {
        const char* what;
        std::vector<HandOver> handOvers;
    } cases[] = {
        {"a tap is down for the next slice",
         {{true, {pressA, releaseA}, 0x40}, {true, {}, 0x00}}},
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
            if (handOver.machineRanBefore) {
                m->state.loop.totalCycles += 125000;
            }
            taps.beginHandOver(m->state);
            for (const KeyEv& event : handOver.events) {
                event.down ? taps.press(m->state, event.code, event.repeat) : taps.release(m->state, event.code);
            }
            taps.endHandOver();
            EXPECT_EQ(m->state.keys[4], handOver.row4After) << c.what << ", hand-over " << number;
            ++number;
        }
        EXPECT_EQ(taps.waitingEvents(), 0u) << c.what;
    }
}

TEST(KeyQueue, EventsOutsideAHandOverActAtOnce) {
    auto m = makeMachine();
    KeyQueue taps;
    taps.press(m->state, kA, false);
    taps.release(m->state, kA);
    EXPECT_EQ(m->state.keys[4], 0x00);
    EXPECT_EQ(taps.waitingEvents(), 0u);
}

}  // namespace
}  // namespace k8
