#include "core/hardware/ports.h"

#include <string>

#include "core/floppy/hbf.h"
#include "core/hardware/io_map.h"
#include "core/hardware/memory.h"
#include "core/hardware/wave.h"
#include "core/log/logs.h"

namespace k8 {

namespace {

// Port 0xFF has no latch in the small build: its writes are dropped and its reads give 0xFF,
// what an unconnected data bus reads.
constexpr bool hasLatch(int port) {
    return port < kPortLatchCount;
}

void latch(Machine& m, int port, int value) {
    if (hasLatch(port)) {
        m.state.latches[port] = static_cast<uint8_t>(value);
    }
}

// The 6845 data register. The frame-interrupt period follows the cursor address (R14:R15), which
// is how the TVC's cursor interrupt is modelled; it is recomputed on every data write, whichever
// register was written.
void writeCrtcData(Machine& m, int value) {
    CrtcRegisters& crtc = m.state.crtc;
    const int32_t selected = crtc[kCrtcSelect];
    if (selected >= 0 && selected < kCrtcRegisters) {
        crtc[selected] = value;
    }
    m.state.loop.framePeriod = framePeriodOf(crtc[kCrtcCursorHigh], crtc[kCrtcCursorLow]);
}

// The ports that both builds handle alike. Returns false for a port that is not among them.
bool commonOut(Machine& m, int port, int value) {
    switch (port) {
        case kPortPaging:
        case kPortRowAndSlot:
            latch(m, port, value);
            refreshPaging(m);
            return true;
        case kPortPitchLow:
        case kPortToneControl:
        case kPortPalette0:
        case kPortPalette1:
        case kPortPalette2:
        case kPortPalette3: latch(m, port, value); return true;
        case kPortModeVolume:
            // The volume samples and every later reader see the new video mode and volume.
            latch(m, port, value);
            writeVolumeSamples(m, value);
            return true;
        case kPortCrtcSelect:
            latch(m, port, value);
            m.state.crtc[kCrtcSelect] = value & kCrtcSelectMask;
            return true;
        case kPortCrtcData: writeCrtcData(m, value); return true;
        default: return false;
    }
}

// One of the two is called, by the build constant; the other stays unused.
[[maybe_unused]] void fullOut(Machine& m, int port, int value) {
    switch (port) {
        case kPortBorder:
            latch(m, port, value);
            m.notices.borderChanged = true;
            return;
        case kPortInterruptClear:
        case kPortKeyboard:
        case kPortDisplayType:
        case kPortSoundIntClear: latch(m, port, value); return;
        case kPortVideoBanks:
        case kPortHbfRomPage:
            latch(m, port, value);
            refreshPaging(m);
            return;
        case kPortTapeOut: m.notices.tapeBlinks++; return;
        case kPortFloppyPresent: return;
        default: break;
    }
    if constexpr (kFullBuild) {
        switch (port) {
            case kPortFloppyCommand: writeCommandReg(m, value); return;
            case kPortFloppyTrack: writeTrackReg(m, value); return;
            case kPortFloppySector: writeSectorReg(m, value); return;
            case kPortFloppyData: writeDataReg(m, value); return;
            case kPortFloppyControl: selectDrive(m, value); return;
            default: break;
        }
    }
    addLine(m.logs.portWrite, "out:" + std::to_string(port) + " - " + std::to_string(value));
    latch(m, port, value);
}

// The small build handles the ports of the plain 64 KB machine and latches every other one
// without a log line. The border follows port 0x00 at the next frame, not at once.
[[maybe_unused]] void smallOut(Machine& m, int port, int value) {
    if (port == kPortVideoBanks) {
        addLine(m.logs.message, "64k+ Lapozas!");
    }
    latch(m, port, value);
}

// The display type with its colour bit forced by the "Screen BW" option. A read stores the forced
// bit in the latch (portIn).
int displayType(const Machine& m) {
    const int latch = m.state.latches[kPortDisplayType];
    return m.settings.screenBW ? (latch & ~kColourDisplayBit) : (latch | kColourDisplayBit);
}

// What a read of a port (0..255) answers. The full build logs the read of a port it does not
// handle; the small build answers every other port with its latch, without a log line.
struct ReadAnswer {
    int value = 0;
    bool unhandled = false;
};

ReadAnswer answerRead(const Machine& m, int port) {
    switch (port) {
        case kPortKeyboard:
            return {keyboardAnswer(m.state.keys[keyboardRow(m.state.latches[kPortRowAndSlot])])};
        case kPortDisplayType: return {displayType(m)};
        case kPortSoundIntClear: return {0};
        default: break;
    }
    if constexpr (!kFullBuild) {
        return {hasLatch(port) ? m.state.latches[port] : kNoDeviceAnswer};
    }
    if constexpr (kFullBuild) {
        switch (port) {
            case kPortFloppyCommand: return {readStatusReg(m)};
            case kPortFloppyData: return {readDataReg(m)};
            case kPortFloppyControl: return {readInterfaceStatus(m)};
            default: break;
        }
    }
    switch (port) {
        case kPortFloppyPresent:
            return {m.settings.floppy ? kFloppyPresentAnswer : kNoFloppyAnswer};
        case kPortNoDevice15:
        case kPortNoDevice16:
        case kPortNoDevice78: return {kNoDeviceAnswer};
        case kPortPaging:
        case kPortInterruptClear:
        case kPortHbfRomPage: return {m.state.latches[port]};
        default: return {m.state.latches[port], true};
    }
}

}  // namespace

void portOut(Machine& m, int port, int value) {
    port &= kPortMask;
    value &= kByteMask;
    if (commonOut(m, port, value)) {
        return;
    }
    if constexpr (kFullBuild) {
        fullOut(m, port, value);
    } else {
        smallOut(m, port, value);
    }
}

int peekPort(const Machine& m, int port) {
    return answerRead(m, port & kPortMask).value;
}

int portIn(Machine& m, int port) {
    port &= kPortMask;
    const ReadAnswer answer = answerRead(m, port);
    switch (port) {
        case kPortDisplayType:
            m.state.latches[kPortDisplayType] = static_cast<uint8_t>(answer.value);
            break;
        case kPortSoundIntClear: m.state.loop.soundIntCounter = 0; break;
        default: break;
    }
    if (answer.unhandled) {
        addLine(m.logs.portRead,
                "in: " + std::to_string(port) + " - " + std::to_string(answer.value));
    }
    return answer.value;
}

}  // namespace k8
