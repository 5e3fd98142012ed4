/*
 * Scales samples in place by their signed distance from 0x80.
 */
#include "ui/volume.h"

namespace k8::ui {

void scaleVolume(uint8_t* samples, int count, int percent) {
    if (percent >= 100) {
        return;
    }
    for (int k = 0; k < count; ++k) {
        const int swing = samples[k] - 0x80;
        // At 50 %, 0x00 becomes 0x40.
        samples[k] = static_cast<uint8_t>(0x80 + swing * percent / 100);
    }
}

}  // namespace k8::ui
