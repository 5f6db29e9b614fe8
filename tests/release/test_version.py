#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Every place where the program states its version agrees with project(Veltrane VERSION ...):
the version block's numbers and strings, the window's title and the About text, and the
version and the programs' file names that THIRD-PARTY-NOTICES.txt states. They are written out
in the sources, so that the program's bytes do not depend on how CMake passes a definition.

Usage: test_version.py VERSION [unittest arguments]
"""
import os
import re
import sys
import unittest

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

version = None


def read(relative):
    with open(os.path.join(release_build.SOURCE, relative), encoding="utf-8") as f:
        return f.read()


# Each place: a file, and a pattern whose first group is the version that it states there.
PLACES = [
    ("app/veltrane.rc", r"^FILEVERSION (\d+, \d+, \d+, \d+)$"),
    ("app/veltrane.rc", r"^PRODUCTVERSION (\d+, \d+, \d+, \d+)$"),
    ("app/veltrane.rc", r'VALUE "FileVersion", "([^"]*)"'),
    ("app/veltrane.rc", r'VALUE "ProductVersion", "([^"]*)"'),
    ("app/run.cpp", r'create\("Veltrane ([^"]*)"'),
    ("ui/solver_window.cpp", r'"Version ([^"\\]*)\\r\\n"'),
    ("THIRD-PARTY-NOTICES.txt", r"^Veltrane ([^:\s]+): notices"),
    ("THIRD-PARTY-NOTICES.txt", r"\bveltrane-(\S+)-x64\.exe\b"),
    ("THIRD-PARTY-NOTICES.txt", r"\bveltrane-(\S+)-x86\.exe\b"),
]


class Version(unittest.TestCase):
    def test_every_place_states_the_projects_version(self):
        numbers = ", ".join((version.split(".") + ["0"] * 4)[:4])
        for path, pattern in PLACES:
            with self.subTest(path=path, pattern=pattern):
                stated = re.findall(pattern, read(path), re.M)
                self.assertEqual(len(stated), 1, f"{path} states no version, or more than one, where {pattern} looks")
                self.assertEqual(stated[0], numbers if "," in stated[0] else version, path)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    version = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
