#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The release build that make dist runs, scripts/release/release-build, takes nothing from the
environment of whoever runs it: with compiler, linker and resource flags, header and library
search paths, a compiler launcher and compilers of the same names first on PATH that would
each change the program, with another locale and time zone and with umask 077, it makes the
program that it makes from a clean environment, byte for byte and with the same mode; and so
it does in folders named with the characters that a shell, GCC's command lines, the
preprocessor's search paths or CMake's files take as special. The preset's own build, with
Debian's build flags in the environment, makes that program too, and caches none of them. A
folder that CMake cannot hold stops the configure, naming the character, and
scripts/check-folder names it before any build, with the paths that CMake cannot even read.

Usage: test_release_environment.py PRESET CXX WINDRES [unittest arguments]

PRESET is the configure preset of this build, CXX and WINDRES the full paths of its C++ and
resource compilers.
"""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import release_build

RELEASE_BUILD = os.path.join(release_build.SOURCE, "scripts", "release", "release-build")
CHECK_FOLDER = os.path.join(release_build.SOURCE, "scripts", "check-folder")

# Every source file and the resource script include <windows.h>: this one adds a string to
# each object, and gives the resources another language (windres takes no resources from a
# header).
WINDOWS_H = """#pragma once
#pragma GCC system_header
#include_next <windows.h>
#ifdef RC_INVOKED
#undef LANG_ENGLISH
#define LANG_ENGLISH LANG_GERMAN
#else
__attribute__((used)) static const char veltrane_from_the_environment[] = "from the caller's environment";
#endif
"""

preset = cxx = windres = None


def write(path, text, mode=0o644):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)
    return path


def hostile_environment(folder):
    """The caller's environment with every setting that a build might take from it set so
    that it changes the program."""
    include, lib, programs = (os.path.join(folder, name) for name in ("include", "lib", "bin"))
    for name in (include, lib, programs):
        os.mkdir(name)
    write(os.path.join(include, "windows.h"), WINDOWS_H)
    # A library of the link that no link can take: Debian's cross GCC reads no LIBRARY_PATH,
    # and one that did would fail here.
    write(os.path.join(lib, "libgdi32.a"), "INPUT(from-the-callers-environment.o)\n")
    # Programs named as the toolchain's, as ccache or a compiler in /usr/local/bin would be.
    for real, option in ((cxx, "-fno-inline"), (windres, "-I" + include)):
        write(os.path.join(programs, os.path.basename(real)), f'#!/bin/sh\nexec {real} {option} "$@"\n', 0o755)
    launcher = write(os.path.join(programs, "launcher"), '#!/bin/sh\nexec "$@" -fno-inline\n', 0o755)
    return dict(os.environ, CXXFLAGS="-fno-inline", CFLAGS="-fno-inline", LDFLAGS="-Wl,--image-base,0x10000000",
                RCFLAGS="-I" + include, CPATH=include, C_INCLUDE_PATH=include, CPLUS_INCLUDE_PATH=include,
                LIBRARY_PATH=lib, CMAKE_CXX_COMPILER_LAUNCHER=launcher, PATH=programs + os.pathsep + os.environ["PATH"],
                LC_ALL="C", TZ="Asia/Kathmandu")


def release(folder, env, umask):
    """The bytes and the mode of the release program built by scripts/release/release-build from a
    copy of the sources in folder."""
    return built(subprocess.run([RELEASE_BUILD, release_build.copy(folder), preset], env=env, umask=umask,
                                check=True, stdout=subprocess.PIPE, text=True).stdout.strip())


def built(program):
    """The bytes and the mode of a program."""
    return release_build.read(program), stat.S_IMODE(os.stat(program).st_mode)


# Spaces, a quote, shell operators, GCC's "%", a comment's "#", env's "=", the ":" that splits
# a search path, brackets that pair, a tab and letters beyond ASCII; and apart, a "$", which a
# shell would expand: a path changed so would find no file at all, and would hide a path split
# at its spaces.
ANY_FOLDERS = ("veltrane any 'folder' & (x) %s #1 a=b:c ]d[\t\u00fc\u00df-", "veltrane $HOME-")
# Debian's build flags, as a package build sets them: another platform's for these builds.
DEBIAN_FLAGS = ["sh", "-c", 'eval "$(dpkg-buildflags --export=sh)" && exec "$@"', "sh"]


class ReleaseEnvironment(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix="veltrane-clean-") as clean:
            cls.expected = release(clean, {"PATH": os.environ["PATH"]}, 0o022)

    def assertSameProgram(self, built):
        (data, mode), (expected, expected_mode) = built, self.expected
        first_difference = next((i for i, (a, b) in enumerate(zip(data, expected)) if a != b), None)
        self.assertEqual((len(data), first_difference, oct(mode)), (len(expected), None, oct(expected_mode)))

    def test_the_callers_environment_changes_nothing(self):
        with tempfile.TemporaryDirectory(prefix="veltrane-hostile-") as hostile:
            self.assertSameProgram(release(hostile, hostile_environment(hostile), 0o077))

    def test_any_folder_gives_the_same_program(self):
        for name in ANY_FOLDERS:
            with self.subTest(folder=name), tempfile.TemporaryDirectory(prefix=name) as folder:
                self.assertSameProgram(release(folder, {"PATH": os.environ["PATH"]}, 0o022))

    def test_debian_build_flags_reach_neither_the_program_nor_the_cache(self):
        with tempfile.TemporaryDirectory(prefix="veltrane-debian-flags-") as folder:
            source = release_build.copy(folder)
            for step in ["--preset", preset, "-DVELTRANE_TESTS=OFF"], ["--build", "--preset", preset, "--target", "veltrane"]:
                subprocess.run([*DEBIAN_FLAGS, "cmake", *step], cwd=source, check=True, stdout=subprocess.DEVNULL)
            build = os.path.join(source, "build", preset)
            self.assertSameProgram(built(os.path.join(build, "app", "veltrane.exe")))
            self.assertNotIn(b"-z,relro", release_build.read(os.path.join(build, "CMakeCache.txt")))

    def test_a_folder_that_cmake_cannot_hold_stops_the_configure(self):
        for char, named in (";", "a ';'"), ('"', "a '\"'"), ("\n", "a newline"), ("\r", "a carriage return"), \
                ("[", "1 '[' and 0 ']'"), ("]x]", "0 '[' and 2 ']'"), ("|", "a '|'"):
            with self.subTest(char=char), tempfile.TemporaryDirectory(prefix="veltrane-" + char) as folder:
                run = subprocess.run(["cmake", "-S", release_build.copy(folder), "-B", os.path.join(folder, "out"), "-G",
                                      "Ninja"], capture_output=True, text=True)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(f"has {named} in its path", " ".join(run.stderr.split()))

    def test_a_folder_that_cannot_work_is_named_before_any_build(self):
        deep = os.path.join(*["d" * 99] * 20)
        for name, named in ("veltrane-\\", "has a '\\' in its path"), (deep, "characters; CMake cannot run"), \
                ("veltrane-[", "has 1 '[' and 0 ']' in its path"), ("veltrane-|", "has a '|' in its path"), \
                ("veltrane-ok=:]x[*?<>", None):
            with self.subTest(name=name[:20]), tempfile.TemporaryDirectory() as folder:
                os.makedirs(os.path.join(folder, name))
                run = subprocess.run([CHECK_FOLDER, os.path.join(folder, name)], capture_output=True, text=True)
                self.assertEqual(run.returncode, 0 if named is None else 1, run.stderr)
                self.assertIn(named or "", " ".join(run.stderr.split()))


def main():
    global preset, cxx, windres
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    preset, cxx, windres = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)


if __name__ == "__main__":
    main()
