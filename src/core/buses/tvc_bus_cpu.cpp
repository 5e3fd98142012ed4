// The CPU compiled for the TVC's bus (cpu/cpu_for_bus.h).

#include "core/buses/tvc_bus.h"
#include "cpu/cpu_for_bus.h"

namespace k8 {

K8_CPU_FOR_BUS(TvcBus)

}  // namespace k8
