#pragma once
// Snapshot files (".tvs"): the whole machine in one file.
//
//   offset  size  content (little-endian; 32-bit words are signed)
//        0    10  magic "KESTREL801"
//       19    14  A B C D E H L, then A' B' C' D' E' H' L', one byte each
//       33     8  the flags of F, one 0/1 byte each: C N P/V bit3 H bit5 Z S
//       41     8  the flags of F', same order
//       49    36  IX IY SP PC I R IFF1 IFF2 IM, one word each
//       99   256  PortLatches (the small build writes 255 and leaves offset 354 zero)
//      403    16  reserved word A, IntRequest, ForcedIntRequest, reserved word B
//      499    76  CrtcRegisters: R0..R17, then the selected register number
//      599     N  MemoryImage from index 0 (N = its size in the writing build)
// Every other byte is reserved: written as zero, ignored on reading.
//
// The loader does not check the length: the fields a short file holds are loaded, the others
// keep the machine's values, and a short memory block fills MemoryImage from index 0 as far as it
// reaches (the rest stays as it is). Values a file can hold but the machine cannot are brought
// into range so nothing later reads or writes out of bounds:
//   flag bytes, IFF1, IFF2, IntRequest, ForcedIntRequest: non-zero -> 1 (the small build, whose
//   loop has no forced interrupt, keeps ForcedIntRequest as it keeps a reserved word)
//   IX, IY, SP, PC: & 0xFFFF;  I, R: & 0xFF;  IM outside 0..2 -> 0 (the mode after a reset)
//   R0..R17: & 0xFF (the 6845's registers are bytes); the selected register number: & 0x1F,
//   as a write to port 0x70 leaves it (numbers above 17 select no register)
// Reserved words A and B are kept as they are. After a load the paging is rebuilt.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/machine.h"

namespace k8 {

constexpr int kSnapshotHeaderSize = 599;
constexpr int kSnapshotSize = kSnapshotHeaderSize + kMemoryImageSize;  // 246,360 or 131,671
constexpr const char* kSnapshotExtension = ".tvs";
constexpr const char* kSnapshotNotValid = "Snapshot not valid!";

// The file's bytes for the machine as it stands, with a memory block of `memoryBlock` bytes
// (bytes past the end of MemoryImage are zero).
std::vector<uint8_t> serialiseSnapshot(const Machine& m,
                                       std::size_t memoryBlock = kMemoryImageSize);

// Restores the machine from a snapshot's bytes. False (and nothing changed) when the magic is
// not there.
bool applySnapshot(Machine& m, std::span<const uint8_t> bytes);

// The panel's "Load Snap": the file of that name in the machine's directory. "alap.tvs" (exactly
// that, case-sensitive) first rewrites that file as the default snapshot (default_snapshot.h).
// A refused name, a file that cannot be read or a wrong magic is an error box; the machine is
// then unchanged. True when a snapshot was restored.
bool loadSnapshot(Machine& m, const std::string& file);

// Restores the snapshot file at `path`, wherever it lies (a file the user chose by its path),
// as it stands: the default-snapshot rule belongs to the name in the machine's directory. False,
// and nothing changed, when it is not a readable file or has no magic; no box.
bool loadSnapshotPath(Machine& m, const std::filesystem::path& path);

// The panel's "Save Snap": `name` + ".tvs" in the machine's directory, replacing any old file
// only once the new one is complete.
void saveSnapshot(Machine& m, const std::string& name);

}  // namespace k8
