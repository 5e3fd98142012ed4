// A key tapped between two slices: the press and the release arrive in the same hand-over of
// window events, and the release waits until the machine has run, so that the TVC sees the key.

#include <QCoreApplication>
#include <QKeyEvent>

#include "core/keyboard.h"
#include "core/memory.h"
#include "ui/key_taps.h"
#include "ui/main_window.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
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

TEST(KeyTaps, EachKeyChangesAtMostOncePerSliceInTheOrderTyped) {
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
        KeyTaps taps;
        int number = 0;
        for (const HandOver& handOver : c.handOvers) {
            if (handOver.machineRanBefore) {
                m->state.loop.totalCycles += 125000;
            }
            taps.beginBatch(*m);
            for (const KeyEv& event : handOver.events) {
                event.down ? taps.press(*m, event.code, event.repeat) : taps.release(*m, event.code);
            }
            taps.endBatch();
            EXPECT_EQ(m->state.keys[4], handOver.row4After) << c.what << ", hand-over " << number;
            ++number;
        }
        EXPECT_EQ(taps.waitingEvents(), 0u) << c.what;
    }
}

TEST(KeyTaps, EventsOutsideAHandOverActAtOnce) {
    auto m = makeMachine();
    KeyTaps taps;
    taps.press(*m, kA, false);
    taps.release(*m, kA);
    EXPECT_EQ(m->state.keys[4], 0x00);
    EXPECT_EQ(taps.waitingEvents(), 0u);
}

// Through the real driver: the key events are posted, so they arrive in the slice work's event
// processing, as a typing tool's would. The program in RAM U0 reads row 4 again and again and
// counts at 0x3000 the readings that found A down.
class TapThroughTheDriver : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m().settings.normal = false;
        m().settings.fast = true;
        runFromRam();
        const uint8_t program[] = {
            0x3E, 0x04,         // 0000 LD A,4
            0xD3, 0x03,         //      OUT (3),A      row 4
            0xDB, 0x58,         //      IN A,(58h)
            0xCB, 0x77,         //      BIT 6,A        A is down when the bit is 0
            0x20, 0xF6,         //      JR NZ,0000
            0x2A, 0x00, 0x30,   //      LD HL,(3000h)
            0x23,               //      INC HL
            0x22, 0x00, 0x30,   //      LD (3000h),HL
            0x18, 0xED,         //      JR 0000
        };
        for (std::size_t k = 0; k < sizeof program; ++k) {
            writeWrapped(m(), static_cast<int32_t>(k), program[k]);
        }
    }
    int readingsWithADown() {
        return readWrapped(m(), 0x3000) | (readWrapped(m(), 0x3001) << 8);
    }
    void postKey(QEvent::Type type, Qt::Key key) {
        QCoreApplication::postEvent(&emulator().mainWindow().picture(),
                                    new QKeyEvent(type, key, Qt::NoModifier));
    }
};

TEST_F(TapThroughTheDriver, TheMachineSeesAKeyTappedWithinOneSlice) {
    emulator().enterLoop();
    ASSERT_TRUE(emulator().runSlice());
    ASSERT_EQ(readingsWithADown(), 0) << "no key yet";
    postKey(QEvent::KeyPress, Qt::Key_A);
    postKey(QEvent::KeyRelease, Qt::Key_A);
    ASSERT_TRUE(emulator().runSlice());   // the slice runs, then its events: press and release
    EXPECT_EQ(m().state.keys[4], 0x40) << "the release waits for the next slice";
    ASSERT_TRUE(emulator().runSlice());
    const int seen = readingsWithADown();
    EXPECT_GT(seen, 0) << "the program read A down during the slice after the tap";
    EXPECT_EQ(m().state.keys[4], 0x00) << "and after that slice the key is up";
    ASSERT_TRUE(emulator().runSlice());
    EXPECT_EQ(readingsWithADown(), seen) << "the tap lasts one slice, not more";
}

}  // namespace
}  // namespace k8::ui::test
