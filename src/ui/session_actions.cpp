/*
 * Records the machine's session to a file and plays such files back, from three items of the File
 * menu. The machine holds the state of the recording or replay; this class checks names and files,
 * starts and stops the core's work and keeps the items enabled to match. A finished recording is
 * encoded once, and those bytes are offered to one place after another until a write succeeds.
 * During a replay the class filters the whole application's events to notice the user taking over.
 */
#include "ui/session_actions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <iostream>

#include "core/hardware/keyboard.h"
#include "core/host/files.h"
#include "core/host/notices.h"
#include "core/host/outside_text.h"
#include "core/media/media_files.h"
#include "core/session/recording.h"
#include "core/session/replay.h"
#include "core/session/session_file.h"
#include "ui/desktop_settings.h"
#include "ui/emulator.h"
#include "ui/main_window.h"
#include "ui/screen_picture.h"

namespace k8::ui {

SessionActions::SessionActions(Emulator& emulator) : emulator_(emulator), m_(emulator.machine()) {
    MainWindow& window = emulator.mainWindow();
    QMenu* file = window.menuBarEntry("File")->menu();
    // A line of dashes that is an ordinary item and can be chosen; doing so only gives the focus
    // back to the picture.
    connect(file->addAction("-------------"), &QAction::triggered, this,
            [&window] { window.focusPicture(); });
    record_ = file->addAction("Record session\u2026");
    stop_ = file->addAction("Stop recording");
    play_ = file->addAction("Play session\u2026");
    connect(record_, &QAction::triggered, this, &SessionActions::chooseRecordName);
    connect(stop_, &QAction::triggered, this, [this] {
        stopRecording();
        emulator_.mainWindow().focusPicture();
    });
    connect(play_, &QAction::triggered, this, &SessionActions::choosePlayFile);
    showItems();
}

SessionActions::~SessionActions() {
    // Nobody is asked at this point: a failed write goes straight to the fallback folders. The
    // machine must still exist, since the recording is taken from it here.
    stopRecording(false);
}

void SessionActions::error(const std::string& text) {
    postNotice(m_.notices, NoticeKind::ErrorBox, "Error", text);
}

void SessionActions::showItems() {
    // This reads the machine's state, so it has to run after each start or stop of a recording,
    // not before.
    record_->setEnabled(!recording(m_));
    stop_->setEnabled(recording(m_));
    play_->setEnabled(!recording(m_));
}

bool SessionActions::record(const QString& name) {
    // Recording and replay exclude each other: a running replay is ended here, while play()
    // refuses as long as a recording runs.
    endReplay();
    if (name.isEmpty()) {
        error("Give the recording a name.");
        return false;
    }
    // The extension is appended, never checked for: "demo" becomes "demo.k8r". play() takes the
    // full name instead.
    const std::string file = name.toStdString() + kSessionExtension;
    const std::optional<std::filesystem::path> path = mediaPath(m_, file);
    if (!path) {
        return false;
    }
    if (const std::error_code problem = checkReplaceable(*path, LinkedTarget::ReplaceLink)) {
        error("Cannot record to \"" + file + "\": " + problem.message() + ".");
        return false;
    }
    if (!startRecording(m_)) {
        return false;
    }
    // Kept only once the recording has started, because writeRecording() builds the target from it
    // much later.
    recordFile_ = file;
    showItems();
    return true;
}

void SessionActions::stopRecording(bool ask) {
    if (!recording(m_)) {
        return;
    }
    // finishRecording() comes first, so that showItems() finds no recording running and enables
    // Record and Play again, wherever the bytes ended up.
    writeRecording(encodeSession(finishRecording(m_)), ask);
    showItems();
}

namespace {

bool writeTo(const QString& path, const std::vector<uint8_t>& bytes, std::string& reason) {
    std::error_code error;
    if (replaceWholeFile(QFile::encodeName(path).toStdString(), bytes, LinkedTarget::ReplaceLink,
                         error)) {
        return true;
    }
    reason = error.message();
    return false;
}

// Another file for a recording that could not be written; empty when the user gives it up.
QString askForAnotherFile(QWidget* parent, const QString& failed, const std::string& reason,
                          const QString& suggested) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle("Stop recording");
    dialog.setLabelText("The recording could not be written to \"" + failed +
                        "\": " + QString::fromStdString(printableText(reason)) +
                        ".\nWrite it to this file instead (Cancel throws it away):");
    // The names are the user's and the file system's: never markup.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
    }
    dialog.setTextValue(suggested);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.textValue();
}

}  // namespace

