#pragma once
// File / Recent: the last media files loaded, newest first, by absolute path, at most eight. A
// file loaded again moves to the top; the list never holds a path twice.

#include <QString>
#include <QStringList>

namespace k8::ui {

constexpr int kRecentFileCount = 8;

class RecentFiles {
public:
    // The list as remembered: paths that are not absolute, repeats and those past the eighth are
    // left out.
    void setPaths(const QStringList& paths);
    void add(const QString& path);
    void remove(const QString& path);
    const QStringList& paths() const { return paths_; }

private:
    QStringList paths_;
};

}  // namespace k8::ui
