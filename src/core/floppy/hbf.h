#pragma once
// The HBF controller's port entry points (full build only; the port layer calls them inside
// `if constexpr (kFullBuild)` branches, and this folder is linked into the full build alone).

#include "core/machine.h"

namespace k8 {

void selectDrive(Machine& m, int value);      // port 0x14 write
void writeCommandReg(Machine& m, int value);  // port 0x10 write
void writeTrackReg(Machine& m, int value);    // port 0x11 write
void writeSectorReg(Machine& m, int value);   // port 0x12 write
void writeDataReg(Machine& m, int value);     // port 0x13 write
int readStatusReg(const Machine& m);          // port 0x10 read: always 0
int readDataReg(const Machine& m);            // port 0x13 read
int readInterfaceStatus(const Machine& m);    // port 0x14 read: always 0

// Allocates the four drive buffers (zero) when they are not there yet.
void ensureDiskBuffers(Machine& m);

}  // namespace k8