void SessionActions::writeRecording(const std::vector<uint8_t>& bytes, bool ask) {
    // decodeName() here and encodeName() in writeTo() are a pair, converting between the file
    // system's bytes and Qt's text.
    QString path = QFile::decodeName(pathIn(m_.directory, recordFile_).string().c_str());
    const QString name = QString::fromStdString(recordFile_);
    std::string reason;
    if (writeTo(path, bytes, reason)) {
        return;
    }
    if (ask && !emulator_.quitRequestedBySignal()) {
        // Each round reports the file that failed last and suggests the home folder again. The
        // loop ends with a successful write, with the user giving up, or with a quit signal.
        for (;;) {
            const QString failed = path;
            path = askForAnotherFile(&emulator_.mainWindow(), failed, reason,
                                     QDir::home().filePath(name));
            if (path.isEmpty() && emulator_.quitRequestedBySignal()) {
                // A signal closed the question: the recording goes where nobody is asked.
                path = failed;
                break;
            }
            // Cancel and an accepted empty line both come back as an empty path, so both give the
            // recording up.
            if (path.isEmpty()) {
                std::cerr << programName() << ": the recording " << printableText(recordFile_)
                          << " was not written (" << reason << ")\n";
                return;
            }
            if (writeTo(path, bytes, reason)) {
                return;
            }
        }
    }
    // Reached when asking was not wanted or a quit signal rules it out. The home folder is tried
    // before the temporary one. otherReason keeps these failures apart, so the messages below
    // still give the reason the wanted file failed.
    for (const QString& folder : {QDir::homePath(), QDir::tempPath()}) {
        const QString instead = QDir(folder).filePath(name);
        std::string otherReason;
        if (writeTo(instead, bytes, otherReason)) {
            std::cerr << programName() << ": the recording could not be written to "
                      << printableText(path.toStdString()) << " (" << reason << "); it is in "
                      << printableText(instead.toStdString()) << "\n";
            return;
        }
    }
    std::cerr << programName() << ": the recording " << printableText(recordFile_)
              << " was lost: " << reason << "\n";
}

bool SessionActions::play(const QString& fileName) {
    endReplay();
    if (recording(m_)) {
        error("Stop the recording before playing a session.");
        return false;
    }
    const std::string file = fileName.toStdString();
    const std::optional<std::filesystem::path> path = mediaPath(m_, file);
    if (!path) {
        return false;
    }
    const FileBytes read = readFileBytes(*path, kSessionFileLimit);
    if (!read.readable) {
        error("Cannot read \"" + file + "\".");
        return false;
    }
    if (read.length > kSessionFileLimit) {
        error("\"" + file + "\" is too large for a session recording.");
        return false;
    }
    // The file is decoded completely before startReplay() touches the machine, so a damaged one is
    // refused without a replay having begun.
    SessionReadResult decoded = decodeSession(read.bytes);
    if (!decoded.ok) {
        error(decoded.problem);
        return false;
    }
    startReplay(m_, std::move(decoded.session));
    // Installed on the application, not on one window, so that a click or key anywhere in the
    // program is seen. Both ways of ending a replay remove it again.
    qApp->installEventFilter(this);
    // A machine stopped by the debugger runs again: the replay starts with the next slice.
    emulator_.start();
    return true;
}

void SessionActions::replayEnded() {
    // The qualified name reaches the core's function; a plain endReplay would find the member of
    // this class. Its text is shown last, after the filter is gone and the marks are up to date.
    const std::string problem = k8::endReplay(m_);
    qApp->removeEventFilter(this);
    emulator_.mainWindow().showMarks();
    if (!problem.empty()) {
        error(problem);
    }
}

void SessionActions::endReplay() {
    // Without a replay this does nothing, so callers need not check first. The core's result is
    // dropped, because a replay broken off by the user is no error to report.
    if (playing(m_)) {
        k8::endReplay(m_);
        qApp->removeEventFilter(this);
        emulator_.mainWindow().showMarks();
    }
}

bool SessionActions::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A key of the TVC key table is ignored while a session plays; any other key ends it.
    const auto isTvcKey = [this](const QKeyEvent& key) {
        // The picture translates the key by its current keyboard mode, so the same host key may
        // count as a TVC key in one mode and not in another.
        return keyPositionOf(emulator_.mainWindow().picture().tvcCodeOf(key)).row >= 0;
    };
    if (type == QEvent::MouseButtonPress ||
        (type == QEvent::KeyPress && !isTvcKey(*static_cast<QKeyEvent*>(event)))) {
        endReplay();
    }
    // The event is not consumed: the click or key that ended the replay still does its usual work.
    return QObject::eventFilter(watched, event);
}

void SessionActions::chooseRecordName() {
    MainWindow& window = emulator_.mainWindow();
    bool chosen = false;
    const QString name = QInputDialog::getText(
        &window, "Record session", "Name of the recording (saved as NAME.k8r):", QLineEdit::Normal,
        QString(), &chosen);
    // Cancel does nothing, whereas an accepted empty name goes on to record(), which answers with
    // its error box.
    if (chosen) {
        record(name);
    }
    window.focusPicture();
}

void SessionActions::choosePlayFile() {
    MainWindow& window = emulator_.mainWindow();
    QStringList files;
    for (const std::string& name :
         listMediaFiles(m_.directory, std::string("*") + kSessionExtension)) {
        files.append(QString::fromStdString(name));
    }
    if (files.isEmpty()) {
        error("There is no session recording (.k8r) in the working directory.");
    } else {
        bool chosen = false;
        // The list is not editable, so play() gets one of the names found, extension included.
        const QString file =
            QInputDialog::getItem(&window, "Play session", "Recording:", files, 0, false, &chosen);
        if (chosen) {
            play(file);
        }
    }
    window.focusPicture();
}

}  // namespace k8::ui
