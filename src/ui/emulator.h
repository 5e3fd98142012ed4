#pragma once
// The desktop program's hub: the one live machine, its three windows, the sound and gamepad
// outputs, and the real-time driver that runs the emulation pass slice by slice.
//
// The driver is the program's only loop. It runs the machine slice by slice through the core's
// runSlice (core/slice.h) and is that slice's host: it shows the notices after the pass, repaints
// the border (full build), waits while paused, paces (sleeping with a precise timer to shortly
// before the deadline and spinning only the last stretch), plays the sound block, and hands over
// the window events (Qt's processEvents: every timer, menu command, key and button handler runs
// here, between two instructions). A Step by step or BreakPoint stop leaves the driver in the
// stopped state, where it only waits for events; Start or a cold start leave it again. Nothing
// ever starts a second loop: the commands only change state that the driver reads. A key pressed
// and let go within one hand-over of events still reaches the machine (core/key_queue.h). While
// the rewind key is held the driver steps the machine back instead (rewind_control.h); session
// recordings are the File menu's (session_actions.h).

#include <QEventLoop>
#include <QSocketNotifier>
#include <chrono>
#include <cstdint>
#include <memory>

#include "core/machine.h"
#include "core/run/slice.h"
#include "ui/audio_out.h"
#include "ui/desktop_settings.h"
#include "ui/gamepad.h"

namespace k8::ui {

class MainWindow;
class DebugWindow;
class MonitorWindow;
class RewindControl;
class SessionActions;

class Emulator : public SliceHost {
public:
    explicit Emulator(Machine& m);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    Machine& machine() { return m_; }
    MainWindow& mainWindow() { return *main_; }
    DebugWindow& debugWindow() { return *debug_; }
    MonitorWindow& monitorWindow() { return *monitor_; }
    AudioOut& audio() { return audio_; }
    RewindControl& rewindControl() { return *rewind_; }
    SessionActions& sessionActions() { return *sessions_; }

    // What the last run left (and the command line changed): the scale, full screen, volume,
    // Recent and the windows' places. Given before startUp, which shows the windows so.
    void useDesktopSettings(const DesktopSettings& settings);
    // The same as they stand now, for the next run.
    DesktopSettings desktopSettings() const;

    // Program start-up up to (not including) the loop: windows, wave template, cold start,
    // focus, colour-depth check, then `localFile` (a media file named on the command line, by
    // the host's bytes of its name) loaded as the file panel would. False after the
    // "Rom File error: " box.
    bool startUp(const std::string& localFile = {});
    // The driver loop until the program ends; returns the exit status.
    int run();

    // Commands of the menus and the debug window.
    void coldStart();                // Reset2, Cold RESET: a stopped loop is entered again
    void warmReset();                // Reset, Warm RESET
    void start();                    // Start: enters the loop when it is stopped
    void setDebugShown(bool shown);  // the Debug mark: both debug windows
    void quit(int status = 0);       // closing the main window: the sound stops, then the end

    // SIGTERM and SIGINT (core/quit_signals.h) end the program as closing its window does: the
    // dialogs open are closed, and the loop ends at the next hand-over of events.
    void watchQuitSignals();
    bool quitRequestedBySignal() const { return quitSignal_ != 0; }
    // The end of the run, after the loop: a recording still running is finished and written
    // (asking for another file when it cannot be, unless a signal ended the program).
    void finish();

    // The loop has been entered and has not stopped.
    bool isRunning() const { return running_; }
    bool quitRequested() const override { return quit_; }

    // Driver steps, public so that the window tests can run the machine without the real loop.
    // enterLoop: the resets made on entry and the slice start time. runSlice: one emulation
    // pass and, when it ended the slice, the slice work; false when the loop stopped or the
    // program is to end. rewindStep: what the loop does while the rewind key is held.
    void enterLoop();
    bool runSlice();
    void rewindStep();
    // The notices the core left (message boxes) and the border and tape-blinker requests.
    void showNotices();

    // The time since the slice start, in microseconds.
    double elapsedUs() const;

    // The slice's host (core/slice.h).
    void afterPass(Machine&) override;
    void repaintBorder(Machine&) override;
    void waitWhilePaused(Machine&) override;
    void pace(Machine&) override;
    void playSound(const uint8_t* samples, int count) override;
    void handOverEvents(Machine&) override;

private:
    void processEvents();
    // Qt's event processing, marked as one hand-over for the keys (a tap within it still
    // reaches the machine).
    void handOverQtEvents(QEventLoop::ProcessEventsFlags flags);
    void romFileError(const std::string& file);
    // Where the debug and monitor windows first appear: as remembered, else right of and below
    // the main window; inside the available screen either way.
    void placeDebugWindows();

    Machine& m_;
    std::unique_ptr<DebugWindow> debug_;
    std::unique_ptr<MonitorWindow> monitor_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<RewindControl> rewind_;
    std::unique_ptr<SessionActions> sessions_;
    AudioOut audio_;
    Gamepads gamepads_;
    std::chrono::steady_clock::time_point sliceStart_;
    double measuredSliceUs_ = 0;  // the last slice's time, as the pacing measured it
    bool running_ = false;
    bool debugPlaced_ = false;
    DesktopSettings desktop_;
    bool quit_ = false;
    int exitStatus_ = 0;
    int quitSignal_ = 0;
    std::unique_ptr<QSocketNotifier> signalNotifier_;
};

}  // namespace k8::ui
