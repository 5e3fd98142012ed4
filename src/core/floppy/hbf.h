#pragma once
// The HBF controller's port entry points (full build only; the port layer calls them inside
// `if constexpr (kFullBuild)` branches, and this folder is linked into the full build alone).

#include "core/machine.h"

namespace k8 {

void selectDrive(Machine& m, int value);      // kPortFloppyControl write
void writeCommandReg(Machine& m, int value);  // kPortFloppyCommand write
void writeTrackReg(Machine& m, int value);    // kPortFloppyTrack write
void writeSectorReg(Machine& m, int value);   // kPortFloppySector write
void writeDataReg(Machine& m, int value);     // kPortFloppyData write
int readStatusReg(const Machine& m);          // kPortFloppyCommand read: always 0
int readDataReg(const Machine& m);            // kPortFloppyData read
int readInterfaceStatus(const Machine& m);    // kPortFloppyControl read: always 0

// Allocates the four drive buffers (zero) when they are not there yet.
void ensureDiskBuffers(Machine& m);

}  // namespace k8
