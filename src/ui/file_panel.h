#pragma once
// The file panel: a framed group over the top-left corner of the TVC screen that lists the media
// files of one kind in the machine's directory and starts their loader or writer. There is no
// system file dialog; every media file lives in the machine's directory.
//
//   menu item    pattern  mode   the button calls
//   "Load cas"   *.cas    Open   the cassette loader with the selected file
//   "Save cas"   *.cas    Save   the cassette writer with the name box text
//   "Load Snap"  *.tvs    Open   the snapshot loader with the selected file
//   "Save Snap"  *.tvs    Save   the snapshot writer with the name box text
//   "Load CRT"   *.crt    Open   the cartridge choice with the selected file
//
// The writers append the extension of their kind (".cas", ".tvs"): the pattern box text from its
// second character on.
//
// Opened, the panel leaves the keyboard with the screen picture, and every action gives it back
// there: the keys go on reaching the TVC. A control of the panel that the user gives the focus
// (the name box in Save mode) keeps the keys; there Enter presses the action button and Escape
// cancels. A row of the list looks selected only when it is.

#include <QGroupBox>
#include <QString>

#include "core/machine.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace k8::ui {

enum class FileCommand { LoadCas, SaveCas, LoadSnap, SaveSnap, LoadCrt };

constexpr int kFilePanelWidth = 289;
constexpr int kFilePanelHeight = 361;

class FilePanel : public QGroupBox {
    Q_OBJECT
public:
    // `focusTarget` is the screen picture, which gets the keyboard focus back after an action.
    FilePanel(Machine& m, QWidget* focusTarget, QWidget* parent);

    // Opening the panel for a menu item (the small build's "Load cas" restores the default
    // snapshot first).
    void openFor(FileCommand command);
    // The action button; then the panel hides and the picture gets the focus.
    void pressAction();
    // Hides the panel without an action and gives the focus back.
    void cancel();

    // The extension the writers append: the pattern box from its second character, at most 5.
    QString extension() const;
    // A listed file's name without its last four characters.
    static QString nameWithoutExtension(const QString& fileName);

    QListWidget& fileList() { return *fileList_; }
    QLineEdit& nameBox() { return *nameBox_; }
    QLineEdit& patternBox() { return *patternBox_; }
    QPushButton& actionButton() { return *actionButton_; }
    // The pattern the list is bound to.
    const QString& pattern() const { return pattern_; }

signals:
    // A file was loaded (or a cartridge chosen): its absolute path.
    void fileLoaded(const QString& path);

protected:
    // A click on the frame outside the controls cancels.
    void mousePressEvent(QMouseEvent* event) override;
    // Enter and Escape, which the list and the name box leave to the panel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rereadDirectory();
    void clickFile(QListWidgetItem* item);
    void doubleClickFile(QListWidgetItem* item);
    QString selectedFile() const;

    Machine& m_;
    QWidget* focusTarget_;
    QListWidget* fileList_;
    QLineEdit* nameBox_;
    QLineEdit* patternBox_;
    QPushButton* actionButton_;
    QString pattern_ = "*.cas";
};

}  // namespace k8::ui
