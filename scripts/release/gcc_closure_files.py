# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The files of the GCC tree that each linked GCC member's code may come from: the include
closure of its source (gcc_includes.py), for its target, with the -D names that GCC's build
compiles it with. A libgcc2.c member, and one of an assembler source such as cygwin.S, is its
source compiled with -DL_NAME for the member _NAME.o; libsupc++ compiles libiberty's
cp-demangle.c with -DIN_GLIBCPP_V3. The C library's headers, where the installed cross compiler
finds them, are followed too: they include GCC's own again (<intrin.h> its x86intrin.h)."""
import functools
import os
import re
import subprocess
import sys

import gcc_includes
import member_sources

# The sources that make one member for each of their L_ names.
L_SOURCES = ("libgcc/libgcc2.c", "libgcc/config/i386/cygwin.S")
DEFINES = {"libiberty/cp-demangle.c": ("IN_GLIBCPP_V3",)}


def defines(member, source):
    """The -D names that the build compiles the member's source with, as far as they choose
    what it includes."""
    if source in L_SOURCES:
        name = re.fullmatch(r"_(\w+)\.o", member)
        return (f"L_{name[1]}",) if name else ()
    return DEFINES.get(source, ())


@functools.lru_cache(maxsize=None)
def system_folders(arch):
    """The folders that the installed C++ cross compiler of arch searches for angle includes,
    but for its own (those of GCC's tree, which the closure finds in the tree)."""
    compiler = f"{member_sources.TRIPLETS[arch]}-g++-posix"
    try:
        search = subprocess.run([compiler, "-E", "-Wp,-v", "-x", "c++", os.devnull],
                                check=True, capture_output=True, text=True).stderr
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"gcc_closure_files: {compiler} could not tell the folders that it searches: {error}")
    listed = search.partition("#include <...> search starts here:")[2].partition("End of search list.")[0]
    return tuple(os.path.realpath(line.strip()) for line in listed.splitlines()
                 if line.strip() and "/lib/gcc/" not in os.path.realpath(line.strip()))


def files(tree, arch, member, source, added=None, created=()):
    """The sorted files of the tree that a member of arch (x64, x86) built from source may come
    from; added and created as gcc_includes.closure takes them."""
    return gcc_includes.closure(tree, [source], added, created, (member_sources.TRIPLETS[arch],),
                                defines(member, source), system_folders(arch))

