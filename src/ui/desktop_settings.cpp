#include "ui/desktop_settings.h"

#include <QSettings>
#include <utility>

#include "kestrel8/build_config.h"
#include "ui/main_window.h"

namespace k8::ui {

namespace {

constexpr const char* kOrganisation = "kestrel8";

int intIn(const QSettings& settings, const char* key, int fallback, int low, int high) {
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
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

const char* keyboardModeName(KeyboardMode mode) {
    for (const auto& [each, name] : kKeyboardModeNames) {
        if (each == mode) {
            return name;
        }
    }
    return kKeyboardModeNames[0].second;
}

}  // namespace

const char* programName() {
    return kFullBuild ? "KESTREL8FD" : "KESTREL8";
}

DesktopSettings readDesktopSettings() {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                             programName());
    DesktopSettings read;
    read.scale = intIn(settings, "view/scale", 1, 1, kMaxScale);
    read.fullScreen = settings.value("view/fullScreen", false).toBool();
    read.volume = intIn(settings, "sound/volume", 100, 0, 100);
    read.mute = settings.value("sound/mute", false).toBool();
    read.recentFiles = settings.value("files/recent").toStringList();
    read.keyboardMode = keyboardModeOf(settings, "keyboard/mode");
    return read;
}

void writeDesktopSettings(const DesktopSettings& written) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, programName());
    settings.setValue("view/scale", written.scale);
    settings.setValue("view/fullScreen", written.fullScreen);
    settings.setValue("sound/volume", written.volume);
    settings.setValue("sound/mute", written.mute);
    settings.setValue("files/recent", written.recentFiles);
    settings.setValue("keyboard/mode", keyboardModeName(written.keyboardMode));
    // Earlier versions kept the windows' places here; they are no longer read.
    settings.remove("windows");
    settings.sync();
}

}  // namespace k8::ui
