#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The real veltrane.exe under Wine, driven from outside with the X mouse and keyboard.

Usage: test_window.py WINE_RUN EXE SCREENSHOT [unittest arguments]

Runs on an X screen with the project's Wine prefix, in which Wine draws the window frames
(scripts/wine/with-display). Pixels are read from screenshots of the whole screen. SCREENSHOT is
where the picture of the window after a click on the centre cell is written.
"""
import subprocess
import sys
import unittest

from desktop import (TITLE, WAIT, Program, Screenshot, board_corner, find_windows, poll, reddish,
                     window_geometry, xdotool)

CELL = 40
SIDE = 5
BOARD = SIDE * CELL
ALL_CELLS = frozenset(range(SIDE * SIDE))

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK_RED = (150, 0, 0)
GREEN = (0, 150, 0)

# The shortest solutions of two boards: the centre cell alone, and every cell lit.
CENTRE_DOTS = frozenset({3, 4, 7, 11, 12, 14, 15, 19, 20, 22, 23})
ALL_ON_DOTS = frozenset({3, 4, 5, 6, 8, 9, 10, 11, 12, 16, 17, 18, 20, 22, 23})

# A dot is drawn within 24 pixels round its cell's centre. Wine's rasteriser places the
# outline a pixel or two either way, so only the disc well inside and the ring well outside
# the outline are checked.
DOT_SURE = 9.0
DOT_NONE = 15.0
# A window that the system scales for DPI is smoothed where two colours meet: its pixels are
# checked only this many client pixels away from every such edge.
SMOOTHED = 2


def expected_pixel(px, py, lit, dots, margin=0):
    """What the board shows at client pixel (px, py): a set when either colour is right, and
    None within margin pixels of a grid line or of a dot's outline."""
    if min(px % CELL, py % CELL, -px % CELL, -py % CELL) <= margin:
        return {DARK_RED} if not margin else None
    index = px // CELL + SIDE * (py // CELL)
    base = WHITE if index in lit else BLACK
    if index not in dots:
        return {base}
    dx = px % CELL + 0.5 - CELL / 2
    dy = py % CELL + 0.5 - CELL / 2
    distance = (dx * dx + dy * dy) ** 0.5
    if distance <= DOT_SURE - margin:
        return {GREEN}
    if distance >= DOT_NONE + margin:
        return {base}
    return {GREEN, base} if not margin else None


