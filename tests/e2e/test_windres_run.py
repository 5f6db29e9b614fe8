#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""cmake/windres-run.cmake hands include folders of any name to windres's preprocessor: on a
POSIX host as arguments that sh gives back whole, on a Windows host in CPATH, with a command
line that cmd.exe takes as it is. A host that it does not know, and a set of suites that the
configure does not know, are refused by name.

Usage: test_windres_run.py WINDRES EMULATOR PROBE [unittest arguments]

WINDRES is this build's resource compiler; PROBE the build's windres_probe.exe, run under
EMULATOR (Wine) through Wine's cmd.exe. Windows itself, and its cmd.exe, are not tried here.
"""
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "windres-run.cmake")
FOLDERS = [
    "/x/ui",
    "/x/J\u00fcrgen/ui",
    "C:/Users/RUNNER~1/a&b",
    "/x/a b (c)/ui",
    "/x/it's !$HOME `id` *?[]/ui",
    "/x/100%/^ui|y<z>",
]
# The preprocessor's own arguments, as the toolchain files give them.
PREPROCESSOR_ARGS = ["--preprocessor-arg=-E", "--preprocessor-arg=-xc", "--preprocessor-arg=-DRC_INVOKED"]

windres = emulator = probe = None


def run_script(host, arguments, folder, cpath=None, show=True):
    """windres-run.cmake's form for host of a windres run on folder/probe.rc: the command, a word
    a line, and CPATH; or None, once it has run it."""
    env = dict(os.environ, VELTRANE_WINDRES_HOST=host)
    env.pop("CPATH", None)
    if cpath is not None:
        env["CPATH"] = cpath
    if show:
        env["VELTRANE_WINDRES_PRINT"] = "1"
    done = subprocess.run(["cmake", "-P", SCRIPT, *arguments, *["-I" + f for f in FOLDERS],
                           os.path.join(folder, "probe.rc"), "probe.o"],
                          cwd=folder, env=env, capture_output=True, text=True, check=True)
    if not show:
        return None
    *command, cpath_line = done.stderr.rstrip("\n").split("\n")
    return command, cpath_line.removeprefix("CPATH=")


class Unknown(unittest.TestCase):
    def test_a_host_or_a_set_of_suites_that_it_does_not_know_is_refused_by_name(self):
        with tempfile.TemporaryDirectory(prefix="veltrane-windres-") as folder:
            windres_run = ["cmake", "-P", SCRIPT, "windres.exe", os.path.join(folder, "probe.rc"), "probe.o"]
            configure = ["cmake", "-S", os.path.dirname(os.path.dirname(SCRIPT)), "-B", os.path.join(folder, "build")]
            # The command, the environment that it adds (a taken host prints its command, and
            # runs nothing), and the refusal.
            cases = [
                (windres_run, {"VELTRANE_WINDRES_HOST": "Windows", "VELTRANE_WINDRES_PRINT": "1"},
                 "VELTRANE_WINDRES_HOST is posix or windows, not Windows"),
                (windres_run, {"VELTRANE_WINDRES_HOST": "windows10", "VELTRANE_WINDRES_PRINT": "1"},
                 "VELTRANE_WINDRES_HOST is posix or windows, not windows10"),
                (configure + ["-DVELTRANE_SUITES=Runtime"], {}, "VELTRANE_SUITES is all or runtime, not Runtime"),
            ]
            for command, env, refusal in cases:
                with self.subTest(refusal=refusal):
                    done = subprocess.run(command, cwd=folder, env=dict(os.environ, **env), capture_output=True, text=True)
                    self.assertNotEqual(done.returncode, 0)
                    self.assertIn(refusal + "\n", done.stderr)


class PosixHost(unittest.TestCase):
    def test_the_preprocessor_gets_every_folder_whole(self):
        with tempfile.TemporaryDirectory(prefix="veltrane-windres-") as folder:
            got = os.path.join(folder, "arguments")
            stand_in = os.path.join(folder, "preprocessor")
            with open(stand_in, "w") as f:
                f.write('#!/bin/sh\nprintf "%%s\\n" "$@" > %s\necho \'1 RCDATA BEGIN "x" END\'\n'
                        % shlex.quote(got))
            os.chmod(stand_in, 0o755)
            open(os.path.join(folder, "probe.rc"), "w").close()
            run_script("posix", [windres, "--preprocessor=" + stand_in, *PREPROCESSOR_ARGS, "-O", "coff"],
                       folder, show=False)
            with open(got, encoding="utf-8") as f:
                arguments = f.read().rstrip("\n").split("\n")
            self.assertEqual(arguments, ["-E", "-xc", "-DRC_INVOKED", *["-I" + f for f in FOLDERS], "probe.rc"])
            self.assertTrue(os.path.isfile(os.path.join(folder, "probe.o")))


class WindowsHost(unittest.TestCase):
    def test_the_folders_go_in_cpath_and_not_on_the_command_line(self):
        for cpath, expected in [(None, ";".join(FOLDERS)), ("C:/kept", ";".join(FOLDERS + ["C:/kept"]))]:
            with self.subTest(cpath=cpath), tempfile.TemporaryDirectory(prefix="veltrane-windres-") as folder:
                command, got = run_script("windows", ["windres.exe", *PREPROCESSOR_ARGS], folder, cpath)
                self.assertEqual(command, ["windres.exe", *PREPROCESSOR_ARGS, "probe.rc",
                                           os.path.join(folder, "probe.o")])
                self.assertEqual(got, expected)

    def test_cmd_exe_hands_the_command_and_cpath_on_under_wine(self):
        # Wine's cmd.exe and _popen, as windres on Windows uses them. The folders are in the
        # ANSI code page, as a program that reads its environment in it can only have them.
        ansi = [f for f in FOLDERS if f.isascii()]
        with tempfile.TemporaryDirectory(prefix="veltrane-windres-") as folder:
            command, _ = run_script("windows", ["windres.exe", *PREPROCESSOR_ARGS], folder)
            cpath = ";".join(ansi)
            # The command line that windres makes of it: the preprocessor, its arguments and
            # the script.
            line = " ".join([os.path.basename(probe)] + [word.removeprefix("--preprocessor-arg=")
                                                     for word in command[1:-2]] + [command[-2]])
            done = subprocess.run([emulator, probe, line], cwd=os.path.dirname(probe),
                                  env=dict(os.environ, CPATH=cpath), capture_output=True, check=True)
            self.assertEqual(done.stdout.decode("ascii").replace("\r\n", "\n").split("\n"),
                             ["-E", "-xc", "-DRC_INVOKED", "probe.rc", "CPATH=" + cpath, ""])


def main():
    global windres, emulator, probe
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip())
    windres, emulator, probe = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)


if __name__ == "__main__":
    main()
