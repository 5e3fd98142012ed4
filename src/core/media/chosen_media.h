#pragma once
// Media files that the user chose by their path, outside the file panel: a file named on the
// command line, dropped on the window or picked from the Recent list. The path is the user's own
// choice, so it may lie anywhere; the name rules of the panel (media_files.h) are for names
// typed into the panel. The kind comes from the extension, letters without case.
//
//   .cas  loaded into RAM, as the panel's Load cas (the small program first restores the
//         default snapshot, as its Load cas does)
//   .tvs  restored, as the panel's Load Snap; "alap.tvs" in the machine's directory is the
//         panel's file of that name (the default snapshot), elsewhere an ordinary snapshot
//   .crt  plugged by its absolute path; the caller cold-starts, which reads it

#include <filesystem>

#include "core/machine.h"

namespace k8 {

enum class MediaKind { Cassette, Snapshot, Cartridge, Unknown };

MediaKind mediaKindOf(const std::filesystem::path& path);

enum class ChosenMedia { Loaded, CartridgePlugged, Failed };

// Loads or plugs the file. A file that cannot be read, an unknown kind or a snapshot without
// its magic is an error box naming the file, and nothing changes.
ChosenMedia openChosenMedia(Machine& m, const std::filesystem::path& path);

}  // namespace k8
