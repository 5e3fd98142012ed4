#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are small hand-made cases that reach each target's main paths at once: valid and
broken snapshots, cassettes around the header size, cartridges, Z80 programs that use ports,
prefixes and interrupts, and scripts with every runner command. Run it again after changing a
target's input layout."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    directory = os.path.join(HERE, "corpus", target)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(bytes(data))


# Z80 programs (raw bytes, loaded at address 0).
PROGRAMS = {
    # EI, IM 1, a loop of IN/OUT over every port, with a HALT now and then.
    "ports": [0xFB, 0xED, 0x56, 0x01, 0x00, 0x00, 0xED, 0x78, 0xED, 0x79, 0x0C, 0x20, 0xFA,
              0x76, 0x18, 0xF6],
    # Block moves, compares and block I/O.
    "blocks": [0x21, 0x00, 0x80, 0x11, 0x00, 0x90, 0x01, 0x40, 0x00, 0xED, 0xB0, 0x21, 0x00,
               0x80, 0x01, 0x20, 0x10, 0x3E, 0x55, 0xED, 0xB1, 0x0E, 0x70, 0xED, 0xB3, 0xED,
               0xB2, 0x18, 0xE3],
    # Indexed bit operations and the undocumented halves.
    "indexed": [0xDD, 0x21, 0x00, 0x80, 0xFD, 0x21, 0x10, 0x80, 0xDD, 0xCB, 0x05, 0xC6, 0xFD,
                0xCB, 0xFE, 0x1E, 0xDD, 0x7C, 0xFD, 0x65, 0xDD, 0x34, 0x7F, 0xDD, 0xE9],
    # Paging and CRTC writes, then the stack in ROM.
    "paging": [0x3E, 0x70, 0xD3, 0x02, 0x3E, 0x0E, 0xD3, 0x70, 0x3E, 0xFF, 0xD3, 0x71, 0x3E,
               0x30, 0xD3, 0x0F, 0x31, 0x00, 0x00, 0xC5, 0xF5, 0xE1, 0xC3, 0x00, 0x00],
    # Interrupt modes 0 and 2, RETI and RETN.
    "interrupts": [0xED, 0x5E, 0xFB, 0x00, 0xED, 0x46, 0xFB, 0x00, 0xED, 0x4D, 0xED, 0x45,
                   0xF3, 0xED, 0x47, 0xED, 0x57, 0xED, 0x5F, 0x18, 0xEA],
}


def cpu_seeds():
    for index, (name, program) in enumerate(sorted(PROGRAMS.items())):
        for full_z80 in (0, 1):
            options = full_z80 | 2 | 4 | (16 if index % 2 else 0)
            header = [options] + list(struct.pack("<H", 200 + index)) + list(struct.pack("<I", index))
            registers = [0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 1, 2, 3, 4, 5, 6, 7, 0x3F, 0]
            registers += list(struct.pack("<HHHH", 0x8000, 0x9000, 0xC000, 0x0000))
            registers += [0x07, 0xD7, 0x00]
            write("cpu", f"{name}-{'full' if full_z80 else 'faithful'}", header + registers + program)


def snapshot_bytes(memory, extreme=False):
    data = bytearray(599)
    data[0:10] = b"KESTREL801"
    if extreme:
        for offset in range(19, 599):
            data[offset] = 0xFF
        for offset in range(49, 85, 4):
            data[offset:offset + 4] = struct.pack("<i", 0x7FFFFFFF)
        for offset in range(403, 419, 4):
            data[offset:offset + 4] = struct.pack("<i", -0x80000000)
        for offset in range(499, 575, 4):
            data[offset:offset + 4] = struct.pack("<i", 0x7FFFFFFF)
    else:
        data[19:33] = bytes([0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 1, 2, 3, 4, 5, 6, 7])
        data[33:49] = bytes([1, 0, 1, 0, 0, 1, 0, 1] * 2)
        words = [0x8000, 0x9000, 0xC000, 0x0000, 0x3F, 0x11, 1, 1, 1]
        for k, value in enumerate(words):
            data[49 + 4 * k:53 + 4 * k] = struct.pack("<i", value)
        data[99 + 0x02] = 0x20   # page 0: RAM U0, so the program at 0 runs
        data[99 + 0x06] = 0x01
        data[99 + 0x5A] = 0xFF
        data[407:411] = struct.pack("<i", 1)
        crtc = [99, 64, 75, 50, 77, 2, 60, 66, 0, 3, 3, 3, 0, 0, 14, 255, 0, 0, 15]
        for k, value in enumerate(crtc):
            data[499 + 4 * k:503 + 4 * k] = struct.pack("<i", value)
    return bytes(data) + bytes(memory)


