/*
 * Turns the program's arguments into a CommandLine and applies its options to the settings of one
 * run. Parsing stops at the first problem with a text in error, or early with the text for help or
 * version. settingsForTheRun lays the options over the remembered settings at the start, and
 * settingsToRemember takes them out again at the end.
 */
#include "ui/command_line.h"

#include <QCommandLineParser>
#include <QFile>

#include "ui/desktop_settings.h"
#include "ui/main_window.h"

namespace k8::ui {

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Videoton TV Computer emulator");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption scale("scale", "Shows the window at N times its size (1 to 4).", "N");
    const QCommandLineOption fullScreen("fullscreen", "Starts in full screen.");
    parser.addOption(scale);
    parser.addOption(fullScreen);
    parser.addPositionalArgument(
        "FILE", "A .cas, .tvs or .crt file to load, or a .k8r session to play, after the start.",
        "[FILE]");
    CommandLine line;
    // parse only reports, where process would print and end the program, so the caller decides
    // what to do with the text.
    if (!parser.parse(arguments)) {
        line.error = parser.errorText();
        return line;
    }
    // Checked before the values, so "--scale 9 --help" still shows the help.
    if (parser.isSet(help)) {
        line.showHelp = true;
        line.helpText = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.showHelp = true;
        line.helpText = QString("%1 %2\n").arg(programName(), kVersion);
        return line;
    }
    if (parser.isSet(scale)) {
        bool ok = false;
        const int value = parser.value(scale).toInt(&ok);
        if (!ok || value < 1 || value > kMaxScale) {
            line.error = "--scale takes 1, 2, 3 or 4, not \"" + parser.value(scale) + "\"";
            return line;
        }
        line.scale = value;
    }
    line.fullScreen = parser.isSet(fullScreen);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        line.error = "only one FILE can be given";
        return line;
    }
    if (!files.isEmpty()) {
        line.file = files.front();
    }
    return line;
}

std::string localArgument(int argc, char** argv, const QString& file) {
    // Compares decoded forms but returns the raw bytes. The search runs from the end and leaves
    // out argv[0], the program's name.
    for (int k = argc - 1; k >= 1; --k) {
        if (QFile::decodeName(argv[k]) == file) {
            return argv[k];
        }
    }
    return QFile::encodeName(file).toStdString();
}

DesktopSettings settingsForTheRun(DesktopSettings remembered, const CommandLine& line) {
    if (line.scale) {
        remembered.scale = *line.scale;
    }
    if (line.fullScreen) {
        remembered.fullScreen = true;
    }
    return remembered;
}

// With scale 2 remembered, a run started with --scale 4 leaves 2 behind, even if the user changed
// it to 3 meanwhile. An option that was not given keeps the value the run ended with.
DesktopSettings settingsToRemember(DesktopSettings atEnd, const DesktopSettings& remembered,
                                   const CommandLine& line) {
    if (line.scale) {
        atEnd.scale = remembered.scale;
    }
    if (line.fullScreen) {
        atEnd.fullScreen = remembered.fullScreen;
    }
    return atEnd;
}

}  // namespace k8::ui
