/*
 * Sorts a path the user chose by its extension and hands it to the matching cassette, snapshot or
 * cartridge loader. openChosenMedia first checks that the file can be opened, then loads it, and
 * posts the error box itself where the loader reports only failure. Loaded means the machine's
 * state has already changed, while CartridgePlugged leaves the cold start to the caller.
 */
#include "core/media/chosen_media.h"

#include <string>
#include <system_error>

#include "core/host/notices.h"
#include "core/media/cartridge.h"
#include "core/media/cassette.h"
#include "core/media/default_snapshot.h"
#include "core/media/media_files.h"
#include "core/media/snapshot.h"

namespace k8 {

namespace {

std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The path in double quotes, for the boxes.
std::string quoted(const std::filesystem::path& path) {
    std::string text(1, '"');
    text += path.string();
    text += '"';
    return text;
}

void postError(Machine& m, const std::string& text) {
    postNotice(m.notices, NoticeKind::ErrorBox, "Error", text);
}

// "Cannot read PATH: the reason."
void postCannotRead(Machine& m, const std::filesystem::path& path) {
    // A limit of 0 opens and checks the file again without taking any content, only to learn the
    // system's reason. If the file has become readable meanwhile, the error is empty and the box
    // ends after the path.
    const std::error_code error = readFileBytes(path, 0).error;
    postError(m, "Cannot read " + quoted(path) + (error ? ": " + error.message() : "") + ".");
}

// The machine's own "alap.tvs": what the panel's Load Snap of that name does applies to it.
bool isTheDefaultSnapshotFile(const Machine& m, const std::filesystem::path& path) {
    // The case must match exactly, so "ALAP.TVS" is loaded as an ordinary snapshot.
    if (path.filename() != kDefaultSnapshotName) {
        return false;
    }
    std::error_code error;
    // A bare file name has an empty parent path, which names no directory to compare, so "."
    // stands in for it.
    const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
    return std::filesystem::equivalent(parent, m.directory, error) && !error;
}

}  // namespace

MediaKind mediaKindOf(const std::filesystem::path& path) {
    // "GAME.TVS" gives ".tvs", but a file named just ".tvs" has an empty extension and ends as
    // Unknown.
    const std::string extension = lowered(path.extension().string());
    if (extension == kCassetteExtension) {
        return MediaKind::Cassette;
    }
    if (extension == kSnapshotExtension) {
        return MediaKind::Snapshot;
    }
    if (extension == kCartridgeExtension) {
        return MediaKind::Cartridge;
    }
    return MediaKind::Unknown;
}

ChosenMedia openChosenMedia(Machine& m, const std::filesystem::path& path) {
    const MediaKind kind = mediaKindOf(path);
    if (kind == MediaKind::Unknown) {
        postError(
            m, quoted(path) + " is no cassette (.cas), snapshot (.tvs) or cartridge (.crt) file.");
        return ChosenMedia::Failed;
    }
    if (!readFileBytes(path, 0).readable) {
        postCannotRead(m, path);
        return ChosenMedia::Failed;
    }
    switch (kind) {
        case MediaKind::Cassette:
            if constexpr (!kFullBuild) {
                // This has to come before the cassette load, because restoring overwrites the
                // memory image from index 0 and would wipe out a program already put there.
                restoreDefaultSnapshot(m);  // as the small program's Load cas starts
            }
            // The file may have gone or changed since the look above.
            if (!loadCasPath(m, path)) {
                postCannotRead(m, path);
                return ChosenMedia::Failed;
            }
            return ChosenMedia::Loaded;
        case MediaKind::Snapshot:
            if (isTheDefaultSnapshotFile(m, path)) {
                // loadSnapshot posts its own boxes, so a failure adds none here; loadSnapshotPath
                // below is silent and needs one.
                return loadSnapshot(m, kDefaultSnapshotName) ? ChosenMedia::Loaded
                                                             : ChosenMedia::Failed;
            }
            if (!loadSnapshotPath(m, path)) {
                postError(m, kSnapshotNotValid);
                return ChosenMedia::Failed;
            }
            return ChosenMedia::Loaded;
        case MediaKind::Cartridge:
            if (!plugCartridgePath(m, path)) {
                postCannotRead(m, path);
                return ChosenMedia::Failed;
            }
            return ChosenMedia::CartridgePlugged;
        case MediaKind::Unknown: break;
    }
    return ChosenMedia::Failed;
}

}  // namespace k8
