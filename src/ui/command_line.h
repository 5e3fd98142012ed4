#pragma once
// The desktop program's command line:
//   KESTREL8FD [--scale N] [--fullscreen] [FILE]
//   KESTREL8FD --help | --version
// FILE is a cassette (.cas), snapshot (.tvs) or cartridge (.crt) file anywhere, loaded after the
// cold start as the file panel would load it, or a session recording (.k8r), played.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "ui/desktop_settings.h"

namespace k8::ui {

struct CommandLine {
    std::optional<int> scale;  // 1..4
    bool fullScreen = false;
    QString file;
    bool showHelp = false;
    QString helpText;  // the usage for --help, or the program and its release for --version
    QString error;     // what is wrong with the command line; empty when nothing
};

// `arguments` as QCoreApplication::arguments() gives them (the program's name first).
CommandLine parseCommandLine(const QStringList& arguments);

// The argument of `argv` that names `file` as the host gave it: Qt's arguments are decoded, and a
// name that is not UTF-8 would not survive the way back.
std::string localArgument(int argc, char** argv, const QString& file);

// --scale and --fullscreen are for one run: the settings the run starts with, and those it
// leaves to the next run (what the run ended with, but the remembered scale and full screen where
// the command line gave them).
DesktopSettings settingsForTheRun(DesktopSettings remembered, const CommandLine& line);
DesktopSettings settingsToRemember(DesktopSettings atEnd, const DesktopSettings& remembered,
                                   const CommandLine& line);

}  // namespace k8::ui
