#include "core/machine.h"

#include "core/playback.h"
#include "core/recording.h"
#include "core/debug/debugger.h"

namespace k8 {

Machine::~Machine() = default;

std::unique_ptr<Machine> makeMachine() {
    return std::make_unique<Machine>();
}

}  // namespace k8
