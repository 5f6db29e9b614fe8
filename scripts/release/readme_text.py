#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Prints README.txt of a release: SOURCE/docs/windows.txt with the sources' version, and with
the project's GitHub repository where project() of SOURCE/CMakeLists.txt sets HOMEPAGE_URL.
The template's {{#repository}} block stays only with one, its {{^repository}} block only
without; {{version}} and {{repository}} are filled in.

Usage: readme_text.py SOURCE
"""
import os
import re
import sys

# Beside this script, which python3 -I does not search; and no bytecode beside it.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
import project  # noqa: E402

GITHUB = re.compile(r"https://github\.com/([A-Za-z0-9-]+/[A-Za-z0-9._-]+)")


def repository(cmakelists):
    """OWNER/NAME of the homepage, None without one; a homepage elsewhere is an error, since
    the attestation can be checked only against a GitHub repository."""
    homepage = project.fields(cmakelists).get("HOMEPAGE_URL")
    if homepage is None:
        return None
    name = GITHUB.fullmatch(homepage)
    if not name:
        raise ValueError(f"the HOMEPAGE_URL {homepage!r} of project() is not a GitHub repository's"
                         " address, https://github.com/OWNER/NAME, against which the attestation is checked")
    return name.group(1)


def fill(template, version, repo):
    def block(match):
        return match.group(2) if (match.group(1) == "#") == (repo is not None) else ""
    text = re.sub(r"^\{\{([#^])repository\}\}\n(.*?)^\{\{/repository\}\}\n", block, template, flags=re.M | re.S)
    return text.replace("{{version}}", version).replace("{{repository}}", repo or "")


def main(source):
    cmakelists = project.read_source(source)
    version, repo = project.version(cmakelists), repository(cmakelists)
    with open(os.path.join(source, "docs", "windows.txt"), encoding="utf-8") as f:
        sys.stdout.write(fill(f.read(), version, repo))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    try:
        main(*sys.argv[1:])
    except ValueError as error:
        sys.exit(f"readme_text: {error}")
