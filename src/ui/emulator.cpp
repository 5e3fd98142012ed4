#include "ui/emulator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <iostream>
#include <thread>
#include <utility>

#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "core/hardware/reset.h"
#include "core/hardware/wave.h"
#include "core/host/outside_text.h"
#include "core/host/quit_signals.h"
#include "core/run/emulation.h"
#include "core/run/pacing.h"
#include "core/run/slice.h"
#include "ui/debug_window.h"
#include "ui/desktop_settings.h"
#include "ui/main_window.h"
#include "ui/monitor_window.h"
#include "ui/rewind_control.h"
#include "ui/screen_picture.h"
#include "ui/session_actions.h"
#include "ui/window_placement.h"

namespace k8::ui {

namespace {

// The pacing sleeps with the system timer to this long before its deadline and spins the rest,
// so that a late wake-up seldom makes a slice longer. The host's timer wakes a sleeper some tens
// of microseconds late, mostly; more margin only spins longer.
constexpr double kSpinMarginUs = 100.0;

// A box's text often holds a file's name or a field read from a file: it is shown as written,
// never read as markup (an image tag would make Qt open the file it names), and its control
// characters are escaped.
void showBox(QWidget* parent, QMessageBox::Icon icon, const std::string& title,
             const std::string& text) {
    QMessageBox box(icon, QString::fromStdString(printableText(title)), QString(), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(printableText(text)));
    box.exec();
}

}  // namespace

// The machine is held by reference and must outlive this object.
Emulator::Emulator(Machine& m) : m_(m) {
#ifdef __linux__
    // The pacing sleeps to a deadline; the default 50 us timer slack would only add to the
    // spin that follows.
    prctl(PR_SET_TIMERSLACK, 1UL);
#endif
    // SDL would otherwise turn SIGINT and SIGTERM into quit events that nothing reads, and the
    // program could no longer be stopped from outside.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The debug window comes first: it is the owner of the loop in the machine's own start-up.
    debug_ = std::make_unique<DebugWindow>(*this);
    monitor_ = std::make_unique<MonitorWindow>(m_);
    main_ = std::make_unique<MainWindow>(*this);
    rewind_ = std::make_unique<RewindControl>(*this);
    sessions_ = std::make_unique<SessionActions>(*this);
    sliceStart_ = std::chrono::steady_clock::now();
}

Emulator::~Emulator() {
    audio_.stop();
}

void Emulator::useDesktopSettings(const DesktopSettings& settings) {
    desktop_ = settings;
    main_->setScale(std::min(settings.scale, main_->largestFittingScale()));
    main_->setVolume(settings.volume, settings.mute);
    main_->setRecentFiles(settings.recentFiles);
    main_->setKeyboardMode(settings.keyboardMode);
    main_->centreOnScreen();
}

DesktopSettings Emulator::desktopSettings() const {
    DesktopSettings settings = desktop_;
    settings.scale = main_->scale();
    settings.fullScreen = main_->isFullScreenView();
    settings.volume = main_->volume();
    settings.mute = main_->muted();
    settings.recentFiles = main_->recentFiles().paths();
    settings.keyboardMode = main_->keyboardMode();
    return settings;
}

bool Emulator::startUp(const std::string& localFile) {
    if constexpr (kFullBuild) {
        main_->show();
        main_->repaint();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    loadWaveTemplate(m_);
    const RomLoadResult loaded = k8::coldStart(m_);
    if (!loaded.ok) {
        romFileError(loaded.failedFile);
        return false;
    }
    main_->show();
    // Now that the window has its frame, the frame is centred.
    main_->centreOnScreen();
    if (desktop_.fullScreen) {
        main_->setFullScreen(true);
    }
    main_->activateWindow();
    main_->focusPicture();
    if (!localFile.empty()) {
        main_->openChosenLocalFile(localFile);
        if (quit_) {
            return false;
        }
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // An X11 true-colour display reports depth 24 for its 32-bit pixels: only less than 24
    // bits cannot show the picture's colours.
    if (screen != nullptr && screen->depth() < 24) {
        showBox(main_.get(), QMessageBox::Critical, "Screen Error!",
                "Screen Color Depth Error! Set to 32 bits/pixel!");
    }
    audio_.open();
    gamepads_.open();
    return true;
}

int Emulator::run() {
    enterLoop();
    while (!quit_) {
        // Rewinding is tested first, so it works from the stopped state as well.
        if (rewind_->active()) {
            rewindStep();
        } else if (running_) {
            runSlice();
        } else {
            // Stopped: nothing is emulated, but the windows, their timers and the keys live on.
            handOverQtEvents(QEventLoop::WaitForMoreEvents);
            gamepads_.poll(m_);
            showNotices();
        }
    }
    audio_.stop();
    return exitStatus_;
}

// The fresh start time keeps a long stop from counting as part of the first slice.
void Emulator::enterLoop() {
    sliceStart_ = std::chrono::steady_clock::now();
    enterEmulation(m_);
    running_ = true;
}

bool Emulator::runSlice() {
    const SliceResult result = k8::runSlice(m_, *this);
    if (result == SliceResult::Stopped) {
        running_ = false;
    } else if (result == SliceResult::ReplayEnded) {
        sessions_->replayEnded();
    }
    return result == SliceResult::Ended;
}

void Emulator::rewindStep() {
    // Events are handled during the step, so that the release of the rewind key can be noticed.
    rewind_->stepBack([this] { processEvents(); });
    sliceStart_ = std::chrono::steady_clock::now();
}

void Emulator::afterPass(Machine&) {
    showNotices();
}

void Emulator::repaintBorder(Machine&) {
    if constexpr (kFullBuild) {
        main_->drawBorder();
    }
}

void Emulator::waitWhilePaused(Machine&) {
    while (m_.settings.speed == Speed::Paused && !quit_ && !rewind_->active()) {
        processEvents();
        if (quit_) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseSleepMs));
    }
}

// Times are microseconds since sliceStart_, and the sleep is to an absolute moment, so time
// already spent in the slice is not added again. The cast drops the fraction: 19900.7 sleeps until
// 19900, which errs towards waking early.
void Emulator::pace(Machine&) {
    measuredSliceUs_ = waitForPlan(
        pacingPlan(m_.settings), kSpinMarginUs, [this] { return elapsedUs(); },
        [this](double us) {
            std::this_thread::sleep_until(sliceStart_ +
                                          std::chrono::microseconds(static_cast<int64_t>(us)));
        });
}

void Emulator::playSound(const uint8_t* samples, int) {
    audio_.play(samples, pacingPlan(m_.settings));
}

void Emulator::handOverEvents(Machine&) {
    // Restarted before the events are handled, so that time spent in handlers counts towards the
    // next slice and pace can make up for it.
    sliceStart_ = std::chrono::steady_clock::now();
    processEvents();
    if (!quit_) {
        debug_->showSliceTime(measuredSliceUs_);
    }
}

void Emulator::handOverQtEvents(QEventLoop::ProcessEventsFlags flags) {
    m_.keyInput.beginHandOver(m_.state);
    QCoreApplication::processEvents(flags);
    // The typist's keys join the hand-over's, behind the keys still waiting: it steps by the
    // machine's time, so one step a hand-over types alike at every speed.
    main_->typeOn();
    m_.keyInput.endHandOver();
}

void Emulator::processEvents() {
    handOverQtEvents(QEventLoop::AllEvents);
    gamepads_.poll(m_);
    showNotices();
}

void Emulator::showNotices() {
    Notices& notices = m_.notices;
    if (notices.borderChanged) {
        notices.borderChanged = false;
        if constexpr (kFullBuild) {
            main_->drawBorder();
        }
    }
    if (notices.tapeBlinks > 0) {
        notices.tapeBlinks = 0;
        debug_->blinkTape();
    }
    const std::vector<Notice> queue = takeNotices(notices);
    const int64_t dropped = std::exchange(notices.dropped, 0);
    for (const Notice& notice : queue) {
        if (notice.count > 1) {
            std::cerr << printableText(noticeText(notice)) << std::endl;
        }
        if (quit_) {
            // The program ends: a box would hold it up.
            std::cerr << programName() << ": " << printableText(notice.text) << "\n";
            continue;
        }
        const bool info = notice.kind == NoticeKind::InfoBox;
        showBox(main_.get(), info ? QMessageBox::Information : QMessageBox::Critical, notice.title,
                notice.text);
    }
    if (dropped > 0) {
        std::cerr << droppedNoticesText(dropped) << std::endl;
    }
    logNoticesNotShown(notices, notices.told);
    for (const std::string& line : notices.told.lines) {
        std::cerr << printableText(line) << std::endl;
    }
    clearLog(notices.told);
}

double Emulator::elapsedUs() const {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sliceStart_)
        .count();
}

