// The main window's keyboard commands: Options / Keyboard, the three ways host keys become TVC
// keys.

#include <QActionGroup>
#include <QMenu>

#include "ui/main_window.h"
#include "ui/screen_picture.h"

namespace k8::ui {

namespace {

struct KeyboardModeItem {
    const char* caption;
    KeyboardMode mode;
};

constexpr KeyboardModeItem kKeyboardModeItems[] = {
    {"By label", KeyboardMode::ByLabel},
    {"Hungarian positions", KeyboardMode::HungarianPositions},
    {"Typing", KeyboardMode::Typing},
};

}  // namespace

void MainWindow::buildKeyboardMenu(QMenu* keyboard) {
    keyboardGroup_ = new QActionGroup(keyboard);
    for (const KeyboardModeItem& item : kKeyboardModeItems) {
        QAction* action = keyboard->addAction(item.caption);
        action->setCheckable(true);
        action->setData(static_cast<int>(item.mode));
        keyboardGroup_->addAction(action);
        const KeyboardMode mode = item.mode;
        connect(action, &QAction::triggered, this, [this, mode] {
            setKeyboardMode(mode);
            focusPicture();
        });
    }
    setKeyboardMode(picture_->keyboardMode());
}

void MainWindow::setKeyboardMode(KeyboardMode mode) {
    picture_->setKeyboardMode(mode);
    for (QAction* action : keyboardGroup_->actions()) {
        action->setChecked(action->data().toInt() == static_cast<int>(mode));
    }
}

KeyboardMode MainWindow::keyboardMode() const {
    return picture_->keyboardMode();
}

}  // namespace k8::ui
