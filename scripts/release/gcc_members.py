# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The source files that GCC's build compiled each member of libstdc++.a from, by the rules of
the GCC tree itself. Its members carry no debug information, and their names do not tell their
sources apart: c++11's and c++17's string-inst.cc both make a string-inst.o.

libtool makes the archive from libstdc++'s own objects, then from the convenience libraries that
src/Makefile.am's libstdc___la_LIBADD names, in that order, each one's members sorted by name.
It renames a member whose name an earlier one took to ltN-NAME. So the archive's order parts its
members into those libraries, and each library's Makefile.am names its sources: NAME.o comes
from NAME.cc or NAME.c in the library's folder, or from the file that a rule links to NAME.cc
there. Such a rule names a file by a choice of configure (CLOCALE_CC): of the files that the
choice may name, those whose choice installs headers other than the cross compiler's are left
out."""
import functools
import glob
import os
import re

STDCXX = "libstdc++-v3"
# Where the Makefile.am rules' folders stand in the GCC tree.
FOLDERS = {"toplevel_srcdir": "", "glibcxx_srcdir": STDCXX, "top_srcdir": STDCXX}
# The parts of the GCC tree that those rules, and the files that they link, stand in.
RULES = tuple(f"{STDCXX}/{part}" for part in ("src", "libsupc++", "config", "include/Makefile.am", "acinclude.m4",
                                               "configure.ac", "configure.host"))
REFERENCE = re.compile(r"\$[({]([A-Za-z_][A-Za-z0-9_]*)[)}]")
RENAMED = re.compile(r"^lt(\d+)-(.+)$")


def _read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


@functools.lru_cache(maxsize=None)
def makefile(tree, folder):
    """A Makefile.am's variables, each with the words of all its assignments (those under every
    branch of its conditionals), and its rules that link a file into the build folder: for
    each target, the path that the rule links, as written."""
    text = re.sub(r"\\\n", " ", _read(os.path.join(tree, folder, "Makefile.am")))
    variables, links = {}, {}
    target = None
    for line in text.splitlines():
        if m := re.match(r"^vpath\s+%\s+(\S+)", line):
            variables.setdefault("vpath", []).append(m[1])
        elif m := re.match(r"^\s*([A-Za-z_][A-Za-z0-9_]*)\s*\+?=(.*)$", line):
            variables.setdefault(m[1], []).extend(m[2].split())
            target = None
        elif m := re.match(r"^(\S+):", line):
            target = m[1]
        elif target and line.startswith("\t") and (m := re.search(r"\$\(LN_S\)\s+(\S+)", line)):
            links[target] = m[1]
    return variables, links


def expand(words, variables, seen=()):
    """Words with each variable that they name replaced by its words, however deep."""
    found = []
    for word in words:
        m = REFERENCE.fullmatch(word)
        if m and m[1] in variables and m[1] not in seen:
            found += expand(variables[m[1]], variables, (*seen, m[1]))
        elif not REFERENCE.search(word):
            found.append(word)
    return found


def groups(tree):
    """The parts of libstdc++.a in the archive's order: for each, the folder of its sources and the
    member names (NAME.o) that its Makefile.am may give it."""
    variables, _ = makefile(tree, f"{STDCXX}/src")
    own = expand(variables.get("libstdc___la_SOURCES", []), variables)
    found = [(f"{STDCXX}/src", {os.path.splitext(s)[0] + ".o" for s in own})]
    for word in variables.get("libstdc___la_LIBADD", []):
        m = re.fullmatch(r"\$\(top_builddir\)/(\S+)/(lib[^/]+)\.la", word)
        if not m:
            continue
        folder = f"{STDCXX}/{m[1]}"
        inner, _ = makefile(tree, folder)
        canonical = re.sub(r"[^A-Za-z0-9_]", "_", m[2]) + "_la_SOURCES"
        sources = expand(inner.get(canonical, []), inner)
        found.append((folder, {os.path.splitext(s)[0] + ".o" for s in sources}))
    return found


def parts(tree, members):
    """Each member of libstdc++.a, by its name in the archive, and the folder of the part that it
    belongs to; a member that fits no part, or is out of libtool's order, maps to None."""
    found, group, renamed = {}, 0, 0
    libraries = groups(tree)
    taken, last = set(), None
    for member in members:
        m = RENAMED.match(member)
        name = m[2] if m else member
        if m:
            renamed += 1
            # libtool counts its renames through the archive, and renames only a name already taken.
            if int(m[1]) != renamed or name not in taken:
                found[member] = None
                continue
        sorted_part = group > 0
        if not (name in libraries[group][1] and (not sorted_part or last is None or name > last)):
            later = [g for g in range(group + 1, len(libraries)) if name in libraries[g][1]]
            if not later:
                found[member] = None
                continue
            group, last = later[0], None
        found[member] = libraries[group][0]
        taken.add(name)
        last = name
    return found


