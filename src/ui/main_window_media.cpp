// Media files from anywhere: a file chosen by its path (the command line, a file dropped on the
// window, File / Recent) is loaded or plugged as the file panel would, and the files loaded are
// listed under File / Recent.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "core/host/notices.h"
#include "core/media/chosen_media.h"
#include "ui/emulator.h"
#include "ui/main_window.h"

namespace k8::ui {

namespace {

// The first local file of a drop that is a cassette, snapshot or cartridge file.
QString droppedMediaFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && mediaKindOf(path.toStdString()) != MediaKind::Unknown) {
            return path;
        }
    }
    return {};
}

}  // namespace

void MainWindow::openChosenFile(const QString& path) {
    const ChosenMedia result = openChosenMedia(m_, path.toStdString());
    if (result == ChosenMedia::Failed) {
        return;
    }
    addRecent(path);
    if (result == ChosenMedia::CartridgePlugged) {
        emulator_.coldStart();
    }
    refreshTitle();
    focusPicture();
}

void MainWindow::openRecentFile(const QString& path) {
    if (!QFileInfo::exists(path)) {
        postNotice(m_.notices, NoticeKind::ErrorBox, "Error",
                   ("\"" + path + "\" is gone: it is taken off the Recent list.").toStdString());
        recent_.remove(path);
        rebuildRecentMenu();
        return;
    }
    openChosenFile(path);
}

void MainWindow::setRecentFiles(const QStringList& paths) {
    recent_.setPaths(paths);
    rebuildRecentMenu();
}

void MainWindow::addRecent(const QString& path) {
    recent_.add(path);
    rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu() {
    recentMenu_->clear();
    for (const QString& path : recent_.paths()) {
        // An ampersand in a menu caption marks the next letter as a shortcut.
        QAction* action = recentMenu_->addAction(QString(path).replace('&', "&&"));
        connect(action, &QAction::triggered, this, [this, path] { openRecentFile(path); });
    }
    recentMenu_->setEnabled(!recent_.paths().isEmpty());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedMediaFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedMediaFile(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    openChosenFile(path);
}

}  // namespace k8::ui
