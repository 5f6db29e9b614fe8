#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""make dist, on a repository of its own made from these sources in a folder named with shell
characters, env's "=", a ":" and letters beyond ASCII: a release whole, in place of the previous
one, with its texts for Windows, README.txt filled in with the release's files and the project's
repository, and build/ a symlink to another file system, where make clean then removes only what
the builds made; the release of the commit that it began with, by that commit's own scripts, when
HEAD moves meanwhile to a commit whose release scripts fail; a dist link that gets the release in
its folder; dist/ whole at every instant, whatever signal stops a run as dist/ changes, and a
second run that waits for the first; and its guards: a dist that cannot be replaced refused by name
before anything is built, and file systems that cannot make the one step; files whose changes git
status hides refused by name, notices that are not the generator's output for the commit's table,
and a folder that cannot work before it builds anything, where a run under sudo gives the user none
of root's files; the source archive applies only the commit's own attributes, refuses the
checkout's own attributes file by name, and packs a checkout whose name ends with a newline; and a
build that fails, for a commit dated ahead of the clock, shows the compiler's own error and where
its whole log is, and leaves the previous dist/ as it was. The suite's git reads none of the user's
settings.

Usage: test_dist.py [unittest arguments]
"""
import errno
import os
import re
import shutil
import signal
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
from unittest import mock

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

sys.path.append(os.path.join(release_build.SOURCE, "scripts", "release"))
import exchange
import project

VERSION = project.version(project.read_source(release_build.SOURCE))

MARKDOWN = ("README.md", "CHANGELOG.md", "SECURITY.md")
# What a text for the release's users must not hold: a template's field, or a name in capitals
# that stands for something to fill in.
PLACEHOLDER = r"\{\{|}}|\bVERSION\b|\bOWNER\b|\bREPO\b|\bNAME\b"
README_TEXT = os.path.join(release_build.SOURCE, "scripts", "release", "readme_text.py")
CHECK_HOMEPAGE = os.path.join(release_build.SOURCE, "scripts", "release", "check-homepage")


def git(repo, *args, **kwargs):
    run = subprocess.run(["git", "-C", repo, "-c", "user.name=Veltrane", "-c", "user.email=veltrane@invalid", *args],
                         capture_output=True, text=True, **kwargs)
    if run.returncode:
        raise AssertionError(f"git {' '.join(args)} failed: {run.stderr}")
    return run.stdout


def repository(folder):
    """A repository of these sources in folder/src, committed, and its path."""
    repo = release_build.copy(folder)
    git(repo, "init", "-q")
    git(repo, "add", "-A")
    git(repo, "commit", "-q", "-m", "Veltrane")
    return repo


def files(folder):
    """Each file of folder by its name, with its bytes."""
    return {name: release_build.read(os.path.join(folder, name)) for name in os.listdir(folder)}


class Dist(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="veltrane dist 'q' & (x) $HOME %s #1 a=b:c ü-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.repo = repository(folder.name)
        self.commit = git(self.repo, "rev-parse", "HEAD").strip()
        # What a previous release left, whole.
        dist = os.path.join(self.repo, "dist")
        os.mkdir(dist)
        with open(os.path.join(dist, "veltrane-previous.txt"), "w") as f:
            f.write("the previous release\n")
        subprocess.run("sha256sum veltrane-previous.txt >SHA256SUMS", shell=True, cwd=dist, check=True)
        self.previous = files(dist)

    def dist(self, **kwargs):
        return subprocess.run([os.path.join(self.repo, "scripts", "release", "dist")], capture_output=True, text=True,
                              **kwargs)

    def assertKeepsThePreviousRelease(self):
        self.assertEqual(files(os.path.join(self.repo, "dist")), self.previous)

    def assertWholeRelease(self):
        """dist/ holds the previous release as it was, or the whole release of the commit."""
        dist = os.path.join(self.repo, "dist")
        self.assertTrue(os.path.isdir(dist), "no dist/")
        if files(dist) == self.previous:
            return
        check = subprocess.run(["sha256sum", "-c", "--strict", "SHA256SUMS"], cwd=dist, capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        # Every file is checked, and nothing of the previous release is left.
        checked = {line.rsplit(": ", 1)[0] for line in check.stdout.splitlines()}
        self.assertEqual(set(os.listdir(dist)) - {"SHA256SUMS"}, checked)
        self.assertIn(f"from commit {self.commit} ", release_build.read(os.path.join(dist, f"veltrane-{VERSION}-buildinfo.txt")).decode())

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

    @unittest.skipUnless(os.getuid() == 0, "gives back what it made only as root, under sudo")
    def test_a_refused_run_under_sudo_gives_the_user_nothing_that_it_did_not_make(self):
        with open(os.path.join(self.repo, "notes.txt"), "w") as f:
            f.write("A file that git status shows.\n")
        run = self.dist(env=dict(os.environ, SUDO_UID="65534", SUDO_GID="65534"))
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("the work tree or the index has changes", run.stderr)
        dist = os.path.join(self.repo, "dist")
        self.assertEqual({os.lstat(os.path.join(dist, name)).st_uid for name in [".", *os.listdir(dist)]}, {0})
        self.assertKeepsThePreviousRelease()

    def source_archive(self):
        out = tempfile.mkdtemp(dir=self.folder)
        return subprocess.run([sys.executable, "-I", "-B", os.path.join(self.repo, "scripts", "release", "source_archive.py"), "0", out],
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

    def test_the_archive_packs_a_checkout_whose_name_ends_with_a_newline(self):
        os.rename(self.repo, self.repo + "\n")
        self.repo += "\n"
        run = self.source_archive()
        self.assertEqual(run.returncode, 0, run.stderr)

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
        # build/ on another file system, where one can be had, as a faster disk would be.
        shm = "/dev/shm" if os.access("/dev/shm", os.W_OK) else None
        elsewhere = tempfile.mkdtemp(prefix="veltrane-build-", dir=shm)
        self.addCleanup(shutil.rmtree, elsewhere)
        os.symlink(elsewhere, os.path.join(self.repo, "build"))
        run = self.dist()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertNotEqual(files(os.path.join(self.repo, "dist")), self.previous)
        self.assertWholeRelease()
        dist = os.path.join(self.repo, "dist")
        for text in "README.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt", "SHA256SUMS", "veltrane-0.2-buildinfo.txt":
            with self.subTest(text=text):
                lines = release_build.read(os.path.join(dist, text)).split(b"\n")
                self.assertEqual(lines[-1], b"")
                self.assertEqual([n for n, line in enumerate(lines[:-1], 1) if not line.endswith(b"\r")], [])
        # README.txt names exactly the release's own files, and leaves nothing to fill in.
        readme = release_build.read(os.path.join(dist, "README.txt")).decode()
        named = set(re.findall(r"\bveltrane-[^\s,]*[a-z]", readme))
        self.assertEqual(named, {name for name in os.listdir(dist) if name.startswith("veltrane-")})
        self.assertEqual(re.findall(PLACEHOLDER, readme), [])
        # What another program keeps there stays.
        os.mkdir(os.path.join(elsewhere, "another-program"))
        subprocess.run(["make", "-C", self.repo, "clean"], check=True, capture_output=True)
        self.assertEqual(os.listdir(elsewhere), ["another-program"])

    def start_dist(self):
        """make dist in a process group of its own, as a terminal's job, which Ctrl-C stops
        even where this runs with SIGINT ignored, as a shell's background job does."""
        return subprocess.Popen([os.path.join(self.repo, "scripts", "release", "dist")], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, start_new_session=True,
                                preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))

    def stop_as_dist_changes(self, run, signum):
        """Sends signum to the run's whole process group at the first instant that dist/ is seen
        to change, and waits for the run to end."""
        dist, ready = os.path.join(self.repo, "dist"), os.path.join(self.repo, "dist.next", "SHA256SUMS")
        before = os.lstat(dist).st_ino
        while run.poll() is None and not os.path.exists(ready):
            time.sleep(0.01)
        # From here on, not a sleep between two looks, which a gap of a millisecond would pass.
        while run.poll() is None:
            try:
                if os.lstat(dist).st_ino == before:
                    continue
            except FileNotFoundError:
                pass
            os.killpg(run.pid, signum)
            break
        run.communicate()

    def test_an_interrupt_as_dist_changes_leaves_a_whole_release(self):
        self.skipUnlessOnTheReleaseToolchain()
        git(self.repo, "commit", "-q", "--allow-empty", "-m", "Next")
        self.commit = git(self.repo, "rev-parse", "HEAD").strip()
        self.stop_as_dist_changes(self.start_dist(), signal.SIGINT)
        self.assertWholeRelease()

    def test_a_release_is_of_the_commit_it_began_with_when_head_moves(self):
        self.skipUnlessOnTheReleaseToolchain()
        # The next commit names another version, as the work of the next release does, and
        # its release scripts fail.
        cmakelists = os.path.join(self.repo, "CMakeLists.txt")
        with open(cmakelists) as f:
            text = f.read()
        with open(cmakelists, "w") as f:
            f.write(text.replace(f"VERSION {VERSION} ", f"VERSION {VERSION}.9 ", 1))
        for script, failing in ("toolchain", "#!/bin/sh\nexit 1\n"), ("exchange.py", "raise SystemExit(1)\n"):
            with open(os.path.join(self.repo, "scripts", "release", script), "w") as f:
                f.write(failing)
        git(self.repo, "commit", "-q", "-am", "Next")
        moved = git(self.repo, "rev-parse", "HEAD").strip()
        git(self.repo, "checkout", "-q", "--detach", self.commit)
        run = self.start_dist()
        # As the source archive is written: the moment that reads the commit once more.
        while run.poll() is None and not os.path.exists(os.path.join(self.repo, "dist.next")):
            time.sleep(0.005)
        git(self.repo, "checkout", "-q", moved)
        errors = run.communicate()[1]
        self.assertEqual(run.returncode, 0, errors)
        self.assertIn("HEAD moved", errors)
        self.assertWholeRelease()
        dist = os.path.join(self.repo, "dist")
        self.assertEqual({name for name in os.listdir(dist) if name.startswith("veltrane-")},
                         {f"veltrane-{VERSION}-{part}" for part in ("x64.exe", "x86.exe", "src.tar.gz", "buildinfo.txt")})
        with tarfile.open(os.path.join(dist, f"veltrane-{VERSION}-src.tar.gz")) as archive:
            packed = archive.extractfile(f"veltrane-{VERSION}/CMakeLists.txt").read().decode()
        self.assertEqual(project.version(packed), VERSION)
        for arch in "x64", "x86":
            with self.subTest(arch=arch):
                program = release_build.read(os.path.join(dist, f"veltrane-{VERSION}-{arch}.exe"))
                self.assertIn(f"Veltrane {VERSION}\0".encode(), program)

    def test_a_second_run_waits_and_a_kill_as_dist_changes_leaves_a_whole_release(self):
        self.skipUnlessOnTheReleaseToolchain()
        first = self.start_dist()
        # The first run holds the lock once it has made dist.next.
        while first.poll() is None and not os.path.exists(os.path.join(self.repo, "dist.next")):
            time.sleep(0.01)
        second = self.start_dist()
        self.stop_as_dist_changes(first, signal.SIGKILL)
        self.assertWholeRelease()
        errors = second.communicate()[1]
        self.assertEqual(second.returncode, 0, errors)
        self.assertEqual(errors.count("another make dist is making a release in this checkout"), 1)
        self.assertNotEqual(files(os.path.join(self.repo, "dist")), self.previous)
        self.assertWholeRelease()

    def top_level(self):
        """Each name at the repository's top but .git, which git status writes, with what a change to it
        would change."""
        return {name: (st.st_ino, st.st_mode, st.st_size, st.st_mtime_ns)
                for name in os.listdir(self.repo) if name != ".git" for st in [os.lstat(os.path.join(self.repo, name))]}

    def test_a_dist_that_cannot_be_replaced_is_refused_by_name_before_anything_is_built(self):
        dist = os.path.join(self.repo, "dist")

        def plain_file():
            shutil.rmtree(dist)
            with open(dist, "w") as f:
                f.write("a file of the user's\n")

        def dangling_link():
            shutil.rmtree(dist)
            os.symlink(os.path.join(self.folder, "nowhere"), dist)

        def read_only():
            os.chmod(dist, 0o555)

        for make, named in (plain_file, "dist is not a folder"), (dangling_link, "dist is a link to"), \
                (read_only, f"{dist} is read-only"):
            with self.subTest(dist=make.__name__):
                # From the previous release, whole, each time.
                if os.path.isdir(dist) and not os.path.islink(dist):
                    os.chmod(dist, 0o755)
                    shutil.rmtree(dist)
                elif os.path.lexists(dist):
                    os.remove(dist)
                os.mkdir(dist)
                for name, data in self.previous.items():
                    with open(os.path.join(dist, name), "wb") as f:
                        f.write(data)
                make()
                before = self.top_level()
                run = self.dist()
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(named, run.stderr)
                self.assertEqual(self.top_level(), before)
                if make is read_only:
                    self.assertKeepsThePreviousRelease()

    def test_a_dist_link_gets_the_release_in_its_folder_past_what_a_stopped_run_left(self):
        self.skipUnlessOnTheReleaseToolchain()
        elsewhere = os.path.join(self.folder, "releases")
        os.mkdir(elsewhere)
        target = os.path.join(elsewhere, "veltrane")
        os.rename(os.path.join(self.repo, "dist"), target)
        os.symlink(target, os.path.join(self.repo, "dist"))
        # A run stopped as the two traded places leaves the previous release beside it, and
        # a user's read-only folder in it must not stop the next run.
        stale = os.path.join(target + ".next", "kept")
        os.makedirs(stale)
        os.chmod(stale, 0o555)
        os.chmod(target + ".next", 0o555)
        run = self.dist()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(os.readlink(os.path.join(self.repo, "dist")), target)
        self.assertNotEqual(files(target), self.previous)
        self.assertWholeRelease()
        self.assertEqual(sorted(os.listdir(elsewhere)), ["veltrane"])

    def test_notices_that_are_not_the_generators_output_are_refused(self):
        # A copyright line changed in the table, and the notices left as they were.
        table = os.path.join(self.repo, "release", "linked-members.tsv")
        with open(table, encoding="utf-8") as f:
            text = f.read()
        with open(table, "w", encoding="utf-8") as f:
            f.write(text.replace("Copyright (C) 1998-2000 by Lucent", "Copyright (C) 1998-2001 by Lucent"))
        git(self.repo, "commit", "-q", "-am", "Table changed")
        run = self.dist()
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("THIRD-PARTY-NOTICES.txt is not what", run.stderr)
        self.assertKeepsThePreviousRelease()

    def test_a_folder_that_cannot_work_is_refused_before_anything_is_built(self):
        for name, named in ("\\", "has a '\\' in its path"), ("[", "has 1 '[' and 0 ']' in its path"):
            with self.subTest(name=name):
                repo = repository(tempfile.mkdtemp(prefix="veltrane-" + name, dir=self.folder))
                run = subprocess.run([os.path.join(repo, "scripts", "release", "dist")], capture_output=True, text=True)
                self.assertEqual(run.returncode, 1)
                self.assertIn(named, " ".join(run.stderr.split()))
                self.assertEqual(sorted(set(os.listdir(repo)) & {"build", "dist", "dist.next"}), [])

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


