#pragma once
// Reading the machine's files: ROM images, the cartridge, the disk image. Every name is relative
// to the machine's directory, but for a cartridge that the user chose by its absolute path.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace k8 {

// `name` in `directory`; an absolute `name` stands for itself.
std::filesystem::path pathIn(const std::string& directory, const std::string& name);

// Copies the first bytes of a regular file, at most `capacity`, to `destination`; the rest of
// the destination is left as it is. Returns false when the file is missing, is not a regular
// file or cannot be read. A file shorter than the capacity is no error.
bool readFilePrefix(const std::filesystem::path& path, uint8_t* destination, std::size_t capacity);

}  // namespace k8
