#pragma once
// The window tests' fixture: a machine cold-started from the hand-made test ROM set in a fresh
// directory, and the program's windows around it (not started: the tests drive the loop's steps
// themselves).

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <memory>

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

}  // namespace k8::ui::test
