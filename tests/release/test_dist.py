#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""make dist, on a repository of its own made from these sources in a folder named with shell
characters and letters beyond ASCII: a release whole, in place of the previous one, with its
texts for Windows, README.txt filled in with the release's files and the project's repository;
and its guards: it refuses files
whose changes git status hides and names them; the source archive applies only the commit's
own attributes, and refuses the checkout's own attributes file by name; and a build that
fails, for a commit dated ahead of the clock, shows the compiler's own error and where its
whole log is, and leaves the previous dist/ as it was.

Usage: test_dist.py [unittest arguments]
"""
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

MARKDOWN = ("README.md", "CHANGELOG.md", "SECURITY.md")
# What a text for the release's users must not hold: a template's field, or a name in capitals
# that stands for something to fill in.
PLACEHOLDER = r"\{\{|}}|\bVERSION\b|\bOWNER\b|\bREPO\b|\bNAME\b"
README_TEXT = os.path.join(release_build.SOURCE, "scripts", "release", "readme_text.py")


def git(repo, *args, **kwargs):
    return subprocess.run(["git", "-C", repo, "-c", "user.name=Veltrane", "-c", "user.email=veltrane@invalid",
                           *args], check=True, capture_output=True, text=True, **kwargs).stdout


class Dist(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="veltrane dist 'q' & (x) $HOME %s #1 ü-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.repo = release_build.copy(folder.name)
        git(self.repo, "init", "-q")
        git(self.repo, "add", "-A")
        git(self.repo, "commit", "-q", "-m", "Veltrane")
        # What a previous release left.
        os.mkdir(os.path.join(self.repo, "dist"))
        self.previous = os.path.join(self.repo, "dist", "veltrane-previous.txt")
        with open(self.previous, "w") as f:
            f.write("the previous release\n")

    def dist(self):
        return subprocess.run([os.path.join(self.repo, "scripts", "release", "dist")], capture_output=True, text=True)

    def assertKeepsThePreviousRelease(self):
        self.assertEqual(os.listdir(os.path.join(self.repo, "dist")), ["veltrane-previous.txt"])

    def test_hidden_changes_are_refused_by_name(self):
        for path, flag in ("README.md", "--assume-unchanged"), ("SECURITY.md", "--skip-worktree"):
            git(self.repo, "update-index", flag, path)
            with open(os.path.join(self.repo, path), "a") as f:
                f.write("A change that git status does not show.\n")
        self.assertEqual(git(self.repo, "status", "--porcelain"), "")
        run = self.dist()
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("assume-unchanged or skip-worktree", run.stderr)
        self.assertEqual([line for line in run.stderr.splitlines() if line in MARKDOWN], ["README.md", "SECURITY.md"])
        self.assertKeepsThePreviousRelease()

    def source_archive(self):
        out = tempfile.mkdtemp(dir=self.folder)
        return subprocess.run([sys.executable, "-I", os.path.join(self.repo, "scripts", "release", "source_archive.py"), "0", out],
                              capture_output=True, text=True)

    def test_the_archive_applies_only_the_commits_attributes(self):
        attributes = os.path.join(self.folder, "attributes")
        with open(attributes, "w") as f:
            f.write("*.md export-ignore\n")
        git(self.repo, "config", "core.attributesFile", attributes)
        run = self.source_archive()
        self.assertEqual(run.returncode, 0, run.stderr)
        with tarfile.open(run.stdout.strip()) as archive:
            names = {name.split("/", 1)[1] for name in archive.getnames() if "/" in name}
        self.assertEqual(set(MARKDOWN) - names, set())

    def test_the_checkouts_own_attributes_file_is_refused_by_name(self):
        info = os.path.join(self.repo, ".git", "info", "attributes")
        with open(info, "w") as f:
            f.write("# comments and blank lines set nothing\n\n")
        self.assertEqual(self.source_archive().returncode, 0)
        with open(info, "a") as f:
            f.write("*.md export-ignore\n")
        run = self.source_archive()
        self.assertEqual((run.returncode, run.stdout), (1, ""))
        self.assertIn(info + " sets attributes", run.stderr)

    def skipUnlessOnTheReleaseToolchain(self):
        if subprocess.run([os.path.join(self.repo, "scripts", "release", "toolchain"), "check"], capture_output=True).returncode:
            self.skipTest("make dist builds only on the toolchain that release/toolchain.txt records")

    def test_a_release_replaces_the_previous_one_whole_with_texts_for_windows(self):
        self.skipUnlessOnTheReleaseToolchain()
        run = self.dist()
        self.assertEqual(run.returncode, 0, run.stderr)
        dist = os.path.join(self.repo, "dist")
        check = subprocess.run(["sha256sum", "-c", "--strict", "SHA256SUMS"], cwd=dist, capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        # Every file is checked, and nothing of the previous release is left.
        checked = {line.rsplit(": ", 1)[0] for line in check.stdout.splitlines()}
        self.assertEqual(set(os.listdir(dist)) - {"SHA256SUMS"}, checked)
        for text in "README.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt":
            with self.subTest(text=text):
                lines = release_build.read(os.path.join(dist, text)).split(b"\n")
                self.assertEqual(lines[-1], b"")
                self.assertEqual([n for n, line in enumerate(lines[:-1], 1) if not line.endswith(b"\r")], [])
        # README.txt names exactly the release's own files, and leaves nothing to fill in.
        readme = release_build.read(os.path.join(dist, "README.txt")).decode()
        named = set(re.findall(r"\bveltrane-[^\s,]*[a-z]", readme))
        self.assertEqual(named, {name for name in os.listdir(dist) if name.startswith("veltrane-")})
        self.assertEqual(re.findall(PLACEHOLDER, readme), [])

    def test_a_failing_build_shows_its_error_and_keeps_the_previous_release(self):
        self.skipUnlessOnTheReleaseToolchain()
        with open(os.path.join(self.repo, "core", "board.cpp"), "a") as f:
            f.write("#error the build fails here\n")
        # An hour ahead of the clock: unpacked with the commit's times, the sources would be
        # newer than the build files that CMake writes, and ninja would stop before compiling.
        ahead = f"@{int(time.time()) + 3600} +0000"
        git(self.repo, "commit", "-q", "-am", "Broken", env=dict(os.environ, GIT_AUTHOR_DATE=ahead,
                                                                GIT_COMMITTER_DATE=ahead))
        run = self.dist()
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("#error the build fails here", run.stderr)
        log = run.stderr.rpartition("the whole log is ")[2].strip()
        with open(log) as f:
            self.assertIn("#error the build fails here", f.read())
        self.assertKeepsThePreviousRelease()


class ReadmeText(unittest.TestCase):
    """README.txt from docs/windows.txt, with and without the project's homepage; and the menu
    commands that it and README.md name."""

    def fill(self, project):
        with tempfile.TemporaryDirectory() as source:
            os.mkdir(os.path.join(source, "docs"))
            shutil.copy(os.path.join(release_build.SOURCE, "docs", "windows.txt"), os.path.join(source, "docs"))
            with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
                f.write(f"cmake_minimum_required(VERSION 3.25)\n{project}\n")
            return subprocess.run([sys.executable, "-I", README_TEXT, source, "7.12"], capture_output=True, text=True)

    def test_the_repository_comes_from_the_homepage_and_nothing_is_left_to_fill_in(self):
        cases = [
            ("project(Veltrane VERSION 7.12 LANGUAGES CXX)", None),
            ("project(Veltrane VERSION 7.12 HOMEPAGE_URL https://github.com/pelko/veltrane LANGUAGES CXX)", "pelko/veltrane"),
            ('project(Veltrane\n    VERSION 7.12\n    HOMEPAGE_URL "https://github.com/o-2/v.x_y"\n    LANGUAGES CXX)', "o-2/v.x_y"),
        ]
        for project, repository in cases:
            with self.subTest(project=project):
                run = self.fill(project)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(re.findall(PLACEHOLDER, run.stdout), [])
                self.assertIn("veltrane-7.12-x64.exe", run.stdout)
                commands = re.findall(r"gh attestation verify \S+ --repo \S+", run.stdout)
                self.assertEqual(commands, [f"gh attestation verify veltrane-7.12-x64.exe --repo {repository}"] if repository else [])
                # Where the repository is, named or not.
                self.assertIn("github.com/", run.stdout)

    def test_the_users_texts_name_every_menu_command_as_the_menu_spells_it(self):
        commands, popup = [], None
        with open(os.path.join(release_build.SOURCE, "app", "veltrane.rc")) as f:
            for kind, name in re.findall(r'^\s*(POPUP|MENUITEM) "([^"]*)"', f.read(), re.M):
                name = name.replace("&", "")
                if kind == "POPUP":
                    popup = name
                else:
                    commands.append(f"{popup} > {name}")
        self.assertEqual(len(commands), 5)
        readme_md = release_build.read(os.path.join(release_build.SOURCE, "README.md")).decode()
        for text, name in (self.fill("project(Veltrane VERSION 7.12)").stdout, "README.txt"), (readme_md, "README.md"):
            with self.subTest(text=name):
                self.assertEqual([c for c in commands if c not in text.replace("**", "")], [])

    def test_a_homepage_that_is_no_github_repository_is_refused(self):
        for url in "https://veltrane.example", "https://github.com/pelko", "http://github.com/pelko/veltrane", \
                "https://github.com/pelko/veltrane/releases":
            with self.subTest(url=url):
                run = self.fill(f"project(Veltrane VERSION 7.12 HOMEPAGE_URL {url} LANGUAGES CXX)")
                self.assertEqual((run.returncode, run.stdout), (1, ""))
                self.assertIn(url, run.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
