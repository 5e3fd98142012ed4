#pragma once
// The data embedded in the programs (the files of src/resources/data, built into byte arrays).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace k8 {

struct EmbeddedFile {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

// The table the build generates; ends with a null name.
extern const EmbeddedFile kEmbeddedFiles[];

// The bytes of the embedded file of that name; empty when there is none.
std::span<const uint8_t> resource(std::string_view name);

}  // namespace k8
