#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The release job's notes: the changelog's section for the tag's version, dated or not,
without its part for developers, and a failure when the tag is not the sources' version or
the changelog has nothing for its users. The project's own changelog has a section for the
sources' version, and notes for each release that it dates. The one reader of project(), which
the notes, README.txt and make dist take the version from, reads its fields past comments, line
and bracket ones, and quoted arguments that hold a '#' or a ')'.

Usage: test_release_notes.py [unittest arguments]
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

sys.path.append(os.path.join(release_build.SOURCE, "scripts", "release"))
import project

SCRIPT = os.path.join(release_build.SOURCE, "scripts", "release", "release_notes.py")
CHANGELOG = """# Changelog

## [0.4] - Unreleased

## [0.3] - Unreleased

### For developers
- A test.

### Fixed
- A fix.

## [0.2] - 2026-12-18
The first release.

### For developers
- A script.

## [0.1] - 2026-01-01

### For developers
- A build.
"""


def release_notes(tag, sources_version, changelog):
    """release_notes.py run on sources of that version with that changelog."""
    with tempfile.TemporaryDirectory() as source:
        with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
            f.write(f"project(Veltrane VERSION {sources_version} LANGUAGES CXX)\n")
        with open(os.path.join(source, "CHANGELOG.md"), "w", encoding="utf-8") as f:
            f.write(changelog)
        return subprocess.run([sys.executable, "-I", "-B", SCRIPT, tag, source], capture_output=True, text=True)


class ReleaseNotes(unittest.TestCase):
    def test_the_changelog_has_the_sources_version_and_notes_for_each_dated_release(self):
        # The sources' version may still be "Unreleased" and empty, as it is right after a
        # release opens the next one: notes are needed only once it is tagged.
        with open(os.path.join(release_build.SOURCE, "CHANGELOG.md"), encoding="utf-8") as f:
            changelog = f.read()
        version = project.version(project.read_source(release_build.SOURCE))
        sections = dict(re.findall(r"^## \[([^\]]+)\] - (.*)$", changelog, re.M))
        self.assertIn(version, sections)
        for dated in [v for v, day in sections.items() if day != "Unreleased"]:
            with self.subTest(version=dated):
                run = release_notes("v" + dated, dated, changelog)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertNotRegex(run.stdout, r"(?m)^## ")
                self.assertNotIn("For developers", run.stdout)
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
            with self.subTest(tag=tag, sources=sources_version):
                run = release_notes(tag, sources_version, CHANGELOG)
                if expected.startswith(("the tag", "CHANGELOG")):
                    self.assertEqual((run.returncode, run.stdout, run.stderr), (1, "", "release_notes: " + expected + "\n"))
                else:
                    self.assertEqual((run.returncode, run.stdout), (0, expected), run.stderr)


class Project(unittest.TestCase):
    """The one reader of project(): its fields, whatever comments, quotes and line breaks stand between them."""

    def test_fields_of_project(self):
        cases = [
            ("project(Veltrane VERSION 0.3 LANGUAGES CXX)", {"VERSION": "0.3", "LANGUAGES": "CXX"}),
            ("project(Veltrane\n  VERSION 1.2 # the (next) one\n  HOMEPAGE_URL https://github.com/a/b)",
             {"VERSION": "1.2", "HOMEPAGE_URL": "https://github.com/a/b"}),
            ("# project(Veltrane VERSION 9)\nproject(Veltrane VERSION 1.0)", {"VERSION": "1.0"}),
            ("project(Other VERSION 1.0)", {}),
            # A '#' or a ')' in quotes is the argument's, and a bracket comment is a comment.
            ('project(Veltrane DESCRIPTION "Lights Out #1" VERSION 1.1)', {"DESCRIPTION": "Lights Out #1", "VERSION": "1.1"}),
            ('project(Veltrane DESCRIPTION "a (b)" VERSION 1.1)', {"DESCRIPTION": "a (b)", "VERSION": "1.1"}),
            ("#[[\nproject(Veltrane VERSION 9)\n]]\nproject(Veltrane VERSION 1.0)", {"VERSION": "1.0"}),
            ("#[=[ ]]\nproject(Veltrane VERSION 9)\n]=] project(Veltrane VERSION 1.0)", {"VERSION": "1.0"}),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(project.fields(text), expected)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
