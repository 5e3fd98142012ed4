// The boxes the program shows for the core's notices: a box posted thousands of times in a slice
// is shown once with its count, notices past the queue's bound are summed up in one box, and a
// notice of the running program is shown once until the next reset.

#include <QApplication>
#include <QTimer>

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

class NoticeBoxes : public UiTest {};

TEST_F(NoticeBoxes, ABoxPostedThousandsOfTimesIsShownOnceWithItsCount) {
    for (int k = 0; k < 8334; ++k) {
        postNotice(m().notices, NoticeKind::InfoBox, "KESTREL8FD", "Multiple FDD select");
    }
    const auto boxes = boxesDuring([&] { emulator().showNotices(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "KESTREL8FD");
    EXPECT_EQ(boxes[0].second, "Multiple FDD select (8334 times)");
    EXPECT_TRUE(m().notices.queue.empty());
}

TEST_F(NoticeBoxes, NoticesPastTheBoundAreSummedUpInOneBox) {
    for (int k = 0; k < 11; ++k) {
        postNotice(m().notices, NoticeKind::ErrorBox, "Error", "box " + std::to_string(k));
    }
    const auto boxes = boxesDuring([&] { emulator().showNotices(); });
    ASSERT_EQ(boxes.size(), 9u);
    EXPECT_EQ(boxes[7].second, "box 7");
    EXPECT_EQ(boxes[8].first, "Messages");
    EXPECT_EQ(boxes[8].second, "3 more messages not shown");
    EXPECT_EQ(m().notices.dropped, 0);
}

void postDriveSelect(Machine& m, int times) {
    for (int k = 0; k < times; ++k) {
        postProgramNotice(m.notices, NoticeKind::InfoBox, "KESTREL8FD", "Multiple FDD select");
    }
}

TEST_F(NoticeBoxes, AProgramNoticeIsShownOnceUntilAResetAndTheLogSaysHowManyWereNotShown) {
    postDriveSelect(m(), 4167);
    const auto first = boxesDuring([&] { emulator().showNotices(); });
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].second, "Multiple FDD select (4167 times)");

    for (int slice = 0; slice < 25; ++slice) {
        postDriveSelect(m(), 4167);
        EXPECT_TRUE(boxesDuring([&] { emulator().showNotices(); }).empty()) << "slice " << slice;
    }
    ASSERT_FALSE(m().logs.message.lines.empty());
    EXPECT_EQ(m().logs.message.lines.back(),
              "Multiple FDD select: 66672 more times, not shown as boxes");

    emulator().warmReset();
    EXPECT_EQ(m().logs.message.lines.back(),
              "Multiple FDD select: 104175 more times, not shown as boxes");
    postDriveSelect(m(), 1);
    const auto again = boxesDuring([&] { emulator().showNotices(); });
    ASSERT_EQ(again.size(), 1u) << "after the reset the box comes again";
    EXPECT_EQ(again[0].second, "Multiple FDD select");
}

}  // namespace
}  // namespace k8::ui::test
