// Rewind and session recordings in the desktop program: holding Page Up on the screen picture
// and Speed / Rewind step the machine back and show the restored picture; a session recorded
// through the File menu's commands plays back to the recorded machine; the user's TVC keys are
// ignored during a replay while other keys and clicks end it; files that cannot be played are
// refused with a box that says why.

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <cstring>
#include <memory>
#include <vector>

#include "core/session/recording.h"
#include "core/session/replay.h"
#include "core/session/rewind.h"
#include "core/session/state_image.h"
#include "ui/main_window.h"
#include "ui/rewind_control.h"
#include "ui/screen_message.h"
#include "ui/screen_picture.h"
#include "ui/session_actions.h"
#include "ui_fixture.h"
#include "video/renderer.h"

namespace k8::ui::test {
namespace {

// Steps the machine back through its recent past and replays recorded sessions, checking each time
// that the machine lands in the state it had before. run() advances it by whole slices and notes
// the T-state total before each, and the rewind tests use these totals as landmarks. The session
// tests record to a file in the test's folder, stop, play the file and run slices until playing()
// turns false. Since a replay needs slices to advance, they call runSlice() themselves, with a
// limit on the count.
class RewindUiTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m().settings.speed = Speed::Fast;  // unpaced: the tests do not wait for real time
        emulator().enterLoop();
    }
    RewindControl& rewind() { return emulator().rewindControl(); }
    SessionActions& sessions() { return emulator().sessionActions(); }
    ScreenPicture& picture() { return emulator().mainWindow().picture(); }

    // Runs `slices` slices; the T-state total at the start of each.
    std::vector<int64_t> run(int slices) {
        std::vector<int64_t> starts;
        for (int k = 0; k < slices; ++k) {
            // Noted before the slice runs: after run(30) the machine stands one slice past
            // starts[29], and going back n slices must give starts[30 - n].
            starts.push_back(m().state.loop.totalCycles);
            emulator().runSlice();
        }
        return starts;
    }
};

TEST_F(RewindUiTest, HoldingPageUpStepsTheMachineBackAndShowsThePicture) {
    runFromRam();
    const std::vector<int64_t> starts = run(30);
    // A is held down on purpose, to see that going back in time does not leave it set in the
    // matrix.
    QTest::keyPress(&picture(), Qt::Key_A);
    ASSERT_EQ(m().state.keys[4], 0x40);
    QTest::keyPress(&picture(), Qt::Key_PageUp);
    ASSERT_TRUE(rewind().active());
    // Called by hand, so that the number of steps is exact; each goes back kRewindStepSlices
    // slices.
    emulator().rewindStep();
    EXPECT_EQ(m().state.loop.totalCycles, starts[30 - kRewindStepSlices]);
    emulator().rewindStep();
    EXPECT_EQ(m().state.loop.totalCycles, starts[30 - 2 * kRewindStepSlices]);
    EXPECT_EQ(m().state.keys[4], 0) << "no TVC key of the past stays down";
    auto frame = std::make_unique<ScreenBits>();
    // Draws the restored machine afresh and compares the bytes with the shown image, so a picture
    // left over from before the step would fail.
    renderFrame(m(), *frame);
    EXPECT_EQ(std::memcmp(picture().image().constBits(), frame->bytes.data(), frame->bytes.size()),
              0);
    QTest::keyRelease(&picture(), Qt::Key_PageUp);
    EXPECT_FALSE(rewind().active());
    // Letting go runs on from there.
    run(1);
    // One slice forward from the restored point must use the same T-states as it did the first
    // time, which lands on the next noted total.
    EXPECT_EQ(m().state.loop.totalCycles, starts[30 - 2 * kRewindStepSlices + 1]);
}

TEST_F(RewindUiTest, SpeedRewindStepsBackUntilTheRingRunsOut) {
    runFromRam();
    const std::vector<int64_t> starts = run(8);
    choose("Speed", "Rewind");
    ASSERT_TRUE(rewind().active());
    // Two steps use up the eight slices and reach starts[0]. The third finds nothing older and
    // must end the rewind and untick its menu item.
    emulator().rewindStep();
    emulator().rewindStep();
    EXPECT_EQ(m().state.loop.totalCycles, starts[0]);
    emulator().rewindStep();
    EXPECT_FALSE(rewind().menuItem().isChecked()) << "nothing left to go back to";
    EXPECT_FALSE(rewind().active());
}

TEST_F(RewindUiTest, ARecordedSessionPlaysBackToTheRecordedMachine) {
    runFromRam();
    run(3);
    ASSERT_TRUE(sessions().record("trip"));
    EXPECT_TRUE(sessions().stopItem().isEnabled());
    EXPECT_FALSE(sessions().recordItem().isEnabled());
    run(4);
    // A key, an option and a reset are recorded with four slices around each, so the replay has to
    // repeat every kind of input at its own slice.
    QTest::keyClick(&picture(), Qt::Key_S);
    choose("Options", "Screen BW");
    run(4);
    choose("Reset");
    run(4);
    sessions().stopRecording();
    // A copy is needed because the machine runs on and the replay then overwrites its state.
    const std::unique_ptr<MachineState> end = copyOfState(m().state);
    ASSERT_TRUE(std::filesystem::exists(dir() / "trip.k8r"));

    run(10);
    // Switches off what the recording switched on. Together with the ten extra slices this moves
    // the machine away from the recorded end, so the checks below pass only through the replay.
    choose("Options", "Screen BW");
    ASSERT_TRUE(sessions().play("trip.k8r"));
    for (int k = 0; k < 100 && playing(m()); ++k) {
        emulator().runSlice();
    }
    ASSERT_FALSE(playing(m()));
    // The slice counts differ because of the slices run since the copy, so this field is made
    // equal; all other bytes of the state must match.
    end->loop.sliceCount = m().state.loop.sliceCount;
    EXPECT_EQ(std::memcmp(stateBytes(m().state).data(), stateBytes(*end).data(), kStateBytes), 0);
    EXPECT_TRUE(m().settings.screenBW);
    EXPECT_TRUE(emulator().mainWindow().menuItem("Options", "Screen BW")->isChecked());
}

