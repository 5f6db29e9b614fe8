#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Every archive member and object file of the toolchain that the release program links is a
row of release/linked-members.tsv, and THIRD-PARTY-NOTICES.txt is what
scripts/release/third_party_notices.py makes of that table: in the section of each row's
component, it gives every copyright line of the row whole, quotes every statement by which its
file gives up copyright, and quotes its license's texts in full, as release/licenses/ holds them.
The program is linked again with a linker map, which changes none of its bytes, and the map
tells which members the linker took in. Whether the rows are the ones that the toolchain's
sources make, only scripts/release/notices-table --check can tell; its parts are checked here
on small fixtures.

Usage: test_notices.py EXE TOOLCHAIN WINDRES CXX BITS [unittest arguments]

EXE is a release build of this tree for BITS (32 or 64); TOOLCHAIN the name of its toolchain
file in cmake/, a packager's by its full path, or "none" for a build on Windows itself, by the resource and C++ compilers
WINDRES and CXX. The table holds Debian 12's and Debian 13's toolchains; on any other system
the members are not checked.
"""
import difflib
import hashlib
import importlib.machinery
import importlib.util
import os
import re
import sys
import tempfile
import unittest
import unittest.mock

# CTest's SKIP_RETURN_CODE for this suite.
SKIPPED = 77

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

sys.path.append(os.path.join(release_build.SOURCE, "scripts", "release"))
import gcc_config  # noqa: E402
import gcc_includes  # noqa: E402
import linked_members  # noqa: E402
import third_party_notices  # noqa: E402

NOTICES = os.path.join(release_build.SOURCE, "THIRD-PARTY-NOTICES.txt")

exe = compilers = arch = None


def unlisted(linked, table):
    """The linked (library, member) pairs that no row of the table holds or that more than one
    holds, and each member that a row names but the program does not link. A header's row
    stands beside the row of each member that includes it."""
    def name(library, member):
        return f"{library}({member})" if member else library
    own = [row for row in table if not linked_members.is_header(row)]
    missing = sorted(name(library, member) for library, member in linked
                     if sum(linked_members.matches(row, library, member) for row in own) != 1)
    stale = sorted(name(row["library"], pattern) for row in table for pattern in row["member"].split()
                   if not any(linked_members.matches(dict(row, member=pattern), library, member)
                              for library, member in linked))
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
            cls.toolchain_inputs = {(path, member) for path, member in linked_members.linked_inputs(f.read())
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
    """The notices' sections, in their order: each heading, without its number, and its text."""
    parts = re.split(r"^=+\n\d+\. (.+)\n=+\n", text, flags=re.M)
    return list(zip(parts[1::2], parts[2::2]))


def folded(text):
    return " ".join(text.split())


def states(section, part):
    """Whether a section states one part of a row's notice: a copyright line as a whole line of
    its own, a statement word for word."""
    if linked_members.COPYRIGHT_LINE.match(part):
        return part in (line.strip() for line in section.splitlines())
    return part in folded(section)


def license_files():
    """The texts of release/licenses/, as their files hold them."""
    found = []
    for _, files in linked_members.LICENSES.values():
        for file_name in files:
            with open(os.path.join(linked_members.RELEASE, "licenses", file_name), encoding="utf-8") as f:
                found.append(f.read().strip())
    return found


class NoticesText(unittest.TestCase):
    """Each component of the table has its section in the notices, which quotes every license
    that covers it in full, names every copyright holder of its files in a copyright line and
    quotes every statement by which one of them gives up copyright."""
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        with open(NOTICES, encoding="utf-8") as f:
            cls.text = f.read()
        cls.sections = dict(sections(cls.text))
        cls.table = linked_members.rows()

    def test_the_notices_are_what_the_generator_makes_of_the_table(self):
        self.assertEqual(self.text, third_party_notices.generate(self.table),
                         "THIRD-PARTY-NOTICES.txt is not scripts/release/third_party_notices.py's output")

    def test_each_component_has_one_section_in_the_order_of_the_contents(self):
        contents = re.findall(r"^\d+\. (.+)$", self.text.partition("=" * 10)[0], re.M)
        self.assertEqual([heading for heading, _ in sections(self.text)], contents)
        self.assertEqual(len(set(contents)), len(contents), "a component with two sections")

    def test_each_license_of_the_table_stands_in_full_in_its_components_section(self):
        unknown = sorted({row["license"] for row in self.table if linked_members.licenses(row) is None})
        self.assertEqual(unknown, [], "in release/linked-members.tsv, but not in linked_members.LICENSES")
        missing = []
        for name in sorted({name for row in self.table for name in linked_members.licenses(row)}):
            component, files = linked_members.LICENSES[name]
            self.assertIn(component, self.sections, "a component without its section of THIRD-PARTY-NOTICES.txt")
            missing += [f"{file_name} in {component}" for file_name in files
                        if linked_members.license_text(file_name) not in folded(self.sections[component])]
        self.assertEqual(missing, [], "in release/licenses/, but not in full in THIRD-PARTY-NOTICES.txt")

    def test_each_holder_and_statement_of_the_table_stands_in_its_components_section(self):
        missing, given = set(), {}
        for row in self.table:
            components = sorted({linked_members.LICENSES[name][0] for name in linked_members.licenses(row) or ()})
            accompanying = [linked_members.ACCOMPANYING.get(name) for name in linked_members.licenses(row) or ()]
            for part in row["notice"].split(" | ") + [line for line in accompanying if line]:
                for component in components:
                    given.setdefault(component, set()).add(part)
                if part != "none" and not any(states(self.sections.get(component, ""), part)
                                              for component in components):
                    # The holder of a copyright line; holder() leaves a statement as it is.
                    missing.add(f"{part!r} in {' or '.join(components) or 'no component'}")
        self.assertEqual(sorted(missing), [], "in release/linked-members.tsv, but not in THIRD-PARTY-NOTICES.txt")
        # And the other way: every copyright line of a section, outside the license texts that it
        # quotes (the Runtime Library Exception carries its own), is one of its component's rows.
        strange = []
        for component, section in self.sections.items():
            for text in license_files():
                section = section.replace(text, "")
            strange += [f"{component}: {line.strip()!r}" for line in section.splitlines()
                        if re.match(r"Copyright\b|\([cC]\)|©", line.strip())
                        and line.strip() not in given.get(component, ())]
        self.assertEqual(strange, [], "in THIRD-PARTY-NOTICES.txt, but no row's notice in release/linked-members.tsv")


class Template(unittest.TestCase):
    """The generator refuses a template whose prose would leak what is meant as a comment, a
    heading or a directive: a byte order mark before the first comment, and such lines not
    written as one; prose that names a Debian, which the toolchain's record holds; and one that
    leaves out what a license of the table covers."""

    def test_a_template_that_would_leak_markup_is_refused_by_its_line(self):
        with open(third_party_notices.TEMPLATE, encoding="utf-8") as f:
            template = f.read()
        cases = [  # (what, the changed template, what the refusal names)
            ("a byte order mark", "\ufeff" + template, "byte order mark"),
            ("an indented comment", template.replace("\n", "\n  # A note.\n", 1), "line 2,"),
            ("an indented directive", template.replace("\n{contents}\n", "\n {contents}\n"), "' {contents}'"),
            ("an unclosed directive", template.replace("{text: MIT.txt}", "{text: MIT.txt"), "'{text: MIT.txt'"),
            ("a directive inside prose", template.replace("License: the MIT", "License: the {MIT}"), "{MIT}"),
            ("an indented heading", template.replace("\n§ gdtoa\n", "\n § gdtoa\n"), "' § gdtoa'"),
            ("a Debian named in prose", template.replace("{release debian}'s", "Debian 13's"), "names a Debian"),
            ("a license's members left out", template.replace("{members: GPL 3 or later}\n", ""),
             "lists no members under 'GPL 3 or later'"),
        ]
        original = third_party_notices.TEMPLATE
        self.addCleanup(setattr, third_party_notices, "TEMPLATE", original)
        for what, text, named in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                self.assertNotEqual(text, template)
                third_party_notices.TEMPLATE = os.path.join(folder, "third-party-notices.in")
                with open(third_party_notices.TEMPLATE, "w", encoding="utf-8") as f:
                    f.write(text)
                with self.assertRaises(SystemExit) as refused:
                    third_party_notices.generate(self.table)
                self.assertIn(named, str(refused.exception))

    @classmethod
    def setUpClass(cls):
        cls.table = linked_members.rows()


