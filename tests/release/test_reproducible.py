#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The program built again, from a copy of the sources in another folder and at a later
time, is byte for byte the program built here: a downloaded copy can be checked against
the sources.

Usage: test_reproducible.py EXE TOOLCHAIN WINDRES CXX [unittest arguments]

EXE is a release build of this tree; TOOLCHAIN the name of its toolchain file in cmake/, or
"none" for a build on Windows itself, by the resource and C++ compilers WINDRES and CXX.
"""
import getpass
import os
import struct
import sys
import tempfile
import time
import unittest

import release_build

exe = compilers = None


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Reproducible(unittest.TestCase):
    def test_the_header_carries_no_link_time(self):
        data = read(exe)
        (pe_header,) = struct.unpack_from("<I", data, 0x3C)
        self.assertEqual(data[pe_header:pe_header + 4], b"PE\0\0")
        (time_stamp,) = struct.unpack_from("<I", data, pe_header + 8)
        self.assertEqual(time_stamp, 0)

    def test_another_folder_and_a_later_time_give_the_same_bytes(self):
        here = read(exe)
        # Link times are counted in seconds.
        time.sleep(max(0.0, 1.5 - (time.time() - os.path.getmtime(exe))))
        with tempfile.TemporaryDirectory(prefix="veltrane-elsewhere-") as folder:
            there = read(release_build.build(folder, compilers))
            first_difference = next((i for i, (a, b) in enumerate(zip(here, there)) if a != b), None)
            self.assertEqual((len(here), first_difference), (len(there), None))
            names = [folder, release_build.SOURCE, os.path.dirname(os.path.abspath(exe)), getpass.getuser()]
            for name in names:
                for encoded in (name.encode(), name.encode("utf-16-le")):
                    self.assertNotIn(encoded, here, name)


def main():
    global exe, compilers
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    exe, compilers = sys.argv[1], tuple(sys.argv[2:5])
    unittest.main(argv=[sys.argv[0], *sys.argv[5:]], verbosity=2)


if __name__ == "__main__":
    main()
