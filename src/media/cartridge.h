#pragma once
// Cartridge files (".crt"): the raw image of a 16 KB cartridge. Choosing one only records its
// name; every cold start copies its first 16,384 bytes to CART (MemoryImage 0x14000..0x17FFF).

#include <string>

#include "core/machine.h"

namespace k8 {

constexpr const char* kCartridgeExtension = ".crt";

// The panel's "Load CRT": records the name (an empty one unplugs, as "Unload" does). Nothing is
// read until the next cold start. A refused name is an error box and the old choice stays.
void loadCrt(Machine& m, const std::string& file);

// "Unload": forgets the cartridge; CART keeps its bytes until the next cold start.
void unloadCrt(Machine& m);

}  // namespace k8
