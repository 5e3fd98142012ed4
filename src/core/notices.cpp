#include "core/notices.h"

#include <utility>

namespace k8 {

void postNotice(Notices& notices, NoticeKind kind, std::string title, std::string text) {
    notices.queue.push_back(Notice{kind, std::move(title), std::move(text)});
}

}  // namespace k8
