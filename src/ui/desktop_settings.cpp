#include "ui/desktop_settings.h"

#include <QFile>
#include <QSettings>
#include <utility>

#include "kestrel8/build_config.h"
#include "ui/main_window.h"
#include "ui/recent_files.h"
#include "ui/settings_file.h"

namespace k8::ui {

namespace {

// The longest path the host opens (PATH_MAX with its terminating zero).
constexpr qsizetype kLongestPath = 4096;

// A missing or non-numeric value leaves ok false and gives the fallback. A number out of range
// gives the fallback too and is not clamped: a stored volume of -5 becomes 100, not 0.
int intIn(const QSettings& settings, const char* key, int fallback, int low, int high) {
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

// The Recent list as stored: strings only, none longer than a path can be, at most a list's
// length (RecentFiles drops the rest of what it cannot use).
QStringList recentFilesOf(const QSettings& settings, const char* key) {
    QStringList paths;
    for (const QString& path : settings.value(key).toStringList()) {
        if (paths.size() < kRecentFileCount && !path.isEmpty() &&
            QFile::encodeName(path).size() < kLongestPath) {
            paths.append(path);
        }
    }
    return paths;
}

// The keyboard mode under its name in the store.
constexpr std::pair<KeyboardMode, const char*> kKeyboardModeNames[] = {
    {KeyboardMode::ByLabel, "label"},
    {KeyboardMode::HungarianPositions, "positions"},
    {KeyboardMode::Typing, "typing"},
};

KeyboardMode keyboardModeOf(const QSettings& settings, const char* key) {
    const QString name = settings.value(key).toString();
    for (const auto& [mode, modeName] : kKeyboardModeNames) {
        if (name == modeName) {
            return mode;
        }
    }
    return KeyboardMode::ByLabel;
}

// The final return names the first table row, "label", the same mode that keyboardModeOf falls
// back to.
const char* keyboardModeName(KeyboardMode mode) {
    for (const auto& [each, name] : kKeyboardModeNames) {
        if (each == mode) {
            return name;
        }
    }
    return kKeyboardModeNames[0].second;
}

}  // namespace

// This is also the store's application name, so the full and the small build keep separate
// settings.
const char* programName() {
    return kFullBuild ? "KESTREL8FD" : "KESTREL8";
}

DesktopSettings readDesktopSettings(QString* problem) {
    SettingsFile file(settingsFilePath());
    if (problem != nullptr) {
        *problem = file.problem();
    }
    const QSettings& settings = file.settings();
    DesktopSettings read;
    read.scale = intIn(settings, "view/scale", 1, 1, kMaxScale);
    read.fullScreen = settings.value("view/fullScreen", false).toBool();
    read.volume = intIn(settings, "sound/volume", 100, 0, 100);
    read.mute = settings.value("sound/mute", false).toBool();
    read.recentFiles = recentFilesOf(settings, "files/recent");
    read.keyboardMode = keyboardModeOf(settings, "keyboard/mode");
    return read;
}

QString writeDesktopSettings(const DesktopSettings& written) {
    // The file's other keys (a later version's) are kept as they were.
    SettingsFile file(settingsFilePath());
    QSettings& settings = file.settings();
    settings.setValue("view/scale", written.scale);
    settings.setValue("view/fullScreen", written.fullScreen);
    settings.setValue("sound/volume", written.volume);
    settings.setValue("sound/mute", written.mute);
    settings.setValue("files/recent", written.recentFiles);
    settings.setValue("keyboard/mode", keyboardModeName(written.keyboardMode));
    // Earlier versions kept the windows' places here; they are no longer read.
    settings.remove("windows");
    return file.save();
}

}  // namespace k8::ui
