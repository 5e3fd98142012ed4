// The boxes the program shows for the core's notices: a box posted thousands of times in a slice
// is shown once with its own text and its count goes to stderr, notices past the queue's bound
// are told on stderr, and a notice of the running program is shown once until the next reset,
// the counts on stderr and none in the message log.

#include <QApplication>
#include <QTimer>
#include <iostream>
#include <sstream>

#include "core/host/notices.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

// Every box that opens while `action` runs, closed at once: title and text.
std::vector<std::pair<QString, QString>> boxesDuring(const std::function<void()>& action) {
    std::vector<std::pair<QString, QString>> boxes;
    QTimer closer;
    closer.setInterval(2);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.emplace_back(box->windowTitle(), box->text());
            box->done(QMessageBox::Ok);
        }
    });
    closer.start();
    action();
    return boxes;
}

// What the program writes to stderr while it lives.
class CapturedStderr {
public:
    CapturedStderr() : before_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CapturedStderr() { std::cerr.rdbuf(before_); }
    std::string take() { return std::exchange(text_, std::ostringstream()).str(); }

private:
    std::ostringstream text_;
    std::streambuf* before_;
};

class NoticeBoxes : public UiTest {};

TEST_F(NoticeBoxes, ABoxPostedThousandsOfTimesIsShownOnceItsCountOnStderr) {
    CapturedStderr err;
    for (int k = 0; k < 8334; ++k) {
        postNotice(m().notices, NoticeKind::InfoBox, "KESTREL8FD", "Multiple FDD select");
    }
    const auto boxes = boxesDuring([&] { emulator().showNotices(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "KESTREL8FD");
    EXPECT_EQ(boxes[0].second, "Multiple FDD select");
    EXPECT_EQ(err.take(), "Multiple FDD select (8334 times)\n");
    EXPECT_TRUE(m().notices.queue.empty());
}

TEST_F(NoticeBoxes, NoticesPastTheBoundAreToldOnStderr) {
    CapturedStderr err;
    for (int k = 0; k < 11; ++k) {
        postNotice(m().notices, NoticeKind::ErrorBox, "Error", "box " + std::to_string(k));
    }
    const auto boxes = boxesDuring([&] { emulator().showNotices(); });
    ASSERT_EQ(boxes.size(), 8u);
    EXPECT_EQ(boxes[7].second, "box 7");
    EXPECT_EQ(err.take(), "3 more messages not shown\n");
    EXPECT_EQ(m().notices.dropped, 0);
}

void postDriveSelect(Machine& m, int times) {
    for (int k = 0; k < times; ++k) {
        postProgramNotice(m.notices, NoticeKind::InfoBox, "KESTREL8FD", "Multiple FDD select");
    }
}

TEST_F(NoticeBoxes, AProgramNoticeIsShownOnceUntilAResetItsCountsOnStderrOnly) {
    CapturedStderr err;
    postDriveSelect(m(), 4167);
    const auto first = boxesDuring([&] { emulator().showNotices(); });
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].second, "Multiple FDD select");

    for (int slice = 0; slice < 25; ++slice) {
        postDriveSelect(m(), 4167);
        EXPECT_TRUE(boxesDuring([&] { emulator().showNotices(); }).empty()) << "slice " << slice;
    }
    std::string told = err.take();
    EXPECT_NE(told.find("Multiple FDD select: 66672 more times, not shown as boxes\n"),
              std::string::npos)
        << told;

    emulator().warmReset();
    emulator().showNotices();
    told = err.take();
    EXPECT_EQ(told, "Multiple FDD select: 104175 more times, not shown as boxes\n");
    EXPECT_TRUE(m().logs.message.lines.empty()) << "the message log has no line of the counts";
    postDriveSelect(m(), 1);
    const auto again = boxesDuring([&] { emulator().showNotices(); });
    ASSERT_EQ(again.size(), 1u) << "after the reset the box comes again";
    EXPECT_EQ(again[0].second, "Multiple FDD select");
}

}  // namespace
}  // namespace k8::ui::test
