# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The files of the GCC tree whose text may reach a GCC member: its source, and every file that
this one includes, however deep, by following the include lines. GCC's members carry no debug
information that would name them, and libgcc's sources cannot be preprocessed outside GCC's
build (tm.h and tconfig.h are made by it). So the closure ignores conditionals, and a header
that the build makes stands for every file that it may include: a file too many, never one too
few."""
import glob
import os
import re

INCLUDE = re.compile(r'^\s*#\s*include(?:_next)?\s*([<"])([^>"]+)[>"]')
# The folders that the builds of libgcc, libstdc++ and libiberty search, as the tree holds them.
FOLDERS = ("libgcc", "libgcc/config/i386", "gcc", "gcc/config", "gcc/config/i386", "gcc/ginclude", "include",
           "libstdc++-v3/libsupc++", "libstdc++-v3/include", "libstdc++-v3/include/std",
           "libstdc++-v3/include/c_global", "libstdc++-v3/config/os/mingw32-w64", "libstdc++-v3/config/cpu/generic",
           "libiberty")
# The headers that the builds make or link, and the files of the tree that each may be or include.
MADE = {
    "tm.h": ("gcc/config/i386/*.h", "gcc/config/*.h", "gcc/defaults.h"),
    "tconfig.h": ("include/ansidecl.h",),
    "libgcc_tm.h": ("libgcc/config/i386/*.h",),
    "unwind.h": ("libgcc/unwind-generic.h",),
    "md-unwind-support.h": ("libgcc/config/i386/*unwind*.h",),
    "gthr-default.h": ("libgcc/gthr-*.h", "libgcc/config/i386/gthr-*.h"),
    "bits/gthr.h": ("libgcc/gthr.h",),
    "bits/gthr-default.h": ("libgcc/gthr-*.h", "libgcc/config/i386/gthr-*.h"),
    "bits/c++config.h": ("libstdc++-v3/include/bits/c++config",),
    "bits/atomic_word.h": ("libstdc++-v3/config/cpu/*/atomic_word.h",),
    "bits/cxxabi_tweaks.h": ("libstdc++-v3/config/cpu/*/cxxabi_tweaks.h",),
}
# The parts of the GCC tree that the closure reads: folders, and patterns of files.
PARTS = ("libgcc", "include", "libiberty", "gcc/ginclude", "gcc/config/i386", "libstdc++-v3/include", "gcc/*.h",
         "gcc/*.def", "gcc/config/*.h")


def includes(text):
    """The names that a file's include lines name, with the kind of quotes of each."""
    return [(m[1], m[2]) for m in map(INCLUDE.match, text.splitlines()) if m]


def _found(tree, place, name, created):
    path = os.path.normpath(os.path.join(place, name))
    return path if os.path.isfile(os.path.join(tree, path)) or path in created else None


def resolve(tree, including, kind, name, created=()):
    """The files of the tree (or made by a patch: created) that one include line may name."""
    places = ([os.path.dirname(including)] if kind == '"' else []) + list(FOLDERS)
    if name.startswith("bits/"):
        # libsupc++'s headers are installed in bits/.
        hit = _found(tree, "libstdc++-v3/libsupc++", name[len("bits/"):], created)
        if hit:
            return [hit]
    for place in places:
        hit = _found(tree, place, name, created)
        if hit:
            return [hit]
    made = []
    for pattern in MADE.get(name, ()):
        made += sorted(os.path.relpath(p, tree) for p in glob.glob(os.path.join(tree, pattern)))
    return made


def closure(tree, sources, added=None, created=()):
    """Every file that the sources include, however deep, the sources too. added: for a file,
    the include lines that Debian's patches add to it; created: the files that they add."""
    added = added or {}
    seen, todo = set(), list(sources)
    while todo:
        path = todo.pop()
        if path in seen:
            continue
        seen.add(path)
        text = ""
        if os.path.isfile(os.path.join(tree, path)):
            with open(os.path.join(tree, path), encoding="utf-8", errors="replace") as f:
                text = f.read()
        for kind, name in includes(text) + added.get(path, []):
            todo += resolve(tree, path, kind, name, created)
    return sorted(seen)
