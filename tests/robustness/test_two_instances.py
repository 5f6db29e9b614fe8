#!/usr/bin/env python3
"""Two copies of the real program, started side by side, run independently and each ends
with exit code 0.

Usage: test_two_instances.py WINE_RUN EXE

Runs on an X screen with the project's Wine prefix (scripts/with-display). Both windows
open centred, so the second covers the first: a click on the second must light its cell
only, and once the second is closed the first must show its own, untouched board.
"""
import os
import signal
import subprocess
import sys
import time
import unittest

TITLE = "Veltrane 0.2"
BOARD = 200
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
# Inside the centre cell (column 2, row 2) but outside its dot, in client pixels.
SAMPLE = (85, 85)
WAIT = 10.0


def poll(probe, timeout=WAIT, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result or time.monotonic() >= deadline:
            return result
        time.sleep(interval)


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                          timeout=WAIT).stdout


def visible_windows():
    return [int(w) for w in xdotool("search", "--onlyvisible", "--name", "^%s$" % TITLE).split()]


def pixel(x, y):
    rgb = subprocess.run(["/usr/bin/import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y),
                          "-depth", "8", "rgb:-"], capture_output=True, check=True,
                         timeout=WAIT).stdout
    return tuple(rgb[:3])


class Instance:
    """One started copy of the program and its window."""

    def __init__(self, command, others):
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        new = poll(lambda: [w for w in visible_windows() if w not in others])
        if len(new) != 1:
            self.window = None
            self.kill()
            raise AssertionError("expected one new window titled %r, saw %r" % (TITLE, new))
        self.window = new[0]
        self.pid = int(xdotool("getwindowpid", self.window).strip() or 0)

    def sample_point(self):
        """The screen position of SAMPLE: the frame is as wide below as on each side."""
        values = dict(line.split("=", 1) for line in
                      xdotool("getwindowgeometry", "--shell", self.window).split())
        x, y, width, height = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        border = (width - BOARD) // 2
        return x + border + SAMPLE[0], y + height - border - BOARD + SAMPLE[1]

    def click_centre_cell(self):
        x, y = self.sample_point()
        xdotool("mousemove", x, y, "click", "1")

    def close(self):
        """Alt+F4 with the pointer over the window, as a person would; the exit code."""
        x, y = self.sample_point()
        xdotool("mousemove", x, y)
        xdotool("key", "alt+F4")
        try:
            return self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the program did not end after Alt+F4")

    def kill(self):
        # Wine may run the program in a Unix process of its own behind the one started here.
        if self.process.poll() is None and self.pid:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except OSError:
                pass
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


class TwoInstancesTest(unittest.TestCase):
    command = None

    def start(self, others):
        instance = Instance(self.command, others)
        self.addCleanup(instance.kill)
        return instance

    def test_two_instances_run_independently_and_exit_with_zero(self):
        self.assertTrue(poll(lambda: not visible_windows()), "a Veltrane window is open already")
        first = self.start([])
        second = self.start([first.window])
        self.assertIsNone(first.process.poll())
        self.assertNotEqual(first.pid, second.pid)

        point = second.sample_point()
        self.assertEqual(point, first.sample_point(), "both windows are centred")
        self.assertTrue(poll(lambda: pixel(*point) == BLACK), "the second board starts dark")
        second.click_centre_cell()
        self.assertTrue(poll(lambda: pixel(*point) == WHITE), "the click lights the second's cell")
        self.assertEqual(second.close(), 0)

        # Uncovered, the first repaints its own board, on which nothing was clicked.
        self.assertTrue(poll(lambda: pixel(*point) == BLACK), "the first board stayed dark")
        self.assertIsNone(first.process.poll())
        first.click_centre_cell()
        self.assertTrue(poll(lambda: pixel(*point) == WHITE), "the first still answers clicks")
        self.assertEqual(first.close(), 0)


if __name__ == "__main__":
    TwoInstancesTest.command = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
