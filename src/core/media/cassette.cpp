#include "core/media/cassette.h"

#include <algorithm>

#include "core/hardware/memory.h"
#include "core/host/notices.h"
#include "core/log/logs.h"
#include "core/media/media_files.h"
#include "core/session/recording.h"

namespace k8 {

namespace {

constexpr std::size_t kProgramRoom = kMemoryImageSize - kCassetteStart;
// The longest file a load takes whole: the header and a program up to the end of MemoryImage.
// Bytes of an old file past this are no part of any cassette the machine can load.
constexpr std::uintmax_t kLongestCassette = kCassetteHeaderSize + kProgramRoom;

}  // namespace

void putCassetteProgram(Machine& m, std::span<const uint8_t> program) {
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
    const std::uintmax_t program = read.length - kCassetteHeaderSize;
    if (program > kProgramRoom) {
        addLine(m.logs.message,
                "Cassette program too long: " + std::to_string(program - kProgramRoom) +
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
    const int start =
        readWrapped(m, kCassetteStartWord) + 256 * readWrapped(m, kCassetteStartWord + 1);
    const std::size_t programEnd = kCassetteHeaderSize + (0x10000 - start);
    // The new content starts from the old file's bytes, so its header and an older, longer tail
    // are kept. Only a regular file is read, never a link's target; anything else there that
    // cannot be read is not overwritten.
    std::vector<uint8_t> content(programEnd, 0);
    std::error_code error;
    const std::optional<ReadableFile> old = ReadableFile::open(*path, Links::Refuse, error);
    std::size_t got = 0;
    const bool oldRead = old ? old->readAt(0, content.data(), programEnd, got, error)
                             : error == std::errc::no_such_file_or_directory;
    if (!oldRead) {
        postNotice(m.notices, NoticeKind::ErrorBox, "Error",
                   "Cannot save \"" + file + "\": the file there cannot be read (" +
                       error.message() + "). The old file is kept.");
        return;
    }
    KeptTail tail;
    std::uintmax_t notKept = 0;
    if (old && old->length() > programEnd) {
        const std::uintmax_t keptEnd = std::min<std::uintmax_t>(old->length(), kLongestCassette);
        tail = {&*old, programEnd, keptEnd - programEnd};
        notKept = old->length() - keptEnd;
    }
    readBlock(m, start, 0x10000 - start, content.data() + kCassetteHeaderSize);
    if (replaceFile(m, file, content, tail) && notKept > 0) {
        addLine(m.logs.message, "Cassette file " + file + ": the old file's " +
                                    std::to_string(notKept) +
                                    " bytes past the longest cassette not kept");
    }
}

}  // namespace k8