class LicenseTexts(unittest.TestCase):
    """Each text of release/licenses/ is, whole, the one whose digest release/licenses.sha256
    records: a cut or changed text fails here, before the audit reads the sources. The audit
    proves a new text against the sources; its digest is then recorded by hand."""

    def test_each_text_is_the_one_recorded(self):
        folder = os.path.join(linked_members.RELEASE, "licenses")
        with open(os.path.join(linked_members.RELEASE, "licenses.sha256"), encoding="utf-8") as f:
            recorded = {name: digest for digest, name in (line.split(None, 1) for line in f.read().splitlines())}
        found = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                found[name] = hashlib.sha256(f.read()).hexdigest()
        self.assertEqual({name: digest for name, digest in found.items() if recorded.get(name) != digest}, {},
                         "texts of release/licenses/ whose digest release/licenses.sha256 does not record")
        self.assertEqual(sorted(set(recorded) - set(found)), [], "recorded, but not in release/licenses/")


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
    "GPL 3 or later": r"GNU General Public License, version 3 or later(?!, with)",
    "GPL 2 or later": r"GNU General Public License, version 2 or later",
    "LGPL 2.1 or later, with unlimited permission to link": r"GNU Lesser General Public License, version 2\.1 or later",
    "LGPL 2 or later, with unlimited permission to link": r"GNU Library General Public License, version 2 or later",
    "Apache 2.0 with the LLVM exception": r"Apache License v2\.0 with LLVM Exceptions",
}
ANY_LICENSE = re.compile(r"\b(A?L?GPL|GNU|General Public License|MIT|ZPL|Zope|BSD|Apache|MPL|Mozilla|ISC|Artistic|CC0|"
                         r"Creative Commons|public domain|Unlicense|copyleft)\b", re.IGNORECASE)


class SectionLicenses(unittest.TestCase):
    """A section names no license but those of its component's rows, and names each of them."""

    def test_a_section_names_the_licenses_of_its_components_rows_and_no_other(self):
        with open(NOTICES, encoding="utf-8") as f:
            found = {heading: folded(body) for heading, body in sections(f.read())}
        texts = [linked_members.license_text(file_name)
                 for _, files in linked_members.LICENSES.values() for file_name in files]
        texts += linked_members.STATEMENTS
        own = {}
        table = linked_members.rows()
        # A holder's name may hold a license's words: "Copyright The GNU Toolchain Authors."
        texts += sorted({part for row in table for part in row["notice"].split(" | ")}, key=len, reverse=True)
        for row in table:
            for name in linked_members.licenses(row) or ():
                own.setdefault(linked_members.LICENSES[name][0], set()).add(name)
        claims = []
        for component, section in sorted(found.items()):
            for text in texts:
                section = section.replace(text, " ")
            allowed = [m.span() for name in own.get(component, ()) if name in NAMES
                       for m in re.finditer(NAMES[name], section)]
            # And each license of its rows that has a name is named there, as often as licenses
            # of its rows share that name: the Exception too.
            claims += [f"{component}: names not {name!r}" for name in sorted(own.get(component, ()))
                       if name in NAMES and len(re.findall(NAMES[name], section))
                       < sum(NAMES.get(other) == NAMES[name] for other in own[component])]
            claims += [f"{component}: {section[max(0, m.start() - 30):m.end() + 30]!r}"
                       for m in ANY_LICENSE.finditer(section)
                       if not any(a <= m.start() and m.end() <= b for a, b in allowed)]
        self.assertEqual(claims, [], "a license that no row of the section's component has, or one of its rows that"
                                     " it does not name")


def assert_outcome(test, call, expected, fault=ValueError):
    """That call returns the list expected, or, where expected is a string, raises fault with
    those words in its message."""
    try:
        found = call()
    except fault as e:
        found = str(e)
    if isinstance(expected, list):
        test.assertEqual(found, expected)
    else:
        test.assertIn(expected, found)


