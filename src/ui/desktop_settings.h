#pragma once
// What the desktop program remembers between runs, in Qt's settings store of this program
// (organisation "kestrel8", application KESTREL8FD or KESTREL8: on Linux the file
// $XDG_CONFIG_HOME/kestrel8/<program>.conf). The machine's options (the check marks of the menus)
// are not among them: they start with their marks every run. Nor are the windows' places: the
// main window starts centred, the debug and monitor windows beside it.

#include <QStringList>

#include "ui/keyboard_modes.h"

namespace k8::ui {

struct DesktopSettings {
    int scale = 1;
    bool fullScreen = false;
    int volume = 100;
    bool mute = false;
    QStringList recentFiles;
    KeyboardMode keyboardMode = KeyboardMode::ByLabel;
};

// "KESTREL8FD" or "KESTREL8".
const char* programName();

// The remembered settings; a value that is missing or out of its range is the default.
DesktopSettings readDesktopSettings();
void writeDesktopSettings(const DesktopSettings& settings);

}  // namespace k8::ui
