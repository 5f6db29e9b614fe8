# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The source files that GCC's build compiled each member of libgcc.a and libgcc_eh.a, and the
object files crtbegin.o and crtend.o, from, by the rules of the GCC tree itself.

libgcc's configure runs config.host for the target, which names the makefile fragments (t-*) and
the extra parts; libgcc/Makefile.in includes those fragments and makes each object by its rules.
Both are read here as the shell and make would read them, as far as these files need. A test of
config.host that configure decides (ac_cv_sjlj_exceptions) is followed both
ways, each a build of its own; one of Makefile.in's that configure or GCC's own build decides
(enable_shared, enable_decimal_float, a variable of libgcc.mvars) both ways at once. A member's
sources are those of every build that makes it: a file too many is harmless, one too few is not."""
import functools
import os
import re
import subprocess

import libgcc_make
import libgcc_shell
import member_sources

LIBGCC = "libgcc"
ADDRESS = {"x64": "64", "x86": "32"}
LIBRARIES = ("libgcc.a", "libgcc_eh.a")
PARTS = ("crtbegin.o", "crtend.o")
SOURCE = re.compile(r"\.(c|S|asm)$")


@functools.lru_cache(maxsize=None)
def configurations(tree, arch):
    """What config.host may set for the target: a list of its variables, one for each way that
    its tests may go. Debian builds these cross compilers on Linux, so build is not host."""
    known = {"host": member_sources.TRIPLETS[arch], "target": member_sources.TRIPLETS[arch], "build": "linux-gnu", "host_address": ADDRESS[arch],
             "target_thread_file": thread_model(arch)}
    return libgcc_shell.run(os.path.join(tree, LIBGCC, "config.host"), known)


@functools.lru_cache(maxsize=None)
def thread_model(arch):
    """The thread model that configure chose for the installed cross compiler (posix), as it says."""
    said = subprocess.run([f"{member_sources.TRIPLETS[arch]}-gcc-posix", "-v"], check=True, capture_output=True, text=True).stderr
    found = re.search(r"^Thread model: (\S+)$", said, re.M)
    return found[1] if found else None


def _fragments(tree, variables):
    """configure's tmake_file: the fragments that exist under config/, as Makefile.in names them."""
    if variables.get("tmake_file") is None:
        raise ValueError(f"{tree}/{LIBGCC}/config.host: tmake_file is set from a command's output,"
                         " which this reading does not run")
    words = variables["tmake_file"].split()
    return " ".join(f"$(srcdir)/config/{w}" for w in words
                    if os.path.isfile(os.path.join(tree, LIBGCC, "config", w)))


@functools.lru_cache(maxsize=None)
def builds(tree, arch):
    """libgcc/Makefile.in read for each configuration: the rules of each way that it may go."""
    found = []
    for variables in configurations(tree, arch):
        # The substitutions that config.host's variables make; a value from a command stays unknown.
        substitutions = {name: variables.get(name) for name in ("extra_parts", "cpu_type", "enable_execute_stack")}
        substitutions = {name: value for name, value in substitutions.items() if value is not None}
        substitutions.update(srcdir=LIBGCC, tmake_file=_fragments(tree, variables))
        found.append(libgcc_make.run(tree, os.path.join(LIBGCC, "Makefile.in"), substitutions))
    return found


def _made(build, library, member):
    """Whether one build puts member into library: an archive's rule names it among its
    prerequisites; an extra part is one of the parts that libgcc-extra-parts makes."""
    if library in PARTS:
        return member in (library, "-") and library in build.prerequisites("libgcc-extra-parts")
    return member in build.prerequisites(library)


def _sources(tree, build, target, seen=()):
    """The tree's files that a target's rules compile it from; a file of the build folder that a
    rule makes from one of the tree (enable-execute-stack.c) stands for that file."""
    found = []
    for word in build.sources(target):
        if not SOURCE.search(word):
            continue
        path = os.path.normpath(word)
        if os.path.isfile(os.path.join(tree, path)):
            found.append(path)
        elif word not in seen:
            found += _sources(tree, build, word, (*seen, word))
    return found


def sources(tree, arch, library, member, installed=None):
    """The files of the GCC tree that member of library (libgcc.a, libgcc_eh.a, or crtbegin.o
    or crtend.o, whose member is itself or "-") is compiled from for arch; None if no rule makes
    it. installed, where given, holds the members of the cross compiler's installed archives by
    library: the builds that would not have made one of them are left out. So the exception model
    that configure chose shows: Debian's x64 libgcc_eh.a holds unwind-seh.o, which only the seh
    arm of config.host makes, and no sjlj build's unwind-dw2.o is then taken for one of its."""
    if arch not in member_sources.TRIPLETS or library not in LIBRARIES + PARTS:
        return None
    chosen = [b for b in builds(tree, arch)
              if all(_made(b, name, m) for name, members in (installed or {}).items() for m in members)]
    target = library if library in PARTS else member
    found = [s for b in chosen if _made(b, library, member) for s in _sources(tree, b, target)]
    return sorted(set(found)) or None

