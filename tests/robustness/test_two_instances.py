#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Two copies of the real program, started side by side, run independently and each ends
with exit code 0.

Usage: test_two_instances.py WINE_RUN EXE

Runs on an X screen with the project's Wine prefix (scripts/wine/with-display). Both windows
open centred, so the second covers the first: a click on the second must light its cell
only, and once the second is closed the first must show its own, untouched board.
"""
import os
import sys
import unittest

# The helpers that drive the program on the screen live beside the window tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import TITLE, Program, Screenshot, find_windows, poll, xdotool

BOARD = 200
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
# Inside the centre cell (column 2, row 2) but outside its dot, in client pixels.
SAMPLE = (85, 85)


class Instance(Program):
    """One started copy of the program and its window."""

    def sample_point(self):
        """The screen position of SAMPLE: the frame is as wide below as on each side."""
        x, y, width, height = self.geometry()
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
        return self.wait()


def shows(point, colour):
    """Whether the screen comes to show colour at point."""
    return poll(lambda: Screenshot().pixel(*point) == colour)


class TwoInstancesTest(unittest.TestCase):
    command = None

    def start(self, others):
        instance = Instance(self.command, others)
        self.addCleanup(instance.kill)
        return instance

    def test_two_instances_run_independently_and_exit_with_zero(self):
        self.assertTrue(poll(lambda: not find_windows(TITLE, "--onlyvisible")),
                        "a Veltrane window is open already")
        first = self.start([])
        second = self.start([first.window])
        self.assertIsNone(first.process.poll())
        self.assertNotEqual(first.window_pid, second.window_pid)

        point = second.sample_point()
        self.assertEqual(point, first.sample_point(), "both windows are centred")
        self.assertTrue(shows(point, BLACK), "the second board starts dark")
        second.click_centre_cell()
        self.assertTrue(shows(point, WHITE), "the click lights the second's cell")
        self.assertEqual(second.close(), 0)

        # Uncovered, the first repaints its own board, on which nothing was clicked.
        self.assertTrue(shows(point, BLACK), "the first board stayed dark")
        self.assertIsNone(first.process.poll())
        first.click_centre_cell()
        self.assertTrue(shows(point, WHITE), "the first still answers clicks")
        self.assertEqual(first.close(), 0)


if __name__ == "__main__":
    TwoInstancesTest.command = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
