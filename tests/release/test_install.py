#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""cmake --install lays out the program with its license and notices, as MSYS2's packages
are laid out, so a package recipe needs no rules of its own; and a package's build without the
suites makes the program alone.

Usage: test_install.py CMAKE BUILD EXE TOOLCHAIN WINDRES CXX [unittest arguments]

CMAKE is cmake, BUILD the build folder and EXE the program that it built; TOOLCHAIN, WINDRES
and CXX say how a build without a preset chooses its compilers, as for test_reproducible.py.
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

cmake = build = exe = compilers = None


class Install(unittest.TestCase):
    def test_the_prefix_holds_the_program_its_license_and_the_notices(self):
        with tempfile.TemporaryDirectory(prefix="veltrane-install-") as prefix:
            subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
            installed = {os.path.relpath(os.path.join(folder, name), prefix).replace(os.sep, "/")
                         for folder, _, names in os.walk(prefix) for name in names}
            expected = {
                "bin/veltrane.exe": exe,
                "share/licenses/veltrane/LICENSE": os.path.join(release_build.SOURCE, "LICENSE"),
                "share/licenses/veltrane/THIRD-PARTY-NOTICES.txt":
                    os.path.join(release_build.SOURCE, "THIRD-PARTY-NOTICES.txt"),
            }
            self.assertEqual(installed, set(expected))
            for path, origin in expected.items():
                self.assertEqual(release_build.read(os.path.join(prefix, path)), release_build.read(origin), path)


class WithoutSuites(unittest.TestCase):
    def test_the_build_makes_the_program_alone_without_googletest(self):
        with tempfile.TemporaryDirectory(prefix="veltrane-no-suites-") as folder:
            release_build.build(folder, compilers, "-DVELTRANE_TESTS=OFF", everything=True)
            out = os.path.join(folder, "out")
            programs = {os.path.relpath(os.path.join(path, name), out).replace(os.sep, "/")
                        for path, _, names in os.walk(out) if "CMakeFiles" not in path
                        for name in names if name.endswith(".exe")}
            self.assertEqual(programs, {"app/veltrane.exe"})
            # A search for the package, found or not, leaves its folder in the cache.
            cache = release_build.read(os.path.join(out, "CMakeCache.txt"))
            self.assertFalse(b"GTest_DIR" in cache, "the configure looked for GoogleTest")


def main():
    global cmake, build, exe, compilers
    if len(sys.argv) < 7:
        sys.exit(__doc__)
    cmake, build, exe = sys.argv[1:4]
    compilers = tuple(sys.argv[4:7])
    unittest.main(argv=[sys.argv[0], *sys.argv[7:]], verbosity=2)


if __name__ == "__main__":
    main()
