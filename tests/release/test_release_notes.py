#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The release job's notes: the changelog's section for the tag's version, and a failure
when the tag is not the sources' version or the changelog has nothing for it.

Usage: test_release_notes.py VERSION [unittest arguments]

VERSION is the sources' version.
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

SCRIPT = os.path.join(release_build.SOURCE, "scripts", "release_notes.py")
CHANGELOG = """# Changelog

## [Unreleased]

## [0.3] - 2027-01-02

### Fixed
- A fix.

## [0.2] - 2026-12-18
The first release.

## [0.1] - 2026-01-01

"""

version = None


def release_notes(tag, source):
    return subprocess.run([sys.executable, "-I", SCRIPT, tag, source], capture_output=True, text=True)


class ReleaseNotes(unittest.TestCase):
    def test_the_sources_own_version_has_notes(self):
        run = release_notes("v" + version, release_build.SOURCE)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertNotRegex(run.stdout, r"(?m)^## ")
        self.assertTrue(run.stdout.strip())

    def test_notes_and_failures_by_tag_and_version(self):
        cases = [
            # tag, the sources' version, the notes or what the failure says
            ("v0.3", "0.3", "### Fixed\n- A fix.\n"),
            ("v0.2", "0.2", "The first release.\n"),
            ("v0.3", "0.2", "the tag v0.3 is not the sources' version, v0.2"),
            ("0.3", "0.3", "the tag 0.3 is not the sources' version, v0.3"),
            ("v0.3.0", "0.3", "the tag v0.3.0 is not the sources' version, v0.3"),
            ("v0.1", "0.1", "CHANGELOG.md has no notes for 0.1"),
            ("v0.4", "0.4", "CHANGELOG.md has no notes for 0.4"),
        ]
        for tag, sources_version, expected in cases:
            with self.subTest(tag=tag, sources=sources_version), tempfile.TemporaryDirectory() as source:
                with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
                    f.write(f"project(Veltrane VERSION {sources_version} LANGUAGES CXX)\n")
                with open(os.path.join(source, "CHANGELOG.md"), "w") as f:
                    f.write(CHANGELOG)
                run = release_notes(tag, source)
                if expected.startswith(("the tag", "CHANGELOG")):
                    self.assertEqual((run.returncode, run.stdout, run.stderr), (1, "", "release_notes: " + expected + "\n"))
                else:
                    self.assertEqual((run.returncode, run.stdout), (0, expected), run.stderr)


def main():
    global version
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    version = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)


if __name__ == "__main__":
    main()
