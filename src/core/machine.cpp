/*
 * The session includes complete the types that the destructor's unique_ptr members delete.
 */
#include "core/machine.h"

#include "core/session/recording.h"
#include "core/session/replay.h"

namespace k8 {

Machine::~Machine() = default;

std::unique_ptr<Machine> makeMachine() {
    return std::make_unique<Machine>();
}

}  // namespace k8
