// The main window's keyboard commands: Options / Keyboard, the three ways host keys become TVC
// keys, and File / Paste text, which types the clipboard's text into the machine as the runner's
// `type` does (core/typing.h), one step a slice, and File / Cancel paste.

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "core/host/notices.h"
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

// The items share one group, exclusive by default in Qt, so one mode is marked at a time.
void MainWindow::buildKeyboardMenu(QMenu* keyboard) {
    keyboardGroup_ = new QActionGroup(keyboard);
    for (const KeyboardModeItem& item : kKeyboardModeItems) {
        QAction* action = keyboard->addAction(item.caption);
        action->setCheckable(true);
        // The mode is stored in the action itself, so that setKeyboardMode() finds the item to
        // mark by value and not by its place in the menu.
        action->setData(static_cast<int>(item.mode));
        keyboardGroup_->addAction(action);
        const KeyboardMode mode = item.mode;
        connect(action, &QAction::triggered, this, [this, mode] {
            setKeyboardMode(mode);
            focusPicture();
        });
    }
    // Comes after the loop, since it marks the items by walking the finished group; passing the
    // picture's own mode back leaves the mode as it was.
    setKeyboardMode(picture_->keyboardMode());
}

// setChecked() does not emit triggered, so marking an item here does not run its menu command
// again.
void MainWindow::setKeyboardMode(KeyboardMode mode) {
    picture_->setKeyboardMode(mode);
    for (QAction* action : keyboardGroup_->actions()) {
        action->setChecked(action->data().toInt() == static_cast<int>(mode));
    }
}

KeyboardMode MainWindow::keyboardMode() const {
    return picture_->keyboardMode();
}

void MainWindow::pasteText() {
    typeText(QGuiApplication::clipboard()->text());
    focusPicture();
}

void MainWindow::typeText(const QString& text) {
    // UTF-32 keeps a character outside the basic plane as one element, where UTF-16 would hand
    // over two halves.
    const QList<uint> characters = text.toUcs4();
    const TypedText typed = typedKeysOf(std::u32string(characters.begin(), characters.end()));
    // Asked before add(), so that busy() speaks of an earlier text only; a text that yields no
    // keys has nothing to queue and brings no message.
    if (typist_.busy() && !typed.keys.empty()) {
        showMessage("paste: typed after the text still being typed (Escape stops both)");
    }
    // With 3 skipped the box reads "3 characters have no TVC key and were skipped."; the keys that
    // were found are still queued below.
    if (typed.skipped > 0) {
        const std::string count = std::to_string(typed.skipped);
        postNotice(m_.notices, NoticeKind::InfoBox, "Paste text",
                   (typed.skipped == 1 ? "1 character has" : count + " characters have") +
                       std::string(" no TVC key and ") + (typed.skipped == 1 ? "was" : "were") +
                       " skipped.");
    }
    typist_.add(typed.keys);
    cancelPaste_->setEnabled(typist_.busy());
}

bool MainWindow::typing() const {
    return typist_.busy();
}

void MainWindow::typeOn() {
    typist_.poll(m_);
    // The poll may have finished the text, so the menu item is brought up to date in the same
    // step.
    cancelPaste_->setEnabled(typist_.busy());
}

// The message must come before stop(), while busy() still tells whether a text was under way;
// stop() itself runs in either case.
void MainWindow::cancelTyping() {
    if (typist_.busy()) {
        showMessage("paste cancelled");
    }
    typist_.stop(m_);
    cancelPaste_->setEnabled(false);
}

}  // namespace k8::ui
