# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""libgcc's Makefile.in read as GNU make reads it, as far as its lists and rules go: variables,
conditionals, includes and the functions that its fragments call. Recipes are not run.

A value that the build does not show (a configure substitution left unknown, or a variable that
no file here assigns, which GCC's own libgcc.mvars may set) is UNKNOWN. A conditional that tests
one is followed both ways, and an assignment inside it adds to the value that the variable had:
the result may hold more words than one build would, never fewer. A file that such a branch
includes is read as usual."""
import functools
import glob
import os
import re

UNKNOWN = "\0"
ASSIGNMENT = re.compile(r"^(?:override\s+|export\s+)?([^\s=:#]+)\s*(::=|:=|\+=|\?=|=)(.*)$")
DIRECTIVE = re.compile(r"^(ifeq|ifneq|ifdef|ifndef|else|endif|define|endef|include|-include|sinclude|export|"
                       r"unexport|override|vpath)\b\s*(.*)$")
SUBSTITUTION = re.compile(r"@([A-Za-z_][A-Za-z0-9_]*)@")


def _closing(text, start):
    """The index of the bracket that closes the one at start."""
    opening, closing = text[start], {"(": ")", "{": "}"}[text[start]]
    depth = 0
    for i in range(start, len(text)):
        depth += text[i] == opening
        depth -= text[i] == closing
        if depth == 0:
            return i
    return len(text) - 1


def _split(text, separator):
    """text split at each separator outside brackets."""
    parts, depth, last = [], 0, 0
    for i, c in enumerate(text):
        depth += c in "({"
        depth -= c in ")}"
        if c == separator and depth == 0:
            parts.append(text[last:i])
            last = i + 1
    return parts + [text[last:]]


def _pattern(pattern, word):
    """The stem of word by a make pattern (one %), or None."""
    head, _, tail = pattern.partition("%")
    if "%" not in pattern:
        return "" if word == pattern else None
    if len(word) >= len(head) + len(tail) and word.startswith(head) and word.endswith(tail):
        return word[len(head):len(word) - len(tail)]
    return None


def _patsubst(pattern, replacement, word):
    stem = _pattern(pattern, word)
    if stem is None:
        return word
    return replacement.replace("%", stem, 1) if "%" in pattern else replacement


def _matches_any(patterns, word):
    return any(_pattern(p, word) is not None for p in patterns)


@functools.lru_cache(maxsize=None)
def assigned(tree, folder):
    """The names that some makefile of folder (its Makefile.in, its .mk files, its fragments)
    assigns: any other that the build names can only come from outside."""
    names = set()
    paths = [os.path.join(tree, folder, "Makefile.in")] + glob.glob(os.path.join(tree, folder, "*.mk"))
    paths += [p for p in glob.glob(os.path.join(tree, folder, "config", "**", "t-*"), recursive=True)]
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if (m := ASSIGNMENT.match(line.strip())) and "$" not in m[1]:
                    names.add(m[1])
                elif m := re.match(r"^\s*define\s+(\S+)", line):
                    names.add(m[1])
    return frozenset(names)


class Build:
    """One reading of a Makefile.in: its variables and, for each target, its prerequisites and
    the first prerequisite of each rule that gives it a recipe (make's $<)."""

    def __init__(self, tree, known, inside):
        self.tree, self.known, self.inside = tree, known, inside
        self.variables = {}  # name: (recursive, text)
        self.needs, self.firsts = {}, {}  # each target's words, in order, once each
        self.uncertain = 0

    def prerequisites(self, target):
        return [w for w in self.needs.get(target, []) if UNKNOWN not in w]

    def sources(self, target):
        return [w for w in self.firsts.get(target, []) if UNKNOWN not in w]

    # Expansion.
    def value(self, name, local=None):
        if local and name in local:
            return local[name]
        if name in self.variables:
            recursive, text = self.variables[name]
            return self.expand(text, local) if recursive else text
        return "" if name in self.inside else UNKNOWN

    def expand(self, text, local=None):
        out, i = [], 0
        while i < len(text):
            c = text[i]
            if c != "$" or i + 1 >= len(text):
                out.append(c)
                i += 1
                continue
            nxt = text[i + 1]
            if nxt == "$":
                out.append("$")
                i += 2
            elif nxt in "({":
                end = _closing(text, i + 1)
                out.append(self.reference(text[i + 2:end], local))
                i = end + 1
            else:
                out.append(self.value(nxt, local))
                i += 2
        return "".join(out)

    def reference(self, inner, local):
        m = re.match(r"^([a-z-]+)[ \t](.*)$", inner, re.S)
        if m and m[1] in FUNCTIONS:
            return FUNCTIONS[m[1]](self, m[2], local)
        name, colon, rest = inner.partition(":")
        name = self.expand(name, local)
        if colon and "=" in rest:
            # $(var:from=to)
            old, new = (self.expand(p, local) for p in rest.split("=", 1))
            if "%" not in old:
                old, new = "%" + old, "%" + new
            return " ".join(_patsubst(old, new, w) for w in self.value(name, local).split())
        return self.value(name, local)

    # Reading.
    def assign(self, name, op, text):
        name = self.expand(name).strip()
        text = text.strip()
        old = self.variables.get(name)
        if op == "?=" and old is not None:
            return
        if op in (":=", "::="):
            new = (False, self.expand(text))
        elif op == "+=" and old is not None:
            recursive, before = old
            new = (True, f"{before} {text}") if recursive else (False, f"{before} {self.expand(text)}")
        else:
            new = (True, text)
        if self.uncertain and old is not None and op != "+=":
            # Either value may be the build's: keep the words of both.
            before = old[1] if old[0] else old[1].replace("$", "$$")
            after = new[1] if new[0] else new[1].replace("$", "$$")
            new = (True, f"{before} {after}")
        self.variables[name] = new

    def condition(self, kind, text):
        """True, False or None (the build does not show which)."""
        if kind in ("ifdef", "ifndef"):
            name = self.expand(text).strip()
            if name in self.variables:
                result = bool(self.variables[name][1].strip())
            elif name in self.inside:
                result = False
            else:
                return None
            return result if kind == "ifdef" else not result
        text = text.strip()
        if text.startswith("("):
            parts = _split(text[1:_closing(text, 0)], ",")
            if len(parts) != 2:
                return None
        else:
            parts = re.findall(r"\"([^\"]*)\"|'([^']*)'", text)
            parts = [a or b for a, b in parts]
            if len(parts) != 2:
                return None
        a, b = (self.expand(p).strip() for p in parts)
        if UNKNOWN in a or UNKNOWN in b:
            return None
        return (a == b) == (kind == "ifeq")

    def rule(self, line, recipe):
        parts = _split(line, ":")
        if len(parts) < 2:
            return
        targets, rest = parts[0], _split(":".join(parts[1:]).lstrip(":"), ";")[0]
        if "=" in rest:
            return  # a target's own variable
        pieces = _split(rest, ":")
        pattern = self.expand(pieces[0]).strip() if len(pieces) > 1 else None
        words = self.expand(pieces[-1]).split()
        for target in self.expand(targets).split():
            if "%" in target:
                continue
            needs = words
            if pattern is not None:
                stem = _pattern(pattern, target)
                if stem is None:
                    continue
                needs = [w.replace("%", stem, 1) for w in words]
            self.needs.setdefault(target, {}).update(dict.fromkeys(needs))
            if recipe and needs:
                self.firsts.setdefault(target, {})[needs[0]] = None

    def read(self, path):
        with open(os.path.join(self.tree, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        # configure's @NAME@ at a line's start turns the line on ("") or off ("#"): taken on,
        # since a file too many is harmless.
        text = re.sub(r"^" + SUBSTITUTION.pattern + r"(?=\S)", lambda m: self.known.get(m[1], ""), text, flags=re.M)
        text = SUBSTITUTION.sub(lambda m: self.known.get(m[1], UNKNOWN + m[1]), text)
        lines = text.replace("\\\n", " ").splitlines()
        stack = []  # each level: [active, undecided, a branch taken for certain, active outside]
        uncertain_before, self.uncertain = self.uncertain, 0
        # The rule lines that a recipe line may yet follow (more than one where conditionals
        # choose between them), and whether recipe lines still belong to a rule.
        pending, in_rule, bridged, depth = [], False, False, 0
        define = None
        for raw in lines:
            active = all(level[0] for level in stack)
            if define is not None:
                if raw.strip() == "endef":
                    if active:
                        self.assign(define, "=", "\n".join(body))
                    define = None
                else:
                    body.append(raw)
                continue
            if raw.startswith("\t") and in_rule:
                if active:
                    for line in pending:
                        self.rule(line, True)
                    pending = []
                continue
            line = re.sub(r"(?<!\\)#.*$", "", raw).strip()
            if not line:
                continue
            m = DIRECTIVE.match(line)
            if m and m[1] == "else" and pending and len(stack) == depth:
                bridged = True
            if m and m[1] in ("ifeq", "ifneq", "ifdef", "ifndef"):
                result = self.condition(m[1], m[2]) if active else False
                stack.append([result is not False, result is None, result is True, active])
                continue
            if m and m[1] == "else":
                level = stack[-1]
                if level[3] and not level[2]:
                    inner = DIRECTIVE.match(m[2]) if m[2] else None
                    result = self.condition(inner[1], inner[2]) if inner else True
                    level[0] = result is not False
                    level[1] = level[1] or result is None
                    level[2] = result is True and not level[1]
                else:
                    level[0] = False
                continue
            if m and m[1] == "endif":
                stack.pop()
                continue
            if not active:
                continue
            rule = not m and ":" in line and not ASSIGNMENT.match(line) and not re.match(r"^\$[({](error|warning|info)\b", line)
            if not (rule and bridged):
                # A rule line ends the rules before it, unless it is the other branch's of the
                # conditional that holds them: then the recipe after both may be either's.
                for done in pending:
                    self.rule(done, False)
                pending, in_rule = [], False
            bridged = False
            if rule:
                if ";" in _split(line, ":")[-1]:
                    self.rule(line, True)
                else:
                    pending.append(line)
                in_rule, depth = True, len(stack)
            elif m and m[1] == "define":
                define, body = m[2].strip(), []
            elif m and m[1] in ("include", "-include", "sinclude"):
                for word in self.expand(m[2]).split():
                    if UNKNOWN not in word and os.path.isfile(os.path.join(self.tree, word)):
                        self.read(word)
            elif (a := ASSIGNMENT.match(line)) and not (m and m[1] in ("unexport", "vpath")):
                self.uncertain = sum(level[1] for level in stack)
                self.assign(a[1], a[2], a[3])
                self.uncertain = 0
            # Other directives, and the build's own checks ($(error)), which may fail where this
            # reading holds more words than a build would, are not followed.
        for done in pending:
            self.rule(done, False)
        self.uncertain = uncertain_before


def _words(build, text, local):
    return build.expand(text, local).split()


def _arguments(text, count):
    parts = _split(text, ",")
    return parts[:count - 1] + [",".join(parts[count - 1:])]


def _foreach(build, text, local):
    name, words, body = _arguments(text, 3)
    name = build.expand(name, local).strip()
    return " ".join(build.expand(body, {**(local or {}), name: w}) for w in _words(build, words, local))


def _call(build, text, local):
    parts = _split(text, ",")
    name = build.expand(parts[0], local).strip()
    args = {str(i): build.expand(a, local) for i, a in enumerate(parts[1:], 1)}
    if name not in build.variables:
        return UNKNOWN
    return build.expand(build.variables[name][1], {**(local or {}), **args})


def _if(build, text, local):
    parts = _arguments(text, 3)
    condition = build.expand(parts[0], local).strip()
    if UNKNOWN in condition:
        return f"{build.expand(parts[1], local)} {build.expand(parts[2], local)}"
    return build.expand(parts[1] if condition else parts[2], local)


def _two(function):
    def call(build, text, local):
        first, second = _arguments(text, 2)
        return function(build.expand(first, local), build.expand(second, local))
    return call


def _one(function):
    return lambda build, text, local: function(build.expand(text, local))


def _subst(build, text, local):
    old, new, words = (build.expand(p, local) for p in _arguments(text, 3))
    return words.replace(old, new) if old else words


def _patsubst_function(build, text, local):
    pattern, replacement, words = (build.expand(p, local) for p in _arguments(text, 3))
    return " ".join(_patsubst(pattern.strip(), replacement.strip(), w) for w in words.split())


def _wordlist(build, text, local):
    start, end, words = (build.expand(p, local) for p in _arguments(text, 3))
    if not (start.strip().isdigit() and end.strip().isdigit()):
        return UNKNOWN
    return " ".join(words.split()[int(start) - 1:int(end)])


FUNCTIONS = {
    "subst": _subst,
    "patsubst": _patsubst_function,
    "filter": _two(lambda p, w: " ".join(x for x in w.split() if _matches_any(p.split(), x))),
    "filter-out": _two(lambda p, w: " ".join(x for x in w.split() if not _matches_any(p.split(), x))),
    "addsuffix": _two(lambda s, w: " ".join(x + s.strip() for x in w.split())),
    "addprefix": _two(lambda s, w: " ".join(s.strip() + x for x in w.split())),
    "findstring": _two(lambda s, w: s if s in w else ""),
    "basename": _one(lambda w: " ".join(os.path.splitext(x)[0] if "." in os.path.basename(x) else x
                                        for x in w.split())),
    "notdir": _one(lambda w: " ".join(os.path.basename(x) for x in w.split())),
    "dir": _one(lambda w: " ".join(os.path.dirname(x) + "/" if "/" in x else "./" for x in w.split())),
    "suffix": _one(lambda w: " ".join(os.path.splitext(x)[1] for x in w.split() if os.path.splitext(x)[1])),
    "sort": _one(lambda w: " ".join(sorted(set(w.split())))),
    "strip": _one(lambda w: " ".join(w.split())),
    "firstword": _one(lambda w: (w.split() or [""])[0]),
    "lastword": _one(lambda w: (w.split() or [""])[-1]),
    "words": _one(lambda w: str(len(w.split()))),
    "wordlist": _wordlist,
    "foreach": _foreach,
    "call": _call,
    "if": _if,
    "error": lambda build, text, local: "",
    "warning": lambda build, text, local: "",
    "info": lambda build, text, local: "",
    "shell": lambda build, text, local: UNKNOWN,
    "wildcard": lambda build, text, local: UNKNOWN,
}


def run(tree, makefile, known):
    """The Build of a Makefile.in of the tree (a path under it) with these configure substitutions."""
    build = Build(tree, known, assigned(tree, os.path.dirname(makefile)))
    build.read(makefile)
    return build
