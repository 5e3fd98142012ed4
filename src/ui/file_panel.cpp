/*
 * Shows the media files of one command and hands the chosen name to the core's loader or writer.
 * openFor looks up the command's table row and sets the pattern, the list, the group title and the
 * button from it. From then on the title and the pattern hold the mode: pressAction reads them
 * back to choose the call. A double click, the button and Enter all end in pressAction, which
 * closes through cancel, so the screen picture gets the focus back whether or not the media call
 * worked.
 */
#include "ui/file_panel.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "core/media/cartridge.h"
#include "core/media/cassette.h"
#include "core/media/default_snapshot.h"
#include "core/media/media_files.h"
#include "core/media/snapshot.h"

namespace k8::ui {

namespace {

// One command's file kind and direction; `save` decides the title, the button's text and colour,
// and whether a name can be typed.
struct CommandRow {
    FileCommand command;
    const char* pattern;
    bool save;
};

constexpr CommandRow kCommands[] = {
    {FileCommand::LoadCas, "*.cas", false},  {FileCommand::SaveCas, "*.cas", true},
    {FileCommand::LoadSnap, "*.tvs", false}, {FileCommand::SaveSnap, "*.tvs", true},
    {FileCommand::LoadCrt, "*.crt", false},
};

// The search finds every FileCommand, as each has a row in the table. The first row after the loop
// only gives the function a value for an enumerator added without one.
const CommandRow& rowOf(FileCommand command) {
    for (const CommandRow& row : kCommands) {
        if (row.command == command) {
            return row;
        }
    }
    return kCommands[0];
}

void colourButton(QPushButton& button, bool save) {
    button.setStyleSheet(save ? "background-color: rgb(255, 0, 0);"
                              : "background-color: rgb(0, 255, 0);");
}

}  // namespace

FilePanel::FilePanel(Machine& m, QWidget* focusTarget, QWidget* parent)
    : QGroupBox("Open", parent), m_(m), focusTarget_(focusTarget) {
    setGeometry(0, 0, kFilePanelWidth, kFilePanelHeight);
    setAutoFillBackground(true);
    setObjectName("FilePanel");

    fileList_ = new QListWidget(this);
    fileList_->setObjectName("File1");
    fileList_->setGeometry(10, 22, 269, 250);
    fileList_->setSelectionMode(QAbstractItemView::SingleSelection);

    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName("NameBox");
    nameBox_->setGeometry(10, 282, 269, 24);
    nameBox_->setReadOnly(true);

    patternBox_ = new QLineEdit("*.*", this);
    patternBox_->setObjectName("PatternBox");
    patternBox_->setGeometry(10, 318, 110, 28);
    patternBox_->setReadOnly(true);

    actionButton_ = new QPushButton("OPEN", this);
    actionButton_->setObjectName("ActionButton");
    actionButton_->setGeometry(150, 316, 129, 32);
    colourButton(*actionButton_, false);

    connect(fileList_, &QListWidget::itemClicked, this, &FilePanel::clickFile);
    connect(fileList_, &QListWidget::itemDoubleClicked, this, &FilePanel::doubleClickFile);
    connect(actionButton_, &QPushButton::clicked, this, &FilePanel::pressAction);
    // Hidden explicitly, so that showing the parent does not bring the panel up with it.
    hide();
}

void FilePanel::openFor(FileCommand command) {
    if constexpr (!kFullBuild) {
        if (command == FileCommand::LoadCas) {
            restoreDefaultSnapshot(m_);
        }
    }
    const CommandRow& row = rowOf(command);
    pattern_ = row.pattern;
    patternBox_->setText(pattern_);
    // Fills the list from pattern_, so the pattern has to be set before this call.
    rereadDirectory();
    nameBox_->setReadOnly(!row.save);
    const QString mode = row.save ? "Save" : "Open";
    // pressAction compares this title with "Save", so a change of the wording has to be made in
    // both places.
    setTitle(mode);
    actionButton_->setText(mode);
    colourButton(*actionButton_, row.save);
    show();
    raise();
    focusTarget_->setFocus();
}

void FilePanel::rereadDirectory() {
    fileList_->clear();
    for (const std::string& name : listMediaFiles(m_.directory, pattern_.toStdString())) {
        fileList_->addItem(QString::fromStdString(name));
    }
}

// Counts on a dot and three letters: "game.cas" has 8 characters and gives "game". A name shorter
// than four characters gives an empty string; without the max the count would be negative, and
// QString::left would return the whole name.
QString FilePanel::nameWithoutExtension(const QString& fileName) {
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
}

// Skips the star and keeps the dot: "*.cas" gives ".cas".
QString FilePanel::extension() const {
    return patternBox_->text().mid(1, 5);
}

QString FilePanel::selectedFile() const {
    const QList<QListWidgetItem*> selected = fileList_->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

void FilePanel::clickFile(QListWidgetItem* item) {
    nameBox_->setText(nameWithoutExtension(item->text()));
    // Like every action of the panel, a click gives the keys back to the TVC keyboard.
    focusTarget_->setFocus();
}

void FilePanel::doubleClickFile(QListWidgetItem* item) {
    // pressAction reads the selection in Open mode and the name box in Save mode, so both are set
    // before it runs. In Save mode a double click therefore calls the writer at once with the
    // listed file's name.
    fileList_->setCurrentItem(item);
    clickFile(item);
    pressAction();
}

void FilePanel::pressAction() {
    const std::string file = selectedFile().toStdString();
    const std::string name = nameBox_->text().toStdString();
    if (title() == "Save") {
        // Each writer appends its own extension; the one the pattern box names picks the writer.
        const std::string extension = this->extension().toStdString();
        if (extension == kCassetteExtension) {
            saveCas(m_, name);
        } else if (extension == kSnapshotExtension) {
            saveSnapshot(m_, name);
        }
    } else {
        bool loaded = false;
        if (pattern_ == "*.cas") {
            loaded = loadCas(m_, file);
        } else if (pattern_ == "*.tvs") {
            loaded = loadSnapshot(m_, file);
        } else if (pattern_ == "*.crt") {
            loaded = loadCrt(m_, file);
        }
        // With no row selected the loader is still called, with an empty name; the signal is held
        // back then, as there is no file whose path it could give.
        if (loaded && !file.empty()) {
            emit fileLoaded(QDir(QString::fromStdString(m_.directory))
                                .absoluteFilePath(QString::fromStdString(file)));
        }
    }
    cancel();
}

void FilePanel::cancel() {
    hide();
    focusTarget_->setFocus();
}

void FilePanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: pressAction(); break;
        case Qt::Key_Escape: cancel(); break;
        // Returns before the accept below, so the base class decides about all other keys and can
        // let them go on to the parent.
        default: QGroupBox::keyPressEvent(event); return;
    }
    event->accept();
}

void FilePanel::mousePressEvent(QMouseEvent* event) {
    // Accepted, so that the click is not passed on to the parent widget as well.
    event->accept();
    cancel();
}

}  // namespace k8::ui
