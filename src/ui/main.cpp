// KESTREL8FD / KESTREL8: the desktop emulator of the Videoton TV Computer. It reads its ROM files
// from the working directory; it remembers its scale, full screen, volume, Recent files and
// keyboard mode between runs (desktop_settings.h), never the machine's options or the windows'
// places. --scale and --fullscreen hold for the one run.

#include <QApplication>
#include <cstdio>
#include <string>

#include "core/host/quit_signals.h"
#include "core/machine.h"
#include "ui/command_line.h"
#include "ui/desktop_settings.h"
#include "ui/display_check.h"
#include "ui/emulator.h"
#include "ui/settings_file.h"

int main(int argc, char** argv) {
    // First of all: a SIGTERM or SIGINT from now on is the program's own quit (the driver sees it
    // once its loop runs), never the end of the process halfway through its start.
    k8::catchQuitSignals(k8::InterruptedCalls::Restart);
    const std::string noDisplay = k8::ui::missingDisplayMessage(
        k8::ui::programName(), k8::kFullBuild ? "kestrel8fd-run" : "kestrel8-run");
    if (!noDisplay.empty()) {
        std::fprintf(stderr, "%s\n", noDisplay.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(k8::ui::programName());
    const k8::ui::CommandLine line = k8::ui::parseCommandLine(QApplication::arguments());
    if (line.showHelp) {
        std::fputs(qPrintable(line.helpText), stdout);
        return 0;
    }
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", k8::ui::programName(), qPrintable(line.error));
        return 2;
    }
    // The driver is the program's loop; closing the main window ends it, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    QString settingsProblem;
    const k8::ui::DesktopSettings remembered = k8::ui::readDesktopSettings(&settingsProblem);
    if (!settingsProblem.isEmpty()) {
        std::fprintf(stderr, "%s: the settings in %s are not read (%s): the defaults are used\n",
                     k8::ui::programName(), qPrintable(k8::ui::settingsFilePath()),
                     qPrintable(settingsProblem));
    }
    std::unique_ptr<k8::Machine> machine = k8::makeMachine();
    k8::ui::Emulator emulator(*machine);
    emulator.useDesktopSettings(k8::ui::settingsForTheRun(remembered, line));
    emulator.watchQuitSignals();
    if (!emulator.startUp(line.file.isEmpty() ? std::string()
                                              : k8::ui::localArgument(argc, argv, line.file))) {
        return 1;
    }
    const int status = emulator.run();
    emulator.finish();
    const QString written = k8::ui::writeDesktopSettings(
        k8::ui::settingsToRemember(emulator.desktopSettings(), remembered, line));
    if (!written.isEmpty()) {
        std::fprintf(
            stderr, "%s: the settings could not be written to %s (%s); the old file is kept\n",
            k8::ui::programName(), qPrintable(k8::ui::settingsFilePath()), qPrintable(written));
    }
    return status;
}
