#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""scripts/wine in a sample checkout whose path Wine itself cannot take: over 1,000 characters,
with a tab, *, ?, <, >, | and \\ in it. A Windows program there runs, given by its full path
and from its own folder, also where the server folder that its prefix names is another user's;
the prefix is marked ready only when it is whole; the screen opens only with the run's own
cookie, and not over TCP; the run leaves nothing in HOME, nothing in the checkout outside
build/, and no folder of its own under /tmp.
The program is Wine's own hostname.exe, which prints the host's name. Wine's server is found
where PATH has none, also past dpkg's matches that are gone or not executable, and a Wine
without one stops the scripts with a sentence. Ctrl-C and SIGTERM of a run leave none of its
processes running, Wine's too, and nothing of it under /tmp.

Usage: test_wine_scripts.py BUILD_FOLDER [unittest arguments]
"""
import glob
import os
import random
import shutil
import signal
import socket
import string
import subprocess
import sys
import tempfile
import time
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "wine")
HOSTNAME_EXE = sorted(glob.glob("/usr/lib/*/wine/x86_64-windows/hostname.exe")
                      + glob.glob("/usr/lib/wine/x86_64-windows/hostname.exe"))
# Each part of the path as long as a file name may be.
PART = "tab\t*?<>|\\" + "x" * 240
build_folder = None


def files_of(top, but):
    found = set()
    for folder, folders, files in os.walk(top):
        folders[:] = [f for f in folders if os.path.join(folder, f) != but]
        found.update(os.path.relpath(os.path.join(folder, f), top) for f in folders + files)
    return found


@unittest.skipUnless(shutil.which("wine") and shutil.which("Xvfb") and HOSTNAME_EXE,
                     "needs Wine, its hostname.exe, and Xvfb")
class WineScripts(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(dir=build_folder)
        self.addCleanup(shutil.rmtree, self.tmp)
        self.top = os.path.join(self.tmp, *[PART] * 4)
        os.makedirs(os.path.join(self.top, "scripts"))
        shutil.copytree(SCRIPTS, os.path.join(self.top, "scripts", "wine"))
        self.program = os.path.join(self.top, "build", "win64", "hostname.exe")
        os.makedirs(os.path.dirname(self.program))
        shutil.copy(HOSTNAME_EXE[0], self.program)
        self.home = os.path.join(self.tmp, "home")
        os.mkdir(self.home)
        # A user's own environment, not that of the run around this one.
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("VELTRANE_", "WINE", "XDG_")) and k != "DISPLAY"}
        self.env["HOME"] = self.home
        self.prefix = os.path.join(self.top, "build", "wineprefix")

    def with_display(self, script, env=None):
        return subprocess.run([os.path.join(self.top, "scripts", "wine", "with-display"), "sh", "-c", script],
                              cwd=os.path.join(self.top, "build", "win64"), env=env or self.env,
                              capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=600)

    def test_a_prefix_that_wine_left_partial_is_not_marked_ready(self):
        # Wine that says it made the prefix, as it may on a full disk, and wrote nothing.
        fake = os.path.join(self.tmp, "fake-wine")
        os.mkdir(fake)
        for name in ("wine", "wineboot"):
            with open(os.path.join(fake, name), "w") as f:
                f.write("#!/bin/sh\nexit 0\n")
            os.chmod(os.path.join(fake, name), 0o755)
        run = self.with_display("true", dict(self.env, PATH=fake + os.pathsep + self.env["PATH"]))
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("Wine could not make the prefix", run.stderr)
        self.assertRegex(run.stderr, r"where \S+ is free")
        self.assertFalse(os.path.exists(os.path.join(self.prefix, ".veltrane-ready")))

    def test_a_program_runs_from_a_path_that_wine_cannot_take(self):
        before = files_of(self.top, os.path.join(self.top, "build"))
        run = self.with_display(
            'echo "$VELTRANE_WINE_ROOT"; cat "$WINEPREFIX/wineserver" 2>/dev/null; echo; echo "$XAUTHORITY";'
            ' try() { what=$1; shift; "$@" >/dev/null 2>&1 && echo "$what: opens" || echo "$what: refused"; };'
            ' try "its cookie" xdpyinfo; try "no cookie" env XAUTHORITY=/dev/null xdpyinfo;'
            ' try "over TCP" xdpyinfo -display "localhost$DISPLAY";'
            ' ../../scripts/wine/wine-run "$PWD/hostname.exe" && ../../scripts/wine/wine-run ./hostname.exe')
        self.assertEqual(run.returncode, 0, run.stderr)
        link, server, cookie, *screen, first, second = run.stdout.splitlines()
        self.assertEqual(screen, ["its cookie: opens", "no cookie: refused", "over TCP: refused"])
        self.assertEqual([name.strip().lower() for name in (first, second)], [socket.gethostname().lower()] * 2)
        self.assertTrue(os.path.exists(os.path.join(self.prefix, ".veltrane-ready")))

        self.assertEqual(files_of(self.home, None), set(), "nothing in HOME")
        self.assertEqual(files_of(self.top, os.path.join(self.top, "build")), before, "nothing outside build/")
        self.assertFalse(os.path.lexists(link), "the link stays")
        self.assertFalse(os.path.lexists(os.path.dirname(cookie)), "the screen's cookie stays")
        self.assert_no_server_folder(server)

    def assert_no_server_folder(self, named):
        """Neither the server folder that the prefix named, if any, nor the one of upstream's Wine stays."""
        stat = os.stat(self.prefix)
        for folder in ([os.path.join("/tmp", named)] if named else []) + [
                "/tmp/.wine-%d/server-%x-%x" % (os.getuid(), stat.st_dev, stat.st_ino)]:
            self.assertFalse(os.path.exists(folder), "Wine's server folder stays")

    def command_lines(self, link):
        """The command lines of the processes that carry this run's link."""
        lines = []
        for pid in self.run_processes(link):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    lines.append(f.read().decode(errors="replace"))
            except OSError:
                pass
        return lines

    def run_processes(self, link):
        """The processes that still carry this run's link in their environment."""
        found = []
        for environ in glob.glob("/proc/[0-9]*/environ"):
            try:
                with open(environ, "rb") as f:
                    if ("VELTRANE_WINE_ROOT=" + link).encode() in f.read().split(b"\0"):
                        found.append(environ.split("/")[2])
            except OSError:
                pass
        return found

    def test_ctrl_c_and_sigterm_leave_nothing_running_and_nothing_in_tmp(self):
        # Wine's own notepad.exe lingers, as a program under test does, beside a process that
        # ignores both signals, as Wine's do, a shell loop and a temporary file of the run's.
        script = ('echo "$VELTRANE_WINE_ROOT"; echo "$TMPDIR"; touch "$(mktemp)";'
                  ' (trap "" INT TERM; exec sleep 600) & ../../scripts/wine/wine-run notepad.exe &'
                  ' while sleep 0.2; do :; done')
        for signum in signal.SIGINT, signal.SIGTERM:
            with self.subTest(signal=signum.name):
                # A process group of its own, as a terminal's job, with Ctrl-C's default action.
                run = subprocess.Popen([os.path.join(self.top, "scripts", "wine", "with-display"), "sh", "-c", script],
                                       cwd=os.path.join(self.top, "build", "win64"), env=self.env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       text=True, start_new_session=True,
                                       preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
                link, tmp = run.stdout.readline().strip(), run.stdout.readline().strip()
                deadline = time.monotonic() + 120
                while not any("notepad" in line for line in self.command_lines(link)):
                    self.assertLess(time.monotonic(), deadline, "notepad.exe never started")
                    time.sleep(0.2)
                named = os.path.join(self.prefix, "wineserver")
                server = None
                if os.path.exists(named):
                    with open(named) as f:
                        server = f.read()
                os.killpg(run.pid, signum)
                run.communicate(timeout=60)
                self.assertEqual(run.returncode, 128 + signum)
                self.assertEqual(self.run_processes(link), [])
                self.assertFalse(os.path.lexists(link), "the link stays")
                self.assertFalse(os.path.exists(tmp), "the run's temporary folder stays")
                self.assert_no_server_folder(server)

    @unittest.skipUnless(os.geteuid() == 0, "only root may make a folder of another user's")
    def test_a_server_folder_of_another_users_is_left_to_them(self):
        # A reboot took the server folder that a killed run's prefix names, and another user made it.
        self.assertEqual(self.with_display("true").returncode, 0)
        while True:
            name = "wine-" + "".join(random.choices(string.ascii_letters + string.digits, k=6))
            try:
                os.mkdir(os.path.join("/tmp", name), 0o755)
                break
            except FileExistsError:
                pass
        theirs = os.path.join("/tmp", name)
        self.addCleanup(shutil.rmtree, theirs, True)
        os.chown(theirs, 65534, 65534)
        # As Wine writes it: Wine takes no other.
        named = os.path.join(self.prefix, "wineserver")
        if os.path.exists(named):
            os.chmod(named, 0o600)
        with open(named, "w") as f:
            f.write(name)
        os.chmod(named, 0o400)
        run = self.with_display("../../scripts/wine/wine-run ./hostname.exe")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn(f"{theirs}, which the prefix names for Wine's server, is not this user's", run.stderr)
        self.assertEqual(os.listdir(theirs), [])


class WineServer(unittest.TestCase):
    """wine-env's own lookup of Wine's server, sourced alone: no Wine program runs."""

    def source(self, hidden, stand_ins={}):
        """Sources wine-env with a PATH that links every program of this one but those whose
        names start with hidden, and where each program of stand_ins runs its shell script."""
        with tempfile.TemporaryDirectory() as folder:
            for stand_in, script in stand_ins.items():
                with open(os.path.join(folder, stand_in), "w") as f:
                    f.write(f"#!/bin/sh\n{script}\n")
                os.chmod(os.path.join(folder, stand_in), 0o755)
            for directory in filter(os.path.isdir, os.environ["PATH"].split(os.pathsep)):
                for name in os.listdir(directory):
                    if not name.startswith(hidden) and not os.path.lexists(os.path.join(folder, name)):
                        os.symlink(os.path.join(directory, name), os.path.join(folder, name))
            env = {k: v for k, v in os.environ.items() if k != "WINESERVER" and not k.startswith("VELTRANE_")}
            return subprocess.run(["bash", "-c", 'source "$1" && echo "$VELTRANE_WINESERVER"', "bash",
                                   os.path.join(SCRIPTS, "wine-env")], env=dict(env, PATH=folder),
                                  capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60)

    @unittest.skipUnless(shutil.which("wine"), "needs Wine")
    def test_the_server_is_found_where_path_has_none(self):
        # As in Debian unstable, whose Wine keeps its server only beside its loader.
        run = self.source("wineserver")
        self.assertEqual(run.returncode, 0, run.stderr)
        version = subprocess.run([run.stdout.strip(), "--version"], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
        self.assertTrue(version.stdout.startswith("Wine "), version)

    def test_dpkgs_first_executable_match_is_the_server(self):
        # A removed package's file, gone, and one that is not executable, before the server.
        with tempfile.TemporaryDirectory() as folder:
            paths = [os.path.join(folder, name, "wineserver") for name in ("gone", "plain", "a b")]
            for path, mode in zip(paths[1:], (0o644, 0o755)):
                os.mkdir(os.path.dirname(path))
                with open(path, "w") as f:
                    f.write("#!/bin/sh\n")
                os.chmod(path, mode)
            matches = "".join(f"wine-{n}:amd64: {path}\n" for n, path in enumerate(paths))
            run = self.source("wine", {"dpkg-query": f"printf %s '{matches}'"})
        self.assertEqual((run.returncode, run.stdout), (0, paths[2] + "\n"), run.stderr)

    def test_no_server_stops_with_one_sentence(self):
        run = self.source("wine", {"dpkg-query": "exit 1"})
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertEqual(run.stdout, "")
        self.assertRegex(run.stderr, r"\Awine-env: [^\n]*\n\Z")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build_folder = sys.argv.pop(1)
    unittest.main(argv=sys.argv)