@functools.lru_cache(maxsize=None)
def installed_names(tree):
    """The configure substitutions whose header libstdc++ installs under a name of its own in
    the target's bits/ (CLOCALE_H as c++locale.h), by include/Makefile.am's links."""
    text = _read(os.path.join(tree, STDCXX, "include", "Makefile.am"))
    return dict(re.findall(r"\$\(LN_S\)\s+\$\{glibcxx_srcdir\}/\$\(([A-Z_]+)\)\s+([^\s.][^\s;]*)", text))


@functools.lru_cache(maxsize=None)
def _choices(tree, name):
    """For a configure substitution, each value that libstdc++'s configure may give it, with the
    other values that the same choice sets (its case arm's)."""
    found = []
    for script in ("acinclude.m4", "configure.ac", "configure.host"):
        path = os.path.join(tree, STDCXX, script)
        if not os.path.exists(path):
            continue
        for arm in re.split(r"^\s*[^\s()#][^()\n]*\)\s*$|;;", _read(path), flags=re.M):
            values = re.findall(r"^\s*([A-Za-z_][A-Za-z0-9_]*)=\"?([^\s\"`]+?)\"?\s*$", arm, re.M)
            found += [(v, tuple(values)) for n, v in values if n == name]
    return tuple(found)


def _same(tree_file, installed):
    """Whether a file of the tree and an installed header hold the same bytes."""
    if not (os.path.isfile(tree_file) and os.path.isfile(installed)):
        return None
    with open(tree_file, "rb") as a, open(installed, "rb") as b:
        return a.read() == b.read()


def _refuted(tree, value, arm, bits):
    """Whether the installed headers show that configure made another choice than this one: a
    header that the choice installs (by its arm, or from its folder) differs from the one there."""
    base = os.path.join(tree, STDCXX)
    names = installed_names(tree)
    pairs = [(os.path.join(base, v), os.path.join(bits, names[n])) for n, v in arm if n in names]
    for folder in (os.path.join(base, value), os.path.join(base, "config", value)):
        if os.path.isdir(folder):
            pairs += [(h, os.path.join(bits, os.path.basename(h))) for h in glob.glob(os.path.join(folder, "*.h"))]
    return any(_same(a, b) is False for a, b in pairs)


def configured(tree, name, bits, seen=()):
    """The values of a configure substitution (CLOCALE_CC, OS_INC_SRCDIR) that this cross
    compiler's build may have given it: of all that configure may give, those that the headers
    installed in its bits/ folder do not refute."""
    values = []
    for value, arm in _choices(tree, name):
        m = REFERENCE.search(value)
        if m:
            # ATOMICITY_SRCDIR=config/${atomicity_dir}: each value of the inner choice.
            if m[1] not in seen:
                values += [value[:m.start()] + inner + value[m.end():]
                           for inner in configured(tree, m[1], bits, (*seen, name))]
        elif "$" not in value and not _refuted(tree, value, arm, bits):
            values.append(value)
    return list(dict.fromkeys(values))


def resolve(tree, path, variables, bits):
    """Each path that a Makefile.am's path may be, its variables and configure's substitutions
    replaced by every value that they may have."""
    values, done = [path], []
    while values:
        value = values.pop()
        m = REFERENCE.search(value)
        if not m:
            done.append(value)
            continue
        if m[1] in FOLDERS:
            words = [FOLDERS[m[1]]]
        elif m[1] in variables:
            words = variables[m[1]]
        else:
            words = configured(tree, m[1], bits)
        values += [value[:m.start()] + word + value[m.end():] for word in words]
    return done


def sources(tree, folder, member, bits):
    """The files of the GCC tree that a member of a part of libstdc++.a may be compiled from."""
    name = os.path.splitext(RENAMED.sub(r"\2", member))[0]
    variables, links = makefile(tree, folder)
    found = []
    for target in (name + ".cc", name + ".c"):
        if target in links:
            found += [os.path.normpath(v).lstrip("/") for v in resolve(tree, links[target], variables, bits)
                      if "$" not in v]
        for place in [folder] + [p for v in variables.get("vpath", []) for p in resolve(tree, v, variables, bits)]:
            if os.path.isfile(os.path.join(tree, place, target)):
                found.append(os.path.join(place, target))
    return sorted(set(found))
