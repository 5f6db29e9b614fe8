# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Driving the real program under Wine on an X screen: its windows through xdotool, the
screen's pixels through ImageMagick.

Needs an X screen with the project's Wine prefix, in which Wine draws the window frames
(scripts/wine/with-display), and the program's version in VELTRANE_VERSION, which CTest sets.
"""
import os
import signal
import subprocess
import tempfile
import time

TITLE = "Veltrane " + os.environ["VELTRANE_VERSION"]
WAIT = 10.0  # seconds: the longest any step may take to show
# Wine's errors, from every part of it, on the program's output: what says why a start failed.
WINEDEBUG = "-all,err+all"


def poll(probe, timeout=WAIT, interval=0.05):
    """Calls probe until it returns something true, or timeout; returns the last result."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result or time.monotonic() >= deadline:
            return result
        time.sleep(interval)


def xdotool(*args):
    """What xdotool prints when run with these arguments."""
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                          timeout=WAIT).stdout


def find_windows(title, *options):
    """The windows titled exactly title, narrowed by xdotool's search options."""
    return [int(w) for w in xdotool("search", *options, "--name", "^%s$" % title).split()]


def window_geometry(window):
    """x, y, width, height of a whole window on the screen."""
    values = dict(line.split("=", 1) for line in
                  xdotool("getwindowgeometry", "--shell", window).split())
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def redness(pixel):
    """How far red stands above the pixel's other colours, 0 where it does not."""
    red, green, blue = pixel
    return max(0, red - max(green, blue))


def reddish(pixel):
    """A grid line's colour, or a blend of it with a neighbour's, as smoothing leaves it."""
    return redness(pixel) >= 60


def board_corner(geometry):
    """The board's top-left corner on the screen, the first grid pixel inside the window of
    this geometry; None before the board is painted."""
    x, y, width, height = geometry
    shot = Screenshot()
    for row in range(y, y + height):
        for column in range(x, x + width):
            if reddish(shot.pixel(column, row)):
                return column, row
    return None


class Screenshot:
    """The whole X screen, as RGB triples."""

    def __init__(self):
        self.ppm = subprocess.run(["/usr/bin/import", "-window", "root", "-depth", "8", "ppm:-"],
                                  capture_output=True, check=True, timeout=WAIT).stdout
        # P6 header: magic, width, height, maximum value, each followed by one blank.
        fields, offset = [], 0
        while len(fields) < 4:
            end = offset
            while not self.ppm[end:end + 1].isspace():
                end += 1
            fields.append(self.ppm[offset:end])
            offset = end + 1
        assert fields[0] == b"P6" and fields[3] == b"255", fields
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = self.ppm[offset:]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def save_crop(self, x, y, width, height, path):
        subprocess.run(["/usr/bin/convert", "ppm:-", "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                        "+repage", path], input=self.ppm, check=True, timeout=WAIT)


class Program:
    """One run of the program, from its start to its end or to kill()."""

    def __init__(self, command, others=()):
        """Starts command; its window is the one window titled TITLE that shows and is not
        among others."""
        self.window_pid = None
        # The program's and Wine's output, in the working folder (the build's, under CTest),
        # for the message of a start that fails.
        self.output = tempfile.TemporaryFile(dir=os.getcwd(), prefix="program-", suffix=".log")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.output,
                                        stderr=subprocess.STDOUT,
                                        env=dict(os.environ, WINEDEBUG=WINEDEBUG))
        # The window exists hidden while it is being sized and placed; it shows when done.
        shown = poll(lambda: self.process.poll() is not None or
                     [w for w in find_windows(TITLE, "--onlyvisible") if w not in others])
        if shown is True or len(shown) != 1:
            self.output.seek(0)
            output = self.output.read().decode(errors="replace")
            self.kill()
            raise AssertionError("expected one new window titled %r, saw %s; its output:\n%s" % (
                TITLE, "none before the program ended with exit code %d" % self.process.returncode
                if shown is True else shown, output))
        self.window = shown[0]
        # Wine may run the program in a Unix process of its own behind the one started here.
        pid = xdotool("getwindowpid", self.window).strip()
        self.window_pid = int(pid) if pid else None

    def geometry(self):
        return window_geometry(self.window)

    def wait(self):
        """The exit code, once the program has ended by itself."""
        try:
            code = self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the program did not end")
        if not poll(lambda: self.window not in find_windows(TITLE)):
            raise AssertionError("the window outlived the program")
        return code

    def kill(self):
        # The program's own process, unless it has ended already and its number may have
        # gone to another; then the launcher. A Wine process, since in a checkout named
        # veltrane every command line of the test names it.
        if self.window_pid is not None:
            try:
                wine = os.path.basename(os.readlink("/proc/%d/exe" % self.window_pid)).startswith("wine")
                with open("/proc/%d/cmdline" % self.window_pid, "rb") as cmdline:
                    if wine and b"veltrane" in cmdline.read():
                        os.kill(self.window_pid, signal.SIGKILL)
            except OSError:
                pass
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.output.close()
