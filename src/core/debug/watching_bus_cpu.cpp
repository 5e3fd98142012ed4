// The CPU compiled for the debugger's watching bus (cpu/cpu_for_bus.h).

#include "core/debug/watching_bus.h"
#include "cpu/cpu_for_bus.h"

namespace k8 {

K8_CPU_FOR_BUS(WatchingTvcBus)

}  // namespace k8
