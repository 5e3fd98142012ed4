/*
 * Appends lines to capped logs; clearing leaves the added count alone, so it doesn't restart.
 */
#include "core/log/logs.h"

#include <utility>

namespace k8 {

void addLine(LogList& log, std::string line) {
    if (log.lines.size() >= LogList::kCap) {
        log.lines.pop_front();
    }
    log.lines.push_back(std::move(line));
    ++log.added;
}

void clearLog(LogList& log) {
    log.lines.clear();
}

}  // namespace k8
