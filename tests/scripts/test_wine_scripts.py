#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""scripts/wine in a sample checkout whose path Wine itself cannot take: over 1,000 characters,
with a tab, *, ?, <, >, | and \\ in it. A Windows program there runs, given by its full path
and from its own folder; the prefix is marked ready only when it is whole; the run leaves
nothing in HOME, nothing in the checkout outside build/, and no folder of its own under /tmp.
The program is Wine's own hostname.exe, which prints the host's name. Ctrl-C and SIGTERM of a
run leave none of its processes running, Wine's too, and nothing of it under /tmp.

Usage: test_wine_scripts.py BUILD_FOLDER [unittest arguments]
"""
import glob
import os
import shutil
import signal
import socket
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
            'echo "$VELTRANE_WINE_ROOT"; cat "$WINEPREFIX/wineserver" 2>/dev/null; echo;'
            ' ../../scripts/wine/wine-run "$PWD/hostname.exe" && ../../scripts/wine/wine-run ./hostname.exe')
        self.assertEqual(run.returncode, 0, run.stderr)
        link, server, *names = run.stdout.splitlines()
        self.assertEqual([name.strip().lower() for name in names], [socket.gethostname().lower()] * 2)
        self.assertTrue(os.path.exists(os.path.join(self.prefix, ".veltrane-ready")))

        self.assertEqual(files_of(self.home, None), set(), "nothing in HOME")
        self.assertEqual(files_of(self.top, os.path.join(self.top, "build")), before, "nothing outside build/")
        self.assertFalse(os.path.lexists(link), "the link stays")
        stat = os.stat(self.prefix)
        for folder in ([os.path.join(os.environ.get("TMPDIR", "/tmp"), server)] if server else []) + [
                "/tmp/.wine-%d/server-%x-%x" % (os.getuid(), stat.st_dev, stat.st_ino)]:
            self.assertFalse(os.path.exists(folder), "Wine's server folder stays")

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
                while time.monotonic() < deadline and not any(
                        "notepad" in open(f"/proc/{pid}/cmdline", "rb").read().decode(errors="replace")
                        for pid in self.run_processes(link) if os.path.exists(f"/proc/{pid}/cmdline")):
                    time.sleep(0.2)
                os.killpg(run.pid, signum)
                run.communicate(timeout=60)
                self.assertEqual(run.returncode, 128 + signum)
                self.assertEqual(self.run_processes(link), [])
                self.assertFalse(os.path.lexists(link), "the link stays")
                self.assertFalse(os.path.exists(tmp), "the run's temporary folder stays")
                stat = os.stat(self.prefix)
                self.assertFalse(os.path.exists("/tmp/.wine-%d/server-%x-%x" % (os.getuid(), stat.st_dev, stat.st_ino)),
                                 "Wine's server folder stays")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build_folder = sys.argv.pop(1)
    unittest.main(argv=sys.argv)