void Emulator::romFileError(const std::string& file) {
    const std::string text = kRomFileError + file;
    std::cerr << romFileErrorLine(file, m_.directory,
                                  QCoreApplication::applicationDirPath().toStdString())
              << std::endl;
    showBox(main_.get(), QMessageBox::Critical, "Error", text);
    quit(1);
}

void Emulator::coldStart() {
    main_->cancelTyping();
    const RomLoadResult loaded = k8::coldStart(m_);
    if (!loaded.ok) {
        romFileError(loaded.failedFile);
        return;
    }
    if (!running_) {
        enterLoop();
    }
}

void Emulator::warmReset() {
    k8::warmReset(m_);
}

void Emulator::start() {
    if (!running_) {
        enterLoop();
    }
}

void Emulator::placeDebugWindows() {
    const QRect frame = main_->frameGeometry();
    const QMargins margins = frameMarginsOf(*main_);
    placeWindow(*debug_, QPoint(frame.right() + 8, frame.top()), margins);
    placeWindow(*monitor_, QPoint(frame.left(), frame.bottom() + 8), margins);
}

// Placement happens on the first showing only, so later ones keep the spot the user moved the
// windows to. debugPlaced_ also tells desktopSettings that their positions are real.
void Emulator::setDebugShown(bool shown) {
    if (shown && !debugPlaced_) {
        debugPlaced_ = true;
        placeDebugWindows();
    }
    debug_->setVisible(shown);
    monitor_->setVisible(shown);
    if (shown) {
        monitor_->refresh();
    }
}

void Emulator::watchQuitSignals() {
    if (!catchQuitSignals(InterruptedCalls::Restart)) {
        return;
    }
    signalNotifier_ =
        std::make_unique<QSocketNotifier>(quitSignalDescriptor(), QSocketNotifier::Read);
    QObject::connect(signalNotifier_.get(), &QSocketNotifier::activated, [this] {
        unsigned char bytes[16];
        while (::read(quitSignalDescriptor(), bytes, sizeof bytes) > 0) {
        }
        quitSignal_ = quitSignal();
        quit(0);
        // A box or a dialog waits in its own event loop: it is closed, so that the driver's
        // loop sees the quit.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isModal() && widget->isVisible()) {
                widget->close();
            }
        }
    });
}

void Emulator::finish() {
    sessions_->stopRecording(!quitRequestedBySignal());
}

// Only raises a flag, which run sees before its next step. The first status wins: after a ROM
// error has set 1, closing the window with 0 still exits with 1.
void Emulator::quit(int status) {
    audio_.stop();
    if (!quit_) {
        exitStatus_ = status;
    }
    quit_ = true;
}

}  // namespace k8::ui
