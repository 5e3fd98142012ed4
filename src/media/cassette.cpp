/*
 * Moves cassette programs between files and the machine's memory. Loading skips the file's header
 * and copies the rest into the memory image from kCassetteStart, then hands the same bytes to
 * noteInput. Saving goes the other way through readWrapped, from the start address held in memory
 * up to 0xFFFF, and lets replaceFile put the result in place of the old file.
 */
#include "media/cassette.h"

#include <algorithm>

#include "core/memory.h"
#include "core/notices.h"
#include "core/recording.h"
#include "debugger/logs.h"
#include "media/media_files.h"

namespace k8 {

namespace {

constexpr std::size_t kProgramRoom = kMemoryImageSize - kCassetteStart;

}  // namespace

void putCassetteProgram(Machine& m, std::span<const uint8_t> program) {
    // A longer program is cut at the end of the memory image, so the copy never runs past the
    // array.
    const std::size_t fits = std::min(program.size(), kProgramRoom);
    std::copy_n(program.begin(), fits, m.state.memory.bytes.begin() + kCassetteStart);
}

bool loadCas(Machine& m, const std::string& file) {
    const std::optional<std::filesystem::path> path = mediaPath(m, file);
    if (!path) {
        return false;
    }
    if (!loadCasPath(m, *path)) {
        addLine(m.logs.message, "Cassette file cannot be read: " + file);
        return false;
    }
    return true;
}

// Reports only through its result, so the caller words the message for an unreadable file. A file
// with nothing after the header counts as read: it returns true and leaves memory as it was.
bool loadCasPath(Machine& m, const std::filesystem::path& path) {
    const FileBytes read = readFileBytes(path, kCassetteHeaderSize + kProgramRoom);
    if (!read.readable) {
        return false;
    }
    if (read.bytes.size() <= static_cast<std::size_t>(kCassetteHeaderSize)) {
        return true;
    }
    const std::span<const uint8_t> bytes = std::span(read.bytes).subspan(kCassetteHeaderSize);
    putCassetteProgram(m, bytes);
    noteInput(m, SessionEventKind::LoadCassette, bytes);
    // Worked out from the length on disk, because the bytes read are already capped at the room: a
    // program 10 bytes too long reports 10.
    const std::uintmax_t program = read.length - kCassetteHeaderSize;
    if (program > kProgramRoom) {
        addLine(m.logs.message, "Cassette program too long: " + std::to_string(program - kProgramRoom) +
                                    " bytes past the end of memory not loaded");
    }
    return true;
}

void saveCas(Machine& m, const std::string& name) {
    const std::string file = name + kCassetteExtension;
    const std::optional<std::filesystem::path> path = mediaPath(m, file);
    if (!path) {
        return;
    }
    // The start address is stored low byte first: 0x00 then 0x20 gives 0x2000, and so 0xE000
    // program bytes after the header.
    const int start = readWrapped(m, kCassetteStartWord) + 256 * readWrapped(m, kCassetteStartWord + 1);
    const std::size_t programEnd = kCassetteHeaderSize + (0x10000 - start);
    // The new content starts from the old file's bytes, so its header and an older, longer tail
    // are kept; a file that is there but cannot be read is not overwritten.
    std::vector<uint8_t> content;
    bool longerOldFile = false;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(*path, error))) {
        FileBytes old = readFileBytes(*path, programEnd);
        if (!old.readable) {
            postNotice(m.notices, NoticeKind::ErrorBox, "Error",
                       "Cannot save \"" + file + "\": the file there cannot be read. The old file is kept.");
            return;
        }
        content = std::move(old.bytes);
        // Only the first programEnd bytes were read above; replaceFile copies the longer file's
        // tail from disk.
        longerOldFile = old.length > programEnd;
    }
    // Without an old file the header becomes zeros; a shorter old file is padded with zeros before
    // the program is written over it.
    content.resize(programEnd, 0);
    for (int address = start; address <= 0xFFFF; ++address) {
        content[kCassetteHeaderSize + (address - start)] = static_cast<uint8_t>(readWrapped(m, address));
    }
    replaceFile(m, file, content, longerOldFile);
}

}  // namespace k8
