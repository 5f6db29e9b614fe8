#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The built veltrane.exe as a file: its resources, its icon, its subsystem and imports.

Usage: test_resources.py EXE OBJDUMP BITS VERSION [unittest arguments]

BITS is 32 or 64; VERSION is the project's. Resources are read from the file by pe_resources,
then parsed field by field.
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

import pe_resources

APP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app")
ICON = os.path.join(APP, "veltrane.ico")
ENGLISH_US = 1033

RT_ICON, RT_MENU, RT_GROUP_ICON, RT_VERSION = 3, 4, 14, 16
MF_POPUP, MF_END = 0x10, 0x80

MENU = [
    ("&File", [("E&xit", 6001)]),
    ("&Edit", [("O&n all", 6002), ("O&ff all", 6003)]),
    ("&View", [("&Solution", 6004)]),
    ("&Help", [("&About Veltrane...", 6005)]),
]
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll"}

exe = objdump = bits = version = None


def resource(kind, name):
    return pe_resources.resources(exe)[kind, name, ENGLISH_US]


def utf16z(data, offset):
    """A NUL-terminated UTF-16 string at offset, and the offset after it."""
    end = offset
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def parse_menu(data):
    """A standard menu template as [(popup text, [(item text, id), ...]), ...], with the
    flags of every entry beyond those that shape the template."""
    version, header_size = struct.unpack_from("<HH", data)
    assert (version, header_size) == (0, 0), "not a standard menu template"
    offset, bar, extra_flags = 4, [], []
    while True:
        flags, = struct.unpack_from("<H", data, offset)
        assert flags & MF_POPUP, "a command on the menu bar"
        text, offset = utf16z(data, offset + 2)
        extra_flags.append(flags & ~(MF_POPUP | MF_END))
        items = []
        while True:
            item_flags, command = struct.unpack_from("<HH", data, offset)
            item_text, offset = utf16z(data, offset + 4)
            extra_flags.append(item_flags & ~MF_END)
            items.append((item_text, command))
            if item_flags & MF_END:
                break
        bar.append((text, items))
        if flags & MF_END:
            return bar, extra_flags, data[offset:]


def version_node(data, offset):
    """One node of a version resource: (key, value bytes, children, offset after it)."""
    length, value_length, _ = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key, position = utf16z(data, offset + 6)
    position = (position + 3) & ~3
    # wValueLength counts bytes in binary nodes and UTF-16 characters in text ones.
    value_bytes = value_length * 2 if data[offset + 4] == 1 else value_length
    value = data[position:position + value_bytes]
    position = (position + value_bytes + 3) & ~3
    children = []
    while position < end:
        child = version_node(data, position)
        children.append(child)
        position = (child[3] + 3) & ~3
    return key, value, children, end


def read_icon_file():
    with open(ICON, "rb") as f:
        return f.read()


class ResourceTest(unittest.TestCase):
    def test_exactly_four_resources_all_in_english_us(self):
        self.assertEqual(set(pe_resources.resources(exe)),
                         {(RT_ICON, 1, ENGLISH_US), (RT_MENU, 2001, ENGLISH_US),
                          (RT_GROUP_ICON, 6006, ENGLISH_US), (RT_VERSION, 1, ENGLISH_US)})

    def test_menu(self):
        bar, extra_flags, rest = parse_menu(resource(RT_MENU, 2001))
        self.assertEqual(bar, MENU)
        self.assertEqual(extra_flags, [0] * len(extra_flags), "separator, check, gray or break")
        self.assertEqual(rest.strip(b"\0"), b"")

    def test_version_block(self):
        key, fixed, children, _ = version_node(resource(RT_VERSION, 1), 0)
        self.assertEqual(key, "VS_VERSION_INFO")
        fields = struct.unpack("<13I", fixed)
        # 0.2 is 0.2.0.0, each half of it a 32-bit number of two 16-bit ones.
        major, minor, patch, tweak = (list(map(int, version.split("."))) + [0] * 4)[:4]
        numbers = (major << 16 | minor, patch << 16 | tweak)
        self.assertEqual(fields, (
            0xFEEF04BD, 0x00010000,   # signature, structure version
            *numbers,                 # file version
            *numbers,                 # product version
            0, 0,                     # flags mask, flags
            0, 1, 0,                  # VOS_UNKNOWN, VFT_APP, subtype
            0, 0))                    # date
        self.assertEqual([child[0] for child in children], ["StringFileInfo", "VarFileInfo"])
        tables = children[0][2]
        self.assertEqual([table[0] for table in tables], ["080904E4"])
        strings = [(name, value.decode("utf-16-le").rstrip("\0"))
                   for name, value, _, _ in tables[0][2]]
        self.assertEqual(strings, [
            ("CompanyName", ""),
            ("FileVersion", version),
            ("FileDescription", "A Lights Out Solver"),
            ("InternalName", ""),
            ("LegalCopyright", "Copyright (C) 2026 the Veltrane developers"),
            ("LegalTrademarks", ""),
            ("OriginalFilename", "veltrane.exe"),
            ("ProductName", "veltrane"),
            ("ProductVersion", version),
        ])
        variables = children[1][2]
        self.assertEqual([(name, value) for name, value, _, _ in variables],
                         [("Translation", struct.pack("<HH", 0x0809, 1252))])

    def test_icon_group_holds_the_committed_icon(self):
        icon = read_icon_file()
        self.assertEqual(resource(RT_ICON, 1), icon[22:])
        # The group repeats the file's directory entry, with the image's resource number
        # in place of its file offset.
        self.assertEqual(resource(RT_GROUP_ICON, 6006), icon[:18] + b"\1\0")

    def test_subsystem_imports_and_word_size(self):
        headers = subprocess.run([objdump, "-p", exe], capture_output=True, text=True,
                                 check=True).stdout
        fields = {}
        dlls = set()
        for line in headers.splitlines():
            parts = line.split()
            if line.strip().startswith("DLL Name:"):
                dlls.add(parts[-1].lower())
            elif len(parts) >= 2 and parts[0] in ("Magic", "Subsystem"):
                fields[parts[0]] = parts[1]
        self.assertEqual(fields["Magic"], {"32": "010b", "64": "020b"}[bits])
        self.assertEqual(int(fields["Subsystem"], 16), 2, "not a GUI program")
        self.assertTrue(dlls, "no imports found")
        self.assertLessEqual(dlls, SYSTEM_DLLS)


