#pragma once
// Picture1, the TVC screen: a 512 x 480 picture that keeps the last frame drawn into it, and the
// widget that receives the keys of the TVC keyboard while it has the focus. At a larger scale
// every pixel of the frame is drawn as a sharp square of scale x scale screen pixels.
//
// A host key becomes a TVC key by the keyboard mode (keyboard_modes.h). The picture remembers
// which TVC key each held host key pressed and lets go of that one at the key's release, so a
// modifier or the mode changing in between leaves no key down. It holds the TVC's Shift as the
// newest held key that forces it needs it (a typed character, a character by label), and as the
// host's Shift is held when none does: a forced Shift is put before its key goes down and the
// host's state comes back when the key is let go.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "core/machine.h"
#include "ui/keyboard_modes.h"
#include "ui/x11_layout.h"
#include "video/renderer.h"

namespace k8::ui {

class ScreenPicture : public QWidget {
    Q_OBJECT
public:
    ScreenPicture(Machine& m, QWidget* parent);

    // The picture's own image as the renderer's target: a frame drawn into it shows at the next
    // repaint, which update() asks for. No copy lies between the renderer and the screen.
    ScreenBytes frameBytes();
    const QImage& image() const { return image_; }
    // The size becomes 512 x 480 times `scale`.
    void setScale(int scale);
    // Every key the picture holds is let go first.
    void setKeyboardMode(KeyboardMode mode);
    KeyboardMode keyboardMode() const { return mode_; }
    // The code of the TVC key table that a key event gives in the current mode (0: none).
    int tvcCodeOf(const QKeyEvent& event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Tab is a key like any other here, not a focus move.
    bool focusNextPrevChild(bool next) override;

private:
    struct HeldKey {
        uint64_t hostKey;  // hostKeyIdentity
        TvcKey tvc;
    };
    HostKey hostKeyOf(const QKeyEvent& event) const;
    const HostLayout& layoutFor(const QKeyEvent& event);
    std::vector<HeldKey>::iterator findHeld(uint64_t hostKey);
    // The host's Shift key, which goes to the TVC through putShift.
    static bool isHostShift(const TvcKey& tvc);
    // The TVC's Shift as the newest held key that forces it needs it (a typed character, a
    // character by label), and as the host's Shift is held when none does.
    void putShift();
    void releaseAll();

    Machine& m_;
    QImage image_;
    KeyboardMode mode_ = KeyboardMode::ByLabel;
    X11Layout layout_;
    std::vector<HeldKey> held_;  // oldest first
    bool shiftDown_ = false;     // the TVC's Shift as putShift left it
};

}  // namespace k8::ui
