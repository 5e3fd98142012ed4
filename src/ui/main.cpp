// KESTREL8FD / KESTREL8: the desktop emulator of the Videoton TV Computer. It reads its ROM files
// from the working directory; it remembers its scale, full screen, volume, Recent files and
// keyboard mode between runs (desktop_settings.h), never the machine's options or the windows'
// places. --scale and --fullscreen hold for the one run.

#include <QApplication>
#include <cstdio>

#include "core/machine.h"
#include "ui/command_line.h"
#include "ui/desktop_settings.h"
#include "ui/emulator.h"

int main(int argc, char** argv) {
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
    const k8::ui::DesktopSettings remembered = k8::ui::readDesktopSettings();
    std::unique_ptr<k8::Machine> machine = k8::makeMachine();
    k8::ui::Emulator emulator(*machine);
    emulator.useDesktopSettings(k8::ui::settingsForTheRun(remembered, line));
    if (!emulator.startUp(line.file)) {
        return 1;
    }
    const int status = emulator.run();
    k8::ui::writeDesktopSettings(
        k8::ui::settingsToRemember(emulator.desktopSettings(), remembered, line));
    return status;
}
