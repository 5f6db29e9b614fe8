#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Prints the release notes for the tag TAG: the section of CHANGELOG.md for its version,
without its "For developers" part, which speaks to those who build and test Veltrane, not to
those who use it. Fails when TAG is not "v" and the version of the sources (the project() of
CMakeLists.txt), or when the changelog has no notes for that version.

Usage: release_notes.py TAG [SOURCE]

SOURCE is the source folder, this script's own by default.
"""
import os
import re
import sys

# Beside this script, which python3 -I does not search; and no bytecode beside it.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
import project  # noqa: E402


def notes(tag, source):
    """The notes for tag, or exits with what is wrong."""
    try:
        version = project.version(project.read_source(source))
    except ValueError as error:
        sys.exit(f"release_notes: {error}")
    if tag != "v" + version:
        sys.exit(f"release_notes: the tag {tag} is not the sources' version, v{version}")
    with open(os.path.join(source, "CHANGELOG.md"), encoding="utf-8") as f:
        sections = re.split(r"^## ", f.read(), flags=re.M)
    for section in sections[1:]:
        heading, _, body = section.partition("\n")
        if heading.startswith("[" + version + "]"):
            parts = re.split(r"^(?=### )", body, flags=re.M)
            body = "".join(part for part in parts if not part.startswith("### For developers"))
            if body.strip():
                return body.strip() + "\n"
    sys.exit(f"release_notes: CHANGELOG.md has no notes for {version}")


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    sys.stdout.write(notes(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else here))
