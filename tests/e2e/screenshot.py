#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""make run's picture of the running program, taken by the window suites' own driver: starts
the program, clicks the centre cell, saves the window once its solution shows, and closes it
with Alt+F4.

Usage: screenshot.py WINE_RUN EXE PNG

Runs on an X screen with the project's Wine prefix (scripts/wine/with-display), with the
program's version in VELTRANE_VERSION.
"""
import os
import sys

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
from desktop import Program, Screenshot, board_corner, poll, xdotool  # noqa: E402
from test_window import BOARD, GREEN  # noqa: E402


def picture(program, png):
    corner = poll(lambda: board_corner(program.geometry()))
    if not corner:
        raise AssertionError("the board was never painted")
    centre = corner[0] + BOARD // 2, corner[1] + BOARD // 2
    xdotool("mousemove", *centre, "click", 1)

    def solved():
        shot = Screenshot()
        return shot if shot.pixel(*centre) == GREEN else None

    shot = poll(solved)
    if not shot:
        raise AssertionError("the click showed no solution")
    os.makedirs(os.path.dirname(os.path.abspath(png)), exist_ok=True)
    shot.save_crop(*program.geometry(), png)
    # Without a window manager the keys go to the window under the pointer: the board's.
    xdotool("key", "alt+F4")
    program.wait()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    wine_run, exe, png = sys.argv[1:]
    try:
        program = Program([wine_run, exe])
        try:
            picture(program, png)
        finally:
            program.kill()
    except AssertionError as error:
        sys.exit("run-veltrane: %s" % error)
    print("run-veltrane: screenshot of the running program: %s" % png)


if __name__ == "__main__":
    main()
