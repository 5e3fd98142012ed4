/*
 * Collects messages for the front end in a bounded queue and words their counts. A post raises the
 * count of an equal waiting notice, joins the queue, or is only counted as dropped.
 */
#include "core/notices.h"

#include <algorithm>
#include <utility>

namespace k8 {

void postNotice(Notices& notices, NoticeKind kind, std::string title, std::string text) {
    const auto same =
        std::find_if(notices.queue.begin(), notices.queue.end(), [&](const Notice& queued) {
            return queued.kind == kind && queued.title == title && queued.text == text;
        });
    // Tested before the limit, so a repeat still counts when all 8 places are taken.
    if (same != notices.queue.end()) {
        same->count += 1;
    } else if (notices.queue.size() < Notices::kNoticeLimit) {
        notices.queue.push_back(Notice{kind, std::move(title), std::move(text)});
    } else {
        notices.dropped += 1;
    }
}

std::string noticeText(const Notice& notice) {
    if (notice.count <= 1) {
        return notice.text;
    }
    return notice.text + " (" + std::to_string(notice.count) + " times)";
}

std::string droppedNoticesText(int64_t dropped) {
    return std::to_string(dropped) + (dropped == 1 ? " more message" : " more messages") +
           " not shown";
}

}  // namespace k8
