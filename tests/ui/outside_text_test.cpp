// Text from outside the program in the windows: a file's name or a field read from a file is
// shown as written, never as markup (an image tag there would make Qt open the file it names: a
// FIFO froze the program, /dev/zero filled its memory), and its control characters are escaped.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <atomic>
#include <thread>

#include "core/notices.h"
#include "ui/debug_window.h"
#include "ui/main_window.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

namespace fs = std::filesystem;

// A FIFO that says whether anything opened it for reading: a watcher keeps trying to open its
// writing end without waiting, which only succeeds while a reader has it open (and lets a reader
// that waits in open() go on, so that a fault fails the test instead of freezing it).
class WatchedFifo {
public:
    explicit WatchedFifo(fs::path path) : path_(std::move(path)) {
        ::mkfifo(path_.c_str(), 0600);
        watcher_ = std::thread([this] {
            while (!stop_) {
                const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    opened_ = true;
                    ::close(writer);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~WatchedFifo() {
        stop_ = true;
        watcher_.join();
    }
    bool opened() const { return opened_; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};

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
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        seen.shown = true;
        const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        seen.text = label != nullptr ? label->text() : box->text();
        seen.format = label != nullptr ? label->textFormat() : box->textFormat();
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

TEST_F(OutsideText, TheDebugWindowsCellsAndTheContactLabelAreNeverMarkup) {
    emulator().setDebugShown(true);
    const QList<CellLabel*> cells = emulator().debugWindow().findChildren<CellLabel*>();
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
