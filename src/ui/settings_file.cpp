/*
 * Works on a private copy of the settings. The constructor reads the real file once, writes its
 * bytes to the copy and opens QSettings on that; changes made through settings() stay in the copy
 * until save() carries it back over the real file. A read that fails leaves the store empty and
 * its reason in problem_, while save() returns its own reason.
 */
#include "ui/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <system_error>
#include <vector>

#include "core/host/files.h"
#include "ui/desktop_settings.h"

namespace k8::ui {

namespace {

std::filesystem::path localPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString reasonOf(const std::error_code& error) {
    return QString::fromStdString(error.message());
}

// The bytes of the file at `path`: empty when there is none; `problem` says why a file that is
// there was not read.
QByteArray storedBytes(const QString& path, QString& problem) {
    std::error_code error;
    const std::optional<ReadableFile> file =
        ReadableFile::open(localPath(path), Links::Follow, error);
    if (!file) {
        // A missing file is the normal first run, so `problem` stays empty and the store simply
        // starts without values.
        if (error != std::errc::no_such_file_or_directory) {
            problem = reasonOf(error);
        }
        return {};
    }
    // Tested before the buffer is allocated, which caps it at 4 << 20 = 4,194,304 bytes; a file of
    // exactly that length is still read.
    if (file->length() > static_cast<std::uintmax_t>(kSettingsFileLimit)) {
        problem = "larger than " + QString::number(kSettingsFileLimit >> 20) + " MB";
        return {};
    }
    QByteArray bytes(static_cast<qsizetype>(file->length()), '\0');
    std::size_t got = 0;
    if (!file->readAt(0, reinterpret_cast<uint8_t*>(bytes.data()),
                      static_cast<std::size_t>(bytes.size()), got, error)) {
        problem = reasonOf(error);
        return {};
    }
    // Cuts off the zero fill if fewer bytes arrived than the length announced, so it cannot end up
    // in the INI text.
    bytes.truncate(static_cast<qsizetype>(got));
    return bytes;
}

}  // namespace

QString settingsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kestrel8/" +
           programName() + ".conf";
}

SettingsFile::SettingsFile(const QString& path) : path_(path) {
    const QString copy = copyDir_.filePath("settings.conf");
    const QByteArray bytes = storedBytes(path, problem_);
    QFile copyFile(copy);
    if (copyFile.open(QIODevice::WriteOnly)) {
        copyFile.write(bytes);
        copyFile.close();
    }
    settings_ = std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

// Members go in reverse order: settings_ flushes into the copy before copyDir_ deletes the folder.
// Changes not saved by then are lost.
SettingsFile::~SettingsFile() = default;

QString SettingsFile::save() {
    // QSettings holds changes in memory; without this the bytes read back below could be old ones.
    settings_->sync();
    if (settings_->status() != QSettings::NoError) {
        return "the settings could not be put together";
    }
    QFile copy(settings_->fileName());
    if (!copy.open(QIODevice::ReadOnly)) {
        return copy.errorString();
    }
    const QByteArray bytes = copy.readAll();
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        return "cannot make the folder " + folder;
    }
    std::error_code error;
    if (!replaceWholeFile(localPath(path_),
                          std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())),
                          LinkedTarget::WriteThrough, error)) {
        return reasonOf(error);
    }
    return {};
}

}  // namespace k8::ui
