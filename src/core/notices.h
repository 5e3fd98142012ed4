#pragma once
// What the core asks the front end to show or do. The core never calls a window: it leaves a
// notice here, and the front end reads the queue between slices (or between instructions when it
// steps). The headless runner prints the boxes to stderr.
//
// A TVC program can post the same box in every loop pass (three instructions that write several
// drive-select bits to port 0x14 post thousands a slice), and every box waits for the user. So a
// notice equal to one already waiting is counted on that one instead of queued again, and the
// queue holds at most kNoticeLimit different notices; past that, notices are only counted as
// dropped. The front end that empties the queue each slice thus shows each box once a slice.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace k8 {

enum class NoticeKind {
    ErrorBox,  // a message box with an error icon and an OK button: title and text
    InfoBox,   // a message box with an OK button and no error icon ("Multiple FDD select")
};

struct Notice {
    NoticeKind kind = NoticeKind::ErrorBox;
    std::string title;
    std::string text;
    int64_t count = 1;  // how many times it was posted since the front end last looked
};

struct Notices {
    static constexpr std::size_t kNoticeLimit = 8;
    std::vector<Notice> queue;
    int64_t dropped = 0;         // notices past the limit since the front end last looked
    bool borderChanged = false;  // port 0x00 was written: repaint the border now
    int tapeBlinks = 0;          // writes to port 0x50 since the front end last looked
};

void postNotice(Notices& notices, NoticeKind kind, std::string title, std::string text);

// The text a box shows: the notice's text, and how many times it came when more than once.
std::string noticeText(const Notice& notice);

// The line that tells of dropped notices ("3 more messages not shown").
std::string droppedNoticesText(int64_t dropped);

}  // namespace k8
