#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The built veltrane.exe as a file: its resources, its icon, its headers and its imports.

Usage: test_resources.py EXE WINDRES BITS VERSION RUNTIME [unittest arguments]

BITS is 32 or 64; VERSION is the project's; RUNTIME is the build's C runtime, msvcrt or ucrt.
The file is read with pefile (Debian's python3-pefile); the menu as windres decompiles it.
"""
import fnmatch
import os
import struct
import subprocess
import sys
import tempfile
import unittest

try:
    import pefile
except ImportError:
    sys.exit("test_resources.py needs pefile: on Debian, apt-get install python3-pefile")

APP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app")
ICON = os.path.join(APP, "veltrane.ico")
IMPORTS = os.path.join(APP, "imports.tsv")
ENGLISH_US = 1033

RT_ICON, RT_MENU, RT_GROUP_ICON, RT_VERSION = 3, 4, 14, 16
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
# The Windows of imports.tsv, oldest first; the programs may need none newer than Vista, 6.0.
WINDOWS = ["-", "2000", "XP", "Vista", "7", "8", "8.1", "10"]
VISTA = (6, 0)

MENU = [
    ("&File", [("E&xit", 6001)]),
    ("&Edit", [("O&n all", 6002), ("O&ff all", 6003)]),
    ("&View", [("&Solution", 6004)]),
    ("&Help", [("&About Veltrane...", 6005)]),
]

exe = windres = bits = version = runtime = None
_pe = None


def image():
    global _pe
    if _pe is None:
        _pe = pefile.PE(exe)
    return _pe


def resources():
    """{(type, name, language): bytes} for every resource of the program."""
    pe, found = image(), {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                key = (kind.id, name.id, language.id)
                assert key not in found, "resource %r appears twice" % (key,)
                entry = language.data.struct
                found[key] = pe.get_data(entry.OffsetToData, entry.Size)
    return found


def decompiled_block(header):
    """The block of windres's resource script of the program that starts at the line header."""
    script = subprocess.run([windres, "-i", exe, "-O", "rc"], capture_output=True, text=True,
                            check=True).stdout.splitlines()
    start = script.index(header)
    end = script.index("END", start)
    return script[start:end + 1]


def import_list():
    """[(DLL pattern, function pattern, Windows)] of imports.tsv."""
    with open(IMPORTS, encoding="utf-8") as f:
        return [tuple(line.rstrip("\n").split("\t")) for line in f if not line.startswith("#")]


def read_icon_file():
    with open(ICON, "rb") as f:
        return f.read()


class ResourceTest(unittest.TestCase):
    def test_exactly_four_resources_all_in_english_us(self):
        self.assertEqual(set(resources()),
                         {(RT_ICON, 1, ENGLISH_US), (RT_MENU, 2001, ENGLISH_US),
                          (RT_GROUP_ICON, 6006, ENGLISH_US), (RT_VERSION, 1, ENGLISH_US)})

    def test_menu(self):
        # Any flag (a separator, a check mark, gray, a break) would show on its item's line.
        expected = ["2001 MENU", "BEGIN"]
        for popup, items in MENU:
            expected += ['  POPUP "%s"' % popup, "  BEGIN"]
            expected += ['    MENUITEM "%s", %d' % item for item in items]
            expected.append("  END")
        expected.append("END")
        self.assertEqual(decompiled_block("2001 MENU"), expected)

    def test_version_block(self):
        pe = image()
        self.assertEqual(len(pe.VS_FIXEDFILEINFO), 1)
        fixed = pe.VS_FIXEDFILEINFO[0]
        # 0.2 is 0.2.0.0, each half of it a 32-bit number of two 16-bit ones.
        major, minor, patch, tweak = (list(map(int, version.split("."))) + [0] * 4)[:4]
        numbers = (major << 16 | minor, patch << 16 | tweak)
        fields = ["Signature", "StrucVersion", "FileVersionMS", "FileVersionLS", "ProductVersionMS",
                  "ProductVersionLS", "FileFlagsMask", "FileFlags", "FileOS", "FileType",
                  "FileSubtype", "FileDateMS", "FileDateLS"]
        self.assertEqual([getattr(fixed, field) for field in fields], [
            0xFEEF04BD, 0x00010000,   # signature, structure version
            *numbers,                 # file version
            *numbers,                 # product version
            0, 0,                     # flags mask, flags
            0, 1, 0,                  # VOS_UNKNOWN, VFT_APP, subtype
            0, 0])                    # date
        children = pe.FileInfo[0]
        self.assertEqual([child.Key for child in children], [b"StringFileInfo", b"VarFileInfo"])
        tables = children[0].StringTable
        self.assertEqual([table.LangID for table in tables], [b"080904E4"])
        self.assertEqual(list(tables[0].entries.items()), [
            (b"CompanyName", b""),
            (b"FileVersion", version.encode()),
            (b"FileDescription", b"A Lights Out Solver"),
            (b"InternalName", b""),
            (b"LegalCopyright", b"Copyright (C) 2026 the Veltrane developers"),
            (b"LegalTrademarks", b""),
            (b"OriginalFilename", b"veltrane.exe"),
            (b"ProductName", b"veltrane"),
            (b"ProductVersion", version.encode()),
        ])
        self.assertEqual([var.entry for var in children[1].Var], [{b"Translation": "0x0809 0x04e4"}])

    def test_icon_group_holds_the_committed_icon(self):
        icon = read_icon_file()
        found = resources()
        self.assertEqual(found[RT_ICON, 1, ENGLISH_US], icon[22:])
        # The group repeats the file's directory entry, with the image's resource number
        # in place of its file offset.
        self.assertEqual(found[RT_GROUP_ICON, 6006, ENGLISH_US], icon[:18] + b"\1\0")


class HeaderTest(unittest.TestCase):
    def test_a_gui_program_of_its_word_size(self):
        pe = image()
        self.assertEqual(pe.OPTIONAL_HEADER.Magic, {"32": 0x10B, "64": 0x20B}[bits])
        self.assertEqual(pe.OPTIONAL_HEADER.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI)

    def test_vistas_loader_takes_it(self):
        # A loader refuses a program that asks for a newer Windows, or subsystem, than its own.
        header = image().OPTIONAL_HEADER
        for name in ("OperatingSystem", "Subsystem"):
            with self.subTest(version=name):
                asked = (getattr(header, "Major%sVersion" % name), getattr(header, "Minor%sVersion" % name))
                self.assertLessEqual(asked, VISTA)

    def test_every_import_is_listed_and_on_vista(self):
        listed = import_list()
        imports = [(entry.dll.decode().lower(), (item.name or b"#%d" % item.ordinal).decode())
                   for entry in image().DIRECTORY_ENTRY_IMPORT for item in entry.imports]
        self.assertTrue(imports, "no imports found")
        unlisted, too_new, other_runtime = [], [], []
        for dll, function in imports:
            rows = [windows for dll_pattern, function_pattern, windows in listed
                    if fnmatch.fnmatchcase(dll, dll_pattern) and function_pattern in ("*", function)]
            if not rows:
                unlisted.append("%s %s" % (dll, function))
            elif rows[0] in ("msvcrt", "ucrt"):
                if rows[0] != runtime:
                    other_runtime.append("%s %s" % (dll, function))
            elif WINDOWS.index(rows[0]) > WINDOWS.index("Vista"):
                too_new.append("%s %s (Windows %s)" % (dll, function, rows[0]))
        self.assertEqual(too_new, [], "newer than Windows Vista")
        self.assertEqual(other_runtime, [], "not of this build's C runtime, %s" % runtime)
        self.assertEqual(unlisted, [], "not in app/imports.tsv")


class IconTest(unittest.TestCase):
    def test_generator_writes_the_committed_icon(self):
        with tempfile.TemporaryDirectory() as scratch:
            out = os.path.join(scratch, "veltrane.ico")
            subprocess.run([sys.executable, "-I", "-B", os.path.join(APP, "make_icon.py"), out], check=True)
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
    global exe, windres, bits, version, runtime
    if len(sys.argv) < 6:
        sys.exit(__doc__.strip())
    exe, windres, bits, version, runtime = sys.argv[1:6]
    unittest.main(argv=[sys.argv[0], *sys.argv[6:]], verbosity=2)


if __name__ == "__main__":
    main()
