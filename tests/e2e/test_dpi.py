#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The real veltrane.exe under Wine on high-DPI screens: the whole board shows below the menu
bar, however many rows the bar takes, the window is centred by its size, and a click on
every cell of the bottom row reaches that cell.

Usage: test_dpi.py WINE_RUN EXE PREFIX [unittest arguments]

PREFIX is a Wine prefix of the test's own, so that every other test keeps 96 DPI; it is
made on first use and its DPI set before each start. Runs on an X screen
(scripts/with-display).
"""
import os
import subprocess
import sys
import unittest

from desktop import Screenshot, poll
from test_window import ProgramTestCase, read_cells

# 150 % and 200 %, where the menu bar wraps to two rows at the board's width; at 200 % the
# caption's buttons also make the system's smallest window wider than the board's.
DPIS = ((144, False), (192, True))
BOTTOM_ROW = range(20, 25)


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

    def test_the_whole_board_shows_centred_and_answers_every_bottom_cell(self):
        for dpi, wider in DPIS:
            with self.subTest(dpi=dpi):
                self.set_dpi(dpi)
                self.start()
                self.assertBoard()
                self.assertPlaced(wider)
                lit = set()
                for index in BOTTOM_ROW:
                    self.click(index)
                    lit.add(index)
                    self.assertTrue(poll(lambda: read_cells(Screenshot(), self.left, self.top)[0] == lit),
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
