/*
 * Steps the machine backwards through its rewind ring while the rewind key is held on the picture
 * or the menu item is ticked. An event filter on the picture tracks the key, and active() combines
 * it with the tick. Each stepBack() restores an earlier state, redraws, waits out the step's time
 * and hands over so that events can end the rewind.
 */
#include "ui/rewind_control.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <chrono>
#include <thread>

#include "core/session/recording.h"
#include "core/session/rewind.h"
#include "ui/emulator.h"
#include "ui/main_window.h"
#include "ui/screen_picture.h"

namespace k8::ui {

RewindControl::RewindControl(Emulator& emulator) : emulator_(emulator), m_(emulator.machine()) {
    m_.rewind.setEnabled(true);
    MainWindow& window = emulator.mainWindow();
    item_ = window.menuBarEntry("Speed")->menu()->addAction("Rewind");
    item_->setCheckable(true);
    connect(item_, &QAction::triggered, this, [&window] { window.focusPicture(); });
    window.picture().installEventFilter(this);
}

bool RewindControl::active() const {
    return keyHeld_ || item_->isChecked();
}

void RewindControl::stepBack(const std::function<void()>& handOver) {
    // A reach of 3 slices gives min(5, 3) = 3, a shorter last step; a reach of 0 restores nothing
    // and clears the tick.
    const int slices = std::min(kRewindStepSlices, rewindReach(m_));
    if (slices > 0) {
        // The speed readout's count of slices is the program's, not the machine's of then.
        const int64_t sliceCount = m_.state.loop.sliceCount;
        rewindMachine(m_, slices);
        editMachine(m_, [this, sliceCount] {
            m_.state.keys.fill(0);
            m_.state.loop.sliceCount = sliceCount;
        });
        emulator_.mainWindow().redraw();
    } else {
        item_->setChecked(false);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kRewindStepMs));
    handOver();
}

bool RewindControl::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The key's release would go to whichever widget has the focus next, so the hold ends here.
    if (type == QEvent::FocusOut) {
        keyHeld_ = false;
    } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_PageUp) {
            // Repeats may arrive as release and press pairs; they are swallowed without touching
            // keyHeld_, which would otherwise flicker.
            if (!key->isAutoRepeat()) {
                keyHeld_ = type == QEvent::KeyPress;
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace k8::ui