def table_command():
    """scripts/release/notices-table, as a module."""
    path = os.path.join(release_build.SOURCE, "scripts", "release", "notices-table")
    loader = importlib.machinery.SourceFileLoader("notices_table", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


# A listed file: its notice and grant in one comment, and code after it.
LISTED = """/* Copyright (C) 2006-2022 Free Software Foundation, Inc.

This file is part of GCC.

GCC is free software; you can redistribute it and/or modify it under
the terms of the GNU General Public License as published by the Free
Software Foundation; either version 3, or (at your option) any later
version.

Under Section 7 of GPL version 3, you are granted additional
permissions described in the GCC Runtime Library Exception, version
3.1, as published by the Free Software Foundation.  */

#include "tconfig.h"

static int
emutls_init (void)
{
  return 0;
}
"""


class DebiansPatches(unittest.TestCase):
    """The audit fails on each line of a Debian patch that changes the comment holding a listed
    file's notice or grant, by its line in the patch, and on no other line of the file but one
    that reads like a notice. The patches are made by difflib, apart from the audit's reading."""

    def test_a_patch_fails_by_the_lines_that_change_a_notice_or_grant(self):
        import toolchain_sources
        comment, _, code = LISTED.partition("  */\n")
        # The fixture as C files write it, and with "//" lines, as libstdc++'s files do.
        for style, text, mark in (("/* */", LISTED, ""),
                                  ("//", "".join(f"// {line}".rstrip() + "\n"
                                                 for line in comment[3:].splitlines()) + code, "// ")):
            lines = text.splitlines(keepends=True)
            grant = next(n for n, line in enumerate(lines) if "either version 3" in line)
            end = next(n for n, line in enumerate(lines) if "3.1, as published" in line)
            body = lines.index("  return 0;\n")
            cases = [  # (what changes, the changed file, whether each of the patch's changed lines fails)
                ("a line of the grant without a notice word",
                 lines[:grant] + [mark + "Software Foundation; version 3 only.\n"] + lines[grant + 1:], True),
                ("a line inserted inside the comment",
                 lines[:3] + [mark + "Not for commercial use.\n"] + lines[3:], True),
                ("a notice added after the code", lines + ["/* Copyright (C) 2023 Example Ltd.  */\n"], True),
                ("the comment's last line",
                 lines[:end] + [lines[end].replace("Free Software Foundation", "FSF")] + lines[end + 1:], True),
                ("a line just after the comment", lines[:end + 1] + ["#define EMUTLS 1\n"] + lines[end + 1:], False),
                ("the code after the comment", lines[:body] + ["  return 1;\n"] + lines[body + 1:], False),
            ]
            for what, changed, fails in cases:
                with self.subTest(f"{style}: {what}"), tempfile.TemporaryDirectory() as folder:
                    os.makedirs(os.path.join(folder, "tree", "libgcc"))
                    os.makedirs(os.path.join(folder, "patches"))
                    with open(os.path.join(folder, "tree", "libgcc", "emutls.c"), "w") as f:
                        f.write(text)
                    patch = list(difflib.unified_diff(lines, changed, "a/src/libgcc/emutls.c", "b/src/libgcc/emutls.c"))
                    with open(os.path.join(folder, "patches", "terms.diff"), "w") as f:
                        f.writelines(patch)
                    faults = toolchain_sources.patched_notices(os.path.join(folder, "patches"), os.path.join(folder, "tree"),
                                                    ["libgcc/emutls.c"])["libgcc/emutls.c"]
                    changes = [n for n, line in enumerate(patch, 1) if line[:1] in "-+" and n > 2]
                    self.assertEqual([int(re.search(r"terms\.diff, its line (\d+),", f)[1]) for f in faults],
                                     changes if fails else [], faults)


    def test_a_change_counts_where_it_stands_before_all_patches(self):
        """Earlier hunks and earlier patches move the lines of a file: a change to a grant far
        down counts all the same, and one to the code beside it does not."""
        import toolchain_sources
        code = [f"int x{n};\n" for n in range(20)]
        text = ("/* Copyright (C) 2006-2022 Free Software Foundation, Inc.  */\n\n" + "".join(code)
                + "\n/* GCC is free software; you can redistribute it under the terms of\n"
                  "   the GNU General Public License, version 3 or later.  */\n\n" + "".join(code))
        lines = text.splitlines(keepends=True)
        grant = lines.index("   the GNU General Public License, version 3 or later.  */\n")
        after = len(lines) - 5
        fewer = lines[:2] + lines[22:]  # the first code removed
        # A line added inside the grant, without a notice word: only its place tells.
        start = fewer.index(lines[grant - 1])
        narrowed = fewer[:start + 1] + ["   on weekdays only,\n"] + fewer[start + 1:]
        cases = [  # (what, the file after each patch, the patch whose changed lines fail, or None)
            ("one patch: code removed, the grant narrowed", [narrowed], 0),
            ("a patch removes code, the next narrows the grant", [fewer, narrowed], 1),
            ("a patch adds code, the next changes the code after the grant",
             [lines[:2] + code + lines[2:], lines[:2] + code + lines[2:after] + ["int y;\n"] + lines[after:]], None),
            ("a line added after the grant's comment", [lines[:grant + 1] + ["   Not for sale.\n"]
                                                              + lines[grant + 1:]], None),
        ]
        for what, states, fails in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                os.makedirs(os.path.join(folder, "tree", "libgcc"))
                os.makedirs(os.path.join(folder, "patches"))
                with open(os.path.join(folder, "tree", "libgcc", "x.c"), "w") as f:
                    f.write(text)
                for n, (before, after_patch) in enumerate(zip([lines] + states, states)):
                    with open(os.path.join(folder, "patches", f"{n}.diff"), "w") as f:
                        f.writelines(difflib.unified_diff(before, after_patch, "a/src/libgcc/x.c", "b/src/libgcc/x.c"))
                faults = toolchain_sources.patched_notices(os.path.join(folder, "patches"), os.path.join(folder, "tree"),
                                                           ["libgcc/x.c"])["libgcc/x.c"]
                self.assertEqual(sorted({re.search(r"Debian's (\d)\.diff", f)[1] for f in faults}),
                                 [] if fails is None else [str(fails)], faults)

    def test_comments_apart_by_blank_lines_are_one_block(self):
        import toolchain_sources
        text = ("// Copyright (C) 2006-2022 Free Software Foundation, Inc.\n\n// GCC is free software; you can"
                " redistribute it\n// under the GNU General Public License, version 3 or later.\n\nint x;\n")
        self.assertEqual(toolchain_sources.notice_blocks(text), [(1, 4)])


# A header of GCC's description of the target: GCC's GPL, without the Exception.
GCC_LINE = "Copyright (C) 1995-2022 Free Software Foundation, Inc."
GCC_TARGET = f"""/* Operating system specific defines.
   {GCC_LINE}

GCC is free software; you can redistribute it and/or modify
it under the terms of the GNU General Public License as published by
the Free Software Foundation; either version 3, or (at your option)
any later version.

GCC is distributed in the hope that it will be useful,
but WITHOUT ANY WARRANTY; without even the implied warranty of
MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the
GNU General Public License for more details.

You should have received a copy of the GNU General Public License
along with GCC; see the file COPYING3.  If not see
<http://www.gnu.org/licenses/>.  */

#define TARGET_EXECUTABLE_SUFFIX ".exe"
"""
GCC_RUNTIME = GCC_TARGET.replace("""You should have received a copy of the GNU General Public License
along with GCC; see the file COPYING3.  If not see""", """Under Section 7 of GPL version 3, you are granted additional
permissions described in the GCC Runtime Library Exception, version
3.1, as published by the Free Software Foundation.

You should have received a copy of the GNU General Public License and
a copy of the GCC Runtime Library Exception along with this program;
see the files COPYING3 and COPYING.RUNTIME respectively.  If not, see""")
# The STL's notices, as libstdc++'s headers carry them: the holder on the line after the years,
# and after the year, with the license on its line.
STL = "/*\n * Copyright (c) 1994\n * Hewlett-Packard Company\n *\n" + "".join(
    f" * {line}\n" for line in linked_members.license_file("HP-STL.txt").splitlines()) + " */\n"
SIEK = "// (C) Copyright Jeremy Siek 2000. " + linked_members.license_text("Siek.txt") + "\n"


class FileTerms(unittest.TestCase):
    """A file's notice and license column are what it carries: its copyright lines whole, the
    statements by which it gives up copyright, and the grants of known forms. A grant of no known
    form, or a comment that reads like a notice and is none, is refused by its line. A header is
    read by its comments: its code may hold the words of a notice."""

    def test_a_files_terms_are_read_or_refused_by_its_line(self):
        import notice_forms
        mit = linked_members.license_file("MIT.txt")
        line = "Copyright (c) 2011-2016 mingw-w64 project"
        header = f"/*\n   {line}\n\n" + "".join(f"   {t}\n" for t in mit.splitlines()) + "*/\n#define MISC_H 1\n"
        public_domain = ("/**\n * This file has no copyright assigned and is placed in the Public Domain.\n"
                         " * This file is part of the mingw-w64 runtime package.\n"
                         " * No warranty is given; refer to the file DISCLAIMER.PD within this package.\n */\n")
        lucent = f"{line}\n   All Rights Reserved\n   " + linked_members.license_file("Lucent.txt")
        cases = [  # (what, the file, its package, its notice and license, or the line of the fault)
            ("a line and its grant", header, "mingw-w64", (line, "MIT")),
            ("the words of a notice in a header's code", header + "#define PRODUCT_UNLICENSED 0xabcd\n", "mingw-w64",
             (line, "MIT")),
            ("in the public domain", public_domain, "mingw-w64", (linked_members.PUBLIC_DOMAIN[0], "public domain")),
            ("in the public domain, as winpthreads' older files say it",
             public_domain.replace("the mingw-w64 runtime package", "the w64 mingw-runtime package"), "mingw-w64",
             (linked_members.PUBLIC_DOMAIN[0], "public domain")),
            ("no notice in the runtime", "#define X 1\n", "mingw-w64", ("none", "ZPL 2.1")),
            ("two components' terms", header.replace(line, lucent), "mingw-w64",
             (f"{line} | All Rights Reserved", "Lucent's gdtoa license, MIT")),
            ("relicensed", header.replace(mit.split("\n\n")[0].split("\n")[0], "This file may be used under the"
                                          " GPL version 2 only, and not in any program that is sold."), "mingw-w64",
             "its line 8 "),
            ("narrowed", header.replace("the rights", "for any non-commercial purpose the rights"), "mingw-w64",
             "its line 4 "),
            ("a grant after the code", header + "/* Use of this file needs a license of Example Ltd. */\n",
             "mingw-w64", "its line 25 "),
            ("no notice in GCC", "#define X 1\n", "gcc", ("none", "GPL 3 or later")),
            ("GCC's own GPL, without the Exception", GCC_TARGET, "gcc", (GCC_LINE, "GPL 3 or later")),
            ("GCC's GPL with the Exception, which holds the GPL's grant", GCC_RUNTIME, "gcc",
             (GCC_LINE, "GPL 3 or later, with the GCC Runtime Library Exception 3.1")),
            ("GCC's GPL, with a grant of no known form", GCC_TARGET.replace("either version 3", "version 3"), "gcc",
             "its line 5 "),
            ("a body of authors, without a year", GCC_RUNTIME.replace(GCC_LINE, "Copyright The GNU Toolchain Authors."),
             "gcc", ("Copyright The GNU Toolchain Authors.", "GPL 3 or later, with the GCC Runtime Library Exception 3.1")),
            ("a holder that goes on to the next line",
             GCC_RUNTIME.replace(GCC_LINE, "Copyright (C) 1994, 1995 Free Software Foundation,\n   Inc."), "gcc",
             ("Copyright (C) 1994, 1995 Free Software Foundation, Inc.",
              "GPL 3 or later, with the GCC Runtime Library Exception 3.1")),
            ("holders that go on to the next line after an and",
             GCC_RUNTIME.replace(GCC_LINE, "Copyright (C) 2015 Intel Corporation and\n   Example Ltd."), "gcc",
             ("Copyright (C) 2015 Intel Corporation and Example Ltd.",
              "GPL 3 or later, with the GCC Runtime Library Exception 3.1")),
            ("a holder on the line after the years", STL, "gcc",
             ("Copyright (c) 1994 Hewlett-Packard Company", "Hewlett-Packard's STL license")),
            ("a holder before the year, and the grant on its line", SIEK, "gcc",
             ("(C) Copyright Jeremy Siek 2000.", "Jeremy Siek's license")),
        ]
        for what, text, package, expected in cases:
            with self.subTest(what):
                try:
                    found = notice_forms.terms(text, package, header=True)
                except ValueError as e:
                    found = e.args[0]
                if isinstance(expected, tuple):
                    self.assertEqual(found, {"notice": expected[0], "license": expected[1]})
                else:
                    self.assertTrue(any(expected in fault for fault in found), found)


class UnknownRows(unittest.TestCase):
    """A row that no run of the command makes fails by its line, never kept in silence."""

    def test_a_row_of_an_unknown_package_debian_or_architecture_fails_by_its_line(self):
        module = table_command()
        known = {"package": "mingw-w64", "debian": {"12"}, "arch": {"x64", "x86"}, "source": "a.c"}
        table = [known, dict(known, package="winpthreads"), dict(known, debian={"12", "99"}),
                 dict(known, arch={"arm64"}), dict(known, debian=set())]
        self.assertEqual([fault.split(" (")[0] for fault in module.unknown_rows(table)],
                         [f"release/linked-members.tsv, line {n}" for n in (3, 4, 5, 6)])

    def test_a_table_of_other_columns_is_refused_by_its_line(self):
        header = "\t".join(linked_members.COLUMNS) + "\n"
        row = "\t".join(["12", "x64", "crt2.o", "-", "mingw-w64", "a.c", "none", "ZPL 2.1", "r"]) + "\n"
        cases = [("a row", header + row, None), ("a short row", header + row + "12\tx64\n", 3),
                 ("a long row", header + row.replace("\tr\n", "\tr\tx\n"), 2),
                 ("another header", header.replace("read in", "read"), 1)]
        for what, text, line in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "linked-members.tsv")
                with open(path, "w") as f:
                    f.write(text)
                with unittest.mock.patch.object(linked_members, "TABLE", path):
                    if line is None:
                        self.assertEqual(len(linked_members.rows()), 1)
                    else:
                        with self.assertRaisesRegex(ValueError, f"line {line}:"):
                            linked_members.rows()


