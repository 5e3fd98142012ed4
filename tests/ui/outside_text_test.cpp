// Text from outside the program in the windows: a file's name or a field read from a file is
// shown as written, never as markup (an image tag there would make Qt open the file it names: a
// FIFO froze the program, /dev/zero filled its memory), and its control characters are escaped.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <thread>

#include "core/host/notices.h"
#include "ui/command_line.h"
#include "ui/debug_window.h"
#include "ui/main_window.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

namespace fs = std::filesystem;

// Posts hostile-looking text, lets the program show it, and records what the message box really
// displayed. The record is filled in by boxDuring, which runs an action and closes the box from a
// timer, so a test gets the text and its format after the box has gone. A watched FIFO serves as a
// tripwire: its path is put into image tags, and it must still be unopened at the end. Further
// tests cover a file name that is not UTF-8 and the labels of the debug and main windows.
struct ShownBox {
    bool shown = false;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

// The box shown while `action` runs, after it has been laid out and painted.
ShownBox boxDuring(const std::function<void()>& action) {
    ShownBox seen;
    QTimer closer;
    closer.setInterval(20);
    // A modal box keeps the action from returning, but its own event loop still delivers timers,
    // so this callback is what reads the box and closes it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer may tick before a box is up, and then simply tries again. If none ever comes,
        // shown stays false, which the tests assert on first.
        if (box == nullptr) {
            return;
        }
        seen.shown = true;
        // Qt gives the box's text label this object name. Reading the label shows what is on
        // screen; the box's own properties are the fallback if the label is not found.
        const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        seen.text = label != nullptr ? label->text() : box->text();
        seen.format = label != nullptr ? label->textFormat() : box->textFormat();
        // Painting is forced before closing, because an image named in markup might not be loaded
        // until the text is drawn.
        box->repaint();
        box->done(QMessageBox::Ok);
    });
    closer.start();
    action();
    return seen;
}

class OutsideText : public UiTest {};

TEST_F(OutsideText, ABoxShowsMarkupAsWrittenAndOpensNoFileItNames) {
    const WatchedFifo fifo(dir() / "fifo");
    const std::string texts[] = {
        "<b>x</b>",
        "<img src=\"" + fifo.path().string() + "\">",
        "This session was recorded by <img src=" + fifo.path().string() + ">; no.",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        postNotice(m().notices, NoticeKind::ErrorBox, "Error", text);
        const ShownBox box = boxDuring([&] { emulator().showNotices(); });
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.text.toStdString(), text);
        EXPECT_EQ(box.format, Qt::PlainText);
        // Give a reader that waits for the FIFO time to be seen.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(fifo.opened()) << "a box opened the file an image tag names";
}

TEST_F(OutsideText, ControlCharactersInABoxAreEscaped) {
    // ESC and CR become \x1B and \x0D. The pair C2 85 is valid UTF-8 but encodes a control
    // character, so both bytes are escaped, as is the lone FF. The newline and the C3 A9 letter
    // pass unchanged.
    postNotice(m().notices, NoticeKind::ErrorBox, "Error\x07",
               "red \x1b[31mtext\r\xc2\x85 \xff ok\n\xc3\xa9");
    const ShownBox box = boxDuring([&] { emulator().showNotices(); });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.text, QString::fromUtf8("red \\x1B[31mtext\\x0D\\xC2\\x85 \\xFF ok\n\xc3\xa9"));
}

TEST_F(OutsideText, AFileNamedLikeMarkupOnTheCommandLineIsNamedAsWritten) {
    const WatchedFifo fifo(dir() / "zero");
    const QString name = QString::fromStdString((dir() / "<b>x</b>").string()) +
                         "<img src=" + QString::fromStdString(fifo.path().string()) + ">.xyz";
    const ShownBox box = boxDuring([&] {
        emulator().mainWindow().openChosenFile(name);
        emulator().showNotices();
    });
    ASSERT_TRUE(box.shown);
    EXPECT_TRUE(box.text.contains("<b>x</b><img src=")) << box.text.toStdString();
    EXPECT_EQ(box.format, Qt::PlainText);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(fifo.opened());
}

TEST_F(OutsideText, AFileNameThatIsNotUtf8OpensFromTheCommandLine) {
    // FF and FE cannot occur in UTF-8, so this name does not survive an ordinary conversion to
    // QString and back.
    std::string raw = (dir() / "g\xff\xfe.cas").string();
    std::vector<uint8_t> cassette(144, 0);
    cassette.push_back(0x5D);
    k8::test::writeFile(raw, cassette);
    char program[] = "KESTREL8FD";
    char* argv[] = {program, raw.data()};
    const CommandLine line = parseCommandLine({"KESTREL8FD", QFile::decodeName(raw.c_str())});
    // The parsed line holds the name as a QString; localArgument is also given argv, where the
    // original bytes still stand, and must return them exactly for the file to be found.
    const std::string local = localArgument(2, argv, line.file);
    EXPECT_EQ(local, raw);
    ASSERT_TRUE(emulator().startUp(local));
    EXPECT_TRUE(m().notices.queue.empty());
    EXPECT_EQ(m().state.memory.bytes[0x19EF], 0x5D);
}

TEST_F(OutsideText, TheDebugWindowsCellsAndTheContactLabelAreNeverMarkup) {
    emulator().setDebugShown(true);
    const QList<CellLabel*> cells = emulator().debugWindow().findChildren<CellLabel*>();
    // Without this check an empty list would let the loop pass without testing a single cell.
    ASSERT_FALSE(cells.isEmpty());
    for (const CellLabel* cell : cells) {
        EXPECT_EQ(cell->textFormat(), Qt::PlainText);
    }
    const QLabel* contact = emulator().mainWindow().findChild<QLabel*>("ContactLabel");
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace k8::ui::test
