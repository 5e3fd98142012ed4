#include "core/hardware/ports.h"

#include <string>

#include "core/floppy/hbf.h"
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
    const int32_t selected = m.state.crtc[kCrtcSelect];
    if (selected >= 0 && selected <= 17) {
        m.state.crtc[selected] = value;
    }
    m.state.loop.framePeriod = 17 * (m.state.crtc[14] * 256 + m.state.crtc[15]);
}

// The ports that both builds handle alike. Returns false for a port that is not among them.
bool commonOut(Machine& m, int port, int value) {
    switch (port) {
        case 0x02:
        case 0x03:
            latch(m, port, value);
            refreshPaging(m);
            return true;
        case 0x04:
        case 0x05:
        case 0x60:
        case 0x61:
        case 0x62:
        case 0x63: latch(m, port, value); return true;
        case 0x06:
            // The volume samples and every later reader see the new video mode and volume.
            latch(m, port, value);
            writeVolumeSamples(m, value);
            return true;
        case 0x70:
            latch(m, port, value);
            m.state.crtc[kCrtcSelect] = value & 0x1F;
            return true;
        case 0x71: writeCrtcData(m, value); return true;
        default: return false;
    }
}

void fullOut(Machine& m, int port, int value) {
    switch (port) {
        case 0x00:
            latch(m, port, value);
            m.notices.borderChanged = true;
            return;
        case 0x07:
        case 0x58:
        case 0x59:
        case 0x5B: latch(m, port, value); return;
        case 0x0F:
        case 0x18:
            latch(m, port, value);
            refreshPaging(m);
            return;
        case 0x50: m.notices.tapeBlinks++; return;
        case 0x5A: return;
        default: break;
    }
    if constexpr (kFullBuild) {
        switch (port) {
            case 0x10: writeCommandReg(m, value); return;
            case 0x11: writeTrackReg(m, value); return;
            case 0x12: writeSectorReg(m, value); return;
            case 0x13: writeDataReg(m, value); return;
            case 0x14: selectDrive(m, value); return;
            default: break;
        }
    }
    addLine(m.logs.portWrite, "out:" + std::to_string(port) + " - " + std::to_string(value));
    latch(m, port, value);
}

// The small build handles the ports of the plain 64 KB machine and latches every other one
// without a log line. The border follows port 0x00 at the next frame, not at once.
void smallOut(Machine& m, int port, int value) {
    if (port == 0x0F) {
        addLine(m.logs.message, "64k+ Lapozas!");
    }
    latch(m, port, value);
}

// Port 0x59 bit 6 tells the TVC program which display it drives: 0 for black and white. A read
// stores the forced bit in the latch (portIn).
int displayType(const Machine& m) {
    const int latch = m.state.latches[0x59];
    return m.settings.screenBW ? (latch & ~0x40) : (latch | 0x40);
}

// What a read of a port (0..255) answers. The full build logs the read of a port it does not
// handle; the small build answers every other port with its latch, without a log line.
struct ReadAnswer {
    int value = 0;
    bool unhandled = false;
};

ReadAnswer answerRead(const Machine& m, int port) {
    switch (port) {
        case 0x58: return {255 - m.state.keys[m.state.latches[0x03] & 0x0F]};
        case 0x59: return {displayType(m)};
        case 0x5B: return {0};
        default: break;
    }
    if constexpr (!kFullBuild) {
        return {hasLatch(port) ? m.state.latches[port] : 0xFF};
    }
    if constexpr (kFullBuild) {
        switch (port) {
            case 0x10: return {readStatusReg(m)};
            case 0x13: return {readDataReg(m)};
            case 0x14: return {readInterfaceStatus(m)};
            default: break;
        }
    }
    switch (port) {
        case 0x5A: return {m.settings.floppy ? 0xFE : 0xFF};
        case 0x15:
        case 0x16:
        case 0x78: return {0xFF};
        case 0x02:
        case 0x07:
        case 0x18: return {m.state.latches[port]};
        default: return {m.state.latches[port], true};
    }
}

}  // namespace

void portOut(Machine& m, int port, int value) {
    port &= 0xFF;
    value &= 0xFF;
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
    return answerRead(m, port & 0xFF).value;
}

int portIn(Machine& m, int port) {
    port &= 0xFF;
    const ReadAnswer answer = answerRead(m, port);
    switch (port) {
        case 0x59: m.state.latches[0x59] = static_cast<uint8_t>(answer.value); break;
        case 0x5B: m.state.loop.soundIntCounter = 0; break;
        default: break;
    }
    if (answer.unhandled) {
        addLine(m.logs.portRead,
                "in: " + std::to_string(port) + " - " + std::to_string(answer.value));
    }
    return answer.value;
}

}  // namespace k8
