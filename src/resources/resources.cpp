/*
 * Finds an embedded file by exact name in a table ended by a null name; an unknown name gives an
 * empty span.
 */
#include "resources/resources.h"

namespace k8 {

std::span<const uint8_t> resource(std::string_view name) {
    for (const EmbeddedFile* file = kEmbeddedFiles; file->name != nullptr; ++file) {
        if (name == file->name) {
            return {file->bytes, file->size};
        }
    }
    return {};
}

}  // namespace k8
