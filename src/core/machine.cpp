#include "core/machine.h"

namespace k8 {

std::unique_ptr<Machine> makeMachine() {
    return std::make_unique<Machine>();
}

}  // namespace k8
