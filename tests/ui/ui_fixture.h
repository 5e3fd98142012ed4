#pragma once
// The window tests' fixture: a machine cold-started from the hand-made test ROM set in a fresh
// directory, and the program's windows around it (not started: the tests drive the loop's steps
// themselves).

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

#include "core/machine.h"
#include "support/test_support.h"
#include "ui/emulator.h"

namespace k8::ui::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Machine& m() { return *machine_; }
    Emulator& emulator() { return *emulator_; }
    const std::filesystem::path& dir() const { return dir_.path(); }
    // Clicks a menu command: a menu-bar command ("Reset") or an item ("Options", "Sound").
    void choose(const QString& menu, const QString& item = QString());
    // Page 0 shows RAM U0, filled with NOPs, and PC = 0: a program the tests can step.
    void runFromRam();

    k8::test::TempDir dir_;
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<Emulator> emulator_;
};

// The message box that opens while `action` runs: closed at once and described.
struct BoxSeen {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};
BoxSeen closeNextBox(const std::function<void()>& action);

// A FIFO that says whether anything opened it for reading: a watcher keeps trying to open its
// writing end without waiting, which only succeeds while a reader has it open (and lets a reader
// that waits in open() go on, so that a fault fails the test instead of freezing it).
class WatchedFifo {
public:
    explicit WatchedFifo(std::filesystem::path path);
    ~WatchedFifo();
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;
    bool opened() const { return opened_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};

}  // namespace k8::ui::test
