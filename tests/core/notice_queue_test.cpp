// The notice queue between the core and the front end: a box posted again while it waits is
// counted on the waiting one, the queue holds a bounded number of different boxes, and a notice
// of the running program is shown as a box once until the next reset or snapshot load, then only
// counted, the counts told on stderr.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/hardware/memory.h"
#include "core/hardware/reset.h"
#include "core/host/notices.h"
#include "core/media/snapshot.h"
#include "core/run/emulation.h"
#include "core/run/slice.h"
#include "support/machines.h"
#include "support/test_support.h"

namespace k8 {
namespace {

// Posts notices into a Notices object, by hand or from a small Z80 loop run in slices, and checks
// which become boxes and which are merely counted. A notice posted with postNotice goes to the
// queue whenever it is posted. One posted with postProgramNotice does so until takeNotices has
// handed its box out; from then on it is counted, and logNoticesNotShown writes the count to
// notices.told at growing intervals. forgetShownNotices, which a reset or snapshot load also
// brings about, writes the last count and lets the box appear again.
TEST(NoticeQueue, TheSameBoxPostedAgainIsCountedOnTheWaitingOne) {
    Notices notices;
    postNotice(notices, NoticeKind::InfoBox, "KESTREL8FD", "Multiple FDD select");
    postNotice(notices, NoticeKind::ErrorBox, "Error", "Snapshot not valid!");
    postNotice(notices, NoticeKind::InfoBox, "KESTREL8FD", "Multiple FDD select");
    postNotice(notices, NoticeKind::ErrorBox, "KESTREL8FD", "Multiple FDD select");
    // Its match is the first entry, not the last one posted, so the whole queue has to be
    // searched.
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
    // Boxes 0 to 7 fill the queue and the 12 after them are dropped, newest first to go. This one
    // matches a waiting box, so it raises that box's count and leaves dropped at 12.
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
    // The JR ends at address 6 and its offset 0xFA is -6, so it returns to address 0. A pass takes
    // 7 + 11 + 12 = 30 T-states.
    test::poke(*m, 0x0000, {0x3E, 0x03, 0xD3, 0x14, 0x18, 0xFA});
    enterEmulation(*m);
    SliceHost headless;
    ASSERT_EQ(runSlice(*m, headless), SliceResult::Ended);
    ASSERT_EQ(m->notices.queue.size(), 1u);
    // 4,167 passes of 30 T-states make 125,010.
    EXPECT_EQ(m->notices.queue[0].count, 4167)
        << "one OUT every 30 T-states of a 125,010 T-state slice";
    // Clearing the queue directly bypasses takeNotices, so the notice is not remembered as shown.
    // The next slices therefore queue it again, and 2 x 4,167 gives the 8,334 expected below.
    m->notices.queue.clear();  // the front end has shown it
    ASSERT_EQ(runSlice(*m, headless), SliceResult::Ended);
    ASSERT_EQ(runSlice(*m, headless), SliceResult::Ended);
    ASSERT_EQ(m->notices.queue.size(), 1u);
    EXPECT_EQ(noticeText(m->notices.queue[0]), "Multiple FDD select (8334 times)");
}

void postDriveSelect(Notices& notices, int times) {
    for (int k = 0; k < times; ++k) {
        postProgramNotice(notices, NoticeKind::InfoBox, "KESTREL8FD", "Multiple FDD select");
    }
}

// The count runs on from the moment the box was taken and does not start again after a line: 5,
// then 9, 10 and 13. A new line is due once the count reaches twice the last one told, so 9 stays
// silent after 5 and 10 is written. Forgetting writes whatever is still untold, here 13, without
// waiting for 20.
TEST(ProgramNotices, AreShownOnceThenCountedInTheLogUntilForgotten) {
    Notices notices;
    postDriveSelect(notices, 2);
    const std::vector<Notice> first = takeNotices(notices);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(noticeText(first[0]), "Multiple FDD select (2 times)");

    postDriveSelect(notices, 5);
    EXPECT_TRUE(notices.queue.empty()) << "its box was shown: only counted now";
    EXPECT_TRUE(takeNotices(notices).empty());
    logNoticesNotShown(notices, notices.told);
    postDriveSelect(notices, 4);
    logNoticesNotShown(notices, notices.told);  // 9: not yet twice the 5 told
    postDriveSelect(notices, 1);
    logNoticesNotShown(notices, notices.told);
    logNoticesNotShown(notices, notices.told);  // nothing new
    postDriveSelect(notices, 3);
    forgetShownNotices(notices);  // a reset: the last count is told
    EXPECT_EQ(notices.told.lines, (std::deque<std::string>{
                                      "Multiple FDD select: 5 more times, not shown as boxes",
                                      "Multiple FDD select: 10 more times, not shown as boxes",
                                      "Multiple FDD select: 13 more times, not shown as boxes",
                                  }));

    // This notice goes out as a box, so the count of those not shown stays at zero and the second
    // forgetting has nothing to write.
    postDriveSelect(notices, 1);
    const std::vector<Notice> again = takeNotices(notices);
    ASSERT_EQ(again.size(), 1u) << "after the reset the box comes again";
    EXPECT_EQ(noticeText(again[0]), "Multiple FDD select");
    forgetShownNotices(notices);
    EXPECT_EQ(notices.told.lines.size(), 3u) << "nothing came after the box: no line";
}

// The same error is posted and taken three times. Were it remembered like a program's notice, the
// second round would find the queue empty.
TEST(ProgramNotices, NoticesOfTheUsersOwnActionsAreShownEveryTime) {
    Notices notices;
    for (int k = 0; k < 3; ++k) {
        postNotice(notices, NoticeKind::ErrorBox, "Error", "Snapshot not valid!");
        const std::vector<Notice> taken = takeNotices(notices);
        ASSERT_EQ(taken.size(), 1u) << "load " << k;
        EXPECT_EQ(noticeText(taken[0]), "Snapshot not valid!");
    }
    EXPECT_TRUE(notices.shown.empty());
}

// LD A,3; OUT (0x14),A; JR back from RAM at 0x0000, interrupts off: 4,167 OUTs a slice.
void startDriveSelectLoop(Machine& m) {
    // The value 0xB0 puts RAM in all four pages, so the loop at address 0 is fetched from where
    // poke is meant to put it. refreshPaging must follow, because memory is read through a table
    // built from the latches.
    m.state.latches[0x02] = 0xB0;
    refreshPaging(m);
    test::poke(m, 0x0000, {0x3E, 0x03, 0xD3, 0x14, 0x18, 0xFA});
    m.state.cpu.pc = 0;
    // An accepted interrupt would jump to 0x0038, away from the loop, and upset the exact counts.
    m.state.cpu.iff1 = 0;
    m.state.cpu.iff2 = 0;
}

// What the front end does after a slice: takes the boxes to show, then lets the log count.
std::vector<Notice> runSliceAndShow(Machine& m) {
    SliceHost headless;
    // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
    EXPECT_EQ(runSlice(m, headless), SliceResult::Ended);
    // Taking the boxes marks the notice as shown. What the slice posted up to then belongs to the
    // box's own count, so the first slice leaves nothing for the log.
    std::vector<Notice> boxes = takeNotices(m.notices);
    logNoticesNotShown(m.notices, m.notices.told);
    return boxes;
}

std::vector<std::string> notShownLines(const Machine& m) {
    std::vector<std::string> lines;
    EXPECT_TRUE(m.logs.message.lines.empty()) << "the counts stay out of the message log";
    // Other lines in told are skipped, so the tests compare the counts alone.
    for (const std::string& line : m.notices.told.lines) {
        if (line.find("not shown as boxes") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(ProgramNotices, ALoopSelectingTwoDrivesShowsOneBoxUntilAResetOrASnapshotLoad) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no floppy interface";
    }
    struct Case {
        const char* name;
        std::function<void(Machine&)> forget;
    };
    // Each entry is another way to make the machine forget what it has shown. The snapshot is
    // taken from the same machine and loaded straight back, so the forgetting comes from the load
    // itself and not from different contents.
    const Case cases[] = {
        {"warm reset", [](Machine& m) { warmReset(m); }},
        {"cold start", [](Machine& m) { ASSERT_TRUE(coldStart(m).ok); }},
        {"snapshot load", [](Machine& m) { ASSERT_TRUE(applySnapshot(m, serialiseSnapshot(m))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::writeTestRomSet(dir.path());
        auto m = test::ramMachine();
        // The cold start case needs a ROM set to load, so the machine is pointed at the directory
        // where one has just been written.
        m->directory = dir.str();
        startDriveSelectLoop(*m);
        enterEmulation(*m);
        int boxes = 0;
        for (int slice = 1; slice <= 50; ++slice) {
            const std::vector<Notice> shown = runSliceAndShow(*m);
            boxes += static_cast<int>(shown.size());
            if (slice == 1) {
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(noticeText(shown[0]), "Multiple FDD select (4167 times)");
            }
        }
        // After slice n the count is (n - 1) x 4,167. It reaches 1, 2, 4, 8, 16 and 32 times 4,167
        // at the slices named below; 64 times would need slice 65, so the loop ends with an untold
        // remainder.
        EXPECT_EQ(boxes, 1) << "one box in 50 slices";
        // A line when the count has doubled: after slices 2, 3, 5, 9, 17 and 33.
        EXPECT_EQ(notShownLines(*m),
                  (std::vector<std::string>{
                      "Multiple FDD select: 4167 more times, not shown as boxes",
                      "Multiple FDD select: 8334 more times, not shown as boxes",
                      "Multiple FDD select: 16668 more times, not shown as boxes",
                      "Multiple FDD select: 33336 more times, not shown as boxes",
                      "Multiple FDD select: 66672 more times, not shown as boxes",
                      "Multiple FDD select: 133344 more times, not shown as boxes",
                  }));

        c.forget(*m);
        const std::vector<std::string> told = notShownLines(*m);
        // The six lines from the loop are still there and the forgetting adds one: 49 x 4,167 =
        // 204,183.
        ASSERT_EQ(told.size(), 7u);
        EXPECT_EQ(told.back(), "Multiple FDD select: 204183 more times, not shown as boxes")
            << "the 49 slices after the box, told at the " << c.name;

        // The reset cases change the paging and the program counter, so the loop is set up afresh
        // before it can run again.
        startDriveSelectLoop(*m);
        enterEmulation(*m);
        const std::vector<Notice> again = runSliceAndShow(*m);
        ASSERT_EQ(again.size(), 1u) << "the box comes again once";
        EXPECT_EQ(noticeText(again[0]), "Multiple FDD select (4167 times)");
        // The second slice after the forgetting must be silent again: the box is allowed back
        // once, not for good.
        EXPECT_TRUE(runSliceAndShow(*m).empty());
    }
}

}  // namespace
}  // namespace k8
