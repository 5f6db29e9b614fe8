#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The one reader of project(Veltrane ...) in CMakeLists.txt, where the version lives: of a
source folder, or of a commit of the checkout that holds this script. Prints the value of
FIELD (VERSION or HOMEPAGE_URL), or fails when the project() names none.

Usage: project.py FIELD SOURCE      (SOURCE/CMakeLists.txt)
       project.py FIELD --commit COMMIT
"""
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# CMake's quoted arguments, which may hold a '#' or a ')', its bracket comments, #[[ ... ]] or
# #[==[ ... ]==], and its line comments, leftmost first.
TOKENS = re.compile(r'"(?:\\.|[^"\\])*"|#\[(=*)\[.*?\]\1\]|#[^\n]*', re.S)
# project()'s arguments, with comments left out: up to the first closing parenthesis outside quotes.
PROJECT = re.compile(r'^[ \t]*project\([ \t\n]*Veltrane\b((?:"(?:\\.|[^"\\])*"|[^)"])*)\)', re.M | re.I)
KEYWORDS = {"VERSION", "DESCRIPTION", "HOMEPAGE_URL", "LANGUAGES"}


def fields(cmakelists):
    """Each keyword of project() with its first value; {} when there is no project(Veltrane)."""
    found = PROJECT.search(TOKENS.sub(lambda m: m.group(0) if m.group(0)[0] == '"' else " ", cmakelists))
    if not found:
        return {}
    lexer = shlex.shlex(found.group(1), posix=True)
    lexer.whitespace_split = True
    values, keyword = {}, None
    for word in lexer:
        if word in KEYWORDS:
            keyword = word
        elif keyword and keyword not in values:
            values[keyword] = word
    return values


def read_source(source):
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as f:
        return f.read()


def read_commit(commit, root=ROOT):
    return subprocess.run(["git", "-C", root, "show", commit + ":CMakeLists.txt"], check=True,
                          capture_output=True, text=True).stdout


def version(cmakelists):
    """The version of project(), or a ValueError."""
    found = fields(cmakelists).get("VERSION")
    if not found or not re.fullmatch(r"[0-9]+(\.[0-9]+){0,3}", found):
        raise ValueError(f"project(Veltrane ...) of CMakeLists.txt names no version of numbers: {found!r}")
    return found


if __name__ == "__main__":
    if len(sys.argv) != 3 and not (len(sys.argv) == 4 and sys.argv[2] == "--commit"):
        sys.exit(__doc__.strip().split("Usage: ")[-1])
    field = sys.argv[1]
    try:
        text = read_commit(sys.argv[3]) if len(sys.argv) == 4 else read_source(sys.argv[2])
        value = version(text) if field == "VERSION" else fields(text).get(field)
    except (OSError, ValueError, subprocess.CalledProcessError) as error:
        sys.exit(f"project: {getattr(error, 'stderr', None) or error}".rstrip())
    if value is None:
        sys.exit(f"project: project(Veltrane ...) of CMakeLists.txt sets no {field}")
    print(value)
