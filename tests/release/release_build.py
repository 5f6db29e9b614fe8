# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""A release build of the program made afresh from a copy of the sources, as a user or a
packager would make one: its own source and build folders, no test suites."""
import os
import shutil
import subprocess

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# The checkout's own folders that hold no sources.
NOT_SOURCES = ("build", "dist", "dist.next", ".git")


def deaf_git():
    """The git of this process and of all that it starts reads no settings of the user's or the
    system's, and none of the GIT_* variables that git gives its hooks, such as the index of a
    commit under way: a suite's repositories are its own."""
    for name in [name for name in os.environ if name.startswith("GIT_")]:
        del os.environ[name]
    os.environ.update(GIT_CONFIG_GLOBAL=os.devnull, GIT_CONFIG_NOSYSTEM="1")


def read(path):
    """The bytes of a file."""
    with open(path, "rb") as f:
        return f.read()


def copy(folder):
    """Copies the sources to folder/src and returns that path."""
    source = os.path.join(folder, "src")
    shutil.copytree(SOURCE, source, ignore=lambda folder, names: [
        name for name in names if name == "__pycache__" or (folder == SOURCE and name in NOT_SOURCES)])
    return source


def build(folder, compilers, *cmake_args, everything=False):
    """Copies the sources to folder/src, builds veltrane.exe in folder/out (or, with
    everything, all that the configure makes) and returns the program's path. compilers is (toolchain, windres, c++): a cross build takes the named
    toolchain file of the copy's cmake/, or a packager's own by its full path; a build on
    Windows itself, toolchain "none", the two compilers."""
    toolchain, windres, cxx = compilers
    source = copy(folder)
    out = os.path.join(folder, "out")
    if toolchain == "none":
        chosen = ["-DCMAKE_CXX_COMPILER=" + cxx, "-DCMAKE_RC_COMPILER=" + windres]
    else:
        chosen = ["--toolchain", os.path.join(source, "cmake", toolchain)]
    subprocess.run(["cmake", "-S", source, "-B", out, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DVELTRANE_TESTS=OFF", *chosen, *cmake_args], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", out, *([] if everything else ["--target", "veltrane"])], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(out, "app", "veltrane.exe")
