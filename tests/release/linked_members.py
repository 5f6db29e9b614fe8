# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The table of the toolchain's files that the release programs link, release/linked-members.tsv:
one row for each archive member (or object file) on each Debian release where it differs, with
its source file, that file's notice and its license."""
import csv
import fnmatch
import os
import platform
import re

TABLE = os.path.join(os.path.dirname(__file__), "..", "..", "release", "linked-members.tsv")
# The sentences by which a file of the toolchain gives up its copyright, as the notice column
# quotes them: those that put a file in the public domain, and Keith Marshall's, which gives
# up copyright without naming the public domain.
PUBLIC_DOMAIN = (
    "This file has no copyright assigned and is placed in the Public Domain.",
    "THIS SOFTWARE IS NOT COPYRIGHTED",
)
STATEMENTS = PUBLIC_DOMAIN + (
    "This is free software. You may redistribute and/or modify it as you see fit, without restriction of copyright.",
)
COPYRIGHT_LINE = re.compile(r"Copyright\s+(\([cC]\)\s*)?\d{4}")


def rows():
    """The table's rows, as dicts keyed by its header; debian and arch are sets of words."""
    with open(TABLE, encoding="utf-8", newline="") as f:
        table = list(csv.DictReader(f, delimiter="\t"))
    for row in table:
        row["debian"], row["arch"] = set(row["debian"].split()), set(row["arch"].split())
    return table


def debian_release():
    """The version of Debian that this is ("12", "13"), or None on another system."""
    try:
        release = platform.freedesktop_os_release()
    except OSError:
        return None
    return release.get("VERSION_ID") if release.get("ID") == "debian" else None


def matches(row, library, member):
    """Whether a table row stands for one linked file: member is None for an object file."""
    return row["library"] == library and fnmatch.fnmatchcase(member or "-", row["member"])


def notice(text):
    """A source file's notice, as the table writes it: its copyright lines, then the statements
    by which it gives up copyright, joined by " | "; "none" when it has neither."""
    lines = [" ".join(re.sub(r"^\s*(/\*+|\*+|//|#|;)?", "", line).replace("*/", "").split())
             for line in text.splitlines()]
    flat = " ".join(" ".join(lines).split())
    found = [line for line in lines if COPYRIGHT_LINE.match(line)] + [s for s in STATEMENTS if s in flat]
    return " | ".join(found) or "none"


def holder(copyright_line):
    """The holder that a copyright line names: "Copyright (c) 2015 Intel Corporation" names Intel Corporation."""
    return re.sub(r"^Copyright\s+(\([cC]\)\s*)?[\d,\s-]*(by\s+)?", "", copyright_line)
