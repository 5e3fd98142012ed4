#!/usr/bin/env python3
"""One measurement run of the desktop program's sound through SDL's disk audio driver.

Starts the program (under the X display in $DISPLAY) in a directory that holds the ROM files and
one snapshot, loads the snapshot (through File / Load Snap, or as the command-line file), chooses
the speed, records the device stream and reports what it finds. The device is one of:

  fifo  SDL_DISKAUDIOFILE is a FIFO that this script reads at exactly RATE bytes a second. The
        driver sleeps SDL_DISKAUDIODELAY ms per buffer (whole milliseconds, so it would run a
        little fast on its own) and its stdio stream writes 4 KB at a time: the full pipe holds
        it back to exactly RATE on average, in steps of one 4 KB page.
  file  SDL_DISKAUDIOFILE is a plain file and the driver runs free, one buffer every
        SDL_DISKAUDIODELAY ms plus its own overhead (the program follows the device's clock).
        The moments at which the file grows by a 4 KB page are those of every 4096 / BUFFER-th
        buffer the program filled, and the buffers between are interpolated: the latency run
        needs these times, which a FIFO hides.

The report (one "name value" line each):
  tone          high half-waves (runs above the middle level) after the skip: count, shortest,
                longest, and at Normal how many lie outside 8..14 samples (and how many of those
                a silence cut off); silences: runs of SILENCE samples or more at the rest level
                inside the tone (at Slow the limit is stretched like the tone's half-wave, whose
                low half is itself at rest level)
  silent        for --speed fast: when the stream fell silent after the switch (the 8 KB pipe
                and the queue still held what came before), and the samples off the rest level
                and fragments (runs of them) from then on
  latency       for --keys N: Space pressed N times at random moments; for each press the time
                from the press to the buffer that carries the first sample of the tone
"""

import argparse
import bisect
import ctypes
import fcntl
import os
import random
import subprocess
import sys
import termios
import threading
import time

REST = 0x80
F_SETPIPE_SZ = 1031
PAGE = 4096
NORMAL_HALF_WAVE = 22050 / 977 / 2   # samples in a half-wave of the 977 Hz tone at 22,050 Hz


class FifoDevice:
    """Reads the FIFO at exactly `rate` bytes a second from the first byte on."""

    def __init__(self, path, rate):
        os.mkfifo(path)
        # Opened before the program, so that its open for writing does not block.
        self.fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        self.capacity = fcntl.fcntl(self.fd, F_SETPIPE_SZ, 2 * PAGE)
        self.rate = rate
        self.data = bytearray()
        self.start = None
        self.late = 0          # times the stream was more than 5 ms behind the reader's clock
        self.stop_flag = False

    def run(self):
        behind = False
        waiting = bytearray(4)
        while not self.stop_flag:
            now = time.monotonic()
            if self.start is None:
                # The clock starts once the driver has filled the pipe: from then on the pipe
                # holds it back, instead of it running free until the pipe is full.
                fcntl.ioctl(self.fd, termios.FIONREAD, waiting)
                if int.from_bytes(waiting, "little") >= self.capacity:
                    self.start = now
                time.sleep(0.0005)
                continue
            target = int((now - self.start) * self.rate)
            want = target - len(self.data)
            if want > 0:
                try:
                    self.data += os.read(self.fd, want)
                except BlockingIOError:
                    pass
                lag = target - len(self.data)
                if lag > self.rate * 0.005 and not behind:
                    self.late += 1
                behind = lag > self.rate * 0.005
            time.sleep(0.0005)

    def position_at(self, moment):
        """Stream bytes read by `moment`."""
        return int((moment - self.start) * self.rate) if self.start is not None else 0


