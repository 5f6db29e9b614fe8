#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The real veltrane.exe under Wine on high-DPI screens, in either of Wine's ways: Wine 8
hands the program the DPI, and its menu bar wraps; Wine 10, as Windows does, draws the
window of a program that is not DPI aware at DPI/96 of its size, smoothed. Either way the
whole board shows below the menu bar, framed below as beside, the window is centred by its
size, the cells read as lit, dark or dotted, and a click on every cell of the bottom row
reaches that cell. Which way applies is measured on the screen.

Usage: test_dpi.py WINE_RUN EXE PREFIX [unittest arguments]

PREFIX is a Wine prefix of the test's own, so that every other test keeps 96 DPI; it is
made on first use, and each DPI is written to it before Wine's desktop process starts.
Runs on an X screen (scripts/with-display).
"""
import os
import subprocess
import sys
import unittest

from desktop import Screenshot, poll
from test_window import CELL, CENTRE_DOTS, ProgramTestCase, reddish

# 150 % and 200 %. Unscaled, the menu bar wraps to two rows at the board's width, and at
# 200 % the caption's buttons also make the system's smallest window wider than the board's.
DPIS = ((144, False), (192, True))
BOTTOM_ROW = range(20, 25)
# Caption, one row of menu bar and frame above the client area at 96 DPI take 41 pixels.
ONE_MENU_ROW = 41


class HighDpiTest(ProgramTestCase):
    prefix = None

    @staticmethod
    def wine(*command):
        subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)

    @classmethod
    def setUpClass(cls):
        # The screen is new for this run: a server left from another would serve it badly.
        cls.stop_server()

    @classmethod
    def tearDownClass(cls):
        cls.stop_server()

    @classmethod
    def stop_server(cls):
        cls.wine("sh", "-c", "wineserver -k; wineserver -w; true")

    def set_dpi(self, dpi):
        # The value that winecfg's Graphics tab writes, in both of its places.
        lines = ["REGEDIT4", ""]
        for key in (r"HKEY_CURRENT_USER\Control Panel\Desktop", r"HKEY_CURRENT_CONFIG\Software\Fonts"):
            lines += ["[%s]" % key, '"LogPixels"=dword:%08x' % dpi, ""]
        # The prefix, made on its first use, must be there for the file.
        self.wine(self.wine_run, "cmd", "/c", "exit")
        with open(os.path.join(self.prefix, "drive_c", "veltrane-dpi.reg"), "w", newline="\r\n") as f:
            f.write("\n".join(lines))
        self.wine(self.wine_run, "regedit", "/S", r"C:\veltrane-dpi.reg")
        # Wine 10 fixes the scale of its windows when its desktop process starts: the
        # program's start brings up a new one, with this DPI.
        self.stop_server()

    def measure_scale(self, dpi):
        """Screen pixels per board pixel, from the first five grid lines across the board's
        top row of cells: 1 where Wine hands the program the DPI, DPI/96 where it scales."""
        shot = Screenshot()
        x, _, width, _ = self.program.geometry()
        row = self.top + CELL // 2
        starts = [column for column in range(self.left, x + width)
                  if reddish(shot.pixel(column, row)) and not reddish(shot.pixel(column - 1, row))]
        self.assertGreaterEqual(len(starts), 5, "grid lines at %s" % starts)
        measured = (starts[4] - starts[0]) / (4 * CELL)
        scale = min((1, dpi / 96), key=lambda s: abs(s - measured))
        self.assertAlmostEqual(measured, scale, delta=0.02, msg="the board is drawn at %.3f times" % measured)
        return scale

    def test_the_whole_board_shows_centred_and_answers_every_bottom_cell(self):
        for dpi, wider in DPIS:
            with self.subTest(dpi=dpi):
                self.set_dpi(dpi)
                self.scale = 1
                self.start()
                self.scale = self.measure_scale(dpi)
                print("%d DPI: the window is %s" % (dpi, "scaled by %g" % self.scale if self.scale != 1
                                                    else "not scaled"), file=sys.stderr)
                if self.scale == 1:
                    # The DPI took: the menu bar wraps.
                    self.assertGreater(self.top - self.program.geometry()[1], ONE_MENU_ROW + 10)
                self.assertBoard()
                self.assertPlaced(wider and self.scale == 1)
                self.click(12)
                self.assertBoard({12}, CENTRE_DOTS)
                self.click(12)
                self.assertBoard()
                lit = set()
                for index in BOTTOM_ROW:
                    self.click(index)
                    lit.add(index)
                    self.assertTrue(poll(lambda: self.read_cells(Screenshot())[0] == lit),
                                    "a click on cell %d did not light it" % index)
                self.keys("alt+F4")
                self.assertEqual(self.program.wait(), 0)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip())
    ProgramTestCase.wine_run, ProgramTestCase.exe, HighDpiTest.prefix = sys.argv[1:4]
    # Every Wine process of this test, the program's too, runs in that prefix.
    os.environ["VELTRANE_WINEPREFIX"] = os.environ["WINEPREFIX"] = HighDpiTest.prefix
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)


if __name__ == "__main__":
    main()
