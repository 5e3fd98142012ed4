#pragma once
// Cartridge files (".crt"): the raw image of a 16 KB cartridge. Choosing one only records its
// name; every cold start copies its first 16,384 bytes to CART (MemoryImage 0x14000..0x17FFF).

#include <filesystem>
#include <string>

#include "core/machine.h"

namespace k8 {

constexpr const char* kCartridgeExtension = ".crt";

// The panel's "Load CRT": records the name (an empty one unplugs, as "Unload" does). Nothing is
// read until the next cold start. A refused name is an error box and the old choice stays.
// True when a name was recorded.
bool loadCrt(Machine& m, const std::string& file);

// Plugs the cartridge file at `path`, wherever it lies (a file the user chose by its path): it
// is recorded by its absolute path, so every later cold start reads that file whatever the
// machine's directory. False, and the old choice stays, when it is not a readable file.
bool plugCartridgePath(Machine& m, const std::filesystem::path& path);

// "Unload": forgets the cartridge; CART keeps its bytes until the next cold start.
void unloadCrt(Machine& m);

}  // namespace k8
