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

// What the machine does between the hand-overs of a case: run some T-states, or nothing (Pause).
void machineRuns(Machine& m) {
    m.loop.totalCycles += 125000;
}

TEST(KeyTaps, ReleaseInTheSameHandOverWaitsForTheMachine) {
    auto m = makeMachine();
    KeyTaps taps;
    taps.beginBatch(*m);
    taps.press(*m, kA, false);
    taps.release(*m, kA);
    taps.endBatch();
    EXPECT_EQ(m->keys[4], 0x40) << "the tap is still down after its hand-over";
    EXPECT_TRUE(taps.holdsRelease(kA));

    taps.beginBatch(*m);   // the machine has not run (paused): the key stays down
    taps.endBatch();
    EXPECT_EQ(m->keys[4], 0x40);

    machineRuns(*m);
    taps.beginBatch(*m);
    EXPECT_EQ(m->keys[4], 0x00) << "released at the first hand-over after the machine ran";
    EXPECT_FALSE(taps.holdsRelease(kA));
    taps.endBatch();
}

TEST(KeyTaps, OtherReleasesTakeEffectAtOnce) {
    const struct {
        const char* what;
        bool pressInBatch;     // the press came in the same hand-over as the release
        bool releaseInBatch;   // the release came inside a hand-over at all
        bool repeat;           // the press in the hand-over was an auto-repeat of a held key
    } rows[] = {
        {"pressed in an earlier hand-over", false, true, false},
        {"events outside the driver's hand-overs", false, false, false},
        {"only a repeat of a key held from before", true, true, true},
    };
    for (const auto& row : rows) {
        auto m = makeMachine();
        KeyTaps taps;
        taps.press(*m, kA, false);   // held from before
        taps.beginBatch(*m);
        if (row.pressInBatch) {
            taps.press(*m, kA, row.repeat);
        }
        if (!row.releaseInBatch) {
            taps.endBatch();
        }
        taps.release(*m, kA);
        EXPECT_EQ(m->keys[4], 0x00) << row.what;
        EXPECT_FALSE(taps.holdsRelease(kA)) << row.what;
        taps.endBatch();
    }
}

TEST(KeyTaps, PressedAgainBeforeTheMachineRanStaysDown) {
    auto m = makeMachine();
    KeyTaps taps;
    taps.beginBatch(*m);
    taps.press(*m, kA, false);
    taps.release(*m, kA);
    taps.press(*m, kA, false);   // down again within the same hand-over
    taps.press(*m, kS, false);
    taps.endBatch();
    machineRuns(*m);
    taps.beginBatch(*m);
    EXPECT_EQ(m->keys[4], 0x44) << "the held release must not let go of a key that is down";
    taps.release(*m, kS);   // pressed in an earlier hand-over: at once
    EXPECT_EQ(m->keys[4], 0x40);
    taps.endBatch();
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
    EXPECT_EQ(m().keys[4], 0x40) << "the release waits for the next slice";
    ASSERT_TRUE(emulator().runSlice());
    const int seen = readingsWithADown();
    EXPECT_GT(seen, 0) << "the program read A down during the slice after the tap";
    EXPECT_EQ(m().keys[4], 0x00) << "and after that slice the key is up";
    ASSERT_TRUE(emulator().runSlice());
    EXPECT_EQ(readingsWithADown(), seen) << "the tap lasts one slice, not more";
}

}  // namespace
}  // namespace k8::ui::test
