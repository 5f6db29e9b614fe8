# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The headers that GCC's build makes or links for a target, as the files of the tree that they
include: gcc/config.gcc names tm.h's and tconfig.h's machine files, libgcc/config.host those of
libgcc_tm.h and the unwinder. Those scripts are read, not run: a case on the target (or host)
takes its matching arm, as the shell would; every other case, if and loop takes all of its
branches. So a list may hold a file too many (a thread model or exception scheme that the
build did not choose), never one too few."""
import fnmatch
import os
import re
import sys

# What each made header includes: its list of files in the script that names it, where they lie.
TM = ("gcc/config.gcc", "tm_file", "gcc/config")
XM = ("gcc/config.gcc", "xm_file", "gcc/config")
LIBGCC_TM = ("libgcc/config.host", "tm_file", "libgcc/config")
MD_UNWIND = ("libgcc/config.host", "md_unwind_header", "libgcc/config")
# gcc/configure.ac adds to tm_file and xm_file after config.gcc: each of its lines that adds is taken.
CONFIGURE = "gcc/configure.ac"
ASSIGNMENT = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)=(.*)$")
EXPANSION = re.compile(r"\$\{([A-Za-z_][A-Za-z0-9_]*)\}|\$([A-Za-z_][A-Za-z0-9_]*)")
CASE = re.compile(r"^case\s+(.+?)\s+in$")
WORD = re.compile(r'^"?\$\{?([A-Za-z_][A-Za-z0-9_]*)\}?"?$')


def _statements(text):
    """The script's statements, in order: its lines joined where they end in a backslash,
    without comments, split at ; and after a case arm's pattern."""
    text = re.sub(r"\\\n", " ", text)
    for line in text.splitlines():
        line = re.sub(r"(^|\s)#.*$", "", line).strip()
        for part in re.split(r"(;;|;)", line):
            part = part.strip()
            if part == ";;":
                yield ";;"
            elif part and part != ";":
                yield part


def _expand(value, variables):
    value = value.strip().strip('"').strip("'")
    return EXPANSION.sub(lambda m: " ".join(variables.get(m[1] or m[2], [])), value).split()


class _Block:
    """An open case, if or loop: whether its current branch is read, and whether surely."""

    def __init__(self, value=None, case=False):
        self.case, self.value, self.pattern_next, self.matched = case, value, case, False
        self.read, self.sure = not case, False


def assigned(text, words, names):
    """The words that the script may give each of names, for the values of words (a case on
    one of them takes only its arm that matches). An assignment that may not run adds its words
    to those that the variable had; one that surely runs replaces them."""
    variables, stack = {}, []
    for statement in _statements(text):
        case = CASE.match(statement)
        if case:
            word = WORD.match(case[1])
            stack.append(_Block(words.get(word[1]) if word else None, case=True))
            continue
        top = stack[-1] if stack else None
        if top and top.case and top.pattern_next:
            if statement.split()[0] == "esac":
                stack.pop()
                continue
            # An arm's pattern, and perhaps its first statement after the parenthesis.
            pattern, _, statement = statement.partition(")")
            patterns = [p.strip().strip('"\'') for p in pattern.strip().lstrip("(").split("|")]
            top.pattern_next = False
            if top.value is None:
                top.read, top.sure = True, False
            else:
                top.read = not top.matched and any(fnmatch.fnmatchcase(top.value, p) for p in patterns)
                top.matched, top.sure = top.matched or top.read, True
            statement = statement.strip()
            if not statement:
                continue
        first = statement.split()[0]
        if statement == ";;" or first == "esac":
            if top and top.case:
                top.pattern_next = True
                if first == "esac":
                    stack.pop()
            continue
        if first in ("if", "while", "until", "for"):
            stack.append(_Block())
            continue
        if first in ("fi", "done"):
            stack.pop()
            continue
        if first in ("then", "else", "elif", "do"):
            statement = "" if first == "elif" else statement[len(first):].strip()
        found = ASSIGNMENT.match(statement)
        if found and all(block.read for block in stack):
            new = _expand(found[2], variables)
            old = [] if all(block.sure for block in stack) else variables.get(found[1], [])
            variables[found[1]] = old + [w for w in new if w not in old]
    return {name: variables.get(name, []) for name in names}


def _read(tree, path):
    try:
        with open(os.path.join(tree, path), encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        sys.exit(f"gcc_config: the GCC tree {tree} lacks {path}, which names the files of the headers that its"
                 " build makes")


def _adds(text, name):
    """The words that the lines of a script that add to a variable (name="${name} ...") add."""
    words = []
    for m in re.finditer(rf"^\s*(?:then\s+)?{name}=(\"[^\"]*\$\{{?{name}\b[^\"]*\"|\S*\$\{{?{name}\b\S*)", text, re.M):
        words += [w for w in _expand(m[1], {}) if w not in words]
    return words


def made(tree, triplet):
    """For each header that GCC's build makes for the triplet, the files of the tree that it may
    be or include. tm.h also includes options.h, insn-constants.h, insn-modes.h and insn-flags.h,
    which the build makes from its option and machine description files: no header of the tree."""
    gcc = assigned(_read(tree, TM[0]), {"target": triplet}, ("tm_file", "xm_file"))
    configure = _read(tree, CONFIGURE)
    host = assigned(_read(tree, LIBGCC_TM[0]), {"host": triplet}, ("tm_file", "md_unwind_header", "unwind_header"))

    def files(names, folder):
        # gcc/configure.ac takes defaults.h, and a name that starts with ./, from gcc/ itself.
        return [os.path.normpath(os.path.join("gcc" if n == "defaults.h" or n.startswith("./") else folder, n))
                for n in names if n not in ("auto-host.h", "ansidecl.h")]

    return {
        "tm.h": files(gcc["tm_file"] + _adds(configure, "tm_file"), TM[2]),
        "tconfig.h": ["include/ansidecl.h"] + files(gcc["xm_file"], XM[2]),
        "libgcc_tm.h": files(host["tm_file"], LIBGCC_TM[2]),
        "md-unwind-support.h": files(host["md_unwind_header"], MD_UNWIND[2]),
        "unwind.h": [os.path.join("libgcc", n) for n in host["unwind_header"]],
    }