class ProgramTestCase(unittest.TestCase):
    wine_run = exe = screenshot_path = None
    # Screen pixels to a client pixel: more than 1 where the system scales the window for DPI.
    scale = 1

    def start(self, command=None):
        # One program at a time: a sub-test that failed may have left its own running.
        if getattr(self, "program", None):
            self.program.kill()
        self.assertTrue(poll(lambda: not find_windows(TITLE)),
                        "a window titled %r is open already" % TITLE)
        program = Program(command or [self.wine_run, self.exe])
        self.addCleanup(program.kill)
        self.program = program
        self.find_board()
        return program

    def find_board(self):
        """Finds the board's top-left corner, the first grid pixel inside the window."""
        geometry = self.program.geometry()
        found = poll(lambda: board_corner(geometry))
        self.assertIsNotNone(found, "the board was never painted")
        self.left, self.top = found

    def screen(self, px, py):
        """The screen pixel that shows the middle of the board's pixel (px, py)."""
        return self.left + int((px + 0.5) * self.scale), self.top + int((py + 0.5) * self.scale)

    def screen_point(self, index, px=CELL // 2, py=CELL // 2):
        """The screen position of a cell's pixel (px, py), its middle unless told."""
        return self.screen(CELL * (index % SIDE) + px, CELL * (index // SIDE) + py)

    def read_cells(self, shot):
        """The lit cells and the cells with a dot, as a corner and the centre of each cell show."""
        lit = {index for index in ALL_CELLS if shot.pixel(*self.screen_point(index, 5, 5)) == WHITE}
        dots = {index for index in ALL_CELLS if shot.pixel(*self.screen_point(index)) == GREEN}
        return lit, dots

    def click(self, index, button=1, repeat=1):
        x, y = self.screen_point(index)
        xdotool("mousemove", x, y, "click", "--repeat", repeat, "--delay", 80, button)

    def keys(self, *keys):
        # Without a window manager the keyboard goes to the window under the pointer; the
        # bottom-right cell lies clear of every menu that drops down from the menu bar.
        xdotool("mousemove", *self.screen_point(24))
        xdotool("key", "--delay", 60, *keys)

    def assertPlaced(self, wider=False):
        """Checks the window's place and its client area's size; returns the frame's width.
        wider: the system's smallest window is wider than the board's, so the client area
        is wider than the board, and shows the window's background right of it."""
        x, y, width, height = self.program.geometry()
        screen_width, screen_height = map(int, xdotool("getdisplaygeometry").split())
        # A scaled window is placed to within its rounding, and each of its edges may be
        # smoothed into the next pixel, so that two widths may differ by two.
        placed = edge = 0 if self.scale == 1 else 2
        self.assertAlmostEqual(x, (screen_width - width) // 2, delta=placed)
        self.assertAlmostEqual(y, (screen_height - height) // 2, delta=placed)
        # The frame is as wide on every side, so a board flush with it on the left and the
        # bottom fills the client area's height, and its width too where it is flush on the
        # right as well.
        board = round(BOARD * self.scale)
        border = self.left - x
        self.assertGreater(border, 0)
        self.assertAlmostEqual(y + height - (self.top + board), border, delta=edge,
                               msg="the frame below the board is not the frame beside it")
        right = x + width - border
        if not wider:
            self.assertAlmostEqual(right, self.left + board, delta=edge)
            return border
        self.assertGreater(right, self.left + board)
        # The last column's frames reach one pixel past the board.
        shot = Screenshot()
        background = {shot.pixel(column, row) for column in range(self.left + board + 1, right)
                      for row in range(self.top, self.top + board)}
        self.assertEqual(len(background), 1, "right of the board: %s" % background)
        self.assertNotIn(background.pop(), (BLACK, WHITE, DARK_RED, GREEN))
        return border

    def mismatches(self, shot, lit, dots):
        """How many of the board's pixels show other than these lit cells and dots. A scaled
        board is read away from its smoothed edges, and each grid line across the middle of
        every cell that it bounds."""
        margin = 0 if self.scale == 1 else SMOOTHED
        wrong = 0
        for py in range(BOARD):
            for px in range(BOARD):
                expected = expected_pixel(px, py, lit, dots, margin)
                if expected is not None and shot.pixel(*self.screen(px, py)) not in expected:
                    wrong += 1
        if margin:
            for line in range(0, BOARD, CELL):
                for middle in range(CELL // 2, BOARD, CELL):
                    (x0, y), (x1, _) = self.screen(line - 1, middle), self.screen(line + 1, middle)
                    wrong += not any(reddish(shot.pixel(x, y)) for x in range(x0, x1 + 1))
                    (x, y0), (_, y1) = self.screen(middle, line - 1), self.screen(middle, line + 1)
                    wrong += not any(reddish(shot.pixel(x, y)) for y in range(y0, y1 + 1))
        return wrong

    def assertBoard(self, lit=frozenset(), dots=frozenset()):
        """Waits until every pixel of the board shows these lit cells and dots."""
        lit, dots = frozenset(lit), frozenset(dots)
        last = {}

        def shows():
            last["shot"] = Screenshot()
            return self.mismatches(last["shot"], lit, dots) == 0

        if not poll(shows):
            seen_lit, seen_dots = self.read_cells(last["shot"])
            self.fail("board shows lit %s, dots %s (%d pixels off); wanted lit %s, dots %s"
                      % (sorted(seen_lit), sorted(seen_dots),
                         self.mismatches(last["shot"], lit, dots), sorted(lit), sorted(dots)))
        return last["shot"]


class WindowTest(ProgramTestCase):
    def test_window_is_titled_centred_fixed_and_shows_an_empty_board(self):
        self.start()
        self.assertEqual(xdotool("getwindowname", self.program.window).strip(), TITLE)
        shot = self.assertBoard()
        x, y, width, height = self.program.geometry()
        border = self.assertPlaced()

        # Above the board, the caption and then the menu bar with its titles. The caption's
        # colour is read next to the right-hand border, beside the close box.
        inner_right = x + width - border - 1
        caption_colour = shot.pixel(inner_right, y + border)
        caption_bottom = y + border
        while shot.pixel(inner_right, caption_bottom) == caption_colour:
            caption_bottom += 1
        menu_rows = range(caption_bottom, self.top)
        self.assertGreaterEqual(len(menu_rows), 15, "no menu bar between caption and board")
        text = sum(1 for row in menu_rows for column in range(self.left, self.left + BOARD)
                   if max(shot.pixel(column, row)) < 100)
        self.assertGreater(text, 20, "the menu bar shows no titles")

        # The caption buttons from the right: the close box alone, then minimise and
        # maximise side by side.
        button_row = (y + border + caption_bottom) // 2
        runs, column = [], inner_right
        while len(runs) < 2 and column > x:
            if shot.pixel(column, button_row) != caption_colour:
                end = column
                while shot.pixel(column - 1, button_row) != caption_colour:
                    column -= 1
                runs.append((column, end))
            column -= 1
        self.assertEqual(len(runs), 2, "caption buttons not found")
        close_width = runs[0][1] - runs[0][0] + 1
        self.assertEqual(runs[1][1] - runs[1][0] + 1, 2 * close_width)
        maximise = (runs[1][1] - close_width // 2, button_row)

        attempts = {
            "drag the bottom-right corner": lambda: xdotool(
                "mousemove", x + width - 1, y + height - 1, "mousedown", 1,
                "mousemove", x + width + 40, y + height + 40, "mouseup", 1),
            "drag the right edge": lambda: xdotool(
                "mousemove", x + width - 1, y + height // 2, "mousedown", 1,
                "mousemove", x + width + 40, y + height // 2, "mouseup", 1),
            "click the maximise box": lambda: xdotool("mousemove", *maximise, "click", 1),
            "double-click the caption": lambda: xdotool(
                "mousemove", x + width // 2, button_row, "click", "--repeat", 2, "--delay", 80, 1),
            # Escape closes the system menu if it stays open.
            "the system menu's Maximize": lambda: self.keys("alt+space", "x", "Escape", "Escape"),
        }
        lit = set()
        for name, attempt in attempts.items():
            with self.subTest(name):
                attempt()
                # A click that shows proves that the window has handled everything before it.
                lit ^= {24}
                self.click(24)
                self.assertBoard(lit)
                self.assertEqual(self.program.geometry(), (x, y, width, height))

    def test_clicks_toggle_single_cells_and_show_the_shortest_solution(self):
        self.start()
        self.click(12)
        shot = self.assertBoard({12}, CENTRE_DOTS)
        shot.save_crop(*self.program.geometry(), self.screenshot_path)

        # Corner and centre lit: no solution, so the centre's dots stay; so they do when
        # the centre goes off again and the corner is lit alone.
        self.click(0)
        self.assertBoard({0, 12}, CENTRE_DOTS)
        self.click(12)
        self.assertBoard({0}, CENTRE_DOTS)

        # A double click is two clicks: the first lights cell 4, a board with a solution,
        # and the second darkens it again, leaving a board without one: the dots of the
        # board in between stay. One click alone on cell 4 shows the same dots.
        self.click(4, repeat=2)

        def new_dots():
            lit, dots = self.read_cells(Screenshot())
            return lit == {0} and dots != CENTRE_DOTS and dots

        in_between_dots = poll(new_dots)
        self.assertTrue(in_between_dots, "the double click did not toggle the cell twice")
        self.assertBoard({0}, in_between_dots)
        self.click(4)
        self.assertBoard({0, 4}, in_between_dots)

        # The right button changes nothing: the left click that follows shows alone.
        self.click(0, button=3)
        self.click(4)
        self.assertBoard({0}, in_between_dots)

    def open_view_menu(self):
        """The View menu's picture: where it differs from the window before it opened."""
        before = Screenshot()
        self.keys("alt+v")
        x, y, width, height = self.program.geometry()

        def changed():
            shot = Screenshot()
            box = [(column, row) for row in range(self.top, self.top + BOARD)
                   for column in range(x, x + width)
                   if shot.pixel(column, row) != before.pixel(column, row)]
            return box and (shot, box)

        opened = poll(changed)
        self.assertTrue(opened, "the View menu did not open")
        shot, box = opened
        left = min(c for c, _ in box)
        top = min(r for _, r in box)
        right = max(c for c, _ in box)
        bottom = max(r for _, r in box)
        self.keys("Escape", "Escape")
        return left, top, [[shot.pixel(c, r) for c in range(left, right + 1)]
                           for r in range(top, bottom + 1)]

    def test_menu_commands_by_keyboard(self):
        self.start()
        self.keys("alt+e", "n")
        self.assertBoard(ALL_CELLS, ALL_ON_DOTS)
        checked = self.open_view_menu()

        self.keys("alt+v", "s")
        self.assertBoard(ALL_CELLS)
        unchecked = self.open_view_menu()

        # The two pictures differ only by the check mark, at the left of the item.
        self.assertEqual(checked[:2], unchecked[:2])
        self.assertEqual(len(checked[2]), len(unchecked[2]))
        self.assertEqual(len(checked[2][0]), len(unchecked[2][0]))
        differing = [c for checked_row, unchecked_row in zip(checked[2], unchecked[2])
                     for c, (a, b) in enumerate(zip(checked_row, unchecked_row)) if a != b]
        self.assertTrue(differing, "no check mark came or went")
        self.assertLess(max(differing), len(checked[2][0]) // 3, "the change is not a check mark")

        self.keys("alt+v", "s")
        self.assertBoard(ALL_CELLS, ALL_ON_DOTS)
        self.keys("alt+e", "f")
        self.assertBoard()

        self.keys("alt+h", "a")
        about = poll(lambda: find_windows("About Veltrane"))
        self.assertTrue(about, "no About box")
        ax, ay, awidth, aheight = window_geometry(about[0])
        xdotool("mousemove", ax + awidth // 2, ay + aheight // 2, "key", "Return")
        self.assertTrue(poll(lambda: not find_windows("About Veltrane")), "the About box stayed")
        self.click(12)
        self.assertBoard({12}, CENTRE_DOTS)


class ExitTest(ProgramTestCase):
    def test_every_way_out_ends_with_exit_code_0(self):
        ways = {
            "File > Exit": ["alt+f", "x"],
            "Alt+F4": ["alt+F4"],
            "system menu's Close": ["alt+space", "c"],
        }
        for name, keys in ways.items():
            with self.subTest(name):
                program = self.start()
                self.keys(*keys)
                self.assertEqual(program.wait(), 0)

    def test_arguments_and_show_command_are_ignored(self):
        starts = {
            "command-line arguments": [self.wine_run, self.exe, "/min", "-h", "two words"],
            "start /min": [self.wine_run, "start", "/wait", "/min", "/unix", self.exe],
        }
        for name, command in starts.items():
            with self.subTest(name):
                program = self.start(command=command)
                self.assertIn("IsViewable", subprocess.run(
                    ["xwininfo", "-id", str(program.window)], capture_output=True, text=True,
                    timeout=WAIT).stdout)
                self.assertBoard()
                self.assertPlaced()
                self.click(12)
                self.assertBoard({12}, CENTRE_DOTS)
                self.keys("alt+F4")
                self.assertEqual(program.wait(), 0)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip())
    ProgramTestCase.wine_run, ProgramTestCase.exe, ProgramTestCase.screenshot_path = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)


if __name__ == "__main__":
    main()
