#include "runner.h"

namespace k8::runner {

void registerMediaCommands(Runner&) {}

}  // namespace k8::runner
