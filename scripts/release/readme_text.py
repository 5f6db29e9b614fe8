#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Prints README.txt of a release: SOURCE/docs/windows.txt with the release's version, and with
the project's GitHub repository where project() of SOURCE/CMakeLists.txt sets HOMEPAGE_URL.
The template's {{#repository}} block stays only with one, its {{^repository}} block only
without; {{version}} and {{repository}} are filled in.

Usage: readme_text.py SOURCE VERSION
"""
import os
import re
import sys

HOMEPAGE = re.compile(r"^project\(Veltrane\b[^)]*\bHOMEPAGE_URL\s+\"?([^\s\")]*)", re.M)
GITHUB = re.compile(r"https://github\.com/([A-Za-z0-9-]+/[A-Za-z0-9._-]+)")


def repository(cmakelists):
    """OWNER/NAME of the homepage, None without one; a homepage elsewhere is an error, since
    the attestation can be checked only against a GitHub repository."""
    found = HOMEPAGE.search(cmakelists)
    if not found:
        return None
    name = GITHUB.fullmatch(found.group(1))
    if not name:
        raise ValueError(f"the HOMEPAGE_URL {found.group(1)!r} of project() is not a GitHub repository's"
                         " address, https://github.com/OWNER/NAME, against which the attestation is checked")
    return name.group(1)


def fill(template, version, repo):
    def block(match):
        return match.group(2) if (match.group(1) == "#") == (repo is not None) else ""
    text = re.sub(r"^\{\{([#^])repository\}\}\n(.*?)^\{\{/repository\}\}\n", block, template, flags=re.M | re.S)
    return text.replace("{{version}}", version).replace("{{repository}}", repo or "")


def main(source, version):
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as f:
        repo = repository(f.read())
    with open(os.path.join(source, "docs", "windows.txt"), encoding="utf-8") as f:
        sys.stdout.write(fill(f.read(), version, repo))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    try:
        main(*sys.argv[1:])
    except ValueError as error:
        sys.exit(f"readme_text: {error}")
