// The CPU compiled for the bare machine's bus (cpu/cpu_for_bus.h).

#include "core/buses/bare_machine.h"
#include "cpu/cpu_for_bus.h"

namespace k8 {

K8_CPU_FOR_BUS(BareBus)

}  // namespace k8
