#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The program built again, from a copy of the sources in another folder and at a later
time, is byte for byte the program built here, and so is the source archive of the commit
made in another clone: a downloaded copy can be checked against the sources.

Usage: test_reproducible.py EXE VERSION TOOLCHAIN WINDRES CXX [unittest arguments]

EXE is a release build of this tree, VERSION the program's; TOOLCHAIN the name of its
toolchain file in cmake/, a packager's toolchain file by its full path, or "none" for a build
on Windows itself, by the resource and C++ compilers WINDRES and CXX.
"""
import getpass
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
from unittest import mock

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

sys.path.append(os.path.join(release_build.SOURCE, "scripts", "release"))
import source_archive

exe = version = compilers = None


def git(*args, cwd=release_build.SOURCE):
    return subprocess.run(["git", *args], cwd=cwd, check=True, stdout=subprocess.PIPE, text=True).stdout


class Reproducible(unittest.TestCase):
    def test_the_header_carries_no_link_time(self):
        data = release_build.read(exe)
        (pe_header,) = struct.unpack_from("<I", data, 0x3C)
        self.assertEqual(data[pe_header:pe_header + 4], b"PE\0\0")
        (time_stamp,) = struct.unpack_from("<I", data, pe_header + 8)
        self.assertEqual(time_stamp, 0)

    def test_another_folder_and_a_later_time_give_the_same_bytes(self):
        here = release_build.read(exe)
        # Link times are counted in seconds.
        time.sleep(max(0.0, 1.5 - (time.time() - os.path.getmtime(exe))))
        with tempfile.TemporaryDirectory(prefix="veltrane-elsewhere-") as folder:
            there = release_build.read(release_build.build(folder, compilers))
            first_difference = next((i for i, (a, b) in enumerate(zip(here, there)) if a != b), None)
            self.assertEqual((len(here), first_difference), (len(there), None))
            names = [folder, release_build.SOURCE, os.path.dirname(os.path.abspath(exe)), getpass.getuser()]
            for name in names:
                for encoded in (name.encode(), name.encode("utf-16-le")):
                    self.assertNotIn(encoded, here, name)

    # An unpacked source archive, as a packager tests it, has no commit to pack.
    @unittest.skipUnless(os.path.exists(os.path.join(release_build.SOURCE, ".git")) and shutil.which("git"),
                         "not a git checkout, or no git")
    def test_another_clone_a_later_time_and_other_git_settings_give_the_same_source_archive(self):
        with tempfile.TemporaryDirectory(prefix="veltrane-archive-") as folder:
            here = source_archive.write(version, folder)
            clone, home = os.path.join(folder, "clone"), os.path.join(folder, "home")
            git("clone", "--quiet", "--no-checkout", release_build.SOURCE, clone)
            git("checkout", "--quiet", git("rev-parse", "HEAD").strip(), cwd=clone)
            # Another user's settings, which change what git writes unless it is told otherwise.
            os.mkdir(home)
            with open(os.path.join(home, ".gitconfig"), "w") as f:
                f.write("[tar]\n\tumask = 0077\n[core]\n\tautocrlf = true\n")
            time.sleep(1.1)
            with mock.patch.dict(os.environ, {"HOME": home, "GIT_CONFIG_GLOBAL": os.path.join(home, ".gitconfig")}):
                there = source_archive.write(version, home, clone)
            self.assertEqual(hashlib.sha256(release_build.read(here)).hexdigest(),
                             hashlib.sha256(release_build.read(there)).hexdigest())
            with tarfile.open(there) as archive:
                files = sorted(m.name for m in archive.getmembers() if not m.isdir())
            tracked = sorted("veltrane-%s/%s" % (version, f) for f in git("ls-files").splitlines())
            self.assertEqual(files, tracked)

def main():
    global exe, version, compilers
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    exe, version, compilers = sys.argv[1], sys.argv[2], tuple(sys.argv[3:6])
    release_build.deaf_git()
    unittest.main(argv=[sys.argv[0], *sys.argv[6:]], verbosity=2)


if __name__ == "__main__":
    main()
