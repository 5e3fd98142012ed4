#pragma once
// What the desktop program remembers between runs, in the file
// $XDG_CONFIG_HOME/kestrel8/<program>.conf of Qt's settings layout (settings_file.h). The machine's
// options (the check marks of the menus) are not among them: they start with their marks every run.
// Nor are the windows' places: the main window starts centred, the debug and monitor windows
// beside it.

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

// The remembered settings; a value that is missing or out of its range is the default, and so
// is every value when the file there cannot be read (`problem` then says why).
DesktopSettings readDesktopSettings(QString* problem = nullptr);
// Empty when the settings were written; else the reason, and the old file is as it was.
QString writeDesktopSettings(const DesktopSettings& settings);

}  // namespace k8::ui
