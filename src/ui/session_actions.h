#pragma once
// Session recordings in the desktop program (core/session_file.h): the File menu's
// "Record session…", "Stop recording" and "Play session…".
//
// A recording is named like the panel's saves: a plain name in the machine's directory, written
// as NAME.k8r when it stops (or when the program ends while it runs, by its window or by a quit
// signal), through a temporary file so that an old recording of that name is only replaced by a
// complete one. Whether that file can be written is checked when the recording starts; when the
// write fails all the same (the disk full, the directory made read-only), the recording is kept
// and another file is asked for until one is written or the user gives it up; a program ending
// by a signal, with nobody to ask, writes it into the home folder (or the temporary one) instead
// and says where on stderr. "Play session…" lists
// the directory's .k8r files; a file the program cannot play (the other program's, a later
// version's, a damaged one) is refused with a box that says why, and nothing changes. While a
// session plays, the TVC keys the user presses are ignored; any other key, and any click into the
// program's windows (a menu among them), ends the replay and leaves the machine to the user.
// A replay that did not end on the recorded state says so in a box.

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "core/machine.h"

class QAction;

namespace k8::ui {

class Emulator;

class SessionActions : public QObject {
    Q_OBJECT
public:
    explicit SessionActions(Emulator& emulator);
    ~SessionActions() override;

    // The commands behind the menu items, without their dialogs. A refused name or file is a
    // box (a notice the driver shows), and the result is false.
    bool record(const QString& name);
    // Finishes a running recording and writes it; `ask`: another file is asked for when the
    // write fails.
    void stopRecording(bool ask = true);
    bool play(const QString& fileName);
    // The driver's slice ended the replay (its end reached, or lost step).
    void replayEnded();
    // The user took the machine back during a replay.
    void endReplay();

    QAction& recordItem() { return *record_; }
    QAction& stopItem() { return *stop_; }
    QAction& playItem() { return *play_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseRecordName();
    void choosePlayFile();
    void showItems();
    void error(const std::string& text);
    // Writes the recording somewhere: its file, else where the user says (`ask`), else the
    // home or the temporary folder.
    void writeRecording(const std::vector<uint8_t>& bytes, bool ask);

    Emulator& emulator_;
    Machine& m_;
    QAction* record_;
    QAction* stop_;
    QAction* play_;
    std::string recordFile_;
};

}  // namespace k8::ui
