# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The table of the toolchain's files that the release programs link, release/linked-members.tsv:
one row for each archive member (or object file) on each Debian release where it differs, with
its source file, that file's notice and its license, and a row for each header whose notice
reaches the members that include it; and the texts of those licenses, in
release/licenses/."""
import csv
import fnmatch
import os
import platform
import re

RELEASE = os.path.join(os.path.dirname(__file__), "..", "..", "release")
TABLE = os.path.join(RELEASE, "linked-members.tsv")
COLUMNS = ("debian", "arch", "library", "member", "package", "source", "notice", "license", "read in")
# The sentences by which a file of the toolchain gives up its copyright, as the notice column
# quotes them: those that put a file in the public domain, and (in STATEMENTS) Keith Marshall's,
# which gives up copyright without naming the public domain.
PUBLIC_DOMAIN = (
    "This file has no copyright assigned and is placed in the Public Domain.",
    "THIS SOFTWARE IS NOT COPYRIGHTED",
)
# The whole of the second, as pseudo-reloc.c gives it.
NOT_COPYRIGHTED = (PUBLIC_DOMAIN[1] + "\n\nThis source code is offered for use in the public domain. You may\n"
                   "use, modify or distribute it freely.")
STATEMENTS = PUBLIC_DOMAIN + (
    "This is free software. You may redistribute and/or modify it as you see fit, without restriction of copyright.",
    # And the rest of gdtoa's notice, which its license asks to keep with the copyright line.
    "The author of this software is David M. Gay.",
    "All Rights Reserved",
)
# Each license that the license column names: the component that it covers, as the heading of
# its section of THIRD-PARTY-NOTICES.txt, and its texts in release/licenses/, each quoted there
# word for word from the component's copyright file or source. A public-domain file's text is
# its statement, which the notice column quotes. Where a file adds a permission to the GPL or
# the LGPL (the GCC Runtime Library Exception, a permission to link), the permission is its
# text: it lets a program that links the file be passed on under terms of its own. The GPL's
# own text stands for the files that add none.
LICENSES = {
    "public domain": ("The mingw-w64 runtime", ()),
    "ZPL 2.1": ("The mingw-w64 runtime", ("ZPL-2.1.txt",)),
    "free, without restriction of copyright": ("The mingw-w64 runtime", ("Keith-Marshall.txt",)),
    "Lucent's gdtoa license": ("gdtoa", ("Lucent.txt",)),
    "MIT": ("winpthreads", ("MIT.txt",)),
    "Lockless Inc.'s BSD license": ("winpthreads", ("Lockless-BSD-3.txt",)),
    "GPL 3 or later, with the GCC Runtime Library Exception 3.1":
        ("The GCC runtime", ("GCC-GPL-3.txt", "GCC-exception-3.1.txt")),
    "GPL 2 or later, with unlimited permission to link": ("The GCC runtime", ("cp-demangle-link-permission.txt",)),
    "GPL 2 or later, with the exception for a header that a program includes":
        ("The mingw-w64 runtime", ("GCC-header-exception.txt",)),
    # The files that GCC's build of its runtime includes beside the runtime's own: its
    # description of the target and libiberty's headers, the headers that add a permission to
    # link, and those of the STL, Boost and LLVM that libstdc++'s headers derive from.
    "GPL 3 or later": ("The GCC runtime", ("GPL-3.0.txt",)),
    "GPL 2 or later": ("The GCC runtime", ("GPL-2.0.txt",)),
    "LGPL 2.1 or later, with unlimited permission to link": ("The GCC runtime", ("longlong-link-permission.txt",)),
    "LGPL 2 or later, with unlimited permission to link": ("The GCC runtime", ("demangle-link-permission.txt",)),
    "Hewlett-Packard's STL license": ("The GCC runtime", ("HP-STL.txt",)),
    "Silicon Graphics' STL license": ("The GCC runtime", ("SGI-STL.txt",)),
    "Jeremy Siek's license": ("The GCC runtime", ("Siek.txt",)),
    "Apache 2.0 with the LLVM exception": ("The GCC runtime", ("LLVM-exception.txt",)),
}
# The copyright line that a license's text calls "the accompanying copyright notice", where the
# files that it covers carry none of their own: the runtime's, as Debian's copyright file of
# mingw-w64 gives it for all files that no other paragraph names.
ACCOMPANYING = {"ZPL 2.1": "Copyright: 2009-2016 the mingw-w64 project"}
# A notice line, however it is written: "Copyright 2010", "Copyright (c) 2010", "(C) 2010", "© 2010";
# or with the holder before the year, "(C) Copyright Jeremy Siek 2000.", where the notice ends
# with the year's sentence and its license goes on in the same line.
NOTICE_PREFIX = r"(Copyright\s+(\([cC]\)\s*|©\s*)?|\([cC]\)\s*|©\s*)"
HOLDER_FIRST = re.compile(r"\([cC]\) Copyright ([^\d.]+?) (\d{4}(?:[-,] ?\d{4})*)\.")
# Or with no year at all, for a body of authors: "Copyright The GNU Toolchain Authors."
AUTHORS = r"Copyright (?:\([cC]\) )?The [A-Z][\w ]+ Authors\.?$"
COPYRIGHT_LINE = re.compile(NOTICE_PREFIX + r"\d{4}|" + HOLDER_FIRST.pattern + "|" + AUTHORS)
# A notice line goes on to the next line where it ends with its years alone ("Copyright (c)
# 1994", "Hewlett-Packard Company"), or with a comma or an "and" within its holders.
GOES_ON = re.compile(NOTICE_PREFIX + r"\d{4}[\d,\s-]*|.*(,| and)")


def rows():
    """The table's rows, as dicts keyed by its header; debian and arch are sets of words. Raises
    ValueError, naming the line, where the header or a row has other columns than COLUMNS."""
    with open(TABLE, encoding="utf-8", newline="") as f:
        reader = csv.DictReader(f, delimiter="\t")
        if tuple(reader.fieldnames or ()) != COLUMNS:
            raise ValueError(f"release/linked-members.tsv, line 1: the columns are not {', '.join(COLUMNS)}")
        table = []
        for row in reader:
            if None in row or None in row.values():
                raise ValueError(f"release/linked-members.tsv, line {reader.line_num}: its cells are not the"
                                 f" {len(COLUMNS)} columns")
            row["debian"], row["arch"] = set(row["debian"].split()), set(row["arch"].split())
            table.append(row)
    return table


def licenses(row):
    """The names of LICENSES that a row's license column joins with ", " (a name may hold a
    comma itself), or None when it names another."""
    known = "|".join(re.escape(name) for name in sorted(LICENSES, key=len, reverse=True))
    if not re.fullmatch(f"({known})(, ({known}))*", row["license"]):
        return None
    return re.findall(known, row["license"])


def license_file(file_name):
    """A text of release/licenses/, as its file holds it; where it cannot be read, the one
    sentence that says so ends the program."""
    try:
        with open(os.path.join(RELEASE, "licenses", file_name), encoding="utf-8") as f:
            return f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise SystemExit(f"release/licenses/{file_name} cannot be read ({getattr(e, 'strerror', None) or e}),"
                         " and the notices quote it")


def license_text(file_name):
    """A text of release/licenses/, its whitespace made single spaces."""
    return " ".join(license_file(file_name).split())


def debian_release():
    """The version of Debian that this is ("12", "13"), its code name where it has no version
    yet ("forky", as testing and unstable are), or None on another system."""
    try:
        release = platform.freedesktop_os_release()
    except OSError:
        return None
    if release.get("ID") != "debian":
        return None
    return release.get("VERSION_ID") or release.get("VERSION_CODENAME") or None


# What a member is compiled or made from: an import library's from its definitions.
BUILT_FROM = {"mingw-w64": (".c", ".S", ".def", ".def.in"), "gcc": (".c", ".cc", ".S")}


def is_header(row):
    """Whether a row stands for a file that its members include (a header, a .def or .tcc file
    of GCC's), not for the file that each is built from."""
    return not row["source"].endswith(BUILT_FROM.get(row["package"], ()))


def matches(row, library, member):
    """Whether a table row stands for one linked file: member is None for an object file. A
    header's row names each member that includes it, apart by spaces."""
    return row["library"] == library and any(fnmatch.fnmatchcase(member or "-", pattern)
                                             for pattern in row["member"].split())


def uncommented(line):
    """A line of a source file without its comment marks, its whitespace folded to single spaces."""
    return " ".join(re.sub(r"^\s*(/\*+|\*+|//|#|;)?", "", line).replace("*/", "").split())


def notice(text):
    """A source file's notice, as the table writes it: its copyright lines, then the statements
    by which it gives up copyright, joined by " | "; "none" when it has neither."""
    lines = [uncommented(line) for line in text.splitlines()]
    flat = " ".join(" ".join(lines).split())
    found = []
    for at, line in enumerate(lines):
        if not COPYRIGHT_LINE.match(line):
            continue
        if HOLDER_FIRST.match(line):
            line = HOLDER_FIRST.match(line)[0]
        else:
            following = at + 1
            while GOES_ON.fullmatch(line) and following < len(lines) and lines[following]:
                line += " " + lines[following]
                following += 1
        found.append(line)
    found += [s for s in STATEMENTS if s in flat]
    return " | ".join(found) or "none"


def holder(copyright_line):
    """The holder that a copyright line names: "Copyright (c) 2015 Intel Corporation" names Intel Corporation."""
    first = HOLDER_FIRST.fullmatch(copyright_line)
    if first:
        return first[1]
    if re.fullmatch(AUTHORS, copyright_line):
        return re.sub(r"^" + NOTICE_PREFIX + r"|\.$", "", copyright_line)
    return re.sub(r"^" + NOTICE_PREFIX + r"[\d,\s-]*(by\s+)?", "", copyright_line)


def linked_inputs(map_text):
    """(file, member) for each archive member and each object file that the link took in;
    member is None for an object file."""
    members_part, _, rest = map_text.partition("\nDiscarded input sections")
    inputs = {(m.group(1), m.group(2)) for m in re.finditer(r"^(\S.*?\.a)\((.+)\)$", members_part, re.M)}
    for m in re.finditer(r"^LOAD (.+)$", rest, re.M):
        if m.group(1).endswith((".o", ".obj", ".res")):
            inputs.add((m.group(1), None))
    return inputs
