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
//
// That is still a box every slice for a program that never stops writing the port. So a notice
// the running program posts (postProgramNotice) is shown as a box once: after the front end has
// taken it, the same notice is only counted until the next reset or snapshot load. The counts are
// lines in Notices::told, which the front end writes to stderr: the box keeps the notice's text
// and the message log gets none of them. Notices of the user's own actions (a file that cannot be
// read) are always shown: each answers a click.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/log/logs.h"

namespace k8 {

enum class NoticeKind {
    ErrorBox,  // a message box with an error icon and an OK button: title and text
    InfoBox,   // a message box with an OK button and no error icon ("Multiple FDD select")
};

struct Notice {
    NoticeKind kind = NoticeKind::ErrorBox;
    std::string title;
    std::string text;
    int64_t count = 1;         // how many times it was posted since the front end last looked
    bool fromProgram = false;  // posted by the running program (postProgramNotice)
};

// A program notice whose box the front end has shown since the last reset or snapshot load.
struct ShownNotice {
    NoticeKind kind = NoticeKind::ErrorBox;
    std::string title;
    std::string text;
    int64_t notShown = 0;  // posted again since its box was shown
    int64_t logged = 0;    // the count the message log told last
};

struct Notices {
    static constexpr std::size_t kNoticeLimit = 8;
    std::vector<Notice> queue;
    int64_t dropped = 0;         // notices past the limit since the front end last looked
    bool borderChanged = false;  // kPortBorder was written: repaint the border now
    int tapeBlinks = 0;          // writes to kPortTapeOut since the front end last looked
    // The program notices shown since the last reset or snapshot load.
    std::vector<ShownNotice> shown;
    // How often shown program notices came again, for the front end's stderr.
    LogList told;
};

void postNotice(Notices& notices, NoticeKind kind, std::string title, std::string text);

// A notice the running program causes with its port writes ("Multiple FDD select"): queued as by
// postNotice until its box has been shown, then only counted.
void postProgramNotice(Notices& notices, NoticeKind kind, std::string title, std::string text);

// The waiting notices, for the front end to show now; the queue is left empty and the program
// notices among them are remembered as shown.
std::vector<Notice> takeNotices(Notices& notices);

// Tells `log` (Notices::told) how often shown program notices came again: a line whenever a count
// has at least doubled since its last line, so that a notice posted thousands of times a slice for
// an hour leaves a few dozen lines. The front end calls it after each slice.
void logNoticesNotShown(Notices& notices, LogList& log);

// A reset or snapshot load: the counts not yet told go to Notices::told, and every program
// notice shows its box again the next time it comes.
void forgetShownNotices(Notices& notices);

// The notice's text and how many times it came when more than once: the line on stderr (the
// box itself shows the text alone).
std::string noticeText(const Notice& notice);

// The line on stderr for a shown program notice ("Multiple FDD select: 4167 more times, not
// shown as boxes").
std::string notShownText(const ShownNotice& shown);

// The line that tells of dropped notices ("3 more messages not shown").
std::string droppedNoticesText(int64_t dropped);

}  // namespace k8
