// The notice queue between the core and the front end: a box posted again while it waits is
// counted on the waiting one, and the queue holds a bounded number of different boxes.

#include <gtest/gtest.h>

#include "core/emulation.h"
#include "core/notices.h"
#include "core/slice.h"
#include "support/machines.h"

namespace k8 {
namespace {

TEST(NoticeQueue, TheSameBoxPostedAgainIsCountedOnTheWaitingOne) {
    Notices notices;
    postNotice(notices, NoticeKind::InfoBox, "KESTREL8FD", "Multiple FDD select");
    postNotice(notices, NoticeKind::ErrorBox, "Error", "Snapshot not valid!");
    postNotice(notices, NoticeKind::InfoBox, "KESTREL8FD", "Multiple FDD select");
    postNotice(notices, NoticeKind::ErrorBox, "KESTREL8FD", "Multiple FDD select");
    postNotice(notices, NoticeKind::InfoBox, "KESTREL8FD", "Multiple FDD select");
    ASSERT_EQ(notices.queue.size(), 3u) << "a different kind or title is a different box";
    EXPECT_EQ(notices.queue[0].count, 3);
    EXPECT_EQ(noticeText(notices.queue[0]), "Multiple FDD select (3 times)");
    EXPECT_EQ(notices.queue[1].count, 1);
    EXPECT_EQ(noticeText(notices.queue[1]), "Snapshot not valid!");
    EXPECT_EQ(notices.queue[2].kind, NoticeKind::ErrorBox);
    EXPECT_EQ(notices.dropped, 0);
}

TEST(NoticeQueue, HoldsABoundedNumberOfDifferentBoxesAndCountsTheRest) {
    Notices notices;
    for (int k = 0; k < 20; ++k) {
        postNotice(notices, NoticeKind::ErrorBox, "Error", "box " + std::to_string(k));
    }
    postNotice(notices, NoticeKind::ErrorBox, "Error", "box 3");
    ASSERT_EQ(notices.queue.size(), 8u);
    EXPECT_EQ(notices.queue.back().text, "box 7");
    EXPECT_EQ(notices.queue[3].count, 2) << "a waiting box is still counted when the queue is full";
    EXPECT_EQ(notices.dropped, 12);
    EXPECT_EQ(droppedNoticesText(notices.dropped), "12 more messages not shown");
    EXPECT_EQ(droppedNoticesText(1), "1 more message not shown");
}

// LD A,3; OUT (0x14),A; JR back: 30 T-states a pass, two drive-select bits at every OUT.
TEST(NoticeQueue, ALoopSelectingTwoDrivesLeavesOneBoxWithItsCount) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no floppy interface";
    }
    auto m = test::ramMachine();
    test::poke(*m, 0x0000, {0x3E, 0x03, 0xD3, 0x14, 0x18, 0xFA});
    enterEmulation(*m);
    SliceHost headless;
    ASSERT_EQ(runSlice(*m, headless), SliceResult::Ended);
    ASSERT_EQ(m->notices.queue.size(), 1u);
    EXPECT_EQ(m->notices.queue[0].count, 4167)
        << "one OUT every 30 T-states of a 125,010 T-state slice";
    m->notices.queue.clear();  // the front end has shown it
    ASSERT_EQ(runSlice(*m, headless), SliceResult::Ended);
    ASSERT_EQ(runSlice(*m, headless), SliceResult::Ended);
    ASSERT_EQ(m->notices.queue.size(), 1u);
    EXPECT_EQ(noticeText(m->notices.queue[0]), "Multiple FDD select (8334 times)");
}

}  // namespace
}  // namespace k8
