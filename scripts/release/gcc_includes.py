# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The files of the GCC tree whose text may reach a GCC member: its source, and every file that
this one includes, however deep. GCC's members carry no debug information that would name them,
so the closure follows the include lines, as the member's compile would search for them.

- libgcc's sources cannot be preprocessed outside GCC's build, which makes tm.h and tconfig.h.
  A header that the build makes stands for the files that the target's rules have it include
  (gcc_config.py).
- libstdc++'s could be, by the installed cross compiler, but the files that it names are
  installed copies, many made or renamed (c++config.h, gthr-default.h from gthr-posix.h,
  unwind.h from unwind-generic.h, mm_malloc.h from gmm_malloc.h, limits.h from three files):
  its list maps back to the tree only through a second copy of the install rules. So these are
  followed by their include lines too, by the same rules.
- An angle include is followed into the C library's headers too (system), since they include
  GCC's own again: <intrin.h> its x86intrin.h. Those headers are not listed.
- A group of lines is left out only where the compile surely skips it: under a condition on
  macros that the build surely defines or leaves undefined. USED_FOR_TARGET is defined by
  tconfig.h, which libgcc's sources include first, and IN_LIBGCC2 there; GENERATOR_FILE only in
  the compiler's own generators; __cplusplus in no C source; a libgcc2.c member has its L_ name
  and no other. Any other condition takes all of its groups.