def snapshot_seeds():
    program = PROGRAMS["ports"] + [0] * 64 + PROGRAMS["paging"]
    for machine in (0, 1):
        write("snapshot", f"plain-{machine}", [machine] + list(snapshot_bytes(program)))
        write("snapshot", f"extreme-{machine}", [machine] + list(snapshot_bytes(b"\xFF" * 256, True)))
        write("snapshot", f"magic-only-{machine}", [machine] + list(b"KESTREL801"))
        write("snapshot", f"wrong-magic-{machine}", [machine] + list(b"KESTREL802") + [0] * 600)


def cassette_seeds():
    program = bytes(PROGRAMS["blocks"])
    for target in range(3):
        header = [0x70, 0xEF, 0x19, target]
        write("cassette", f"short-{target}", header + [0x11] * 144)
        write("cassette", f"program-{target}", header + [0x11] * 144 + list(program))
        write("cassette", f"start-late-{target}", [0x00, 0xF0, 0xFF, target] + [0] * 145)


def cartridge_seeds():
    demo = PROGRAMS["ports"]
    for kind in range(6):
        write("cartridge", f"name-{kind}", [kind, 1] + demo)
    write("cartridge", "empty", [0, 0])


def rom_reads_seeds():
    # Kinds: 0 a regular file, 1 missing, 2 a directory, 3 a FIFO.
    for slot in range(9):
        for kind in range(4):
            write("rom_reads", f"slot{slot}-kind{kind}", [slot, kind, 3, 0, 0, 0, 0, 0xC3, 0, 0] +
                  [0x10, 0x41, 0x11, 0x0A, 0x12, 0x01, 0x10, 0x88, 0x13, 0x00, 0x14, 0x03])


SCRIPTS = {
    "machine": "set a=0x12 f=0x41 ix=0x1234 pc=0x100 latch[2]=0x20\npoke 0x100 0x3E 0x55 0xD3 0x33\n"
               "step 2\nprint a pc latch[0x33] mem[0x100] img[0x18000] crtc[14] keys[0]\n"
               "expect a=0x55\nlog out\nmnemonic 0x36 DDCB\nwarm\ncold\n",
    "run": "run 2\nkey down 65\nrun 1\nkey up 65\ntype \"ab\\r\" 1\nrun until pc=0x38 3\n"
           "set stepbystep=1\nrun 1\nset stepbystep=0 breakpoint=1 bpaddr=0x38\nrun 2\nout 0x70 14\n"
           "out 0x71 200\nin 0x58\nset frameperiod=17 crtit=0 nohalt=0\nrun 1\n",
    "ports": "out 0x70 14\nout 0x71 255\nout 0x70 15\nout 0x71 255\nprint frameperiod crtc[14]\n"
             "set crtc[18]=31 crtc[17]=255\nout 0x14 3\nout 0x10 0x88\nin 0x13\nout 0xFF 0xFF\n"
             "in 0x5A\nout 0x06 0x3C\nout 0x02 0xB0\nkey down 200\nkey up 200\nrun 1\n",
    "media": "save-snap one\nload-snap one.tvs\nsave-cas tape\nload-cas tape.cas\nload-crt demo.crt\n"
             "cold\nunload\nload-snap missing.tvs\nsave-snap ../up\nload-cas \"a b.cas\"\nload-snap\n",
    "options": "set floppy=0 tvc64plus=1 screenbw=1 sound=0\ncold\nrun 1\nset floppy=1 tvc64plus=0\n"
               "cold\nout 0x14 0x41\nout 0x11 10\nout 0x12 1\nout 0x10 0x88\nin 0x13\nout 0x14 3\n",
}


def script_seeds():
    for name, text in SCRIPTS.items():
        write("script", name, text.encode())


def replay_seeds():
    # Recorded by the runners (tests/fixtures/sessions/README.md), behind an even case byte: the
    # file as it is. They follow the format: make the recordings again after a change of it.
    sessions = os.path.join(HERE, "..", "tests", "fixtures", "sessions")
    for variant in ("fd", "small"):
        with open(os.path.join(sessions, "firmware-%s.k8r" % variant), "rb") as f:
            write("replay", "recorded-" + variant, b"\x00" + f.read())
    # Behind an odd case byte: the bytes that describe a built session, from a fixed generator.
    state = 0x2545F491
    for index in range(4):
        data = [1]
        for _ in range(200 + 100 * index):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            data.append(state >> 16 & 0xFF)
        write("replay", "built-%d" % index, data)


if __name__ == "__main__":
    cpu_seeds()
    snapshot_seeds()
    cassette_seeds()
    cartridge_seeds()
    rom_reads_seeds()
    script_seeds()
    replay_seeds()
