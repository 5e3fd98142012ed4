/*
 * Keeps a short list of cleaned paths, either restored whole or grown one file at a time.
 */
#include "ui/recent_files.h"

#include <QDir>
#include <QFileInfo>

namespace k8::ui {

void RecentFiles::setPaths(const QStringList& paths) {
    paths_.clear();
    for (const QString& path : paths) {
        const QString clean = QDir::cleanPath(path);
        if (QDir::isAbsolutePath(clean) && !paths_.contains(clean) &&
            paths_.size() < kRecentFileCount) {
            paths_.append(clean);
        }
    }
}

void RecentFiles::add(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Removing first moves a known path to the top instead of repeating it.
    paths_.removeAll(absolute);
    paths_.prepend(absolute);
    while (paths_.size() > kRecentFileCount) {
        paths_.removeLast();
    }
}

void RecentFiles::remove(const QString& path) {
    // Compares the text as given, so pass a path as paths() returns it.
    paths_.removeAll(path);
}

}  // namespace k8::ui