So the list may hold a file too many, never one too few."""
import functools
import os
import re

import gcc_config
import member_sources

INCLUDE = re.compile(r'^\s*#\s*include(?:_next)?\s*([<"])([^>"]+)[>"]')
# An include of a macro's value, which this reading cannot follow.
COMPUTED = re.compile(r"^\s*#\s*include(?:_next)?\s*[A-Za-z_]")
DIRECTIVE = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elifdef|elifndef|elif|else|endif)\b(.*)$")
# The folders that the builds of libgcc, libstdc++ and libiberty search, as the tree holds them.
FOLDERS = ("libgcc", "libgcc/config/i386", "gcc", "gcc/config", "gcc/config/i386", "gcc/ginclude", "include",
           "libstdc++-v3/libsupc++", "libstdc++-v3/include", "libstdc++-v3/include/std",
           "libstdc++-v3/include/c_global", "libstdc++-v3/config/os/mingw32-w64", "libstdc++-v3/config/cpu/generic",
           "libiberty")
# libstdc++'s C++ sources are compiled without the top folder's include/ and libiberty/ (its
# TOPLEVEL_INCLUDES names libgcc/ alone): there an include that the C library's headers make,
# such as <getopt.h>, is the C library's own.
CXX_LEFT_OUT = ("include", "libiberty")
TRIPLETS = tuple(member_sources.TRIPLETS.values())
# The headers that the builds make or link, beside those that the target's rules name, and the
# files of the tree that each is or includes: the compiler's own headers as it installs them too
# (fixincludes' limits.h, gmm_malloc.h as mm_malloc.h, libstdc++'s <stdlib.h> and <math.h>
# for C++, a file too many for C). The threads are POSIX's, as the -posix compilers
# are built; libstdc++'s configure.host takes a header of config/cpu/i486 where it has one,
# else config/cpu/generic's.
MADE = {
    # What configure writes: no file of the tree.
    **dict.fromkeys(("auto-host.h", "auto-target.h", "config.h"), ()),
    "gthr-default.h": ("libgcc/gthr-posix.h",),
    "bits/gthr.h": ("libgcc/gthr.h",),
    "bits/gthr-default.h": ("libgcc/gthr-posix.h",),
    "bits/c++config.h": ("libstdc++-v3/include/bits/c++config",),
    "limits.h": ("gcc/glimits.h", "gcc/limitx.h", "gcc/limity.h"),
    "syslimits.h": ("gcc/gsyslimits.h",),
    "mm_malloc.h": ("gcc/config/i386/gmm_malloc.h",),
    "stdlib.h": ("libstdc++-v3/include/c_compatibility/stdlib.h",),
    "math.h": ("libstdc++-v3/include/c_compatibility/math.h",),
    "bits/os_defines.h": ("libstdc++-v3/config/os/mingw32-w64/os_defines.h",),
    **{f"bits/{name}": tuple(f"libstdc++-v3/config/cpu/{cpu}/{name}" for cpu in ("i486", "generic"))
       for name in ("cpu_defines.h", "atomic_word.h", "cxxabi_tweaks.h")},
}
# The macros that a libgcc source surely has defined (its compile's -DIN_LIBGCC2, or its own
# line for crtbegin and crtend), and that every build surely lacks.
LIBGCC_DEFINED = ("USED_FOR_TARGET", "IN_LIBGCC2")
UNDEFINED = ("GENERATOR_FILE",)
# The parts of the GCC tree that the closure reads: folders, and patterns of files.
PARTS = ("libgcc", "include", "libiberty", "gcc/ginclude", "gcc/config/i386", "gcc/common/config/i386", "gcc/config/mingw",
         "libstdc++-v3/include", "gcc/*.h", "gcc/*.def", "gcc/config/*.h", gcc_config.CONFIG_GCC, gcc_config.CONFIGURE)
DEFINED_TERM = re.compile(r"\bdefined\s*(?:\(\s*([A-Za-z_]\w*)\s*\)|([A-Za-z_]\w*))")


def _condition(expression, defined, undefined):
    """Whether a condition of only defined terms, !, && and || surely holds (True), surely
    fails (False), or may do either (None)."""
    expression = re.sub(r"/\*.*?(\*/|$)|//.*$", " ", expression)
    terms = []

    def term(m):
        name = m[1] or m[2]
        if name in defined or name in undefined:
            return f" {name in defined} "
        terms.append(f"u{len(terms)}")
        return f" {terms[-1]} "

    python = DEFINED_TERM.sub(term, expression).replace("&&", " and ").replace("||", " or ")
    python = re.sub(r"!(?!=)", " not ", python)
    if not re.fullmatch(r"(\s|\(|\)|not|and|or|True|False|u\d+)*", python) or not python.strip():
        return None
    results = set()
    for values in range(2 ** len(terms)):
        names = {t: bool(values >> i & 1) for i, t in enumerate(terms)}
        try:
            # python holds nothing but True, False, the u names, not, and, or and parentheses.
            results.add(bool(eval(python, {"__builtins__": {}}, names)))
        except SyntaxError:
            return None
    return results.pop() if len(results) == 1 else None


def includes(text, defined=(), undefined=()):
    """The names that a file's include lines name, with the kind of quotes of each, but for
    lines in a group that the conditions on the macros defined and undefined surely skip."""
    found = []
    # For each open conditional: whether its group is surely taken, may be, or is surely
    # skipped (True, None, False), and whether an earlier group of it surely was, or may be.
    stack = []
    for line in text.splitlines():
        directive = DIRECTIVE.match(line)
        if directive:
            kind, rest = directive[1], directive[2]
            if kind in ("if", "ifdef", "ifndef"):
                state = _condition(rest if kind == "if" else f"{'!' if kind == 'ifndef' else ''}defined {rest}",
                                   defined, undefined)
                stack.append([state, state])
            elif stack and kind in ("elif", "elifdef", "elifndef"):
                earlier = stack[-1][1]
                condition = rest if kind == "elif" else f"{'!' if kind == 'elifndef' else ''}defined {rest}"
                state = False if earlier else _condition(condition, defined, undefined)
                if earlier is None and state:
                    state = None
                stack[-1] = [state, True if earlier or state else (None if earlier is None or state is None else False)]
            elif stack and kind == "else":
                earlier = stack[-1][1]
                stack[-1] = [None if earlier is None else not earlier, True]
            elif stack and kind == "endif":
                stack.pop()
            continue
        m = INCLUDE.match(line)
        if m and all(state is not False for state, _ in stack):
            found.append((m[1], m[2]))
        elif COMPUTED.match(line) and all(state is not False for state, _ in stack):
            raise ValueError(f"{line.strip()!r} includes what a macro names, which this reading cannot follow")
    return found


def _found(tree, place, name, created):
    path = os.path.normpath(os.path.join(place, name))
    return path if os.path.isfile(os.path.join(tree, path)) or path in created else None


def made(tree, triplets=TRIPLETS):
    """Each header that the builds for the triplets make, and the files of the tree that it may
    be or include."""
    headers = {name: list(files) for name, files in MADE.items()}
    for triplet in triplets:
        for name, files in gcc_config.made(tree, triplet).items():
            headers.setdefault(name, [])
            headers[name] += [f for f in files if f not in headers[name]]
    return headers


def resolve(tree, including, kind, name, created, headers, system, folders):
    """The files of the tree (or made by a patch: created) that one include line may name;
    headers: those that the build makes (made()). An angle include names also the file of the
    system folders (the C library's, by absolute path), which #include_next reaches from GCC's,
    and which may include GCC's headers again. A quoted include of a file of the tree that names
    neither a file nor a header that the build makes is a fault: the closure would lose it."""
    places = ([os.path.dirname(including)] if kind == '"' else []) + list(folders)
    found = [os.path.join(folder, name) for folder in system if os.path.isfile(os.path.join(folder, name))][:1]
    if kind == '"' and including.startswith("/"):
        return [p for p in [os.path.join(os.path.dirname(including), name)] if os.path.isfile(p)] or found
    if name.startswith("bits/"):
        # libsupc++'s headers are installed in bits/.
        hit = _found(tree, "libstdc++-v3/libsupc++", name[len("bits/"):], created)
        if hit:
            return [hit] + found
    for place in places:
        hit = _found(tree, place, name, created)
        if hit:
            return [hit] + found
    if kind == '"' and name not in headers and not found:
        raise ValueError(f"{including} includes \"{name}\", which is no file of the GCC tree read, nor a header"
                         " that its build makes")
    return [f for f in headers.get(name, ()) if os.path.isfile(os.path.join(tree, f)) or f in created] + found


def macros(tree, source, defines=()):
    """The macros that the compile of a source with the -D names defines surely, and those that
    it surely leaves undefined."""
    defined = set(defines) | (set(LIBGCC_DEFINED) if source.startswith("libgcc/") else set())
    undefined = set(UNDEFINED) | ({"__cplusplus"} if source.endswith((".c", ".S")) else set())
    if any(name.startswith("L_") for name in defines):
        # libgcc2.c's members: each is its source compiled with one L_ name.
        undefined |= {"L_" + m for m in re.findall(r"\bL_(\w+)", _text(tree, source))} - defined
    return defined, undefined


@functools.lru_cache(maxsize=None)
def _text(tree, path):
    try:
        with open(os.path.join(tree, path), encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


@functools.lru_cache(maxsize=None)
def _includes(tree, path, defined, undefined):
    return includes(_text(tree, path), defined, undefined)


def closure(tree, sources, added=None, created=(), triplets=TRIPLETS, defines=(), system=()):
    """Every file of the tree that the sources include, however deep, the sources too, for the
    builds of the triplets, each source compiled with the -D names defines; through the headers
    of the system folders too, which are not listed. added: for a file, the include lines that
    Debian's patches add to it; created: the files that they add."""
    added, headers = added or {}, made(tree, triplets)
    seen = set()
    for source in sources:
        defined, undefined = macros(tree, source, defines)
        folders = [f for f in FOLDERS if not (source.endswith(".cc") and f in CXX_LEFT_OUT)]
        done, todo = set(), [source]
        while todo:
            path = todo.pop()
            if path in done:
                continue
            done.add(path)
            try:
                lines = _includes(tree, path, frozenset(defined), frozenset(undefined)) + added.get(path, [])
            except ValueError as e:
                raise ValueError(f"{path}: {e}")
            for kind, name in lines:
                todo += resolve(tree, path, kind, name, created, headers, system, folders)
        seen |= {path for path in done if not path.startswith("/")}
    return sorted(seen)