class IconTest(unittest.TestCase):
    def test_generator_writes_the_committed_icon(self):
        with tempfile.TemporaryDirectory() as scratch:
            out = os.path.join(scratch, "veltrane.ico")
            subprocess.run([sys.executable, "-I", os.path.join(APP, "make_icon.py"), out], check=True)
            with open(out, "rb") as f:
                self.assertEqual(f.read(), read_icon_file())

    def test_icon_shows_a_two_by_two_board_with_two_dots(self):
        icon = read_icon_file()
        reserved, kind, count = struct.unpack_from("<HHH", icon)
        width, height, colours, _, planes, depth, size, offset = struct.unpack_from("<BBBBHHII", icon, 6)
        self.assertEqual((reserved, kind, count), (0, 1, 1))
        self.assertEqual((width, height, colours, planes, depth, size, offset),
                         (32, 32, 0, 1, 8, 2216, 22))
        self.assertEqual(len(icon), offset + size)
        header = struct.unpack_from("<IiiHHI", icon, offset)
        self.assertEqual(header, (40, 32, 64, 1, 8, 0))
        palette_start = offset + 40
        palette = [struct.unpack_from("<BBB", icon, palette_start + 4 * i)[::-1] for i in range(256)]
        pixel_start = palette_start + 4 * 256
        mask_start = pixel_start + 32 * 32
        self.assertEqual(icon[mask_start:], bytes(128), "transparent pixels")
        # Rows are stored bottom-up.
        picture = [[palette[icon[pixel_start + 32 * (31 - y) + x]] for x in range(32)]
                   for y in range(32)]
        black, white, green = (0, 0, 0), (255, 255, 255), (0, 128, 0)

        outline = {picture[0][i] for i in range(32)} | {picture[31][i] for i in range(32)} | \
            {picture[i][0] for i in range(32)} | {picture[i][31] for i in range(32)}
        self.assertEqual(outline, {black})
        cells = {(0, 0): True, (1, 0): False, (0, 1): False, (1, 1): True}
        for (column, row), lit in cells.items():
            with self.subTest(cell=(column, row)):
                area = [picture[y][1 + 15 * column:16 + 15 * column]
                        for y in range(1 + 15 * row, 16 + 15 * row)]
                colours_seen = {p for line in area for p in line}
                if not lit:
                    self.assertEqual(colours_seen, {black})
                    continue
                self.assertEqual(colours_seen, {white, green})
                dot_rows = [y for y, line in enumerate(area) if green in line]
                dot_columns = [x for x in range(15) if any(line[x] == green for line in area)]
                self.assertEqual(len(dot_rows), 7)
                self.assertEqual(len(dot_columns), 7)
                # Centred in the cell.
                self.assertEqual(dot_rows[0] + dot_rows[-1], 14)
                self.assertEqual(dot_columns[0] + dot_columns[-1], 14)


def main():
    global exe, objdump, bits, version
    if len(sys.argv) < 5:
        sys.exit(__doc__.strip())
    exe, objdump, bits, version = sys.argv[1:5]
    unittest.main(argv=[sys.argv[0], *sys.argv[5:]], verbosity=2)


if __name__ == "__main__":
    main()
