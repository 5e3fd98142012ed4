// The debug logs: lines appended at the end, the oldest dropped past the cap, Clear.

#include <gtest/gtest.h>

#include <string>

#include "core/log/logs.h"

namespace k8 {
namespace {

TEST(DebugLog, AppendsAtTheEnd) {
    LogList log;
    addLine(log, "out:1 - 2");
    addLine(log, "out:3 - 4");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines.front(), "out:1 - 2");
    EXPECT_EQ(log.lines.back(), "out:3 - 4");
    EXPECT_EQ(log.added, 2u);
}

TEST(DebugLog, PastTheCapDropsTheOldestAndKeepsAddingAtTheEnd) {
    LogList log;
    const std::size_t total = LogList::kCap + 5;
    for (std::size_t k = 0; k < total; ++k) {
        addLine(log, std::to_string(k));
    }
    ASSERT_EQ(log.lines.size(), LogList::kCap);
    EXPECT_EQ(log.lines.front(), "5");
    EXPECT_EQ(log.lines.back(), std::to_string(total - 1));
    EXPECT_EQ(log.added, total);
    addLine(log, "newest");
    EXPECT_EQ(log.lines.back(), "newest");
    EXPECT_EQ(log.lines.front(), "6");
}

TEST(DebugLog, ClearEmptiesOnlyThatLog) {
    DebugLogs logs;
    addLine(logs.message, "IM2 mode !!!");
    addLine(logs.portWrite, "out:7 - 1");
    addLine(logs.portRead, "in: 7 - 1");
    addLine(logs.floppy, "Restore");
    clearLog(logs.portWrite);
    EXPECT_TRUE(logs.portWrite.lines.empty());
    EXPECT_EQ(logs.message.lines.size(), 1u);
    EXPECT_EQ(logs.portRead.lines.size(), 1u);
    EXPECT_EQ(logs.floppy.lines.size(), 1u);
    addLine(logs.portWrite, "out:8 - 2");
    ASSERT_EQ(logs.portWrite.lines.size(), 1u);
    EXPECT_EQ(logs.portWrite.lines.front(), "out:8 - 2");
    // The count goes on over a Clear, so a window sees the change even when the length is the same.
    EXPECT_EQ(logs.portWrite.added, 2u);
}

}  // namespace
}  // namespace k8
