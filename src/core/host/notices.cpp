/*
 * Collects messages in a bounded queue, merges equal ones and hands the whole queue over on
 * request. Program notices pass through two lists: they wait in `queue` until takeNotices copies
 * them into `shown`, and from then on postProgramNotice finds them there and only raises a
 * counter. logNoticesNotShown reports those counters as they grow, and forgetShownNotices reports
 * the remainder before it empties `shown`, so that the same notice can queue again.
 */
#include "core/host/notices.h"

#include <utility>

namespace k8 {

namespace {

// The entry of `entries` (waiting or shown notices) for this kind, title and text, if any.
template <typename Entry>
Entry* sameNotice(std::vector<Entry>& entries, NoticeKind kind, const std::string& title,
                  const std::string& text) {
    for (Entry& entry : entries) {
        if (entry.kind == kind && entry.title == title && entry.text == text) {
            return &entry;
        }
    }
    return nullptr;
}

// Counted on the same waiting notice, queued while there is room, else counted as dropped.
Notice* queueNotice(Notices& notices, NoticeKind kind, std::string title, std::string text) {
    // The search comes before the limit test, so a repeat of a waiting notice is counted on it
    // even when the queue is full.
    if (Notice* same = sameNotice(notices.queue, kind, title, text)) {
        same->count += 1;
        return same;
    }
    if (notices.queue.size() < Notices::kNoticeLimit) {
        notices.queue.push_back(Notice{kind, std::move(title), std::move(text)});
        return &notices.queue.back();
    }
    notices.dropped += 1;
    return nullptr;
}

}  // namespace

void postNotice(Notices& notices, NoticeKind kind, std::string title, std::string text) {
    queueNotice(notices, kind, std::move(title), std::move(text));
}

void postProgramNotice(Notices& notices, NoticeKind kind, std::string title, std::string text) {
    if (ShownNotice* shown = sameNotice(notices.shown, kind, title, text)) {
        shown->notShown += 1;
        return;
    }
    // The pointer leads into the queue's vector, so the mark is set before another push can move
    // the entries. Null means the notice was dropped: it never reaches `shown` and can still get
    // its box later.
    if (Notice* queued = queueNotice(notices, kind, std::move(title), std::move(text))) {
        queued->fromProgram = true;
    }
}

std::vector<Notice> takeNotices(Notices& notices) {
    std::vector<Notice> taken = std::move(notices.queue);
    notices.queue.clear();
    for (const Notice& notice : taken) {
        if (notice.fromProgram &&
            !sameNotice(notices.shown, notice.kind, notice.title, notice.text)) {
            notices.shown.push_back(ShownNotice{notice.kind, notice.title, notice.text});
        }
    }
    return taken;
}

void logNoticesNotShown(Notices& notices, LogList& log) {
    for (ShownNotice& shown : notices.shown) {
        // With `logged` at 0 the first repeat is told at once; after a line at 5, the next comes
        // at 10 or more.
        if (shown.notShown > 0 && shown.notShown >= 2 * shown.logged) {
            addLine(log, notShownText(shown));
            shown.logged = shown.notShown;
        }
    }
}

void forgetShownNotices(Notices& notices) {
    for (const ShownNotice& shown : notices.shown) {
        // Catches what the doubling rule held back: 7 repeats with 5 logged still give a line
        // here.
        if (shown.notShown > shown.logged) {
            addLine(notices.told, notShownText(shown));
        }
    }
    notices.shown.clear();
}

std::string noticeText(const Notice& notice) {
    if (notice.count <= 1) {
        return notice.text;
    }
    return notice.text + " (" + std::to_string(notice.count) + " times)";
}

std::string notShownText(const ShownNotice& shown) {
    return shown.text + ": " + std::to_string(shown.notShown) +
           (shown.notShown == 1 ? " more time" : " more times") + ", not shown as boxes";
}

std::string droppedNoticesText(int64_t dropped) {
    return std::to_string(dropped) + (dropped == 1 ? " more message" : " more messages") +
           " not shown";
}

}  // namespace k8
