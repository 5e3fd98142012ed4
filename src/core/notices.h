#pragma once
// What the core asks the front end to show or do. The core never calls a window: it leaves a
// notice here, and the front end reads the queue between slices (or between instructions when it
// steps). The headless runner prints the boxes to stderr.

#include <string>
#include <vector>

namespace k8 {

enum class NoticeKind {
    ErrorBox,     // a message box with an error icon and an OK button: title and text
    InfoBox,      // a message box with an OK button and no error icon ("Multiple FDD select")
};

struct Notice {
    NoticeKind kind = NoticeKind::ErrorBox;
    std::string title;
    std::string text;
};

struct Notices {
    std::vector<Notice> queue;
    bool borderChanged = false;  // port 0x00 was written: repaint the border now
    int tapeBlinks = 0;          // writes to port 0x50 since the front end last looked
};

void postNotice(Notices& notices, NoticeKind kind, std::string title, std::string text);

}  // namespace k8
