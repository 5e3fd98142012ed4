#include "runner.h"

namespace k8::runner {

void registerRunCommands(Runner&) {}

}  // namespace k8::runner
