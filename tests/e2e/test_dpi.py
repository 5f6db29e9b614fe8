#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The real veltrane.exe under Wine on high-DPI screens, in either of Wine's ways: Wine 8
hands the program the DPI, and its menu bar wraps to a second row of titles; Wine 10, as
Windows does, draws the window of a program that is not DPI aware at DPI/96 of its size,
smoothed. Either way the whole board shows below the menu bar, the client area ends with the
board's last row and, unless the system's smallest window is wider, with its last column, to
one board pixel, as measured on the screen through the scale, the board is framed below as
beside, the window is centred by its size, the cells read as lit, dark or dotted, and a click
on every cell of the bottom row reaches that cell. Which way applies is measured on the
screen.

Usage: test_dpi.py WINE_RUN EXE PREFIX [unittest arguments]

PREFIX is a Wine prefix of the test's own, so that every other test keeps 96 DPI; it is
made on first use, and each DPI is written to it before Wine's desktop process starts.
Runs on an X screen (scripts/wine/with-display).
"""
import os
import subprocess
import sys
import unittest

from desktop import Screenshot, poll, reddish, redness
from test_window import BOARD, CELL, CENTRE_DOTS, ProgramTestCase

# 150 % and 200 %. Unscaled, the menu bar wraps to two rows at the board's width, and at
# 200 % the caption's buttons also make the system's smallest window wider than the board's.
DPIS = ((144, False), (192, True))
BOTTOM_ROW = range(20, 25)
RIGHT_COLUMN = range(4, 25, 5)
# The last grid line across the board, from which its bottom and right edges are measured.
LAST_LINE = BOARD - CELL
# A menu title's letters stand this many screen pixels tall at least, at 144 DPI and more.
LETTERS = 6


def brightness(pixel):
    """Dark for the cells' black and the grid's red alike, bright for the frame's greys."""
    return min(pixel)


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
        # The server that wine-env found (scripts/wine/with-display); -k fails when none runs.
        # Without TMPDIR, as wine-env starts every Wine process.
        server = ["env", "-u", "TMPDIR", os.environ["VELTRANE_WINESERVER"]]
        subprocess.run([*server, "-k"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        cls.wine(*server, "-w")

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

    def board_end(self, shot, axis, across):
        """Where the client area ends past the board, in board pixels from the board's top
        (axis 1, down screen column across) or from its left (axis 0, along screen row
        across), as the screen shows it through the last row or column of cells: the middle
        of the rise from the dark of the cells and the grid to the bright frame beyond,
        placed through the scale from the middle of the last grid line across the board."""
        x, y, width, height = self.program.geometry()

        def pixel(along):
            return shot.pixel(*((along, across) if axis == 0 else (across, along)))

        # The board's pixels are square, so one board coordinate serves both screen axes.
        near = self.screen(LAST_LINE, LAST_LINE)[axis]
        around = range(near - 2 * int(self.scale) - 1, near + 2 * int(self.scale) + 2)
        weights = [redness(pixel(along)) for along in around]
        self.assertGreater(sum(weights), 0, "no grid line across the board at %d" % near)
        line = sum((along + 0.5) * weight for along, weight in zip(around, weights)) / sum(weights)

        def board_pixels(along):
            return LAST_LINE + 0.5 + (along - line) / self.scale

        beyond = range(self.screen(LAST_LINE + CELL // 2, LAST_LINE + CELL // 2)[axis],
                       (x + width, y + height)[axis])
        levels = [brightness(pixel(along)) for along in beyond]
        half = max(levels) / 2
        self.assertGreater(half, 0, "no frame beyond the board")
        rise = next(i for i, level in enumerate(levels) if level >= half)
        self.assertGreater(rise, 0, "the frame reaches the middle of the last cells")
        before, after = levels[rise - 1], levels[rise]
        return board_pixels(beyond[rise] - 0.5 + (half - before) / (after - before))

    def assertBoardEndsTheClientArea(self, wider):
        """The client area ends with the board's last row and its last column, to a board
        pixel, through every cell along them: one pixel more would show the grid line past
        the board, one fewer the frame where the last pixels should be. wider: the system's
        smallest window is wider than the board's, so that only the last row is measured."""
        shot = Screenshot()
        edges = [(1, self.screen_point(index)[0]) for index in BOTTOM_ROW]
        if not wider:
            edges += [(0, self.screen_point(index)[1]) for index in RIGHT_COLUMN]
        for axis, across in edges:
            self.assertAlmostEqual(self.board_end(shot, axis, across), BOARD, delta=0.5,
                                   msg="where the client area ends past the board's last %s, "
                                       "in board pixels, at screen %s %d"
                                       % (("column", "row")[axis], ("row", "column")[axis], across))

    def menu_rows(self, shot):
        """The rows of menu titles between the caption and the board: runs of screen rows in
        which letters show, dark on the bar, at least LETTERS tall."""
        x, y, width, _ = self.program.geometry()
        border = self.left - x
        inner_right = x + width - border - 1
        caption_colour = shot.pixel(inner_right, y + border)
        caption_bottom = y + border
        while shot.pixel(inner_right, caption_bottom) == caption_colour:
            caption_bottom += 1
        runs, start = [], None
        for row in range(caption_bottom, self.top + 1):
            letters = sum(1 for column in range(self.left, inner_right)
                          if max(shot.pixel(column, row)) < 100) >= 2
            if letters and start is None:
                start = row
            elif not letters and start is not None:
                if row - start >= LETTERS:
                    runs.append((start, row))
                start = None
        return runs

    def test_the_whole_board_shows_centred_and_answers_every_bottom_cell(self):
        for dpi, caption_wider in DPIS:
            with self.subTest(dpi=dpi):
                self.set_dpi(dpi)
                self.scale = 1
                self.start()
                self.scale = self.measure_scale(dpi)
                print("%d DPI: the window is %s" % (dpi, "scaled by %g" % self.scale if self.scale != 1
                                                    else "not scaled"), file=sys.stderr)
                self.assertBoard()
                if self.scale == 1:
                    # The DPI took: the menu bar wraps to a second row of titles.
                    rows = self.menu_rows(Screenshot())
                    self.assertEqual(len(rows), 2, "rows of menu titles at %s" % rows)
                wider = caption_wider and self.scale == 1
                self.assertBoardEndsTheClientArea(wider)
                self.assertPlaced(wider)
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
