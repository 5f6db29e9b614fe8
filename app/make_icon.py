#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Writes the program's icon: a 2x2 board whose two lit cells carry a green press dot.

Usage: make_icon.py OUTPUT.ico
"""
import struct
import sys

SIZE = 32
BLACK, WHITE, GREEN = 0, 1, 2
# RGB of the palette entries above; the other 253 entries stay black and unused.
PALETTE = [(0, 0, 0), (255, 255, 255), (0, 128, 0)]
DOT_RADIUS = 3.5  # a dot 7 pixels across


def pixels():
    """Rows of palette indices, top row first."""
    cell = (SIZE - 2) // 2  # inside the one-pixel outline
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if x in (0, SIZE - 1) or y in (0, SIZE - 1):
                row.append(BLACK)
                continue
            column, line = (x - 1) // cell, (y - 1) // cell
            if column != line:
                row.append(BLACK)
                continue
            # Offsets from the centre pixel of a 15-pixel cell.
            dx = (x - 1) % cell - cell // 2
            dy = (y - 1) % cell - cell // 2
            row.append(GREEN if dx * dx + dy * dy <= DOT_RADIUS ** 2 else WHITE)
        rows.append(row)
    return rows


def icon_bytes():
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 8, 0, 0, 0, 0, 0, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += bytes(4 * (256 - len(PALETTE)))
    # Bitmaps run bottom-up; 32 one-byte pixels make a row that needs no padding.
    xor_mask = b"".join(bytes(row) for row in reversed(pixels()))
    and_mask = bytes(SIZE * SIZE // 8)  # every pixel opaque
    image = header + palette + xor_mask + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    with open(sys.argv[1], "wb") as out:
        out.write(icon_bytes())


if __name__ == "__main__":
    main()
