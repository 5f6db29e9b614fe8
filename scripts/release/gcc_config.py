# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The headers that GCC's build makes or links for a target, as the files of the tree that they
include: gcc/config.gcc names tm.h's and tconfig.h's machine files, libgcc/config.host those of
libgcc_tm.h and the unwinder. Those scripts are read, not run: a case on the target (or host)
takes its matching arm, as the shell would; every other case, if and loop takes all of its
branches. So a list may hold a file too many (a thread model or exception scheme that the
build did not choose), never one too few."""
import fnmatch
import functools
import os
import re
import sys

# The scripts that name the made headers' files: config.gcc's are in gcc/config, config.host's
# in libgcc/config. gcc/configure.ac adds to tm_file after config.gcc: each of its lines that
# adds is taken.
CONFIG_GCC, CONFIG_HOST, CONFIGURE = "gcc/config.gcc", "libgcc/config.host", "gcc/configure.ac"
ASSIGNMENT = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)=(.*)$")
EXPANSION = re.compile(r"\$\{([A-Za-z_][A-Za-z0-9_]*)\}|\$([A-Za-z_][A-Za-z0-9_]*)")
CASE = re.compile(r"^case\s+(.+?)\s+in$")
FOR = re.compile(r"^for\s+([A-Za-z_][A-Za-z0-9_]*)\s+in\s+(.*)$")
WORD = re.compile(r'^"?\$\{?([A-Za-z_][A-Za-z0-9_]*)\}?"?$')


def _statements(text):
    """The script's statements, in order, without comments: a line ends one, but for a newline
    after a backslash or within quotes, and so do ; and ;; outside quotes."""
    statement, quote, i = "", None, 0
    while i < len(text):
        char = text[i]
        if char == "\\" and quote != "'" and i + 1 < len(text):
            statement += " " if text[i + 1] == "\n" else text[i:i + 2]
            i += 2
            continue
        if quote:
            quote = None if char == quote else quote
            statement += " " if char == "\n" else char
        elif char in "\"'":
            quote, statement = char, statement + char
        elif char == "#" and (not statement or statement[-1].isspace()):
            while i + 1 < len(text) and text[i + 1] != "\n":
                i += 1
        elif char in ";\n":
            if statement.strip():
                yield statement.strip()
            if text.startswith(";;", i):
                yield ";;"
                i += 1
            statement = ""
        else:
            statement += char
        i += 1
    if statement.strip():
        yield statement.strip()


def _expand(value, variables):
    value = value.strip().strip('"').strip("'")
    return EXPANSION.sub(lambda m: " ".join(variables.get(m[1] or m[2], [])), value).split()


class _Block:
    """An open case, if or loop: whether its current branch is read, and whether surely."""

    def __init__(self, value=None, case=False):
        self.case, self.value, self.pattern_next, self.matched = case, value, case, False
        self.read, self.sure = not case, False


def assigned(text, words, names, path="the script"):
    """The words that the script (path) may give each of names, for the values of words (a case
    on one of them takes only its arm that matches). An assignment that may not run adds its
    words to those that the variable had; one that surely runs replaces them. A loop's variable
    may have each of its words."""
    variables, stack = {}, []

    def close(kind):
        if not stack or stack[-1].case != (kind == "esac"):
            sys.exit(f"gcc_config: {path} has an {kind} that closes no block open before it, as this reading sees them")
        stack.pop()

    def assign(name, new):
        old = [] if all(block.sure for block in stack) else variables.get(name, [])
        variables[name] = old + [w for w in new if w not in old]

    for statement in _statements(text):
        case = CASE.match(statement)
        if case:
            word = WORD.match(case[1])
            stack.append(_Block(words.get(word[1]) if word else None, case=True))
            continue
        top = stack[-1] if stack else None
        if top and top.case and top.pattern_next:
            if statement.split()[0] == "esac":
                close("esac")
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
                close("esac")
            continue
        if first in ("if", "while", "until", "for"):
            stack.append(_Block())
            loop = FOR.match(statement)
            if loop and all(block.read for block in stack):
                assign(loop[1], _expand(loop[2], variables))
            continue
        if first in ("fi", "done"):
            close(first)
            continue
        if first in ("then", "else", "elif", "do"):
            statement = "" if first == "elif" else statement[len(first):].strip()
        found = ASSIGNMENT.match(statement)
        if found and all(block.read for block in stack):
            assign(found[1], _expand(found[2], variables))
    if stack:
        sys.exit(f"gcc_config: {path} ends with a case, if or loop open, as this reading sees them")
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


@functools.lru_cache(maxsize=None)
def made(tree, triplet):
    """For each header that GCC's build makes for the triplet, the files of the tree that it may
    be or include. tm.h also includes options.h, insn-constants.h, insn-modes.h and insn-flags.h,
    which the build makes from its option and machine description files: no header of the tree."""
    gcc = assigned(_read(tree, CONFIG_GCC), {"target": triplet}, ("tm_file", "xm_file"), CONFIG_GCC)
    configure = _read(tree, CONFIGURE)
    host = assigned(_read(tree, CONFIG_HOST), {"host": triplet}, ("tm_file", "md_unwind_header", "unwind_header"),
                    CONFIG_HOST)

    def files(names, folder):
        # gcc/configure.ac takes defaults.h, and a name that starts with ./, from gcc/ itself.
        return [os.path.normpath(os.path.join("gcc" if n == "defaults.h" or n.startswith("./") else folder, n))
                for n in names if n not in ("auto-host.h", "ansidecl.h")]

    return {
        "tm.h": files(gcc["tm_file"] + _adds(configure, "tm_file"), "gcc/config"),
        "tconfig.h": ["include/ansidecl.h"] + files(gcc["xm_file"], "gcc/config"),
        "libgcc_tm.h": files(host["tm_file"], "libgcc/config"),
        "md-unwind-support.h": files(host["md_unwind_header"], "libgcc/config"),
        "unwind.h": [os.path.join("libgcc", n) for n in host["unwind_header"]],
    }