class MingwMemberFiles(unittest.TestCase):
    """A mingw-w64 member's files are those that its debug information names: an installed
    header stands for the file of mingw-w64-headers that it comes from, one that GCC installs
    for the GCC tree's file or files that GCC makes it from, the compiler's <built-in> for
    none; any other file stops the command."""

    def test_each_file_that_the_debug_information_names_is_a_file_of_the_sources_or_stops(self):
        module = table_command()
        source = "mingw-w64-crt/misc/strnlen.c"
        gcc_include = "/usr/lib/gcc/x86_64-w64-mingw32/13-win32/include/"
        limits = [("gcc", "gcc/glimits.h"), ("gcc", "gcc/limitx.h"), ("gcc", "gcc/limity.h")]
        unwind = [("gcc", "libgcc/unwind-generic.h")]
        cases = [  # (what, the file after the source, the headers' files or the words of the stop)
            ("an installed header", "/usr/x86_64-w64-mingw32/include/stdio.h",
             [("mingw-w64", "mingw-w64-headers/crt/stdio.h")]),
            ("the compiler's own", "/build/<built-in>", []),
            ("a header that GCC installs", gcc_include + "xmmintrin.h", [("gcc", "gcc/config/i386/xmmintrin.h")]),
            ("one that GCC makes from three", gcc_include.replace("/include/", "/include-fixed/") + "limits.h", limits),
            ("one that GCC installs from libgcc", gcc_include + "unwind.h", unwind),
            ("a file that the table would read as a member's own", "/usr/x86_64-w64-mingw32/include/x.c",
             "includes mingw-w64-headers/include/x.c, which the table would read as the file"),
            ("one that GCC's tree lacks", gcc_include + "gone.h", f"includes {gcc_include}gone.h, which the sources"),
            ("one that mingw-w64's lacks", "/usr/x86_64-w64-mingw32/include/gone.h", "gone.h, which the sources"),
            ("a file of neither", "/build/mingw-w64/config.h", "includes /build/mingw-w64/config.h, which"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            trees = {"mingw-w64": os.path.join(folder, "mingw"), "gcc": os.path.join(folder, "gcc")}
            # GCC's configure scripts, as far as they name unwind.h's file.
            scripts = {"gcc/config.gcc": "", "gcc/configure.ac": "",
                       "libgcc/config.host": "unwind_header=unwind-generic.h\n"}
            for package, path in [("mingw-w64", source), ("mingw-w64", "mingw-w64-headers/crt/stdio.h"),
                                  ("mingw-w64", "mingw-w64-headers/include/x.c"),
                                  ("gcc", "gcc/config/i386/xmmintrin.h"), *limits, *unwind,
                                  *(("gcc", script) for script in scripts)]:
                os.makedirs(os.path.join(trees[package], os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(trees[package], path), "w") as f:
                    f.write(scripts.get(path, ""))
            for what, named, expected in cases:
                with self.subTest(what):
                    assert_outcome(self, lambda: module.mingw_files(
                        "x64", "/usr/x86_64-w64-mingw32/lib/libmingwex.a", "lib64_libmingwex_a-strnlen.o",
                        [source, named], trees)[2], sorted(expected) if isinstance(expected, list) else expected,
                        module.Stop)


class TableMadeAgain(unittest.TestCase):
    """The committed table must be exactly what the command makes: this Debian's rows made anew,
    the other Debians' kept, and a row that both make alike one row. So a hand edit, a forged or
    dropped row, another package or source and a changed year all differ. A reading that a row's
    "read in" column lacks is a notice of what to add, which the command itself adds."""

    ROW = {"library": "libgcc_eh.a", "member": "emutls.o", "package": "gcc", "source": "libgcc/emutls.c",
           "notice": "Copyright (C) 2006-2022 Free Software Foundation, Inc.",
           "license": "GPL 3 or later, with the GCC Runtime Library Exception 3.1"}
    READINGS = {"gcc": "gcc-N-source 1-1", "mingw-w64": "mingw-w64 1-1"}

    def test_each_change_of_a_made_row_is_a_difference(self):
        module = table_command()
        made = [dict(self.ROW, arch=a) for a in ("x64", "x86")]
        committed = [dict(self.ROW, debian={"12", "13"}, arch={"x64", "x86"}, **{"read in": "gcc-N-source 1-1"}),
                     dict(self.ROW, member="unwind-seh.o", source="libgcc/unwind-seh.c", debian={"13"}, arch={"x64"},
                          **{"read in": "gcc-N-source 2-1"})]
        wanted = module.text(module.merged(committed, "12", made, self.READINGS, add_readings=False))
        self.assertEqual(wanted, module.text(committed), "the same rows, made again")
        first = wanted.splitlines()[1]
        cases = [  # (what, the committed table's first row changed)
            ("a hand edit of a notice", {"notice": "Copyright (C) 2006-2023 Free Software Foundation, Inc."}),
            ("another package", {"package": "winpthreads"}),
            ("another source", {"source": "libgcc/unwind-dw2.c"}),
            ("another license", {"license": "MIT"}),
            ("one architecture left out", {"arch": {"x64"}}),
        ]
        for what, changed in cases:
            with self.subTest(what):
                edited = [dict(committed[0], **changed), committed[1]]
                made_again = module.text(module.merged(edited, "12", made, self.READINGS, add_readings=False))
                self.assertNotEqual(made_again, module.text(edited))
                self.assertIn(first.replace("12 13", "12", 1), made_again.splitlines())
        with self.subTest("a row dropped"):
            self.assertEqual(module.text(module.merged(committed[1:], "12", made, self.READINGS, False)).splitlines()[1],
                             first.replace("12 13", "12"))
        with self.subTest("a row of this Debian that it no longer makes"):
            # Kept for the other Debian, without the reading of this one, which no longer makes it.
            both = [dict(committed[0], **{"read in": "gcc-N-source 1-1; gcc-N-source 2-1"})]
            kept = module.merged(both, "13", [], dict(self.READINGS, gcc="gcc-N-source 2-1"), add_readings=False)
            self.assertEqual([(r["member"], r["debian"], r["read in"]) for r in kept],
                             [("emutls.o", {"12"}, "gcc-N-source 1-1")])
        with self.subTest("a reading that the column lacks"):
            readings = dict(self.READINGS, gcc="gcc-N-source 1-2")
            self.assertEqual(module.text(module.merged(committed, "12", made, readings, False)), wanted)
            self.assertIn("'gcc-N-source 1-2'", module.read_in_notice(committed, "12", readings))
            self.assertIsNone(module.read_in_notice(committed, "12", self.READINGS))
            added = module.merged(committed, "12", made, readings, add_readings=True)
            self.assertEqual(added[0]["read in"], "gcc-N-source 1-1; gcc-N-source 1-2")


# A GCC tree's rules for a libstdc++.a of three parts, as their Makefile.am files write them:
# c++98's and c++11's codecvt.cc, c++11's and c++17's string-inst.cc, and c++locale.cc, which
# configure's choice of locale links from one of two folders.
LIBADD = " \\\n".join(f"\t$(top_builddir)/src/c++{n}/libc++{n}convenience.la" for n in (98, 11, 17))
STDCXX_RULES = {
    "src/Makefile.am": "libstdc___la_SOURCES = compatibility.cc\nvpath % $(top_srcdir)/src/c++98\n"
                       f"libstdc___la_LIBADD = \\\n\t$(GLIBCXX_LIBS) \\\n{LIBADD}\n",
    "src/c++98/Makefile.am": "c++locale.cc: ${glibcxx_srcdir}/$(CLOCALE_CC)\n"
                             "\t$(LN_S) ${glibcxx_srcdir}/$(CLOCALE_CC) ./$@ || true\n"
                             "sources = codecvt.cc locale.cc c++locale.cc\n"
                             "libc__98convenience_la_SOURCES = $(sources)\n",
    "src/c++11/Makefile.am": "if ENABLE_EXTERN_TEMPLATE\ninst_sources = \\\n\tstring-inst.cc\n"
                             "else\ninst_sources =\nendif\n"
                             "libc__11convenience_la_SOURCES = codecvt.cc $(inst_sources)\n",
    "src/c++17/Makefile.am": "libc__17convenience_la_SOURCES = string-inst.cc\n",
    "include/Makefile.am": "stamp-host:\n\t  $(LN_S) ${glibcxx_srcdir}/$(CLOCALE_H) c++locale.h || true ;\\\n",
    "acinclude.m4": "".join(f"    {m})\n      CLOCALE_H=config/locale/{m}/c_locale.h\n"
                            f"      CLOCALE_CC=config/locale/{m}/c_locale.cc\n      ;;\n" for m in ("generic", "gnu")),
}


class LibstdcxxMembers(unittest.TestCase):
    """A member of libstdc++.a is known by the GCC tree's rules, not by its name: the archive's
    order parts it into the libraries that libtool joined, each one's members sorted and a taken
    name renamed ltN-NAME, and the part's Makefile.am names its source, through configure's
    choice where a rule links it, as the cross compiler's installed headers show that choice."""

    MEMBERS = ["compatibility.o", "c++locale.o", "codecvt.o", "locale.o", "lt1-codecvt.o", "string-inst.o",
               "lt2-string-inst.o"]

    @staticmethod
    def tree(folder, installed):
        """Lays out the rules and their sources under folder; returns the bits/ folder of a cross
        compiler that installed the c++locale.h of the locale installed."""
        files = dict(STDCXX_RULES)
        files.update((f"src/{d}.cc", d) for d in ("c++98/compatibility", "c++98/codecvt", "c++98/locale",
                                                  "c++11/codecvt", "c++11/string-inst", "c++17/string-inst"))
        files.update((f"config/locale/{m}/c_locale.{x}", m) for m in ("generic", "gnu") for x in ("h", "cc"))
        # Where the audit finds the headers installed beside the x64 library folder/lib/libstdc++.a.
        bits = os.path.join("..", "lib", "include", "c++", "x86_64-w64-mingw32", "bits")
        files[os.path.join(bits, "c++locale.h")] = installed
        for path, text in files.items():
            path = os.path.normpath(os.path.join(folder, "libstdc++-v3", path))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        return os.path.normpath(os.path.join(folder, "libstdc++-v3", bits))

    def test_each_member_is_known_by_its_part_and_rule(self):
        import gcc_members
        with tempfile.TemporaryDirectory() as folder:
            bits = self.tree(folder, "generic")
            parts = gcc_members.parts(folder, self.MEMBERS)
            self.assertEqual({m: gcc_members.sources(folder, parts[m], m, bits) for m in self.MEMBERS}, {
                "compatibility.o": ["libstdc++-v3/src/c++98/compatibility.cc"],
                "c++locale.o": ["libstdc++-v3/config/locale/generic/c_locale.cc"],
                "codecvt.o": ["libstdc++-v3/src/c++98/codecvt.cc"],
                "locale.o": ["libstdc++-v3/src/c++98/locale.cc"],
                "lt1-codecvt.o": ["libstdc++-v3/src/c++11/codecvt.cc"],
                "string-inst.o": ["libstdc++-v3/src/c++11/string-inst.cc"],
                "lt2-string-inst.o": ["libstdc++-v3/src/c++17/string-inst.cc"]})
        with tempfile.TemporaryDirectory() as folder:
            bits = self.tree(folder, "gnu")
            self.assertEqual(gcc_members.sources(folder, "libstdc++-v3/src/c++98", "c++locale.o", bits),
                             ["libstdc++-v3/config/locale/gnu/c_locale.cc"])
            cases = [  # (what, the archive's members, the member that fits no part)
                ("a rename out of libtool's count", ["codecvt.o", "lt2-codecvt.o"], "lt2-codecvt.o"),
                ("a rename of a name not taken", ["codecvt.o", "lt1-locale.o"], "lt1-locale.o"),
                ("a member that no rule makes", ["codecvt.o", "vector.o"], "vector.o"),
                ("a part's members out of order", ["locale.o", "codecvt.o", "c++locale.o"], "c++locale.o"),
            ]
            for what, members, strange in cases:
                with self.subTest(what):
                    parts = gcc_members.parts(folder, members)
                    self.assertEqual([m for m in members if parts[m] is None], [strange], parts)

    def test_a_member_is_given_the_file_that_the_rules_build_it_from(self):
        module = table_command()
        with tempfile.TemporaryDirectory() as folder, unittest.mock.patch.object(
                module.member_sources, "member_names", return_value=tuple(self.MEMBERS + ["vector.o"])):
            self.tree(folder, "generic")
            library = os.path.join(folder, "lib", "libstdc++.a")
            for member, source in (("string-inst.o", "libstdc++-v3/src/c++11/string-inst.cc"),
                                   ("lt2-string-inst.o", "libstdc++-v3/src/c++17/string-inst.cc"),
                                   ("c++locale.o", "libstdc++-v3/config/locale/generic/c_locale.cc")):
                with self.subTest(member):
                    self.assertEqual(module.gcc_file("x64", library, member, folder), source)
            with self.subTest("a member that no rule makes"), self.assertRaisesRegex(module.Stop, "vector.o"):
                module.gcc_file("x64", library, "vector.o", folder)


# A GCC tree's rules for libgcc, as config.host and Makefile.in write them: x64 and x86 choose
# their exception model's fragment by a test that configure decides, and a thread model's
# fragment by a case on its choice, and x64 another by a test without else; a fragment takes
# _popcountsi2 out of libgcc2.c's functions, and so do the thread model's (_muldi3) and the
# test's (_clzsi2), each only in some builds; a choice of configure's that the build does not
# show picks one of two rules for one recipe, and one of two values for a variable; a fragment
# exports a variable that it assigns.
LIBGCC_RULES = {
    "config.host": """extra_parts=
tmake_file=
enable_execute_stack=
case ${host} in
i[34567]86-*-mingw* | x86_64-*-mingw*)
  enable_execute_stack=config/i386/enable-execute-stack-mingw32.c
  ;;
esac
case ${host} in
i[34567]86-*-mingw*)
\textra_parts="crtbegin.o crtend.o"
\tif test x$ac_cv_sjlj_exceptions = xyes; then
\t\ttmake_eh_file="i386/t-sjlj-eh"
\telse
\t\ttmake_eh_file="i386/t-dw2-eh"
\tfi
\ttmake_file="${tmake_file} ${tmake_eh_file} i386/t-cygming i386/t-chkstk"
\t;;
x86_64-*-mingw*)
\tcase ${target_thread_file} in
\t  win32)
\t    tmake_file="$tmake_file i386/t-gthr-win32"
\t    ;;
\tesac
\tif test x$enable_vtable_verify = xyes; then
\t\ttmake_file="$tmake_file i386/t-vtv"
\tfi
\tif test x$ac_cv_sjlj_exceptions = xyes; then
\t\ttmake_eh_file="i386/t-sjlj-eh"
\telif test "${host_address}" = 32; then
\t\ttmake_eh_file="i386/t-dw2-eh"
\telse
\t\ttmake_eh_file="i386/t-seh-eh"
\tfi
\ttmake_file="${tmake_file} ${tmake_eh_file} i386/t-cygming i386/t-chkstk"
\textra_parts="$extra_parts crtbegin.o crtend.o"
\t;;
*)
\techo "*** Configuration ${host} not supported" 1>&2
\texit 1
\t;;
esac
case ${host} in
i[34567]86-*-* | x86_64-*-*)
\ttmake_file="${tmake_file} i386/t-popcount"
\t;;
esac
""",
    "Makefile.in": """srcdir = @srcdir@
objext = .o
EXTRA_PARTS = @extra_parts@
enable_shared = @enable_shared@
enable_execute_stack = @enable_execute_stack@
LIB2ADDEH = $(srcdir)/unwind-dw2.c $(srcdir)/unwind-dw2-fde.c $(srcdir)/unwind-sjlj.c
LIBGCC_LINKS = enable-execute-stack.c
enable-execute-stack.c: $(srcdir)/$(enable_execute_stack)
\t-$(LN_S) $< $@
tmake_file = @tmake_file@
-include $(tmake_file)
iterator = $(patsubst %,$(srcdir)/static-object.mk,$(iter-items))
LIB2ADD += enable-execute-stack.c
LIB2ADDEH += $(srcdir)/emutls.c
ifeq ($(enable_shared),yes)
LIB2ADDEHSHARED = $(srcdir)/unwind-c.c
else
LIB2ADDEHSHARED =
endif
LIB2ADDEH += $(LIB2ADDEHSHARED)
lib2funcs = _muldi3 _ctors _popcountsi2 _clzsi2
LIB2_DIVMOD_FUNCS = _divdi3 _udivdi3
lib2funcs := $(filter-out $(LIB2FUNCS_EXCLUDE) $(LIB1ASMFUNCS),$(lib2funcs))
lib1asmfuncs-o = $(patsubst %,%$(objext),$(LIB1ASMFUNCS))
$(lib1asmfuncs-o): %$(objext): $(srcdir)/config/$(LIB1ASMSRC) %.vis
\t$(gcc_compile) -DL$* -xassembler-with-cpp -c $<
libgcc-objects += $(lib1asmfuncs-o)
lib2funcs-o = $(patsubst %,%$(objext),$(lib2funcs))
$(lib2funcs-o): %$(objext): $(srcdir)/libgcc2.c
\t$(gcc_compile) -DL$* -c $<
libgcc-objects += $(lib2funcs-o)
lib2-divmod-o = $(patsubst %,%$(objext),$(LIB2_DIVMOD_FUNCS))
$(lib2-divmod-o): %$(objext): $(srcdir)/libgcc2.c
\t$(gcc_compile) -DL$* -c $<
libgcc-objects += $(lib2-divmod-o)
dfp-objects = bid_decimal_globals$(objext)
ifeq ($(enable_decimal_float),bid)
$(dfp-objects): %$(objext): $(srcdir)/config/libbid/%.c
else
$(dfp-objects): %$(objext): $(srcdir)/../libdecnumber/%.c
endif
\t$(gcc_compile) -c $<
libgcc-objects += $(dfp-objects)
libgcc-objects += $(addsuffix $(objext),$(basename $(notdir $(LIB2ADD))))
iter-items := $(LIB2ADD)
-include $(iterator)
ifeq ($(enable_shared),yes)
libgcc-eh-objects += $(addsuffix $(objext),$(basename $(notdir $(LIB2ADDEH))))
else
libgcc-objects += $(addsuffix $(objext),$(basename $(notdir $(LIB2ADDEH))))
endif
iter-items := $(LIB2ADDEH)
-include $(iterator)
libgcc.a: $(libgcc-objects)
libgcc_eh.a: $(libgcc-eh-objects)
$(libgcc-objects) $(libgcc-eh-objects) $(EXTRA_PARTS): $(LIBGCC_LINKS)

ifeq ($(CUSTOM_CRTSTUFF),)
crtbegin$(objext): $(srcdir)/crtstuff.c
\t$(crt_compile) -DCRT_BEGIN -c $<
endif
libgcc-extra-parts: $(EXTRA_PARTS)
""",
    "static-object.mk": """o := $(firstword $(iter-items))
iter-items := $(filter-out $o,$(iter-items))
base := $(basename $(notdir $o))
$(base)$(objext): $o
\t$(gcc_compile) -c $<
""",
    "config/i386/t-chkstk": "export LIB1ASMSRC = i386/cygwin.S\nLIB1ASMFUNCS = _chkstk _chkstk_ms\n",
    "config/i386/t-cygming": "CUSTOM_CRTSTUFF = yes\n\ncrtbegin.o: $(srcdir)/config/i386/cygming-crtbegin.c\n"
                             "\t$(crt_compile) -fno-omit-frame-pointer  -c $<\n\n"
                             "crtend.o: $(srcdir)/config/i386/cygming-crtend.c\n\t$(crt_compile) -c $<\n",
    "config/i386/t-sjlj-eh": "EH_MODEL = sjlj\n",
    "config/i386/t-dw2-eh": "EH_MODEL = dw2\n",
    "config/i386/t-seh-eh": "EH_MODEL = seh\nLIB2ADDEH = $(srcdir)/unwind-seh.c $(srcdir)/unwind-sjlj.c\n",
    "config/i386/t-gthr-win32": "LIB2ADD = $(srcdir)/config/i386/gthr-win32.c\nLIB2FUNCS_EXCLUDE += _muldi3\n"
                                "LIB2ADD += $(srcdir)/config/i386/_muldi3.c\n",
    "config/i386/t-vtv": "LIB2FUNCS_EXCLUDE += _clzsi2\nLIB2ADD += $(srcdir)/config/i386/_clzsi2.c\n",
    "config/i386/t-popcount": "LIB2FUNCS_EXCLUDE += _popcountsi2\nLIB2ADD += $(srcdir)/config/i386/_popcountsi2.c\n",
}
LIBGCC_SOURCES = ("libgcc2.c", "crtstuff.c", "emutls.c", "unwind-dw2.c", "unwind-dw2-fde.c", "unwind-sjlj.c",
                  "unwind-seh.c", "unwind-c.c", "config/i386/_muldi3.c", "config/i386/_clzsi2.c", "config/i386/cygwin.S",
                  "config/i386/cygming-crtbegin.c", "config/i386/cygming-crtend.c", "config/i386/gthr-win32.c", "config/i386/_popcountsi2.c",
                  "config/i386/enable-execute-stack-mingw32.c", "config/libbid/bid_decimal_globals.c")


class LibgccMembers(unittest.TestCase):
    """A member of libgcc.a or libgcc_eh.a, or crtbegin.o or crtend.o, is known by the GCC tree's
    rules: config.host's arm for the target names the fragments, and the rule that compiles the
    member names its source, a test that configure decides followed both ways unless the
    installed archives' members show which way it went."""

    def test_each_member_is_known_by_the_rule_that_compiles_it(self):
        import libgcc_members
        with tempfile.TemporaryDirectory() as tree:
            files = dict(LIBGCC_RULES, **{s: "" for s in LIBGCC_SOURCES})
            for path, text in files.items():
                path = os.path.join(tree, "libgcc", path)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write(text)
            cases = [  # (arch, library, member, its sources; None: no rule makes it there)
                ("x64", "crtbegin.o", "-", ["config/i386/cygming-crtbegin.c"]),
                ("x86", "crtend.o", "crtend.o", ["config/i386/cygming-crtend.c"]),
                ("x86", "libgcc.a", "_chkstk_ms.o", ["config/i386/cygwin.S"]),
                ("x64", "libgcc.a", "_ctors.o", ["libgcc2.c"]),
                ("x86", "libgcc.a", "_udivdi3.o", ["libgcc2.c"]),
                ("x64", "libgcc.a", "_popcountsi2.o", ["config/i386/_popcountsi2.c"]),
                ("x64", "libgcc.a", "gthr-win32.o", ["config/i386/gthr-win32.c"]),
                ("x86", "libgcc.a", "enable-execute-stack.o", ["config/i386/enable-execute-stack-mingw32.c"]),
                ("x64", "libgcc.a", "bid_decimal_globals.o", ["config/libbid/bid_decimal_globals.c"]),
                ("x64", "libgcc_eh.a", "emutls.o", ["emutls.c"]),
                ("x86", "libgcc.a", "emutls.o", ["emutls.c"]),  # where libgcc is built without its DLL
                ("x64", "libgcc_eh.a", "unwind-seh.o", ["unwind-seh.c"]),
                ("x64", "libgcc_eh.a", "unwind-c.o", ["unwind-c.c"]),  # where libgcc is built with its DLL
                ("x64", "libgcc.a", "_muldi3.o", ["config/i386/_muldi3.c", "libgcc2.c"]),
                ("x64", "libgcc.a", "_clzsi2.o", ["config/i386/_clzsi2.c", "libgcc2.c"]),
                ("x86", "libgcc_eh.a", "unwind-dw2.o", ["unwind-dw2.c"]),
                ("x86", "libgcc.a", "gthr-win32.o", None),
                ("x86", "libgcc_eh.a", "unwind-seh.o", None),
                ("x64", "libgcc.a", "crtend.o", None),
                ("x64", "libgcc.a", "_chkstk_ms.o.o", None),
            ]
            # A thread model that the compiler does not say is followed both ways; posix has no
            # gthr-win32.o, and compiles _muldi3 from libgcc2.c.
            for model, arch, library, member, expected in [(None, *case) for case in cases] + [
                    ("posix", "x64", "libgcc.a", "gthr-win32.o", None),
                    ("posix", "x64", "libgcc.a", "_ctors.o", ["libgcc2.c"]),
                    ("posix", "x64", "libgcc.a", "_muldi3.o", ["libgcc2.c"])]:
                with self.subTest(f"{model} {arch} {library} {member}"), unittest.mock.patch.object(
                        libgcc_members, "thread_model", return_value=model):
                    libgcc_members.configurations.cache_clear()
                    libgcc_members.builds.cache_clear()
                    found = libgcc_members.sources(tree, arch, library, member)
                    self.assertEqual(found, expected and [f"libgcc/{s}" for s in expected])
            libgcc_members.configurations.cache_clear()
            libgcc_members.builds.cache_clear()
            # Only an sjlj build of x64 puts unwind-dw2.o in libgcc_eh.a; the installed archive's
            # unwind-seh.o shows that configure chose seh.
            seh = {"libgcc_eh.a": ["unwind-seh.o", "unwind-sjlj.o", "emutls.o"]}
            self.assertEqual(libgcc_members.sources(tree, "x64", "libgcc_eh.a", "unwind-dw2.o"),
                             ["libgcc/unwind-dw2.c"])
            self.assertIsNone(libgcc_members.sources(tree, "x64", "libgcc_eh.a", "unwind-dw2.o", seh))
            self.assertEqual(libgcc_members.sources(tree, "x64", "libgcc_eh.a", "emutls.o", seh), ["libgcc/emutls.c"])


class LibgccShell(unittest.TestCase):
    """config.host is read by the shell's words: a quoted word may span lines, a line of
    assignments sets each, a command's output is unknown, and text that makes no word stops the
    reading by its line."""

    def test_each_word_is_read_as_the_shell_reads_it(self):
        import libgcc_shell
        cases = [  # (what, the script, the values that x may have at its end, or the words of the fault)
            ("a quoted value over two lines", 'x="t-a\n  t-b"\n', ["t-a\n  t-b"]),
            ("a continued line inside quotes", 'x="t-\\\nb"\n', ["t-b"]),
            ("each assignment of a line", "y=1 x=2\n", ["2"]),
            ("a command's own assignment", "x=1\nx=2 true\n", ["1"]),
            ("a command's output", "x=$(echo y)\n", [None]),
            ("a command's output in quotes", 'x="a $(echo y) b"\n', [None]),
            ("a quote left open", 'x=1\ny="t-a\nz=2\n', "config.host:2: a word that this reading does not follow: \"t-a"),
        ]
        for what, script, expected in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "config.host")
                with open(path, "w") as f:
                    f.write(script)
                assert_outcome(self, lambda: [run.get("x") for run in libgcc_shell.run(path, {})], expected)


class IncludedFiles(unittest.TestCase):
    """Debian's patches may change the notice or grant of no file that a GCC member's source
    includes, however deep, and may add no file with a notice that one of its include lines,
    or one that they add, reaches. A header that the build makes stands for the files that the
    target's rules have it include."""

    def test_a_patch_of_an_included_file_fails_by_its_lines(self):
        import toolchain_sources
        files = {"libgcc/emutls.c": LISTED.replace('#include "tconfig.h"', '#include "tm.h"\n#include "gthr.h"'),
                 "libgcc/gthr.h": '#include <ansidecl.h>\n', "include/ansidecl.h": LISTED,
                 "gcc/config/i386/mingw32.h": LISTED, "libgcc/unused.h": LISTED,
                 "gcc/config.gcc": 'case ${target} in\n*-*-mingw*)\n\ttm_file="${tm_file} i386/mingw32.h"\n\t;;\nesac\n',
                 "gcc/configure.ac": "", "libgcc/config.host": ""}
        cases = [  # (what, the patched file and its new text, the file that fails)
            ("the grant of a header that an included header includes",
             ("include/ansidecl.h", LISTED.replace("Under Section 7", "Under no section")), "include/ansidecl.h"),
            ("the grant of a header that a header made by the build may include",
             ("gcc/config/i386/mingw32.h", LISTED.replace("version 3", "version 2")), "gcc/config/i386/mingw32.h"),
            ("a header that the patch adds, and includes",
             ("libgcc/emutls.c", files["libgcc/emutls.c"].replace('#include "tm.h"', '#include "terms.h"')),
             "libgcc/terms.h"),
            ("a header that no file includes", ("libgcc/unused.h", LISTED.replace("version 3", "version 2")), None),
        ]
        for what, (path, text), failing in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                tree, patches = os.path.join(folder, "tree"), os.path.join(folder, "patches")
                for name, content in files.items():
                    os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
                    with open(os.path.join(tree, name), "w") as f:
                        f.write(content)
                os.makedirs(patches)
                patch = list(difflib.unified_diff(files[path].splitlines(True), text.splitlines(True),
                                                  f"a/src/{path}", f"b/src/{path}"))
                if failing == "libgcc/terms.h":
                    patch += ["--- /dev/null\n", "+++ b/src/libgcc/terms.h\n", "@@ -0,0 +1 @@\n",
                              "+/* Copyright (C) 2023 Example Ltd.  Not for sale.  */\n"]
                with open(os.path.join(patches, "terms.diff"), "w") as f:
                    f.writelines(patch)
                included, created = toolchain_sources.included_files(patches, tree, [("x64", "emutls.o", "libgcc/emutls.c")])
                patched = toolchain_sources.patched_notices(patches, tree, included, created)
                self.assertEqual([p for p in included if patched.get(p)], [failing] if failing else [], patched)



class IncludeLines(unittest.TestCase):
    """The include lines that a file's compile may follow: under #elifdef and #elifndef too; an
    include of a macro's value, and a quoted include of what is neither a file of the tree nor a
    header that the build makes, stop the reading, which would lose what they name."""

    def test_each_include_line_is_followed_or_stops_the_reading(self):
        cases = [  # (what, the file's lines, the includes, or the words of the fault)
            ("#elifdef after a group surely skipped",
             '#ifndef USED_FOR_TARGET\n#include "a.h"\n#elifdef X\n#include "b.h"\n#endif\n', [('"', "b.h")]),
            ("#elifndef after a group surely skipped",
             '#ifndef USED_FOR_TARGET\n#include "a.h"\n#elifndef X\n#include "b.h"\n#endif\n', [('"', "b.h")]),
            ("an include of a macro's value", "#include MD_UNWIND_SUPPORT\n", "includes what a macro names"),
        ]
        for what, text, expected in cases:
            with self.subTest(what):
                assert_outcome(self, lambda: gcc_includes.includes(text, {"USED_FOR_TARGET"}, set()), expected)

    def test_a_quoted_include_that_names_nothing_known_stops_the_closure(self):
        with tempfile.TemporaryDirectory() as tree:
            os.makedirs(os.path.join(tree, "libgcc"))
            for name in ("gcc/config.gcc", "gcc/configure.ac", "libgcc/config.host"):
                os.makedirs(os.path.join(tree, os.path.dirname(name)), exist_ok=True)
                open(os.path.join(tree, name), "w").close()
            with open(os.path.join(tree, "libgcc", "x.c"), "w") as f:
                f.write('#include "auto-host.h"\n#include "gone.h"\n')
            with self.assertRaisesRegex(ValueError, 'libgcc/x.c includes "gone.h", which is no file'):
                gcc_includes.closure(tree, ["libgcc/x.c"])
            # What configure writes is no file of the tree, and no fault.
            with open(os.path.join(tree, "libgcc", "y.c"), "w") as f:
                f.write('#include "auto-host.h"\n')
            self.assertEqual(gcc_includes.closure(tree, ["libgcc/y.c"]), ["libgcc/y.c"])


class IncludeClosure(unittest.TestCase):
    """A header that GCC's build makes stands for the files that the target's case of
    config.gcc or config.host names, those of every branch that the build may take (and the
    default that one may replace), and no other arm's; a group that the build surely skips brings in none of its includes; and GCC's headers that the
    C library's include are found through them."""

    CONFIG_GCC = """tm_file=${cpu_type}/${cpu_type}.h
case ${target} in
x86_64-*-*) # a comment ) ;;
\ttm_file="i386/biarch64.h ${tm_file}"
\t;;
esac
case ${target} in
i[34567]86-*-mingw* | \\
  x86_64-*-mingw*)
\ttm_file="${tm_file} i386/cygming.h"
\textra_headers="cpuid.h
\t\tesac fi.h"; echo "a # b; c"
\tif test x$enable_threads = xposix ; then
\t\ttm_file="${tm_file} i386/mingw-pthread.h"
\tfi
\tcase ${with_cpu} in
\t"") ;;
\t*) tm_file="${tm_file} i386/cpu.h" ;;
\tesac
\t;;
*-*-*)
\ttm_file="${tm_file} elfos.h"
\t;;
esac
"""
    # A default that an undecided test may replace.
    CONFIG_HOST = """md_unwind_header=no-unwind.h
unwind_header=unwind-generic.h
case ${host} in
x86_64-*-mingw*)
\tif test x$ac_cv_sjlj_exceptions = xyes; then
\t\tmd_unwind_header=i386/w32-unwind.h
\tfi
\t;;
esac
"""

    def test_the_target_s_rules_name_its_files(self):
        unwind = {"unwind.h": ["libgcc/unwind-generic.h"]}
        cases = [  # (target, the files of tm.h, of md-unwind-support.h and of unwind.h)
            ("x86_64-w64-mingw32", {"tm.h": ["gcc/config/i386/biarch64.h", "gcc/config/i386/i386.h",
                                             "gcc/config/i386/cygming.h", "gcc/config/i386/mingw-pthread.h",
                                             "gcc/config/i386/cpu.h", "gcc/defaults.h"],
                                    "md-unwind-support.h": ["libgcc/config/no-unwind.h",
                                                            "libgcc/config/i386/w32-unwind.h"], **unwind}),
            ("i686-w64-mingw32", {"tm.h": ["gcc/config/i386/i386.h", "gcc/config/i386/cygming.h",
                                           "gcc/config/i386/mingw-pthread.h", "gcc/config/i386/cpu.h", "gcc/defaults.h"],
                                  "md-unwind-support.h": ["libgcc/config/no-unwind.h"], **unwind}),
        ]
        for target, files in cases:
            with self.subTest(target), tempfile.TemporaryDirectory() as tree:
                texts = {"gcc/config.gcc": "cpu_type=i386\n" + self.CONFIG_GCC,
                         "gcc/configure.ac": 'tm_file="${tm_file} defaults.h"\n', "libgcc/config.host": self.CONFIG_HOST}
                for name, text in texts.items():
                    os.makedirs(os.path.join(tree, os.path.dirname(name)), exist_ok=True)
                    with open(os.path.join(tree, name), "w") as f:
                        f.write(text)
                made = gcc_config.made(tree, target)
                self.assertEqual({header: made[header] for header in files}, files)

    def test_a_group_that_the_build_skips_includes_nothing(self):
        text = """#ifndef USED_FOR_TARGET
#include "internal.h"
#elif defined (L_udivdi3) && !defined GENERATOR_FILE
#include "udiv.h"
#else
#include "other.h"
#endif
#if defined (L_other) || HAVE_X
#include "maybe.h"
#endif
"""
        cases = [  # (defined, undefined, the names included)
            ((), (), ["internal.h", "udiv.h", "other.h", "maybe.h"]),
            (("USED_FOR_TARGET", "L_udivdi3"), ("GENERATOR_FILE", "L_other"), ["udiv.h", "maybe.h"]),
            (("USED_FOR_TARGET",), ("L_udivdi3",), ["other.h", "maybe.h"]),
        ]
        for defined, undefined, names in cases:
            with self.subTest(defined=defined, undefined=undefined):
                self.assertEqual([n for _, n in gcc_includes.includes(text, defined, undefined)], names)


    def test_the_c_library_s_headers_lead_back_to_gcc_s(self):
        with tempfile.TemporaryDirectory() as folder:
            tree, system = os.path.join(folder, "tree"), os.path.join(folder, "system")
            texts = {"tree/libstdc++-v3/libsupc++/eh.cc": "#include <cstdlib>\n#include <float.h>\n",
                     "tree/libstdc++-v3/include/c_global/cstdlib": "#include_next <stdlib.h>\n",
                     "tree/libstdc++-v3/include/c_compatibility/stdlib.h": "",
                     "tree/gcc/ginclude/float.h": "#include_next <float.h>\n",
                     "tree/gcc/config/i386/x86intrin.h": "", "tree/gcc/config/i386/gmm_malloc.h": "",
                     "system/stdlib.h": '#include "sub/malloc.h"\n', "system/sub/malloc.h": '#include "mm.h"\n',
                     "system/sub/mm.h": "#include <mm_malloc.h>\n",
                     "system/float.h": "#include <intrin.h>\n", "system/intrin.h": "#include <x86intrin.h>\n",
                     "tree/gcc/config.gcc": "", "tree/gcc/configure.ac": "", "tree/libgcc/config.host": ""}
            for name, text in texts.items():
                os.makedirs(os.path.join(folder, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(folder, name), "w") as f:
                    f.write(text)
            self.assertEqual(gcc_includes.closure(tree, ["libstdc++-v3/libsupc++/eh.cc"], system=(system,)),
                             ["gcc/config/i386/gmm_malloc.h", "gcc/config/i386/x86intrin.h", "gcc/ginclude/float.h",
                              "libstdc++-v3/include/c_compatibility/stdlib.h", "libstdc++-v3/include/c_global/cstdlib",
                              "libstdc++-v3/libsupc++/eh.cc"])


def main():
    global exe, compilers, arch
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    exe, compilers, arch = sys.argv[1], tuple(sys.argv[2:5]), {"64": "x64", "32": "x86"}[sys.argv[5]]
    # The linker's map and the compilers' answers are read in English.
    os.environ["LC_ALL"] = "C"
    result = unittest.main(argv=[sys.argv[0], *sys.argv[6:]], verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    # Without rows for this Debian, the table's own check has checked nothing: not a pass.
    debian = linked_members.debian_release()
    if not any(debian in row["debian"] and arch in row["arch"] for row in linked_members.rows()):
        print(f"release/linked-members.tsv describes no {arch} program of this system (Debian {debian}):"
              " skipped", file=sys.stderr)
        sys.exit(SKIPPED)


if __name__ == "__main__":
    main()
