#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Warnings stop the project's own builds, not a packager's: configured without a preset, as
a packager configures the source archive, the program builds past a warning; configured with
the preset that make test, make dist and CI use, its first warning stops the build.

Usage: test_warnings.py PRESET TOOLCHAIN WINDRES CXX [unittest arguments]

PRESET is the configure preset of this build, or "none" for a packager's toolchain file; TOOLCHAIN, WINDRES and CXX say how a build
without a preset chooses its compilers, as for test_reproducible.py.
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

# A macro defined twice warns in every source file, with any GCC or clang, whatever the
# sources say.
WARNING = "-DCMAKE_CXX_FLAGS=-DVELTRANE_TWICE=1 -DVELTRANE_TWICE=2"

preset = compilers = None


class Warnings(unittest.TestCase):
    def test_a_build_without_a_preset_goes_on_past_a_warning(self):
        with tempfile.TemporaryDirectory(prefix="veltrane-warnings-") as folder:
            self.assertTrue(os.path.isfile(release_build.build(folder, compilers, WARNING)))

    def test_a_build_with_the_preset_stops_on_a_warning(self):
        if preset == "none":
            self.skipTest("built with a toolchain file outside cmake/, which no preset names")
        with tempfile.TemporaryDirectory(prefix="veltrane-warnings-") as folder:
            source, out = release_build.copy(folder), os.path.join(folder, "out")
            subprocess.run(["cmake", "--preset", preset, "-B", out, "-DVELTRANE_TESTS=OFF", WARNING],
                           cwd=source, check=True, stdout=subprocess.DEVNULL)
            built = subprocess.run(["cmake", "--build", out, "--target", "veltrane"],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            self.assertNotEqual(built.returncode, 0, built.stdout)
            # GCC 12 quotes the name with ", GCC 16 with ‘ ’ (or ' outside UTF-8).
            self.assertRegex(built.stdout, "[\"‘']VELTRANE_TWICE[\"’'] redefined \\[-Werror\\]")


def main():
    global preset, compilers
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    preset, compilers = sys.argv[1], tuple(sys.argv[2:5])
    unittest.main(argv=[sys.argv[0], *sys.argv[5:]], verbosity=2)


if __name__ == "__main__":
    main()
