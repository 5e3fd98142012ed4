#pragma once
// The volume of the sound output: unsigned 8-bit samples brought nearer to the silence level
// 0x80 by a percentage (100 % leaves them, 0 % is silence).

#include <cstdint>

namespace k8::ui {

void scaleVolume(uint8_t* samples, int count, int percent);

}  // namespace k8::ui
