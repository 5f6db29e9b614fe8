#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The built program states the project's version, from project() in CMakeLists.txt, where a
user sees it: in the window's title and in the About text. The version block's numbers and
strings are checked against the same version by tests/e2e/test_resources.py.

Usage: test_version.py EXE VERSION [unittest arguments]
"""
import sys
import unittest

exe = version = None


class Version(unittest.TestCase):
    def test_the_title_and_the_about_text_state_the_projects_version(self):
        with open(exe, "rb") as f:
            program = f.read()
        places = {
            "the title": b"Veltrane %s\0",
            "the About text": b"Veltrane - A Lights Out Solver\r\nVersion %s\r\n",
        }
        for place, text in places.items():
            with self.subTest(place=place):
                self.assertEqual(program.count(text % version.encode()), 1, f"{place} of version {version}")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    exe, version = sys.argv[1:3]
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
