// KESTREL8FD / KESTREL8: the desktop emulator of the Videoton TV Computer. It reads its ROM files
// from the working directory and keeps no settings between runs.

#include <QApplication>

#include "core/machine.h"
#include "ui/emulator.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The driver is the program's loop; closing the main window ends it, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    std::unique_ptr<k8::Machine> machine = k8::makeMachine();
    k8::ui::Emulator emulator(*machine);
    if (!emulator.startUp()) {
        return 1;
    }
    return emulator.run();
}
