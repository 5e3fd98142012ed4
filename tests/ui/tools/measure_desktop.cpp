// Runs the desktop program's real driver on the free firmware for a while and reports what the
// speed measurements need: slices per second and the emulated MHz, the speed readouts the
// caption showed, the sound queue's underruns and dropped blocks, the process's CPU time and its
// resident memory at the start and the end. With `debug` the debug and monitor windows are open
// too, as the Debug mark opens them.
//   k8-measure-desktop FIRMWARE_DIR SECONDS normal|fast [debug]

#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/machine.h"
#include "ui/audio_out.h"
#include "ui/debug_window.h"
#include "ui/emulator.h"
#include "ui/main_window.h"

namespace {

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const bool usage = argc == 4 || (argc == 5 && std::string(argv[4]) == "debug");
    if (!usage) {
        std::fprintf(stderr,
                     "usage: k8-measure-desktop FIRMWARE_DIR SECONDS normal|fast [debug]\n");
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    auto machine = k8::makeMachine();
    machine->directory = argv[1];
    const int seconds = std::stoi(argv[2]);
    const bool fast = std::string(argv[3]) == "fast";
    const bool debugShown = argc == 5;

    k8::ui::Emulator emulator(*machine);
    if (!emulator.startUp()) {
        return 1;
    }
    if (fast) {
        machine->settings.speed = k8::Speed::Fast;
    }
    if (debugShown) {
        machine->settings.debug = true;
        emulator.setDebugShown(true);
        emulator.mainWindow().showMarks();
    }
    QStringList readouts;
    // Connected after the window's own handler, so the caption is already the new one.
    QObject::connect(&emulator.debugWindow().readoutTimer(), &QTimer::timeout,
                     [&] { readouts << emulator.mainWindow().windowTitle().section(' ', -1); });
    // The first second is the start-up; the measurement begins after it.
    int64_t cyclesAtStart = 0;
    double cpuAtStart = 0;
    long rssAtStart = 0;
    auto timeAtStart = std::chrono::steady_clock::now();
    int underrunsAtStart = 0;
    int droppedAtStart = 0;
    int underruns = 0;
    int dropped = 0;
    bool audioOpen = false;
    QTimer::singleShot(1000, [&] {
        underrunsAtStart = emulator.audio().underruns();
        droppedAtStart = emulator.audio().droppedBlocks();
        cyclesAtStart = machine->state.loop.totalCycles;
        cpuAtStart = cpuSeconds();
        rssAtStart = residentKb();
        timeAtStart = std::chrono::steady_clock::now();
        readouts.clear();
    });
    QTimer::singleShot(1000 + seconds * 1000, [&] {
        audioOpen = emulator.audio().isOpen();
        underruns = emulator.audio().underruns() - underrunsAtStart;
        dropped = emulator.audio().droppedBlocks() - droppedAtStart;
        emulator.quit(0);
    });
    emulator.run();

    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - timeAtStart).count();
    const double mhz = (machine->state.loop.totalCycles - cyclesAtStart) / wall / 1e6;
    std::printf("speed        %s%s\n", fast ? "fast" : "normal",
                debugShown ? ", debug windows open" : "");
    std::printf("seconds      %.1f\n", wall);
    std::printf("emulated MHz %.3f\n", mhz);
    std::printf("readouts     %s\n", readouts.join(" ").toStdString().c_str());
    std::printf("cpu use      %.1f %% of one core\n", 100.0 * (cpuSeconds() - cpuAtStart) / wall);
    std::printf("rss kB       %ld at start, %ld at end\n", rssAtStart, residentKb());
    std::printf("audio        %s, %d underruns, %d blocks dropped\n",
                audioOpen ? "open" : "no device", underruns, dropped);
    return 0;
}
