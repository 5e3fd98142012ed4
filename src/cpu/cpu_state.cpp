/*
 * Gives each prefix state its fixed text; a value outside the enumerators falls past the switch to
 * the empty string.
 */
#include "cpu/cpu_state.h"

namespace k8 {

const char* prefixText(Prefix prefix) {
    switch (prefix) {
        case Prefix::None: return "";
        case Prefix::CB: return "CB";
        case Prefix::ED: return "ED";
        case Prefix::DD: return "DD";
        case Prefix::FD: return "FD";
        case Prefix::DDCB: return "DDCB";
        case Prefix::FDCB: return "FDCB";
    }
    return "";
}

}  // namespace k8
