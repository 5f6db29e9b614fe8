#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""MSYS2's and Cygwin's GCC link default-manifest.o, an application manifest, into every
program when they find one. Built by such a toolchain, the program still carries only its
own four resources.

Usage: test_default_manifest.py TOOLCHAIN WINDRES CXX BITS VERSION RUNTIME [unittest arguments]

TOOLCHAIN is a cross build's toolchain file, by its name in cmake/ or a packager's by its full
path, whose compilers have no default-manifest.o: the test then links a stand-in for one. It
is "none" for a build on Windows itself, whose toolchain (MSYS2's) has its own. The others are
the build's resource compiler and C++ compiler, its word size, the project's version and the
build's C runtime, as test_resources.py takes them.
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

E2E_TESTS = os.path.join(release_build.SOURCE, "tests", "e2e")
import pefile

RESOURCE_TEST = os.path.join(E2E_TESTS, "test_resources.py")
MANIFEST = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0"/>\n')
RT_MANIFEST = 24

toolchain = windres = cxx = bits = version = runtime = None


def resource_types(exe):
    return [kind.id for kind in pefile.PE(exe).DIRECTORY_ENTRY_RESOURCE.entries]


class DefaultManifest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="veltrane-manifest-")
        cls.stand_in = []
        if toolchain == "none":
            return
        # The stand-in for such a toolchain's library folder: a default-manifest.o in it.
        cls.library = os.path.join(cls.folder.name, "toolchain-lib")
        cls.stand_in = ["-B" + cls.library + "/"]
        os.mkdir(cls.library)
        with open(os.path.join(cls.library, "manifest.xml"), "w") as f:
            f.write(MANIFEST)
        with open(os.path.join(cls.library, "manifest.rc"), "w") as f:
            f.write('1 24 "manifest.xml"\n')
        subprocess.run([windres, "manifest.rc", "-o", "default-manifest.o"], cwd=cls.library, check=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_toolchain_adds_a_manifest_to_a_plain_program(self):
        plain = os.path.join(self.folder.name, "plain.exe")
        subprocess.run([cxx, "-x", "c++", "-", "-o", plain, *self.stand_in],
                       input="int main() {}\n", text=True, check=True)
        self.assertIn(RT_MANIFEST, resource_types(plain))

    def test_the_program_keeps_its_four_resources(self):
        # Last on the link line, as such a toolchain searches its own library folder after
        # every folder given with -B.
        exe = release_build.build(os.path.join(self.folder.name, "program"), (toolchain, windres, cxx),
                                  *["-DCMAKE_CXX_STANDARD_LIBRARIES=" + flag for flag in self.stand_in])
        subprocess.run([sys.executable, "-E", "-s", "-B", RESOURCE_TEST, exe, windres, bits, version, runtime], check=True)


def main():
    global toolchain, windres, cxx, bits, version, runtime
    if len(sys.argv) < 7:
        sys.exit(__doc__)
    toolchain, windres, cxx, bits, version, runtime = sys.argv[1:7]
    unittest.main(argv=[sys.argv[0], *sys.argv[7:]], verbosity=2)


if __name__ == "__main__":
    main()
