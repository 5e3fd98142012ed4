// Media files from anywhere: a file chosen by its path (the command line, a file dropped on the
// window, File / Recent) is loaded or plugged as the file panel would, and the files loaded are
// listed under File / Recent.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "core/host/notices.h"
#include "core/host/outside_text.h"
#include "core/media/chosen_media.h"
#include "ui/emulator.h"
#include "ui/main_window.h"
#include "ui/session_actions.h"

namespace k8::ui {

namespace {

// The widest caption of a Recent entry, in pixels: the window's width at scale 1.
constexpr int kRecentCaptionWidth = 540;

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
    if (path.endsWith(".k8r", Qt::CaseInsensitive)) {
        // A session recording (from the command line or the desktop's file manager) plays.
        emulator_.sessionActions().play(path);
        focusPicture();
        return;
    }
    openChosenLocalFile(QFile::encodeName(path).toStdString());
}

void MainWindow::openChosenLocalFile(const std::string& localPath) {
    const ChosenMedia result = openChosenMedia(m_, localPath);
    if (result == ChosenMedia::Failed) {
        return;
    }
    addRecent(QFile::decodeName(localPath.c_str()));
    if (result == ChosenMedia::CartridgePlugged) {
        emulator_.coldStart();
    }
    refreshMessages();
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
        // Shortened in the middle, so that a long path keeps its file's name and no entry makes
        // the menu wider than the window; an ampersand in a menu caption marks the next letter
        // as a shortcut.
        const QString shown = recentMenu_->fontMetrics().elidedText(
            QString::fromStdString(printableText(path.toStdString())), Qt::ElideMiddle,
            kRecentCaptionWidth);
        QAction* action = recentMenu_->addAction(QString(shown).replace('&', "&&"));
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
