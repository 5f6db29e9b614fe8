#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Every archive member and object file of the toolchain that the release program links is a
row of release/linked-members.tsv, and THIRD-PARTY-NOTICES.txt, in the section of each row's
component, names every copyright holder of the row, quotes every statement by which its file
gives up copyright, and quotes its license's texts in full, as release/licenses/ holds them.
The program is linked again with a linker map, which changes none of its bytes, and the map
tells which members the linker took in.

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

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

sys.path.append(os.path.join(release_build.SOURCE, "scripts", "release"))
import linked_members  # noqa: E402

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
    """The linked (library, member) pairs that no row of the table holds or that more than one
    holds, and the rows that stand for no linked file. A header's row stands beside the row of
    each member that includes it."""
    def name(library, member):
        return f"{library}({member})" if member else library
    own = [row for row in table if not linked_members.is_header(row)]
    missing = sorted(name(library, member) for library, member in linked
                     if sum(linked_members.matches(row, library, member) for row in own) != 1)
    stale = sorted(name(row["library"], row["member"]) for row in table
                   if not any(linked_members.matches(row, library, member) for library, member in linked))
    return missing, stale


class Notices(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="veltrane-notices-")
        map_path = os.path.join(cls.folder.name, "veltrane.map")
        # ld writes the map's headings in the caller's language; they are read in English.
        os.environ["LC_ALL"] = "C"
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
        self.assertEqual(missing, [], "linked, but in no row or in more than one of release/linked-members.tsv"
                                      f" for Debian {debian} {arch}")
        self.assertEqual(stale, [], f"in release/linked-members.tsv for Debian {debian} {arch}, but not linked")


def sections(text):
    """The notices' sections: each heading, without its number, to its text with whitespace made
    single spaces."""
    parts = re.split(r"^=+\n\d+\. (.+)\n=+\n", text, flags=re.M)
    return {heading: " ".join(body.split()) for heading, body in zip(parts[1::2], parts[2::2])}


def states(section, part, license_texts):
    """Whether a section states one part of a row's notice: a statement word for word, a
    copyright line by a copyright line of the same holder, outside the license texts (the
    Runtime Library Exception carries a copyright line of its own)."""
    if not linked_members.COPYRIGHT_LINE.match(part):
        return part in section
    for text in license_texts:
        section = section.replace(text, " ")
    holder = re.escape(linked_members.holder(part))
    return re.search(rf"\bCopyright(:| \([cC]\))? \d{{4}}[\d, -]* (the |by )?{holder}", section) is not None


class NoticesText(unittest.TestCase):
    """Each component of the table has its section in the notices, which quotes every license
    that covers it in full, names every copyright holder of its files in a copyright line and
    quotes every statement by which one of them gives up copyright."""
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        with open(NOTICES, encoding="utf-8") as f:
            cls.sections = sections(f.read())
        cls.table = linked_members.rows()

    def test_each_license_of_the_table_stands_in_full_in_its_components_section(self):
        unknown = sorted({row["license"] for row in self.table if linked_members.licenses(row) is None})
        self.assertEqual(unknown, [], "in release/linked-members.tsv, but not in linked_members.LICENSES")
        missing = []
        for name in sorted({name for row in self.table for name in linked_members.licenses(row)}):
            component, files = linked_members.LICENSES[name]
            self.assertIn(component, self.sections, "a component without its section of THIRD-PARTY-NOTICES.txt")
            missing += [f"{file_name} in {component}" for file_name in files
                        if linked_members.license_text(file_name) not in self.sections[component]]
        self.assertEqual(missing, [], "in release/licenses/, but not in full in THIRD-PARTY-NOTICES.txt")

    def test_each_holder_and_statement_of_the_table_stands_in_its_components_section(self):
        texts = [linked_members.license_text(file_name)
                 for _, files in linked_members.LICENSES.values() for file_name in files]
        missing = set()
        for row in self.table:
            components = sorted({linked_members.LICENSES[name][0] for name in linked_members.licenses(row) or ()})
            accompanying = [linked_members.ACCOMPANYING.get(name) for name in linked_members.licenses(row) or ()]
            for part in row["notice"].split(" | ") + [line for line in accompanying if line]:
                if part != "none" and not any(states(self.sections.get(component, ""), part, texts)
                                              for component in components):
                    # The holder of a copyright line; holder() leaves a statement as it is.
                    missing.add(f"{linked_members.holder(part)!r} in {' or '.join(components) or 'no component'}")
        self.assertEqual(sorted(missing), [], "in release/linked-members.tsv, but not in THIRD-PARTY-NOTICES.txt")


# How a section names each license of the table, outside the texts that it quotes; and what
# names any license at all. A license named in a section must be one of its component's rows.
NAMES = {
    "public domain": r"public domain",
    "ZPL 2.1": r"ZPL 2\.1",
    "MIT": r"the MIT license",
    "GPL 3 or later, with the GCC Runtime Library Exception 3.1":
        r"GNU General Public License, version 3 or later, with version 3\.1 of the GCC Runtime Library Exception",
    "GPL 2 or later, with unlimited permission to link": r"GNU General Public License, version 2 or later",
    "GPL 2 or later, with the exception for a header that a program includes":
        r"the GNU General Public License, version 2 or later, with this exception",
}
ANY_LICENSE = re.compile(r"\b(A?L?GPL|GNU|General Public License|MIT|ZPL|Zope|BSD|Apache|MPL|Mozilla|ISC|Artistic|CC0|"
                         r"Creative Commons|public domain|Unlicense|copyleft)\b", re.IGNORECASE)


class SectionLicenses(unittest.TestCase):
    """A section names no license but those of its component's rows."""

    def test_each_license_that_a_section_names_covers_a_row_of_its_component(self):
        with open(NOTICES, encoding="utf-8") as f:
            found = sections(f.read())
        texts = [linked_members.license_text(file_name)
                 for _, files in linked_members.LICENSES.values() for file_name in files]
        texts += linked_members.STATEMENTS
        own = {}
        for row in linked_members.rows():
            for name in linked_members.licenses(row) or ():
                own.setdefault(linked_members.LICENSES[name][0], set()).add(name)
        claims = []
        for component, section in sorted(found.items()):
            for text in texts:
                section = section.replace(text, " ")
            allowed = [m.span() for name in own.get(component, ()) if name in NAMES
                       for m in re.finditer(NAMES[name], section)]
            claims += [f"{component}: {section[max(0, m.start() - 30):m.end() + 30]!r}"
                       for m in ANY_LICENSE.finditer(section)
                       if not any(a <= m.start() and m.end() <= b for a, b in allowed)]
        self.assertEqual(claims, [], "a license that no row of the section's component has")


def main():
    global exe, compilers, arch
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    exe, compilers, arch = sys.argv[1], tuple(sys.argv[2:5]), {"64": "x64", "32": "x86"}[sys.argv[5]]
    unittest.main(argv=[sys.argv[0], *sys.argv[6:]], verbosity=2)


if __name__ == "__main__":
    main()
