// The boxes the program shows for the core's notices: a box posted thousands of times in a slice
// is shown once with its count, and notices past the queue's bound are summed up in one box.

#include <QApplication>
#include <QTimer>

#include "core/notices.h"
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

}  // namespace
}  // namespace k8::ui::test
