#pragma once
// The four debug logs: the message log, the port-write log, the port-read log and the floppy
// command log. They collect the machine's anomalies (an opcode that is not emulated, an unhandled
// port, an interrupt in mode 0 or 2, a floppy command) whether or not the debug window shows
// them. Each keeps its newest lines; past the cap the oldest line is dropped, so new entries
// always appear at the end.

#include <cstddef>
#include <deque>
#include <string>

namespace k8 {

struct LogList {
    static constexpr std::size_t kCap = 10000;
    std::deque<std::string> lines;
    // Counts every line ever added (the debug window uses it to see that something changed).
    std::size_t added = 0;
};

void addLine(LogList& log, std::string line);
void clearLog(LogList& log);

struct DebugLogs {
    LogList message;
    LogList portWrite;
    LogList portRead;
    LogList floppy;
};

}  // namespace k8
