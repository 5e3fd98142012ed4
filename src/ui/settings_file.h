#pragma once
// The settings store's file, $XDG_CONFIG_HOME/kestrel8/<program>.conf (~/.config when the
// variable is not set), kept in Qt's INI layout but never opened by QSettings itself: QSettings
// would wait forever on a FIFO put there, write into a device a link leads to, and replace the
// file with an empty one when the disk is full. Instead the file's bytes are copied into a
// private temporary file, which QSettings reads and changes, and the result is written back
// through the core's replacement file (core/files.h): a link to a regular file of this user is
// written through, so settings kept in a dotfile folder stay linked; a FIFO, a socket or a
// device there (or linked) is neither read nor replaced; a write that fails leaves the old file
// whole.

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace k8::ui {

// The largest settings file read (a longer one is someone else's file, not read).
constexpr qint64 kSettingsFileLimit = qint64{4} << 20;

QString settingsFilePath();

class SettingsFile {
public:
    explicit SettingsFile(const QString& path);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // The store's values (none when the file could not be read).
    QSettings& settings() { return *settings_; }
    // Why the file there was not read; empty when it was, or when there is none yet.
    const QString& problem() const { return problem_; }
    // Writes the values back over the file. Empty on success, else the reason.
    QString save();

private:
    QString path_;
    QTemporaryDir copyDir_;
    std::unique_ptr<QSettings> settings_;
    QString problem_;
};

}  // namespace k8::ui
