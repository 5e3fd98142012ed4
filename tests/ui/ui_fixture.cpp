/*
 * Builds a cold machine and its Emulator for each window test, with helpers that act on them once
 * SetUp() has run: choose() triggers menu actions and runFromRam() prepares a program to step.
 * closeNextBox() and WatchedFifo stand apart from the fixture. The first lets a timer answer a
 * modal box, the second lets a thread watch a pipe for readers.
 */
#include "ui_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "core/hardware/ports.h"
#include "core/hardware/wave.h"
#include "ui/main_window.h"

namespace k8::ui::test {

void UiTest::SetUp() {
    k8::test::writeTestRomSet(dir_.path());
    machine_ = k8::test::coldMachine(dir_.path());
    loadWaveTemplate(*machine_);
    emulator_ = std::make_unique<Emulator>(*machine_);
}

void UiTest::TearDown() {
    // The emulator was built on *machine_, so it goes first.
    emulator_.reset();
    machine_.reset();
}

void UiTest::choose(const QString& menu, const QString& item) {
    QAction* action = item.isEmpty() ? emulator_->mainWindow().menuBarEntry(menu)
                                     : emulator_->mainWindow().menuItem(menu, item);
    // A failed ASSERT_NE returns from choose() only; the calling test goes on.
    ASSERT_NE(action, nullptr) << menu.toStdString() << " / " << item.toStdString();
    action->trigger();
}

void UiTest::runFromRam() {
    portOut(*machine_, 0x02, 0x10);
    machine_->state.cpu.pc = 0;
}

BoxSeen closeNextBox(const std::function<void()>& action) {
    BoxSeen seen;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Runs from the box's own event loop; done() ends that loop and lets action() return.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen.shown = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start();
    action();
    return seen;
}

WatchedFifo::WatchedFifo(std::filesystem::path path) : path_(std::move(path)) {
    ::mkfifo(path_.c_str(), 0600);
    watcher_ = std::thread([this] {
        while (!stop_) {
            // Without a reader this open fails at once instead of waiting.
            const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                opened_ = true;
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
}

WatchedFifo::~WatchedFifo() {
    // Set before join(), or the loop would not end.
    stop_ = true;
    watcher_.join();
}

}  // namespace k8::ui::test