class FileDevice:
    """Watches the file grow; the driver writes it 4 KB at a time."""

    def __init__(self, path):
        self.path = path
        self.flushes = []      # (time, size) at each growth
        self.stop_flag = False
        self.data = b""

    def run(self):
        size = 0
        fd = None
        while not self.stop_flag:
            now = time.monotonic()
            if fd is None:
                try:
                    fd = os.open(self.path, os.O_RDONLY)
                except FileNotFoundError:
                    time.sleep(0.0002)
                    continue
            grown = os.fstat(fd).st_size
            if grown != size:
                self.flushes.append((now, grown))
                size = grown
            time.sleep(0.0002)
        if fd is not None:
            os.close(fd)
        with open(self.path, "rb") as f:
            self.data = f.read()

    def buffer_times(self, buffer):
        """(buffer index, time) of each 4 KB page the driver wrote.

        The page that ends at byte 4096 j is written by the buffer that starts there: stdio
        flushes it when the next write comes. Only growths of exactly one page seen at once count.
        """
        points = []
        previous = None
        for moment, size in self.flushes:
            if previous is not None and size - previous == PAGE:
                points.append((size // buffer, moment))
            previous = size
        return points


def buffer_time(points, index):
    """The time of buffer `index`, interpolated between the pages written around it."""
    at = bisect.bisect_right([k for k, _ in points], index)
    at = min(max(at, 1), len(points) - 1)
    (k0, t0), (k1, t1) = points[at - 1], points[at]
    return t0 + (index - k0) * (t1 - t0) / (k1 - k0)


class Keyboard:
    """Key presses through the XTEST extension, with the time each one reached the X server."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("no X display")

    def key(self, keysym, down):
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)
        return time.monotonic()


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True,
                          text=True).stdout


class Window:
    """The main window's menu bar (captions at fixed x positions of the default font: File, Reset,
    Reset2, Options, View, Speed, ...)."""

    FILE_X = 20
    SPEED_X = 270
    CLIENT_HEIGHT = 544

    def __init__(self):
        deadline = time.monotonic() + 20
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^KESTREL8"],
                                   capture_output=True, text=True).stdout.split()
            if found:
                self.id = found[0]
                break
            if time.monotonic() > deadline:
                sys.exit("no KESTREL8 window")
            time.sleep(0.2)
        geometry = dict(line.split("=") for line in
                        xdotool("getwindowgeometry", "--shell", self.id).split())
        self.x = int(geometry["X"])
        self.y = int(geometry["Y"])
        self.menu = int(geometry["HEIGHT"]) - self.CLIENT_HEIGHT

    def choose(self, menu_x, downs):
        xdotool("mousemove", str(self.x + menu_x), str(self.y + self.menu // 2), "click", "1")
        time.sleep(0.3)
        xdotool("key", *(["Down"] * downs), "Return")
        time.sleep(0.3)

    def load_snap_from_panel(self):
        self.choose(self.FILE_X, 4)   # Load cas, Save cas, -------------, Load Snap
        # The only .tvs file in the directory is the first row of the panel's list.
        xdotool("mousemove", str(self.x + 40), str(self.y + self.menu + 30),
                "click", "--repeat", "2", "--delay", "80", "1")

    def speed(self, name):
        downs = {"slow": 2, "fast": 4}[name]   # Pause, Slow, Normal, Fast
        self.choose(self.SPEED_X, downs)


def runs_of(samples, predicate, start, end):
    """(position, length) of each run of samples in [start, end) for which predicate holds."""
    runs = []
    begin = None
    for i in range(start, end):
        if predicate(samples[i]):
            if begin is None:
                begin = i
        elif begin is not None:
            runs.append((begin, i - begin))
            begin = None
    if begin is not None:
        runs.append((begin, end - begin))
    return runs


def tone_report(samples, start, end, silence, judge_half_waves):
    peak = max(samples[start:end])
    middle = REST + (peak - REST) / 2
    highs = runs_of(samples, lambda v: v > middle, start, end)
    # A run cut by the start or the end of the range is not a whole half-wave.
    highs = [run for run in highs if run[0] > start and run[0] + run[1] < end]
    lengths = sorted(length for _, length in highs)
    if not lengths:
        return {"high half-waves": 0}
    median = lengths[len(lengths) // 2]
    limit = max(silence, round(silence * median / NORMAL_HALF_WAVE))
    rests = runs_of(samples, lambda v: v == REST, start, end)
    silences = [(pos, length) for pos, length in rests if length >= limit and pos > start
                and pos + length < end]
    # A half-wave that a silence cuts off (or that resumes after one) is part of that silence;
    # the mixed sample of the resampler may lie between them.
    edges = {pos for pos, _ in silences} | {pos + length for pos, length in silences}

    def beside_silence(pos, length):
        return any(pos - 3 <= edge <= pos or pos + length <= edge <= pos + length + 3
                   for edge in edges)

    report = {
        "high half-waves": len(lengths),
        "shortest": lengths[0],
        "longest": lengths[-1],
        "median": median,
    }
    if judge_half_waves:
        outside = [(pos, n) for pos, n in highs if n < 8 or n > 14]
        report["outside 8..14"] = len(outside)
        report["of them at silences"] = sum(1 for pos, n in outside if beside_silence(pos, n))
    report["silence limit"] = limit
    report["silences"] = len(silences)
    report["longest silence"] = max((n for _, n in silences), default=0)
    return report


def tone_onset(samples, start=0):
    for i in range(start, len(samples)):
        if samples[i] > REST + 8:
            return i
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--dir", required=True, help="working directory: ROM files, snapshot")
    parser.add_argument("--snapshot", required=True, help="file name of the snapshot in --dir")
    parser.add_argument("--load", choices=["menu", "argument"], default="argument")
    parser.add_argument("--speed", choices=["normal", "slow", "fast"], default="normal")
    parser.add_argument("--device", choices=["fifo", "file"], default="fifo")
    parser.add_argument("--delay", type=int, default=5, help="SDL_DISKAUDIODELAY in ms")
    parser.add_argument("--buffer", type=int, default=128, help="samples per device buffer")
    parser.add_argument("--rate", type=int, default=22050)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--skip", type=float, default=3, help="seconds not judged at the start")
    parser.add_argument("--silence", type=int, default=30)
    parser.add_argument("--keys", type=int, default=0)
    args = parser.parse_args()

    out = os.path.join(args.dir, "sound.raw")
    if os.path.exists(out):
        os.remove(out)
    device = FifoDevice(out, args.rate) if args.device == "fifo" else FileDevice(out)
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=out,
               SDL_DISKAUDIODELAY=str(args.delay))
    env.pop("QT_QPA_PLATFORM", None)   # the window must be on the X display
    command = [args.program] + ([args.snapshot] if args.load == "argument" else [])
    with open(os.path.join(args.dir, "program.log"), "w") as log:
        program = subprocess.Popen(command, cwd=args.dir, env=env, stdout=log, stderr=log)
    thread = threading.Thread(target=device.run)
    thread.start()
    report = {}
    try:
        window = Window()
        time.sleep(1.5)
        xdotool("windowfocus", "--sync", window.id)
        if args.load == "menu":
            window.load_snap_from_panel()
        loaded = time.monotonic()
        presses = []
        if args.speed != "normal":
            time.sleep(2)
            window.speed(args.speed)
            switched = time.monotonic()
        else:
            switched = loaded
        if args.keys:
            keyboard = Keyboard()
            time.sleep(1.5)
            for _ in range(args.keys):
                presses.append(keyboard.key(0x20, True))
                time.sleep(0.25)
                keyboard.key(0x20, False)
                time.sleep(random.uniform(0.35, 0.65))
        else:
            time.sleep(args.seconds)
        ended = time.monotonic()
    finally:
        program.terminate()
        program.wait()
        device.stop_flag = True
        thread.join()
    samples = bytes(device.data)

    report["device"] = args.device
    if args.device == "fifo":
        report["consumed"] = f"{len(samples)} bytes in {ended - device.start:.1f} s at {args.rate}/s"
        report["stream late"] = device.late
    if args.keys:
        points = device.buffer_times(args.buffer)
        (k0, first), (k1, last) = points[0], points[-1]
        report["device rate"] = f"{(k1 - k0) * args.buffer / (last - first):.0f} samples/s"
        latencies = []
        for pressed in presses:
            index = next(k for k, t in points if t >= pressed) - PAGE // args.buffer
            while buffer_time(points, index + 1) < pressed:
                index += 1
            onset = tone_onset(samples, index * args.buffer)
            if onset is not None:
                latencies.append((buffer_time(points, onset // args.buffer) - pressed) * 1e3)
        report["presses"] = len(presses)
        report["latency ms"] = " ".join(f"{v:.0f}" for v in latencies)
        report["latency min/mean/max"] = (f"{min(latencies):.1f} / "
                                         f"{sum(latencies) / len(latencies):.1f} / "
                                         f"{max(latencies):.1f} ms")
    elif args.speed == "fast":
        # The pipe and the queue still hold what came before the switch: the stream is judged
        # from its first tenth of a second of silence on.
        begin = device.position_at(switched)
        rests = runs_of(samples, lambda v: v == REST, begin, len(samples))
        silent = next((pos for pos, length in rests if length >= args.rate // 10), None)
        if silent is None:
            report["silent"] = "never"
            silent = begin + int(0.75 * args.rate)
        else:
            report["silent"] = f"{(silent - begin) / args.rate:.2f} s after the switch"
        off_rest = runs_of(samples, lambda v: v != REST, silent, len(samples))
        span = (len(samples) - silent) / args.rate
        report["after that"] = (f"{sum(n for _, n in off_rest)} samples off rest in "
                                f"{len(off_rest)} fragments over {span:.1f} s")
    else:
        onset = tone_onset(samples)
        if onset is None:
            report["tone"] = "none"
        else:
            begin = max(onset, device.position_at(switched)) + int(args.skip * args.rate)
            report.update(tone_report(samples, begin, len(samples), args.silence,
                                      args.speed == "normal"))
    for name, value in report.items():
        print(f"{name:22} {value}")


if __name__ == "__main__":
    main()