class OneStep(unittest.TestCase):
    """The trial of the one step before the build, where the file system answers renameat2 as
    overlayfs does for a folder of a lower layer (EXDEV) and as FUSE does (EINVAL)."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.target = os.path.join(self.folder, "dist")

    def check(self, errno_of_renameat2):
        def renameat2(old, new, flags):
            raise OSError(errno_of_renameat2, os.strerror(errno_of_renameat2), old, None, new)
        with mock.patch.object(exchange, "renameat2", renameat2):
            try:
                return exchange.check(self.target), None
            except exchange.Refused as refused:
                return None, str(refused)

    def test_what_cannot_be_replaced_is_refused_with_the_reason_and_a_first_release_is_renamed(self):
        cases = [
            # errno, a previous release, what the refusal says (None: it goes ahead)
            (errno.EXDEV, True, "lower layer of an overlay file system"),
            (errno.EINVAL, True, "cannot exchange two folders in one step"),
            (errno.EXDEV, False, "lower layer of an overlay file system"),
            (errno.EINVAL, False, None),
        ]
        for code, previous, refusal in cases:
            with self.subTest(errno=errno.errorcode[code], previous=previous):
                shutil.rmtree(self.target, ignore_errors=True)
                if previous:
                    os.mkdir(self.target)
                placed, refused = self.check(code)
                self.assertEqual(placed, None if refusal else self.target)
                if refusal:
                    self.assertIn(refusal, refused)
                self.assertEqual(os.listdir(self.folder), ["dist"] if previous else [])
        # A first release there, as make dist then makes it.
        new = os.path.join(self.folder, "dist.next")
        os.mkdir(new)
        with mock.patch.object(exchange, "renameat2", side_effect=OSError(errno.EINVAL, "Invalid argument")):
            exchange.exchange(new, self.target)
        self.assertEqual(os.listdir(self.folder), ["dist"])


class ReadmeText(unittest.TestCase):
    """README.txt from docs/windows.txt, with and without the project's homepage; and the menu
    commands that it and README.md name."""

    def run_on(self, project, script, *arguments):
        with tempfile.TemporaryDirectory() as source:
            os.mkdir(os.path.join(source, "docs"))
            shutil.copy(os.path.join(release_build.SOURCE, "docs", "windows.txt"), os.path.join(source, "docs"))
            with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
                f.write(f"cmake_minimum_required(VERSION 3.25)\n{project}\n")
            return subprocess.run([sys.executable, "-I", "-B", script, source, *arguments], capture_output=True, text=True)

    def fill(self, project):
        return self.run_on(project, README_TEXT)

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
                # Without a repository of its own, no check that a copy's repository would pass.
                if repository:
                    self.assertIn(f"https://github.com/{repository}", run.stdout)
                else:
                    self.assertNotIn("github.com/", run.stdout)
                    self.assertIn("names no repository yet, so this check is not available",
                                  " ".join(run.stdout.split()))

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

    def test_the_release_job_publishes_only_from_the_repository_of_the_homepage(self):
        homepage = "project(Veltrane VERSION 7.12 HOMEPAGE_URL https://github.com/pelko/veltrane LANGUAGES CXX)"
        for project, publisher, refused in (
                ("project(Veltrane VERSION 7.12 LANGUAGES CXX)", "pelko/veltrane", "sets no HOMEPAGE_URL"),
                (homepage, "fork/veltrane", "names pelko/veltrane, but fork/veltrane"),
                ("project(Veltrane VERSION 7.12 HOMEPAGE_URL https://veltrane.example)", "pelko/veltrane",
                 "https://veltrane.example"),
                (homepage, "Pelko/Veltrane", None)):
            with self.subTest(project=project, publisher=publisher):
                run = self.run_on(project, CHECK_HOMEPAGE, publisher)
                self.assertEqual(run.returncode, 1 if refused else 0, run.stderr)
                self.assertIn(refused or "", run.stderr)
        # The job checks before it attests or publishes anything.
        with open(os.path.join(release_build.SOURCE, ".github", "workflows", "ci.yml")) as f:
            job = f.read().split("\n  release:\n", 1)[1]
        check = job.find('run: python3 -I scripts/release/check-homepage . "$GITHUB_REPOSITORY"\n')
        self.assertGreater(check, 0)
        self.assertLess(check, min(job.index("actions/attest@"), job.index("gh release create")))


if __name__ == "__main__":
    release_build.deaf_git()
    unittest.main(verbosity=2)
