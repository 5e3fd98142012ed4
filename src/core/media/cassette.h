#pragma once
// Cassette files (".cas"): a TVC program moved straight between a file and RAM; no tape signal.
//
//   offset 0, 144 bytes: a header nobody interprets. The writer keeps the old file's bytes there
//                        (its first 44 bytes are written back as read, 44..143 are left alone),
//                        or zeros in a new file.
//   offset 144 on:       the program bytes for consecutive addresses from 0x19EF upwards.
//
// Loading copies the program bytes into the flat MemoryImage from index 0x19EF (RAM U0 at that
// address whatever the paging; a long program runs on into U1, U2, U3 and beyond) and stops at
// the end of MemoryImage, saying so in the message log. Saving writes the CPU's view (readByte,
// through the current paging) from the address held in the word at 0x1722 up to 0xFFFF; the
// file is not shortened, so the bytes of an older, longer file stay past the new end, up to the
// longest file a load takes (the header and the room from 0x19EF to the end of MemoryImage);
// the message log says how many bytes past that were not kept. Only a regular file there is
// read for the kept bytes: over a link, a directory or a FIFO the save is refused with a box.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/machine.h"

namespace k8 {

constexpr int kCassetteHeaderSize = 144;
constexpr int kCassetteKeptHeader = 44;     // the part of the header the writer writes back
constexpr int kCassetteStartWord = 0x1722;  // where the TVC system keeps the first address to save
constexpr const char* kCassetteExtension = ".cas";

// The program bytes of a cassette into MemoryImage from 0x19EF, as many as fit (a session's
// cassette load plays back through it).
void putCassetteProgram(Machine& m, std::span<const uint8_t> program);

// The panel's "Load cas". A refused name is an error box; a file that cannot be read loads
// nothing (a line in the message log says so); a file of 144 bytes or fewer loads nothing.
// True when the file was read.
bool loadCas(Machine& m, const std::string& file);

// Loads the cassette file at `path`, wherever it lies (a file the user chose by its path, not a
// name typed into the panel). False, and nothing changed, when it is not a readable file.
bool loadCasPath(Machine& m, const std::filesystem::path& path);

// The panel's "Save cas": `name` + ".cas" in the machine's directory.
void saveCas(Machine& m, const std::string& name);

}  // namespace k8
