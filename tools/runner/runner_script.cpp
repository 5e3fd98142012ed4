// The script language: words, numbers, and the dispatch of one line to its command.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ostream>

#include "runner.h"

namespace k8::runner {

Machine& machineOf(Runner& runner) {
    return *runner.machine;
}

// Takes an optional minus, then decimal digits or 0x and hex digits up to the end of the text, so
// "-0x10" gives -16, while a plus sign, a blank or an empty text fails. value is written only on
// success.
bool parseNumber(const std::string& text, int64_t& value) {
    std::size_t position = 0;
    bool negative = false;
    if (position < text.size() && text[position] == '-') {
        negative = true;
        ++position;
    }
    int base = 10;
    // At least one character must follow the prefix: a bare "0x" stays decimal and fails at the x.
    if (text.size() - position > 2 && text[position] == '0' &&
        (text[position + 1] == 'x' || text[position + 1] == 'X')) {
        base = 16;
        position += 2;
    }
    if (position >= text.size()) {
        return false;
    }
    int64_t result = 0;
    for (; position < text.size(); ++position) {
        const int ch = static_cast<unsigned char>(text[position]);
        int digit;
        if (std::isdigit(ch)) {
            digit = ch - '0';
        } else if (base == 16 && std::isxdigit(ch)) {
            digit = std::tolower(ch) - 'a' + 10;
        } else {
            return false;
        }
        // Tested before multiplying, since signed overflow is undefined. In decimal,
        // 922337203685477580 may still take a final 7 but not an 8, so the lowest int64_t cannot
        // be written even with a minus.
        if (digit >= base || result > (INT64_MAX - digit) / base) {
            return false;
        }
        result = result * base + digit;
    }
    value = negative ? -result : result;
    return true;
}

// A quote opens a quoted word only where a word starts: a"b c" splits into a"b and c". On an
// unclosed quote it returns false, with the words before it left in the list.
bool splitWords(const std::string& line, Words& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                return false;
            }
            word = line.substr(i, end - i + 1);  // keeps its quotes: commands see it was quoted
            i = end + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
                word += line[i++];
            }
        }
        words.push_back(word);
    }
    return true;
}

// Strips one enclosing pair, so "" becomes the empty name; a single quote character stays as it
// is.
std::string fileName(const std::string& word) {
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
        return word.substr(1, word.size() - 2);
    }
    return word;
}

namespace {

// Boxes the machine posted while the command ran: the runner has no windows, so their texts go
// to stderr.
void reportNotices(Runner& runner) {
    Notices& notices = runner.machine->notices;
    for (const Notice& notice : notices.queue) {
        *runner.err << noticeText(notice) << "\n";
    }
    if (notices.dropped > 0) {
        *runner.err << droppedNoticesText(notices.dropped) << "\n";
    }
    for (const std::string& line : notices.told.lines) {
        *runner.err << line << "\n";
    }
    // Emptied after printing, so that the next command reports only its own messages.
    clearLog(notices.told);
    notices.queue.clear();
    notices.dropped = 0;
}

}  // namespace

Result runLine(Runner& runner, const std::string& line) {
    // The cut comes before the quotes are looked at, so a # inside a quoted text ends the line too
    // and leaves that quote unterminated.
    const std::size_t hash = line.find('#');
    const std::string code = line.substr(0, hash);
    Words words;
    if (!splitWords(code, words)) {
        return scriptError("unterminated quote");
    }
    if (words.empty()) {
        return ok();
    }
    const auto command = runner.commands.find(words[0]);
    if (command == runner.commands.end()) {
        return scriptError("unknown command '" + words[0] + "'");
    }
    const Words args(words.begin() + 1, words.end());
    const Result result = command->second(runner, args);
    // Runs for a failed command too, before its result goes back to the caller.
    reportNotices(runner);
    return result;
}

}  // namespace k8::runner
