#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Every archive member and object file of the toolchain that the release program links is a
row of release/linked-members.tsv, and THIRD-PARTY-NOTICES.txt names every copyright holder of
that table and quotes every statement by which one of its files gives up copyright. The
program is linked again with a linker map, which changes none of its bytes, and the map tells
which members the linker took in.

Usage: test_notices.py EXE TOOLCHAIN WINDRES CXX BITS [unittest arguments]

EXE is a release build of this tree for BITS (32 or 64); TOOLCHAIN the name of its toolchain
file in cmake/, or "none" for a build on Windows itself, by the resource and C++ compilers
WINDRES and CXX. The table holds Debian 12's and Debian 13's toolchains; on any other system
the members are not checked.
"""
import os
import re
import sys
import tempfile
import unittest

import linked_members
import release_build

NOTICES = os.path.join(release_build.SOURCE, "THIRD-PARTY-NOTICES.txt")

exe = compilers = arch = None


def linked_inputs(map_text):
    """(file, member) for each archive member and each object file that the link took in;
    member is None for an object file."""
    members_part, _, rest = map_text.partition("\nDiscarded input sections")
    inputs = {(m.group(1), m.group(2)) for m in re.finditer(r"^(\S.*?\.a)\((.+)\)$", members_part, re.M)}
    for m in re.finditer(r"^LOAD (.+)$", rest, re.M):
        if m.group(1).endswith((".o", ".obj", ".res")):
            inputs.add((m.group(1), None))
    return inputs


def unlisted(linked, table):
    """The linked (library, member) pairs that no row of the table holds, and the rows that
    stand for no linked file."""
    missing = sorted(f"{library}({member})" if member else library for library, member in linked
                     if not any(linked_members.matches(row, library, member) for row in table))
    stale = sorted(f"{row['library']}({row['member']})" for row in table
                   if not any(linked_members.matches(row, library, member) for library, member in linked))
    return missing, stale


class Notices(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="veltrane-notices-")
        map_path = os.path.join(cls.folder.name, "veltrane.map")
        cls.program = release_build.build(cls.folder.name, compilers, "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map=" + map_path)
        own = os.path.join(cls.folder.name, "out") + os.sep
        with open(map_path, encoding="utf-8", errors="replace") as f:
            # The build's own objects and libraries: relative to it, or inside it.
            cls.toolchain_inputs = {(path, member) for path, member in linked_inputs(f.read())
                                    if os.path.isabs(path) and not os.path.abspath(path).startswith(own)}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_map_describes_the_release_program(self):
        self.assertEqual(release_build.read(exe), release_build.read(self.program), "the linker map changed the program")
        names = {os.path.basename(path) for path, _ in self.toolchain_inputs}
        self.assertTrue({"crt2.o", "libstdc++.a", "libpthread.a"} <= names, sorted(names))

    def test_the_table_holds_exactly_the_linked_members(self):
        debian = linked_members.debian_release()
        table = [row for row in linked_members.rows() if debian in row["debian"] and arch in row["arch"]]
        if not table:
            self.skipTest(f"release/linked-members.tsv holds no {arch} rows for this system (Debian {debian})")
        # The table leaves out the lib32_/lib64_ prefix by which the two targets' members differ.
        linked = {(os.path.basename(path), re.sub(r"^lib(32|64)_", "", member) if member else None)
                  for path, member in self.toolchain_inputs}
        missing, stale = unlisted(linked, table)
        self.assertEqual(missing, [], f"linked, but not in release/linked-members.tsv for Debian {debian} {arch}")
        self.assertEqual(stale, [], f"in release/linked-members.tsv for Debian {debian} {arch}, but not linked")


class NoticesText(unittest.TestCase):
    def test_the_notices_name_every_holder_and_quote_every_statement_of_the_table(self):
        with open(NOTICES, encoding="utf-8") as f:
            notices = " ".join(f.read().split())
        wanted = set()
        for row in linked_members.rows():
            for part in row["notice"].split(" | "):
                if linked_members.COPYRIGHT_LINE.match(part):
                    wanted.add(linked_members.holder(part))
                elif part != "none":
                    wanted.add(part)
        self.assertEqual(sorted(w for w in wanted if w not in notices), [],
                         "in release/linked-members.tsv, but not in THIRD-PARTY-NOTICES.txt")


def main():
    global exe, compilers, arch
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    exe, compilers, arch = sys.argv[1], tuple(sys.argv[2:5]), {"64": "x64", "32": "x86"}[sys.argv[5]]
    unittest.main(argv=[sys.argv[0], *sys.argv[6:]], verbosity=2)


if __name__ == "__main__":
    main()
