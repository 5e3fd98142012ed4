#pragma once
// Going back in time in the desktop program.
//
// While the rewind key (Page Up, which the TVC key table leaves free) is held on the screen
// picture, or while Speed / Rewind is ticked, the driver steps the machine back instead of running
// it: kRewindStepSlices slices of the rewind ring (core/rewind.h) every kRewindStepMs, that is
// 0.5 s of emulated time per 0.1 s, showing each restored picture; no slice runs meanwhile, so
// no sound plays. Letting go of the key, or choosing Rewind again, runs the machine on from
// there; the menu item clears itself when the ring runs out. Each step also lets go of every TVC
// key (a key still held comes back with its next repeat), so that no key of the past stays down.

#include <QObject>
#include <functional>

#include "core/machine.h"

class QAction;

namespace k8::ui {

class Emulator;

constexpr int kRewindStepSlices = 5;
constexpr int kRewindStepMs = 40;

class RewindControl : public QObject {
    Q_OBJECT
public:
    explicit RewindControl(Emulator& emulator);

    // The key is held or the menu item ticked.
    bool active() const;
    // One step back, then the events of the step's time handed over by `handOver`.
    void stepBack(const std::function<void()>& handOver);

    QAction& menuItem() { return *item_; }
    bool keyHeld() const { return keyHeld_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Emulator& emulator_;
    Machine& m_;
    QAction* item_;
    bool keyHeld_ = false;
};

}  // namespace k8::ui
