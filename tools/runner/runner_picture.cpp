#include "runner.h"

namespace k8::runner {

void registerPictureCommands(Runner&) {}

}  // namespace k8::runner