// The steady mark over the picture says what the machine is doing; the caption never does.
TEST_F(RewindUiTest, AMarkOverThePictureWhileRecordingPlayingOrRewinding) {
    MainWindow& window = emulator().mainWindow();
    const auto markNow = [&] {
        // Redrawn first, so that the mark read is the one for the machine's present state.
        window.redraw();
        return window.screenMessage().mark();
    };
    runFromRam();
    EXPECT_EQ(markNow(), "");
    EXPECT_TRUE(window.screenMessage().isHidden());
    ASSERT_TRUE(sessions().record("marked"));
    EXPECT_EQ(markNow(), "REC");
    // isVisibleTo() tells whether the message would show if the window did, so the check does not
    // depend on the window being on the screen.
    EXPECT_TRUE(window.screenMessage().isVisibleTo(&window));
    run(3);
    sessions().stopRecording();
    EXPECT_EQ(markNow(), "");
    ASSERT_TRUE(sessions().play("marked.k8r"));
    EXPECT_EQ(markNow(), "PLAY");
    for (int k = 0; k < 20 && playing(m()); ++k) {
        emulator().runSlice();
    }
    EXPECT_EQ(markNow(), "");
    // Gives the rewind some slices to go back through before Page Up is pressed.
    run(10);
    QTest::keyPress(&picture(), Qt::Key_PageUp);
    EXPECT_EQ(markNow(), "REWIND");
    QTest::keyRelease(&picture(), Qt::Key_PageUp);
    EXPECT_EQ(markNow(), "");
    EXPECT_EQ(window.windowTitle(), "KESTREL8");
}

TEST_F(RewindUiTest, PlayingASessionRunsAMachineTheDebuggerStopped) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program has no Step by step";
    }
    ASSERT_TRUE(sessions().record("short"));
    run(3);
    sessions().stopRecording();
    m().settings.stepByStep = true;
    emulator().runSlice();
    ASSERT_FALSE(emulator().isRunning());
    // A plain assignment, which does not start the machine again; that it runs after play() is
    // therefore the work of play().
    m().settings.stepByStep = false;
    ASSERT_TRUE(sessions().play("short.k8r"));
    EXPECT_TRUE(emulator().isRunning());
    for (int k = 0; k < 100 && playing(m()); ++k) {
        emulator().runSlice();
    }
    ASSERT_FALSE(playing(m()));
}

TEST_F(RewindUiTest, TvcKeysAreIgnoredDuringAReplayAndOtherInputEndsIt) {
    ASSERT_TRUE(sessions().record("long"));
    // Twenty slices are recorded and two played before the input comes, so the replay cannot have
    // ended by itself.
    run(20);
    sessions().stopRecording();
    const struct {
        const char* what;
        std::function<void()> input;
    } enders[] = {
        {"F2", [this] { QTest::keyClick(&picture(), Qt::Key_F2); }},
        {"Page Up", [this] { QTest::keyClick(&picture(), Qt::Key_PageUp); }},
        {"a click on the menu bar",
         [this] { QTest::mouseClick(emulator().mainWindow().menuBar(), Qt::LeftButton); }},
    };
    for (const auto& ender : enders) {
        SCOPED_TRACE(ender.what);
        // The row before ended its replay, so each row plays the file again from the start.
        ASSERT_TRUE(sessions().play("long.k8r"));
        run(2);
        QTest::keyPress(&picture(), Qt::Key_A);
        EXPECT_EQ(m().state.keys[4], 0) << "the user's TVC key is ignored";
        // Still playing after the A: the key neither reaches the matrix nor ends the replay, so
        // the end seen below is due to the row's own input.
        ASSERT_TRUE(playing(m()));
        ender.input();
        EXPECT_FALSE(playing(m()));
        // Lets go of the A, so that the next row's press is a fresh one.
        QTest::keyRelease(&picture(), Qt::Key_A);
    }
}

TEST_F(RewindUiTest, RefusesFilesItCannotPlayWithABoxThatSaysWhy) {
    // The suffix is right and only the content is wrong, so the refusal must come from reading the
    // file.
    k8::test::writeFile(dir() / "junk.k8r", {'j', 'u', 'n', 'k'});
    const BoxSeen box = closeNextBox([this] {
        EXPECT_FALSE(sessions().play("junk.k8r"));
        // No slice runs here, so the queued notice is shown by a direct call; closeNextBox() then
        // has a box to close.
        emulator().showNotices();
    });
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(box.text.contains("not a session recording")) << box.text.toStdString();
    EXPECT_FALSE(playing(m()));
    const BoxSeen path = closeNextBox([this] {
        // A name that leads out of the folder is refused, and no recording may have begun.
        EXPECT_FALSE(sessions().record("../elsewhere"));
        emulator().showNotices();
    });
    EXPECT_TRUE(path.shown);
    EXPECT_FALSE(recording(m()));
}

}  // namespace
}  // namespace k8::ui::test
