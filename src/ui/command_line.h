#pragma once
// The desktop program's command line:
//   KESTREL8FD [--scale N] [--fullscreen] [FILE]
// FILE is a cassette (.cas), snapshot (.tvs) or cartridge (.crt) file anywhere, loaded after the
// cold start as the file panel would load it.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace k8::ui {

struct CommandLine {
    std::optional<int> scale;  // 1..4
    bool fullScreen = false;
    QString file;
    bool showHelp = false;
    QString helpText;  // the usage, for --help
    QString error;     // what is wrong with the command line; empty when nothing
};

// `arguments` as QCoreApplication::arguments() gives them (the program's name first).
CommandLine parseCommandLine(const QStringList& arguments);

// The argument of `argv` that names `file` as the host gave it: Qt's arguments are decoded, and a
// name that is not UTF-8 would not survive the way back.
std::string localArgument(int argc, char** argv, const QString& file);

}  // namespace k8::ui
